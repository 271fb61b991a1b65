/*
 * Converts UTF-8 text to Windows-1252 one sequence at a time. SequenceLength reads the lead byte's
 * length and payload bits. The loop checks each continuation byte and folds its 6 bits into the
 * code point. ToCp1252 then maps the code point through the identical ranges or the table of
 * specials. A byte that does not start a complete sequence yields one '?' and moves on by one
 * byte.
 */
#include "tftp/cp1252.h"

#include <cstdint>

namespace {
// One code point that Windows-1252 places in 0x80–0x9F.
struct Special {
    char32_t code;
    unsigned char byte;
};

// Windows-1252 puts these where ISO-8859-1 has control characters.
constexpr Special kSpecials[] = {
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
    {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
    {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
    {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
    {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
};

// Below 0x80 and from 0xA0 to 0xFF the code point is the byte itself. The rest are looked up in
// the table, e.g. U+20AC gives 0x80. U+0080–U+009F match no entry and become '?'.
char ToCp1252(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
    for (const Special& s : kSpecials)
        if (s.code == code) return static_cast<char>(s.byte);
    return '?';
}

// Length of the sequence a lead byte starts and the bits it carries; 0 if it starts none.
int SequenceLength(unsigned char lead, char32_t& bits) {
    // The comma expressions store the payload bits and return the length, e.g. lead 0xC3 gives
    // bits 0x03 and length 2.
    if (lead < 0x80) return bits = lead, 1;
    if ((lead & 0xE0) == 0xC0) return bits = lead & 0x1F, 2;
    if ((lead & 0xF0) == 0xE0) return bits = lead & 0x0F, 3;
    if ((lead & 0xF8) == 0xF0) return bits = lead & 0x07, 4;
    return 0;
}
} // namespace

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t code = 0;
        const int length = SequenceLength(static_cast<unsigned char>(utf8[i]), code);
        int taken = 1;
        // A sequence that would run past the end is invalid before any continuation byte is read,
        // so nothing past utf8 is touched.
        bool valid = length > 0 && i + static_cast<size_t>(length) <= utf8.size();
        for (; valid && taken < length; ++taken) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(taken)]);
            valid = (next & 0xC0) == 0x80;
            // For "é" (C3 A9) the code is 0x03 << 6 | 0x29 = 0xE9, which ToCp1252 keeps as byte
            // 0xE9.
            code = code << 6 | (next & 0x3F);
        }
        out += valid ? ToCp1252(code) : '?';
        // An invalid sequence moves on one byte only, so its next byte is read as a lead: C3 41
        // gives "?A".
        i += valid ? static_cast<size_t>(length) : 1;
    }
    return out;
}
