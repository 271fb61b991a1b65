#pragma once
// The C interface of the two probe libraries, Holvik.so and Pessar.so, as the
// program loads them by name.
#include <cstdint>

// Finds the gateway and writes its dotted IPv4 address (at most 15 characters
// and a zero) to addressOut, which holds 16 bytes. Returns kHolvikFound or one
// of the other results.
extern "C" int32_t HolvikQuery(int32_t language, const char* programName, const char* configPath,
                               char* addressOut, int32_t reserved);
using HolvikQueryFn = int32_t (*)(int32_t, const char*, const char*, char*, int32_t);

enum HolvikResult : int32_t {
    kHolvikFound = 0,
    kHolvikNotFound = 1,    // no candidate accepted a connection
    kHolvikBadArguments = 2,
    kHolvikBadPort = 3,     // the configured telnet port is not a port
};

// Describes up to kPessarRows of the machine's IPv4 interfaces that are up.
// table holds kPessarRows x kPessarFields buffers, row after row, of the sizes
// in kPessarFieldSizes: name, kind, description, own address, peer address.
// Returns the number of rows filled.
extern "C" int32_t Pessar(char** table);
using PessarFn = int32_t (*)(char**);

constexpr int kPessarRows = 10;
constexpr int kPessarFields = 5;
constexpr unsigned kPessarFieldSizes[kPessarFields] = {256, 10, 256, 16, 16};
