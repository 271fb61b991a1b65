/*
 * Parses option values the way a 32-bit base-10 strtol would, as a loop over the characters that
 * tolerates any length of input. It skips blanks, reads an optional sign, then accumulates digits
 * in 64 bits with a saturating cap and clamps the result to the int32 range.
 */
#include "tftp/option_number.h"

#include <algorithm>
#include <limits>

namespace {
bool IsBlank(char c) {
    // Blanks are space and the controls tab through carriage return (0x09–0x0D), as in isspace.
    return c == ' ' || (c >= '\t' && c <= '\r');
}
} // namespace

int32_t ReadOptionNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Magnitude capped just past what 32 bits hold, so it never overflows.
    constexpr int64_t kCap = int64_t{1} << 32;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        magnitude = std::min(kCap, magnitude * 10 + (text[i] - '0'));
    const int64_t value = negative ? -magnitude : magnitude;
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // "12abc" reads as 12, "abc" and "" as 0, and " -7" as -7.
    return static_cast<int32_t>(value < kMin ? kMin : value > kMax ? kMax : value);
}
