#pragma once
// Texts by identifier: an even identifier names a French text (at the
// identifier) and an English one (at the identifier plus one).
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

// The catalogue number to load: the identifier for French (12), the
// identifier plus one for every other language.
unsigned LocalTextId(unsigned id, unsigned language);

// The text of id in language; "" when the catalogue has none.
std::string LoadText(unsigned id, unsigned language);

// One argument of FormatText: a text or a number.
using FormatArg = std::variant<std::string, std::uint64_t, std::int64_t>;
std::string FormatTextArgs(const std::string& format, const std::vector<FormatArg>& args);

namespace texts_detail {
inline FormatArg ToArg(const std::string& s) {
    return s;
}
inline FormatArg ToArg(const char* s) {
    return std::string(s ? s : "");
}
template <typename T>
requires std::is_integral_v<T> || std::is_enum_v<T> FormatArg ToArg(T v) {
    if constexpr (std::is_enum_v<T>) {
        return static_cast<std::int64_t>(v);
    } else if constexpr (std::is_signed_v<T>) {
        return static_cast<std::int64_t>(v);
    } else {
        return static_cast<std::uint64_t>(v);
    }
}
} // namespace texts_detail

// printf-style formatting of a loaded text: %s a text, %u an unsigned 32-bit
// number, %lu an unsigned one (never cut: byte counts), %d a signed one, %% a
// percent sign; flags and width as printf has them. Arguments are taken by
// type and never read past the ones given: a missing argument prints nothing.
template <typename... Args> std::string FormatText(const std::string& format, const Args&... args) {
    return FormatTextArgs(format, std::vector<FormatArg>{texts_detail::ToArg(args)...});
}
