/*
 * Checks request names and maps them to paths under the served root.
 */
#include "tftp/request_path.h"

#include <algorithm>

bool IsNameRefused(const std::string& name) {
    // ".." is refused anywhere in the name, so "a..b" is refused too.
    return name.find("..") != std::string::npos || name.find(':') != std::string::npos;
}

std::string MakeLocalPath(const std::string& root, const std::string& name) {
    std::string path = root.empty() ? "." : root;
    if (path.back() != '/') path += '/';
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    // If the name is only slashes, find_first_not_of gives npos and the whole name is erased,
    // leaving the root itself. With root "/srv", "\\boot\\fw.bin" gives "/srv/boot/fw.bin".
    relative.erase(0, relative.find_first_not_of('/'));
    return path + relative;
}
