/*
 * Turns a telnet data stream into lines one byte at a time. Step appends bytes, ends a line on CR
 * or LF and absorbs an LF or NUL that follows a CR. Take hands the line out and marks it taken,
 * and the next Step clears the line and the overflow flag. Because clearing is deferred to the
 * next Step, Overflowed() still reports the line just taken.
 */
#include "tools/gateway-sim/line_assembler.h"

LineAssembler::Event LineAssembler::Step(uint8_t b) {
    // The reset happens here, not in Take, so Overflowed() between Take and the next byte still
    // describes the line that was taken.
    if (m_taken) {
        m_line.clear();
        m_overflow = false;
        m_taken = false;
    }
    bool afterCr = m_afterCr;
    m_afterCr = false;
    // The CR flag lasts one byte. For "ab\r\ncd", \r ends "ab", \n is absorbed and c starts the
    // next line. A second \r after a CR ends an empty line.
    if (afterCr && (b == '\n' || b == '\0')) return Event::None;
    if (b == '\r' || b == '\n') {
        m_afterCr = b == '\r';
        return Event::LineEnd;
    }
    if (b == '\0') return Event::None;
    // Bytes past 1024 are dropped and flagged. The line keeps its first 1024 bytes.
    if (m_line.size() >= kMaxLine) {
        m_overflow = true;
        return Event::None;
    }
    m_line += static_cast<char>(b);
    return Event::Kept;
}

std::string LineAssembler::Take() {
    m_taken = true;
    return m_line;
}
