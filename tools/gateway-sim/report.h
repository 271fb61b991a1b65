#pragma once
// The simulator's event lines on standard output: one line per event, flushed at
// once, so that tests and the demo can follow the gateway as it works.
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

class Report {
public:
    explicit Report(std::FILE* out) : m_out(out) {}
    // Writes one line; the load thread and the telnet side may report at once.
    void Line(std::string_view text);

    // Bytes from the network shown safely: control and non-ASCII bytes (and
    // spaces too, for a single field) become \xNN, so a line stays one line.
    static std::string Field(std::string_view bytes);
    static std::string Text(std::string_view bytes);

private:
    std::FILE* m_out;
    std::mutex m_lock;
};
