#pragma once
// The calls of the gateway maker's two libraries, exactly as they export them.
#include <cstdint>

extern "C" {
// Finds the gateway: (language, program name, configuration path, 16-byte
// address out, 0). 0 when the address was written.
using HolvikQueryFunction = int32_t (*)(int32_t, const char*, const char*, char*, int32_t);
// Describes the adapters into 10 rows of 5 texts passed as 50 pointers; returns
// the number of rows filled.
using PessarFunction = int32_t (*)(char**);
}

inline constexpr const char* kHolvikLibrary = "Holvik.so";
inline constexpr const char* kHolvikFunction = "HolvikQuery";
inline constexpr const char* kPessarLibrary = "Pessar.so";
inline constexpr const char* kPessarFunction = "Pessar";

inline constexpr int kAdapterRows = 10;
inline constexpr int kAdapterTexts = 5;
// Sizes of a row's texts, in order; the last two are the local and the peer address.
inline constexpr int kAdapterTextSizes[kAdapterTexts] = {256, 10, 256, 16, 16};
inline constexpr int kLocalAddressText = 3;
inline constexpr int kPeerAddressText = 4;
inline constexpr int kAddressTextSize = 16;
