/*
 * Works out the options of a read request and of a peer's OACK. Each function starts from the
 * values passed in and replaces them only when an option reads as acceptable. IsFileTooBig
 * compares the file size with 65536 blocks of the chosen size.
 */
#include "tftp/rrq_options.h"

#include <algorithm>
#include <string>

#include "tftp/option_number.h"

Negotiated NegotiateOptions(const OptionMap& request, int64_t fileSize, int32_t blockSize, uint32_t timeout) {
    Negotiated result{blockSize, timeout, {}};
    if (auto it = request.find("blksize"); it != request.end()) {
        const int32_t asked = ReadOptionNumber(it->second);
        // A value of 0 or below keeps the default and is not acknowledged. "100000" is cut to
        // 65464.
        if (asked > 0) {
            result.blockSize = std::min(asked, kMaxBlockSize);
            result.answer["blksize"] = std::to_string(result.blockSize);
        }
    }
    // The answer carries the real file size, whatever number the client sent.
    if (request.count("tsize")) result.answer["tsize"] = std::to_string(static_cast<uint64_t>(fileSize));
    if (auto it = request.find("timeout"); it != request.end()) {
        // A negative reading wraps to a large unsigned number: "-1" becomes 4294967295, which is
        // taken and acknowledged as such.
        const auto asked = static_cast<uint32_t>(ReadOptionNumber(it->second));
        if (asked != 0) {
            result.timeout = asked;
            result.answer["timeout"] = std::to_string(asked);
        }
    }
    return result;
}

bool IsFileTooBig(int64_t fileSize, int32_t blockSize) {
    // With 512-byte blocks the limit is 65536 * 512 = 33554432. A file of exactly that size
    // already counts as too big.
    return fileSize >= int64_t{65536} * blockSize;
}

PeerOack ReadPeerOack(const OptionMap& oack, int32_t blockSize, uint32_t timeout) {
    // "x-resume" defaults to 0. The first refusal returns at once, so options checked later
    // ("timeout" after "blksize") keep their current values.
    PeerOack result{blockSize, timeout, 0, std::nullopt};
    if (auto it = oack.find("blksize"); it != oack.end()) {
        const int32_t size = ReadOptionNumber(it->second);
        if (size < 1 || size > kMaxBlockSize) {
            result.refusal = tftp_error::kInvalidBlockSize;
            return result;
        }
        result.blockSize = size;
    }
    if (auto it = oack.find("timeout"); it != oack.end()) {
        const auto seconds = static_cast<uint32_t>(ReadOptionNumber(it->second));
        if (seconds == 0) {
            result.refusal = tftp_error::kInvalidTimeout;
            return result;
        }
        result.timeout = seconds;
    }
    // The number is taken as ReadOptionNumber gives it, without a range check.
    if (auto it = oack.find("x-resume"); it != oack.end()) result.block = ReadOptionNumber(it->second);
    return result;
}
