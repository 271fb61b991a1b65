/*
 * Resolves the folders the program depends on, each from an environment override first and a fixed
 * fallback after. A variable that is unset or set to an empty string counts as absent.
 */
#include "platform/paths.h"

#include <cstdlib>
#include <limits.h>
#include <unistd.h>

namespace {
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
} // namespace

std::string RegistryRoot() {
    const std::string root = Env("TAVRIN_REGISTRY_ROOT");
    return root.empty() ? "/etc" : root;
}

std::string WindowsDirectory() {
    if (std::string dir = Env("TAVRIN_STATE_DIR"); !dir.empty()) return dir;
    if (std::string dir = Env("XDG_STATE_HOME"); !dir.empty()) return dir;
    return Env("HOME") + "/.local/state";
}

std::string ExecutableDirectory() {
    char path[PATH_MAX];
    // Reads at most one byte less than the buffer. The string is built from the returned length
    // because readlink writes no terminator.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/'));
}

std::string CurrentDirectory() {
    char path[PATH_MAX];
    return getcwd(path, sizeof path) ? path : "";
}
