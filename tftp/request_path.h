#pragma once
// Which requested names are refused, and where an accepted name is found.
#include <string>

// Names that could climb out of the served folder or name a drive: any "..", any ':'.
bool IsNameRefused(const std::string& name);

// The file a name stands for under `root` ("." if empty). Slash and backslash both
// separate levels, leading ones are dropped, so a request always stays below root.
std::string MakeLocalPath(const std::string& root, const std::string& name);
