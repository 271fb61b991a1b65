// Any datagram through the packet accessors, the option reader and what the
// server builds from them: nothing reads past the bytes received, strings stop
// at NULs, and what the server would send back is well formed.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_check.h"
#include "tftp/request_path.h"
#include "tftp/rrq_options.h"
#include "tftp/tftp_packet.h"

namespace {

// Only ASCII A to Z count, so option names are checked for lowercasing of those letters alone.
bool HasUpperAscii(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// from is where the string starts; if the packet is shorter than from, max makes the bound from
// itself, so only an empty text passes.
void CheckString(const std::string& text, const tftp& packet, size_t from) {
    FUZZ_CHECK(text.find('\0') == std::string::npos);
    FUZZ_CHECK(text.size() + from <= std::max<size_t>(packet.m_Length, from));
}

void CheckOptions(const tftp& packet) {
    // Seeded with one entry: a read that finds no options may clear the map or leave it, and both
    // are accepted.
    OptionMap options{{"untouched", "yes"}};
    const int count = packet.GetOptions(options);
    if (count == 0) {
        FUZZ_CHECK(options.empty() || (options.size() == 1 && options.count("untouched")));
        return;
    }
    // Repeated names fall into one map entry, so the map may hold fewer entries than the count
    // returned.
    FUZZ_CHECK(options.size() <= static_cast<size_t>(count));
    FUZZ_CHECK(static_cast<size_t>(count) <= packet.m_Length);
    for (const auto& [name, value] : options) {
        FUZZ_CHECK(!HasUpperAscii(name));
        FUZZ_CHECK(name.find('\0') == std::string::npos && value.find('\0') == std::string::npos);
    }
}

// What the server answers a request with: an OACK that reads back as written.
void CheckNegotiation(const OptionMap& request, int64_t fileSize) {
    const Negotiated answer = NegotiateOptions(request, fileSize, 512, 30);
    FUZZ_CHECK(answer.blockSize >= 1 && answer.blockSize <= kMaxBlockSize);
    FUZZ_CHECK(tftp::DataSize(answer.blockSize) <= 65507);
    FUZZ_CHECK(answer.timeout != 0);
    for (const auto& [name, value] : answer.answer) {
        FUZZ_CHECK(name == "tsize" || name == "blksize" || name == "timeout");
        FUZZ_CHECK(!value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }));
    }
    // An empty answer has nothing to acknowledge, so no OACK is built or checked.
    if (answer.answer.empty()) return;
    FUZZ_CHECK(tftp::OackSize(answer.answer) <= 0xFFFF);
    const auto oack = MakeOackPacket(answer.answer);
    FUZZ_CHECK(oack->m_Length == tftp::OackSize(answer.answer));
    FUZZ_CHECK(oack->GetOpcode() == opOACK);
    // The built packet must read back the same pairs; for example, one blksize entry returns count
    // 1 and the same value.
    OptionMap readBack;
    FUZZ_CHECK(oack->GetOptions(readBack) == static_cast<int>(answer.answer.size()));
    FUZZ_CHECK(readBack == answer.answer);
}

void CheckPeerOack(const OptionMap& oack) {
    const PeerOack taken = ReadPeerOack(oack, 512, 30);
    // A refusal leaves the size and timeout fields unchecked.
    if (taken.refusal) return;
    FUZZ_CHECK(taken.blockSize >= 1 && taken.blockSize <= kMaxBlockSize);
    FUZZ_CHECK(taken.timeout != 0);
}

void CheckError(const tftp& packet) {
    const std::string text = packet.GetErrorText();
    // The error text starts after the opcode and the error code, at byte 4.
    CheckString(text, packet, 4);
    const auto error = MakeErrorPacket(packet.GetBlock(), text);
    FUZZ_CHECK(error->m_Length == tftp::ErrorSize(text));
    FUZZ_CHECK(error->GetOpcode() == opERROR && error->GetBlock() == packet.GetBlock());
    FUZZ_CHECK(error->GetErrorText() == text);
}

// A name the server accepts never leads out of the served folder.
void CheckName(const std::string& name) {
    // Refused names never reach the file system, so only accepted ones are turned into a path.
    if (IsNameRefused(name)) return;
    const std::string root = "/srv/tftp";
    const std::string path = MakeLocalPath(root, name);
    // Comparing against root plus "/" rejects both the bare root and a sibling such as
    // "/srv/tftpx".
    FUZZ_CHECK(path.compare(0, root.size() + 1, root + "/") == 0);
    FUZZ_CHECK(path.find("..") == std::string::npos);
    FUZZ_CHECK(path.find(':') == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Anything longer cannot be given to Allocate as a 16-bit length.
    if (size > 0xFFFF) return 0;
    // Made exactly as large as the datagram, as the sockets make it.
    auto packet = tftp::Allocate(static_cast<uint16_t>(size));
    if (size != 0) std::memcpy(packet->Bytes(), data, size);

    const uint16_t opcode = packet->GetOpcode();
    // Fields past the bytes received must read as 0: the opcode below 2 bytes, the block number
    // below 4.
    FUZZ_CHECK(size >= 2 || opcode == 0);
    FUZZ_CHECK(size >= 4 || packet->GetBlock() == 0);
    const std::string name = packet->GetFileName();
    CheckString(name, *packet, 2);
    CheckString(packet->GetMode(), *packet, 2);
    // An empty name with a mode means the name's terminating NUL sits right after the opcode.
    if (name.empty() && packet->GetMode().size() > 0) FUZZ_CHECK(size > 2 && data[2] == 0);
    CheckOptions(*packet);
    CheckError(*packet);
    CheckName(name);

    // The same options feed both the server's negotiation and the reading of a peer's OACK.
    OptionMap options;
    packet->GetOptions(options);
    CheckNegotiation(options, static_cast<int64_t>(size) * 997);
    CheckPeerOack(options);

    const auto copy = tftp::Copy(*packet);
    FUZZ_CHECK(copy->m_Length == packet->m_Length &&
               std::equal(copy->Bytes(), copy->Bytes() + size, packet->Bytes()));
    return 0;
}
