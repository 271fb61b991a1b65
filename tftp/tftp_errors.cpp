/*
 * Maps a file-layer failure cause to the TFTP error sent for it by scanning a fixed table. Access
 * and sharing failures share code 2 but differ in text, as do directory-full and disk-full under
 * code 3. Any cause missing from the table becomes kUndefined.
 */
#include "tftp/tftp_errors.h"

namespace {
struct CauseError {
    FileCause cause;
    TftpError error;
};

constexpr CauseError kCauseErrors[] = {
    {FileCause::NotFound, tftp_error::kFileNotFound},
    {FileCause::AccessDenied, tftp_error::kAccessViolation},
    {FileCause::DirectoryFull, tftp_error::kDirectoryFull},
    {FileCause::SharingViolation, tftp_error::kSharingViolation},
    {FileCause::DiskFull, tftp_error::kDiskFull},
};
} // namespace

TftpError ErrorForFileCause(FileCause cause) {
    for (const CauseError& row : kCauseErrors)
        if (row.cause == cause) return row.error;
    return tftp_error::kUndefined;
}
