#pragma once
// The options of a read request and of a peer's OACK, and the size a file may
// have for a block size: what the server takes, what it acknowledges.
#include <cstdint>
#include <optional>

#include "tftp/tftp_errors.h"
#include "tftp/tftp_packet.h"

struct Negotiated {
    int32_t blockSize;
    uint32_t timeout;
    OptionMap answer; // what the OACK acknowledges; empty: no OACK
};

// Takes "blksize", "timeout" and "tsize" of a request; other names are not
// acknowledged. A block size or time-out that reads as 0 keeps the default; a
// negative block size is left out, one above kMaxBlockSize is cut to it.
Negotiated NegotiateOptions(const OptionMap& request, int64_t fileSize, int32_t blockSize, uint32_t timeout);

// A file needs more than 65536 blocks of this size.
bool IsFileTooBig(int64_t fileSize, int32_t blockSize);

// What an OACK from the peer changes of a running transfer.
struct PeerOack {
    int32_t blockSize;
    uint32_t timeout;
    int32_t block; // blocks the peer holds already ("x-resume"), 0 if not given
    std::optional<TftpError> refusal;
};

// A block size outside 1..kMaxBlockSize or a time-out of 0 is refused; what is
// refused leaves the current value in place.
PeerOack ReadPeerOack(const OptionMap& oack, int32_t blockSize, uint32_t timeout);
