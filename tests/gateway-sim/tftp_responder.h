#pragma once
// A test-only TFTP server on 127.0.0.1 that serves one file to one read request,
// with scripted misbehaviour to exercise the gateway's client.
#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <thread>

struct ResponderScript {
    std::string content;
    bool honourOptions = true;              // false: answer with DATA 1 and 512-byte blocks
    std::optional<uint16_t> errorCode;      // refuse the request with this ERROR
    std::string errorText;
    std::optional<uint64_t> announcedTsize; // a lie about the size
    std::optional<uint64_t> announcedBlksize; // a block size other than the one asked
    std::optional<uint64_t> ignoreFirstAckOf; // pretend this ACK was lost (counts blocks from 1, past 65535)
};

class TftpResponder {
public:
    explicit TftpResponder(ResponderScript script);
    ~TftpResponder();

    uint16_t Port() const { return m_port; }
    // What the request asked, once it has come.
    std::map<std::string, std::string> RequestOptions();
    std::string RequestedName();
    int RepeatedAcks() const { return m_repeatedAcks; }

private:
    void Serve();
    void Transfer(const sockaddr_in& client, uint64_t blksize);

    ResponderScript m_script;
    int m_listenFd = -1;
    uint16_t m_port = 0;
    std::map<std::string, std::string> m_options;
    std::string m_name;
    std::atomic<bool> m_requestSeen{false};
    std::atomic<int> m_repeatedAcks{0};
    std::thread m_thread;
};
