#pragma once
// The errors the server sends: TFTP error code and the text that goes with it.
#include <cstdint>

#include "platform/file.h"

struct TftpError {
    uint16_t code;
    unsigned textId;
    bool operator==(const TftpError&) const = default;
};

namespace tftp_error {
constexpr TftpError kUndefined{0, 620};
constexpr TftpError kFileTooBig{0, 650};
constexpr TftpError kFileNotFound{1, 580};
constexpr TftpError kAccessViolation{2, 570};
constexpr TftpError kSharingViolation{2, 600};
constexpr TftpError kDirectoryFull{3, 590};
constexpr TftpError kDiskFull{3, 610};
constexpr TftpError kInvalidBlockSize{8, 630};
constexpr TftpError kInvalidTimeout{8, 640};
} // namespace tftp_error

// What a failure of the file layer is reported as.
TftpError ErrorForFileCause(FileCause cause);
