/*
 * Appends timestamped hex dumps of blocks to a log file when tracing is on. FormatRecord builds a
 * header with date, time and label, then one dump line per 16 bytes. Write stamps the record with
 * local time and appends it, giving up silently on any failure.
 */
#include "cfgprotocol/trace_log.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "platform/locale.h"
#include "platform/paths.h"

namespace {

constexpr size_t kBytesPerLine = 16;
constexpr size_t kMaxLines = 80;

// Each line has 16 hex cells with a colon after the eighth, then the same bytes as text, with
// other bytes shown as dots. A short last block is padded with spaces so the columns stay aligned.
std::string DumpLine(std::span<const uint8_t> bytes) {
    std::string line = "  ";
    for (size_t column = 0; column < kBytesPerLine; ++column) {
        char hex[3] = "  ";
        if (column < bytes.size()) std::snprintf(hex, sizeof hex, "%02x", bytes[column]);
        line += hex;
        line += column == 7 ? " : " : " ";
    }
    line += "  ";
    for (size_t column = 0; column < kBytesPerLine; ++column) {
        if (column >= bytes.size())
            line += ' ';
        else
            line += (bytes[column] >= 0x20 && bytes[column] <= 0x7F) ? static_cast<char>(bytes[column]) : '.';
    }
    line += '\n';
    return line;
}

void AppendToFile(const std::string& path, const std::string& record) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    // The trace holds what the gateway said, user name included: keep it to its owner.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    size_t written = 0;
    // A write may store fewer bytes than asked, so it is repeated from where it stopped. An error
    // or a zero-byte write ends the record early.
    while (written < record.size()) {
        const ssize_t n = ::write(fd, record.data() + written, record.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    ::close(fd);
}

} // namespace

TraceLog::TraceLog(bool enabled) : m_disabled(!enabled) {
    if (m_disabled) return;
    m_path = WindowsDirectory() + "/VOREL.log";
    m_dayFirst = IsUserLocaleFrenchFrance();
}

std::string TraceLog::FormatRecord(const std::tm& when, bool dayFirst, std::string_view label,
                                   std::span<const uint8_t> bytes) {
    const int year = when.tm_year + 1900;
    const int month = when.tm_mon + 1;
    char stamp[64];
    // tm_year counts from 1900 and tm_mon from 0, so month index 0 prints as 01. dayFirst puts the
    // day first; otherwise the year comes first.
    if (dayFirst)
        std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d ", when.tm_mday, month, year);
    else
        std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d ", year, month, when.tm_mday);
    std::string record = stamp;
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d ", when.tm_hour, when.tm_min, when.tm_sec);
    record += stamp;
    record += label;
    record += '\n';
    // At most 80 lines of 16 bytes, 1280 bytes in all, are dumped; the rest of a longer block is
    // left out.
    const size_t kept = std::min(bytes.size(), kBytesPerLine * kMaxLines);
    for (size_t start = 0; start < kept; start += kBytesPerLine)
        record += DumpLine(bytes.subspan(start, std::min(kBytesPerLine, kept - start)));
    return record;
}

void TraceLog::Write(std::string_view label, std::span<const uint8_t> bytes) const {
    if (m_disabled || bytes.empty()) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return;
    AppendToFile(m_path, FormatRecord(local, m_dayFirst, label, bytes));
}
