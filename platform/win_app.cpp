/*
 * Derives the program's name from the path of its own executable.
 */
#include "platform/win_app.h"

#include <climits>
#include <unistd.h>

std::string AfxGetAppName() {
    char path[PATH_MAX];
    // readlink adds no terminator, so n serves as the length.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "tavrin";
    std::string name(path, static_cast<size_t>(n));
    name = name.substr(name.rfind('/') + 1);
    const auto dot = name.rfind('.');
    // "/opt/x/tavrin.bin" gives "tavrin"; a dot only at the start is kept.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}
