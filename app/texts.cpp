/*
 * Loads texts from the catalogue and formats them the printf way, without ever reading past the
 * given arguments. FormatTextArgs copies plain characters and passes each '%' to ParseDirective. A
 * known conversion then goes, together with the next argument, to Convert, which rebuilds a printf
 * directive and runs snprintf on that one value. Conversions beyond the last argument print
 * nothing, and extra arguments are ignored.
 */
#include "app/texts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/locale.h"
#include "res/text_catalogue.h"

unsigned LocalTextId(unsigned id, unsigned language) {
    // Only kLangFrench keeps the identifier; every other language takes id + 1.
    return language == kLangFrench ? id : id + 1;
}

std::string LoadText(unsigned id, unsigned language) {
    const char* text = CatalogueText(LocalTextId(id, language));
    return text ? text : "";
}

namespace {

// One conversion of a format: "%-08lu" gives flags "-0", width "8", length "l", conversion 'u'.
struct Directive {
    std::string flagsWidthPrecision;
    std::string length;
    char conversion = 0;
};

// Reads the conversion after the '%' at format[pos]; pos ends after it.
Directive ParseDirective(const std::string& format, size_t& pos) {
    Directive directive;
    ++pos;
    const size_t start = pos;
    while (pos < format.size() && std::string("-+ #0").find(format[pos]) != std::string::npos)
        ++pos;
    while (pos < format.size() &&
           (std::isdigit(static_cast<unsigned char>(format[pos])) || format[pos] == '.'))
        ++pos;
    directive.flagsWidthPrecision = format.substr(start, pos - start);
    while (pos < format.size() && std::string("hlLqjzt").find(format[pos]) != std::string::npos)
        directive.length += format[pos++];
    if (pos < format.size()) directive.conversion = format[pos++];
    return directive;
}

// n is the length snprintf wanted, so a result longer than 127 characters is cut to 127.
std::string Printf(const std::string& directive, auto value) {
    char buffer[128];
    const int n = std::snprintf(buffer, sizeof buffer, directive.c_str(), value);
    return n < 0 ? "" : std::string(buffer, std::min(static_cast<size_t>(n), sizeof buffer - 1));
}

// A text read as a number gives 0; a signed value keeps its bits, so -1 becomes 2^64 - 1.
std::uint64_t AsUnsigned(const FormatArg& arg) {
    if (const auto* u = std::get_if<std::uint64_t>(&arg)) return *u;
    if (const auto* i = std::get_if<std::int64_t>(&arg)) return static_cast<std::uint64_t>(*i);
    return 0;
}

std::string AsText(const FormatArg& arg) {
    if (const auto* s = std::get_if<std::string>(&arg)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&arg)) return std::to_string(*i);
    return std::to_string(std::get<std::uint64_t>(arg));
}

// %u is 32 bits as on Windows; %lu keeps the whole value (byte counts).
bool Wide(const Directive& directive) {
    return directive.length == "ll" || directive.length == "l";
}

std::string Convert(const Directive& directive, const FormatArg& arg) {
    // The length letters are dropped from head and ll is put in their place, so every number
    // reaches snprintf as a long long of the matching sign.
    const std::string head = "%" + directive.flagsWidthPrecision;
    switch (directive.conversion) {
    case 's': {
        const std::string text = AsText(arg);
        // Without flags or width the text comes back whole, whatever its length.
        if (directive.flagsWidthPrecision.empty()) return text;
        // The buffer is only 256 bytes longer than the text: "%300s" of "ab" wants 300 characters
        // but gets 257.
        std::string out(text.size() + 256, '\0');
        const int n = std::snprintf(out.data(), out.size(), (head + "s").c_str(), text.c_str());
        return n < 0 ? text : out.substr(0, std::min(static_cast<size_t>(n), out.size() - 1));
    }
    case 'd':
    case 'i': {
        const std::uint64_t v = AsUnsigned(arg);
        // Without ll, %d takes the low 32 bits as signed, even with l: 4294967295 prints -1.
        const long long value = directive.length == "ll" ? static_cast<long long>(v)
                                                    : static_cast<long long>(static_cast<std::int32_t>(v));
        return Printf(head + "lld", value);
    }
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
        const std::uint64_t v = AsUnsigned(arg);
        // With l or ll all 64 bits count, and otherwise only the low 32: 4294967296 prints 0 with
        // %u and 4294967296 with %lu.
        const unsigned long long value = Wide(directive) ? v : static_cast<std::uint32_t>(v);
        return Printf(head + "ll" + directive.conversion, value);
    }
    case 'c':
        // %c takes the low byte of the number.
        return std::string(1, static_cast<char>(AsUnsigned(arg)));
    default:
        return "";
    }
}

} // namespace

std::string FormatTextArgs(const std::string& format, const std::vector<FormatArg>& args) {
    std::string out;
    size_t next = 0;
    size_t pos = 0;
    while (pos < format.size()) {
        if (format[pos] != '%') {
            out += format[pos++];
            continue;
        }
        const size_t start = pos;
        const Directive directive = ParseDirective(format, pos);
        if (directive.conversion == '%') {
            out += '%';
        } else if (std::string("sdiuxXoc").find(directive.conversion) == std::string::npos ||
                   directive.conversion == 0) {
            out += format.substr(start, pos - start); // not ours to interpret (%n, %p...): kept as written
        } else if (next < args.size()) {
            out += Convert(directive, args[next++]);
        }
    }
    return out;
}
