/*
 * Implements the shared test helpers. It builds byte strings from integer lists and provides a
 * temporary folder that is removed with its contents on destruction. It also provides environment
 * overrides that are undone on destruction, whole-file reads, a CfgLink that only records what it
 * is asked to send, and a loopback port picker.
 */
#include "test_support.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    // Each value is narrowed to char, so 255 becomes the byte 0xFF.
    for (const int v : values)
        bytes += static_cast<char>(v);
    return bytes;
}

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-cfg-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside the buffer itself, which is why pattern is a writable
    // string.
    m_path = ::mkdtemp(pattern.data());
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ignored);
}

std::string ScratchDir::Write(const std::string& name, const std::string& content) const {
    const std::filesystem::path path = m_path / name;
    // Parent folders are created first so that names such as registry/Vorel/TelnetTrace can be
    // written. Binary mode keeps CR bytes exactly as given.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    // The old value is kept only if the variable was set, so the destructor can tell an unset
    // variable from an empty one.
    if (const char* old = std::getenv(name)) m_saved = old;
    ::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (m_saved)
        ::setenv(m_name.c_str(), m_saved->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {
std::string AsString(std::span<const uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}
} // namespace

void RecordingLink::SendTelnetCommand(std::span<const uint8_t> bytes) {
    commands.push_back(AsString(bytes));
}

void RecordingLink::SendLine(std::span<const uint8_t> bytes, std::span<const uint8_t> traced) {
    lines.push_back(AsString(bytes));
    tracedLines.push_back(AsString(traced));
}

int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}
