#pragma once
// The telnet trace: every block in and out of the command channel, as a
// timestamped hex and character dump appended to VOREL.log in the Windows
// directory. The file is opened and closed for each record; failures are silent.
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>

class TraceLog {
  public:
    // An enabled log reads where it writes and the date order once, here; a
    // disabled one writes nothing and computes nothing.
    explicit TraceLog(bool enabled);

    void Write(std::string_view label, std::span<const uint8_t> bytes) const;

    bool IsEnabled() const { return !m_disabled; }
    const std::string& Path() const { return m_path; }

    // One record as it lands in the file. At most 80 dump lines of 16 bytes.
    static std::string FormatRecord(const std::tm& when, bool dayFirst, std::string_view label,
                                    std::span<const uint8_t> bytes);

  private:
    bool m_disabled;
    bool m_dayFirst = false;
    std::string m_path;
};
