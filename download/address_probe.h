#pragma once
// Finding the gateway and the adapter that leads to it through the maker's
// libraries, each loaded just before its call and released right after.
#include <cstdint>
#include <string>

struct ProbeSetup {
    int32_t language = 9;         // handed to the address probe for its own texts
    std::string libraryDirectory; // looked in first; the executable's folder in the program
};

struct ProbeOutcome {
    int failureText = 0;     // 0 on success, else the log text to write: 540, 530 or 550
    std::string failureName; // the library's file name for 540
    std::string gatewayAddress;
    std::string localAddress; // the computer's address on the chosen adapter
    std::string peerAddress;  // the gateway's address as that adapter names it
};

// True for a present, non-empty text of digits and dots that does not start with "0".
bool IsAddressText(const char* text);

// Index of the first of rows (at most 10, never more than count) whose peer
// address contains gateway and whose local address is an address text; -1 when none.
int ChooseAdapterRow(char* const* table, int32_t count, const std::string& gateway);

// The address probe, then the adapter choice.
ProbeOutcome RunProbes(const ProbeSetup& setup);
