/*
 * Writes event lines under a lock and escapes network bytes so that each event stays on one line.
 */
#include "tools/gateway-sim/report.h"

namespace {

// Keeps printable ASCII except the backslash, which becomes \x5c, so the output reads back without
// ambiguity. Every other byte becomes \xNN. A space is kept only when spaces is false.
std::string Escape(std::string_view bytes, bool spaces) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        bool plain = b > 0x20 && b < 0x7f && b != '\\';
        if (plain || (b == ' ' && !spaces)) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

} // namespace

void Report::Line(std::string_view text) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::fwrite(text.data(), 1, text.size(), m_out);
    std::fputc('\n', m_out);
    std::fflush(m_out);
}

std::string Report::Field(std::string_view bytes) { return Escape(bytes, true); }
std::string Report::Text(std::string_view bytes) { return Escape(bytes, false); }
