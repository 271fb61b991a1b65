#pragma once
// Loads one of the built probe libraries the way the program does, with dlopen.
#include <dlfcn.h>

#include <string>

class ProbeLibrary {
public:
    explicit ProbeLibrary(const std::string& fileName)
        : m_handle(dlopen((std::string(TAVRIN_BINARY_DIR) + "/bin/" + fileName).c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~ProbeLibrary() {
        if (m_handle) dlclose(m_handle);
    }
    ProbeLibrary(const ProbeLibrary&) = delete;
    ProbeLibrary& operator=(const ProbeLibrary&) = delete;

    template <typename Fn> Fn Function(const char* name) const {
        return m_handle ? reinterpret_cast<Fn>(dlsym(m_handle, name)) : nullptr;
    }

private:
    void* m_handle;
};
