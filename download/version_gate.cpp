/*
 * Sorts a version text into old or new by its first two bytes alone.
 */
#include "download/version_gate.h"

bool IsOldGateway(const std::string& version) {
    // Bytes from 0x80 up turn negative here, so they count as old.
    const auto first = static_cast<signed char>(version.empty() ? '\0' : version[0]);
    const auto second = static_cast<signed char>(version.size() < 2 ? '\0' : version[1]);
    return first <= '2' && second <= '5';
}
