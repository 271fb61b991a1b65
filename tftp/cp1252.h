#pragma once
// ERROR messages leave in Windows-1252, as the peers expect; our texts are UTF-8.
#include <string>
#include <string_view>

// Letters with no Windows-1252 form, and broken UTF-8, become '?'.
std::string Utf8ToCp1252(std::string_view utf8);
