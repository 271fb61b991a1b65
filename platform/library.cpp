#include "platform/library.h"

#include "platform/paths.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace {
bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

LibraryHandle LoadLibraryFrom(const std::string& firstDirectory, const std::string& fileName) {
    // A name with a folder in it would bypass the search order; only bare names are asked for.
    if (fileName.empty() || fileName.find('/') != std::string::npos) return nullptr;
    if (!firstDirectory.empty()) {
        const std::string local = firstDirectory + "/" + fileName;
        // The copy beside the program is the one meant; a broken one there is not
        // silently replaced by another found elsewhere.
        if (IsRegularFile(local)) return dlopen(local.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    return dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
}

LibraryHandle LoadLibraryA(const std::string& fileName) {
    return LoadLibraryFrom(ExecutableDirectory(), fileName);
}

void* GetProcAddress(LibraryHandle library, const char* name) {
    if (!library || !name) return nullptr;
    return dlsym(library, name);
}

void FreeLibrary(LibraryHandle library) {
    if (library) dlclose(library);
}
