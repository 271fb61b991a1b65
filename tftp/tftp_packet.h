#pragma once
// One TFTP datagram in memory: its length and its bytes exactly as on the wire.
// Numbers inside are big-endian; the accessors convert. No accessor reads past
// m_Length, whatever the datagram holds.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <vector>

class CAsyncSocket;

// Option name (lower case) to value (as received).
using OptionMap = std::map<std::string, std::string>;

enum TftpOpcode : uint16_t {
    opRRQ = 1,
    opWRQ = 2,
    opDATA = 3,
    opACK = 4,
    opERROR = 5,
    opOACK = 6,
};

// Largest block size whose DATA packet fits one UDP datagram over IPv4.
constexpr int32_t kMaxBlockSize = 65464;

class tftp {
  public:
    // Room for `size` bytes, m_Length = size, content zeroed.
    static std::unique_ptr<tftp> Allocate(uint16_t size);
    static std::unique_ptr<tftp> Copy(const tftp& packet);

    uint16_t GetOpcode() const; // 0 if the datagram is shorter than 2 bytes
    void SetOpcode(uint16_t opcode);
    uint16_t GetBlock() const; // block number or error code; 0 if shorter than 4 bytes
    void SetBlock(uint16_t block);
    std::string GetFileName() const;
    std::string GetMode() const;
    std::string GetErrorText() const;
    // Code at bytes 2-3, message and its NUL from 4; the record is ErrorSize(message) long.
    void SetError(uint16_t code, const std::string& message);
    // Reads the option pairs into `options` (see .cpp); returns the pairs read.
    int GetOptions(OptionMap& options) const;
    // Writes "tsize", "blksize", "timeout" of `options`, those present, from offset 2.
    void SetOptions(const OptionMap& options);

    static size_t DataSize(int32_t blockSize) { return static_cast<size_t>(blockSize) + 4; }
    static size_t ErrorSize(const std::string& message) { return message.size() + 5; }
    static size_t OackSize(const OptionMap& options);

    // The received bytes become the packet: at most the room allocated.
    void SetLength(uint16_t length);
    uint8_t* Bytes() { return m_Data.data(); }
    const uint8_t* Bytes() const { return m_Data.data(); }
    // Room allocated, whatever m_Length says.
    size_t Capacity() const { return m_Data.size(); }

    // One datagram from a socket into this record, with its sender; false if the
    // receive failed or gave 0 bytes. (tftp_io.cpp: needs the window layer.)
    bool Receive(CAsyncSocket& socket, sockaddr_in& sender);
    // The datagram waiting on a socket, in a record made exactly as large as the
    // socket reports; null (and nothing kept) if receiving failed or gave 0 bytes.
    static std::unique_ptr<tftp> ReceiveWaiting(CAsyncSocket& socket, sockaddr_in& sender);
    // m_Length bytes to `peer` in one datagram; true only if all were accepted.
    bool Send(CAsyncSocket& socket, const sockaddr_in& peer) const;

    uint16_t m_Length = 0;
    std::vector<uint8_t> m_Data;

  private:
    explicit tftp(uint16_t size) : m_Length(size), m_Data(size) {}
    // Offset just past the NUL ending the string at `from`, or m_Length + 1 if none.
    size_t SkipString(size_t from) const;
    std::string StringAt(size_t from) const;
};

// Packets the server sends, each sized exactly.
std::unique_ptr<tftp> MakeErrorPacket(uint16_t code, const std::string& cp1252Message);
std::unique_ptr<tftp> MakeOackPacket(const OptionMap& options);
