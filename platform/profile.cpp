/*
 * Reads one key of an INI file per call. The whole file is loaded, then scanned line by line for
 * the first case-blind matching section and key, and the value is unquoted and cut to the caller's
 * buffer size. Integer reads take the same string path with a 30-character buffer and then a
 * wrapping 32-bit parser. Nothing is cached, so every call reopens and rereads the file.
 */
#include "platform/profile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// The Windows reader reads integers through a text buffer of this size.
constexpr size_t kIntBufferSize = 30;

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    // A path that names a folder is turned away here, so it gives the default just like a missing
    // file.
    if (!CanOpenProfile(path)) return std::nullopt;
    std::ifstream in(NativeProfilePath(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "[ name ] junk" -> "name"; nullopt when the line is no section header.
std::optional<std::string_view> SectionName(std::string_view line) {
    if (line.empty() || line.front() != '[') return std::nullopt;
    // rfind takes the last ']' on the line, so "[a]b]" names the section "a]b".
    const size_t close = line.rfind(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

// Finds the raw (trimmed) value of the first key of the first matching section.
// nullopt for a missing file, section or key, and for a key line without "=".
std::optional<std::string> FindValue(const std::string& text, std::string_view section,
                                     std::string_view key) {
    std::string_view rest(text);
    // Without this, a byte-order mark would stick to the first line and hide a section header
    // there.
    if (rest.starts_with(kUtf8Bom)) rest.remove_prefix(kUtf8Bom.size());
    bool inSection = false;
    while (!rest.empty()) {
        const size_t eol = rest.find('\n');
        const std::string_view line = Trim(rest.substr(0, eol));
        // When the last line has no newline, rest becomes empty and the loop ends after that line.
        rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 1);
        // Blank lines and lines starting with ';' never change whether the scan is inside the
        // section.
        if (line.empty() || line.front() == ';') continue;
        if (const auto name = SectionName(line)) {
            // Once the matching section is entered, the next header ends the search, so a later
            // section with the same name is never read.
            if (inSection) return std::nullopt; // only the first matching section counts
            inSection = SameName(*name, section);
            continue;
        }
        if (!inSection) continue;
        const size_t equals = line.find('=');
        // For a line without '=', substr(0, npos) is the whole line, so a bare key name still
        // matches here and then gives nullopt below instead of searching later lines.
        if (!SameName(Trim(line.substr(0, equals)), key)) continue;
        if (equals == std::string_view::npos) return std::nullopt;
        return std::string(Trim(line.substr(equals + 1)));
    }
    return std::nullopt;
}

std::string Unquote(const std::string& value) {
    // Only one surrounding pair is removed, and only when both ends carry the same quote: 'x'
    // becomes x, while "x' is kept as is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::string CutToBuffer(std::string value, size_t bufferSize) {
    if (bufferSize == 0) return {};
    // Example: value "abcdef" with bufferSize 4 becomes "abc".
    if (value.size() > bufferSize - 1) value.resize(bufferSize - 1);
    return value;
}

struct NumberBase {
    std::string_view prefix;
    unsigned base;
};
constexpr std::array<NumberBase, 3> kPrefixes = {{{"0x", 16}, {"0o", 8}, {"0b", 2}}};

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // 99 is at least every supported base, so any character that is not a digit or letter stops
    // the digit loop.
    return 99;
}

int ParseProfileInt(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    unsigned base = 10;
    // Prefixes are matched in lower case only: "0X1F" parses as decimal 0, because 'X' stops the
    // digits.
    for (const NumberBase& p : kPrefixes) {
        if (text.starts_with(p.prefix)) {
            base = p.base;
            text.remove_prefix(p.prefix.size());
            break;
        }
    }
    uint32_t value = 0;
    for (const char c : text) {
        const int digit = DigitValue(c);
        // A letter whose value reaches the base ends parsing: "0x1g" gives 1 and decimal "12a"
        // gives 12.
        if (digit >= static_cast<int>(base)) break;
        value = value * base + static_cast<uint32_t>(digit);
    }
    // The negation is done in unsigned arithmetic and then cast: "-5" becomes 0xFFFFFFFB and reads
    // back as -5, and "0xFFFFFFFF" reads as -1.
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

} // namespace

std::string NativeProfilePath(const std::string& path) {
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

bool CanOpenProfile(const std::string& path) {
    const int fd = ::open(NativeProfilePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // A failed fstat also counts as not a file.
    const bool isFile = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    ::close(fd);
    return isFile;
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, size_t bufferSize,
                                    const std::string& path) {
    std::optional<std::string> value;
    if (const auto text = ReadWholeFile(path)) value = FindValue(*text, section, key);
    // The value is unquoted before it is cut, so the quotes never use up buffer space.
    if (value) return CutToBuffer(Unquote(*value), bufferSize);
    std::string_view fallback(defaultValue);
    // Only trailing blanks are dropped: "  x  " gives "  x". For an all-blank or empty default,
    // npos+1 wraps to 0 and the result is empty.
    fallback = fallback.substr(0, fallback.find_last_not_of(kBlanks) + 1);
    return CutToBuffer(std::string(fallback), bufferSize);
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& path) {
    // The empty default makes a missing key and a key with an empty value both fall to
    // defaultValue below. At most 29 characters reach the parser.
    const std::string text = GetPrivateProfileString(section, key, "", kIntBufferSize, path);
    if (text.empty()) return defaultValue;
    return ParseProfileInt(text);
}
