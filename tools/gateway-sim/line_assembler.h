#pragma once
// Cuts the client's data bytes into lines. A line may end with CR, LF, CR LF or
// CR NUL (telnet clients differ); the byte after a CR is absorbed when it is LF or
// NUL so that no empty line appears between two commands.
#include <cstddef>
#include <cstdint>
#include <string>

class LineAssembler {
public:
    enum class Event { None, Kept, LineEnd };

    // Takes one data byte. Kept: appended to the line; LineEnd: Take() the line.
    Event Step(uint8_t b);
    // The finished line, and whether it was longer than the limit (then cut).
    std::string Take();
    bool Overflowed() const { return m_overflow; }

    static constexpr size_t kMaxLine = 1024;

private:
    std::string m_line;
    bool m_afterCr = false;
    bool m_overflow = false;
    bool m_taken = false;
};
