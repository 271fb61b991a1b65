#include "transfer/progress.h"

#include <algorithm>

uint32_t BytesDone(int32_t block, int32_t blockSize, uint16_t shortCount) {
    return static_cast<uint32_t>(block) * static_cast<uint32_t>(blockSize) - shortCount;
}

int Percentage(uint32_t bytesDone, int64_t fileSize) {
    // An empty file has nothing to count until its transfer ends; it shows 0 rather
    // than divide by zero.
    if (fileSize <= 0) return 0;
    return static_cast<int>(
        std::min<uint64_t>(uint64_t{bytesDone} * 100 / static_cast<uint64_t>(fileSize), 100));
}
