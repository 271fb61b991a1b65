#pragma once
// The ten-row adapter table as the program hands it over, each buffer followed
// by guard bytes so that a write past its end shows.
#include "probes/probe_api.h"

#include <array>
#include <string>
#include <vector>

class AdapterTable {
public:
    static constexpr size_t kGuard = 32;
    static constexpr char kFill = '\x5a';

    AdapterTable() {
        for (int i = 0; i < kPessarRows * kPessarFields; ++i) {
            m_buffers[i].assign(kPessarFieldSizes[i % kPessarFields] + kGuard, kFill);
            m_pointers[i] = m_buffers[i].data();
        }
    }
    char** Pointers() { return m_pointers.data(); }
    std::string Text(int row, int field) const { return m_buffers[row * kPessarFields + field].data(); }
    // Each buffer of a filled row is terminated inside its size; no guard is touched.
    bool Sound(int filledRows) const {
        for (int i = 0; i < kPessarRows * kPessarFields; ++i) {
            const std::vector<char>& b = m_buffers[i];
            size_t size = kPessarFieldSizes[i % kPessarFields];
            for (size_t g = size; g < b.size(); ++g) {
                if (b[g] != kFill) return false;
            }
            bool terminated = std::string(b.data(), size).find('\0') != std::string::npos;
            if (i / kPessarFields < filledRows && !terminated) return false;
        }
        return true;
    }

private:
    std::array<std::vector<char>, kPessarRows * kPessarFields> m_buffers;
    std::array<char*, kPessarRows * kPessarFields> m_pointers{};
};
