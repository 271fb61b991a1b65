#pragma once
// The gateway's TFTP client: fetches one file by a read request (RFC 1350) with
// the block-size and transfer-size options (RFC 2347-2349). It acknowledges each
// block, repeats its last packet when the server goes quiet, and counts blocks
// past 65535 (the number rolls over to 0).
#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TftpFetch {
public:
    struct Settings {
        sockaddr_in server{};     // address and port the request goes to
        std::string name;
        uint16_t blksize = 0;     // 0: ask none
        bool askTsize = true;
        std::chrono::milliseconds timeout{2000};
        int retries = 5;
        int stopFd = -1;          // readable once the program is stopping
    };
    struct Outcome {
        bool ok = false;
        std::string error;
        uint64_t bytes = 0;
        std::optional<uint64_t> tsize; // as announced by the server
        uint16_t blksize = 512;        // in use
    };
    // Takes the bytes of each block in order; false stops the fetch (write error).
    using Sink = std::function<bool(const uint8_t*, size_t)>;

    TftpFetch(Settings settings, Sink sink);
    ~TftpFetch();
    TftpFetch(const TftpFetch&) = delete;
    TftpFetch& operator=(const TftpFetch&) = delete;

    Outcome Run();
    // After a complete fetch: stays a little to acknowledge the last block again
    // should the server not have seen our acknowledgement.
    void Dally();

private:
    enum class Wait { Packet, Timeout, Stop, Error };

    bool SendRequest();
    Wait Receive(std::chrono::milliseconds limit);
    bool FromServer() const;
    void SendTo(const std::vector<uint8_t>& packet, const sockaddr_in& to);
    void SendAck(uint16_t block);
    void SendError(uint16_t code, const std::string& text, const sockaddr_in& to);
    // Handles one datagram; returns false when the fetch has ended (m_outcome says how).
    bool OnPacket();
    bool OnOack();
    bool OnData();
    bool Fail(std::string error);

    Settings m_settings;
    Sink m_sink;
    int m_fd = -1;
    std::vector<uint8_t> m_buffer;
    size_t m_size = 0;       // bytes of the datagram in m_buffer
    sockaddr_in m_from{};    // its sender
    sockaddr_in m_peer{};    // the server's transfer address, once known
    bool m_peerKnown = false;
    bool m_started = false;  // an OACK or the first block has arrived
    bool m_finished = false;
    uint64_t m_blocks = 0;   // blocks received in order
    std::vector<uint8_t> m_last; // the packet to repeat when nothing comes
    Outcome m_outcome;
};
