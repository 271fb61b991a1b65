#pragma once
// Numbers in option values, read as a 32-bit strtol with base 10 reads them:
// leading blanks and a sign allowed, reading stops at the first non-digit,
// out-of-range values saturate, no digits read as 0.
#include <cstdint>
#include <string_view>

int32_t ReadOptionNumber(std::string_view text);
