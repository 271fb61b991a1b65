#pragma once
// Writes text into a caller's fixed buffer: cut to fit, always zero-terminated.
#include <cstddef>
#include <cstring>
#include <string_view>

inline void CopyToField(char* field, size_t size, std::string_view text) {
    if (!field || size == 0) return;
    size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}
