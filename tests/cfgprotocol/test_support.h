#pragma once
// Helpers shared by the command-channel tests: a scratch folder, environment
// overrides that undo themselves, and a link that records what is sent.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cfgprotocol/cfg_link.h"

std::string Bytes(std::initializer_list<int> values);

class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    const std::filesystem::path& Path() const { return m_path; }
    // Writes `content` to `name` inside the folder and returns its path.
    std::string Write(const std::string& name, const std::string& content) const;

  private:
    std::filesystem::path m_path;
};

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string m_name;
    std::optional<std::string> m_saved;
};

std::string ReadFile(const std::filesystem::path& path);

// A TCP port of 127.0.0.1 that nothing listens on (it was free a moment ago).
int FreeLoopbackPort();

class RecordingLink : public CfgLink {
  public:
    void SendTelnetCommand(std::span<const uint8_t> bytes) override;
    void SendLine(std::span<const uint8_t> bytes, std::span<const uint8_t> traced) override;
    void Close() override { ++closes; }

    std::vector<std::string> commands; // one entry per send
    std::vector<std::string> lines;
    std::vector<std::string> tracedLines;
    int closes = 0;
};
