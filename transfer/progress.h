#pragma once
// What the transfers list and the title show of a read request's progress.
#include <cstdint>

// Bytes of the blocks the peer has acknowledged, in 32 bits as the list shows them.
uint32_t BytesDone(int32_t block, int32_t blockSize, uint16_t shortCount);

// Whole percentage of the file done: 0 while the size is unknown (-1) or 0, at most 100.
int Percentage(uint32_t bytesDone, int64_t fileSize);
