/*
 * Finds the gateway address with one library, then the adapter that reaches it with another. Both
 * steps write into one ProbeOutcome, and its failureText decides whether the second step runs at
 * all. Each text taken from a library buffer is cut at that buffer's size.
 */
#include "download/address_probe.h"

#include "download/maker_libraries.h"
#include "platform/library.h"

#include <array>
#include <cstring>
#include <vector>

namespace {
// Ids of log texts placed in failureText; only 540 comes with a library file name.
constexpr int kLoadFailedText = 540;
constexpr int kProbeCanceledText = 530;
constexpr int kNoAdapterText = 550;

// A library that forgets a text's terminating zero must not make us read past its buffer.
std::string BoundedText(const char* buffer, size_t size) {
    // With size 16 and no zero in the buffer, strnlen stops at 16 and the text keeps all 16
    // characters.
    return std::string(buffer, strnlen(buffer, size));
}

// The empty default name tells the caller to log the text without a library name.
ProbeOutcome Failure(int text, const char* name = "") {
    ProbeOutcome outcome;
    outcome.failureText = text;
    outcome.failureName = name;
    return outcome;
}

ProbeOutcome QueryGateway(const ProbeSetup& setup) {
    LibraryHandle library = LoadLibraryFrom(setup.libraryDirectory, kHolvikLibrary);
    if (!library) return Failure(kLoadFailedText, kHolvikLibrary);
    auto query = reinterpret_cast<HolvikQueryFunction>(GetProcAddress(library, kHolvikFunction));
    if (!query) {
        FreeLibrary(library);
        return Failure(kLoadFailedText, kHolvikLibrary);
    }
    char address[kAddressTextSize] = {};
    const int32_t result = query(setup.language, "Tavrin", ".\\Dranel.ini", address, 0);
    FreeLibrary(library);
    // Any nonzero result counts as canceled; the address is read only after a 0.
    if (result != 0) return Failure(kProbeCanceledText);
    ProbeOutcome outcome;
    outcome.gatewayAddress = BoundedText(address, sizeof address);
    return outcome;
}

// Ten rows of five texts, kept for the scan and freed with the object.
struct AdapterTable {
    // Pointer r*5+t aims at text t of row r; for example, row 2's local address, text 3, is
    // pointer 13.
    std::vector<std::vector<char>> buffers;
    std::array<char*, kAdapterRows * kAdapterTexts> pointers{};

    AdapterTable() {
        for (int row = 0; row < kAdapterRows; ++row) {
            for (int text = 0; text < kAdapterTexts; ++text) {
                // Zero-filled, so rows the library leaves alone read as empty texts and are never
                // chosen.
                buffers.emplace_back(static_cast<size_t>(kAdapterTextSizes[text]), '\0');
                pointers[static_cast<size_t>(row * kAdapterTexts + text)] = buffers.back().data();
            }
        }
    }
};

// A failure replaces the whole outcome, so the gateway address found earlier is dropped with it.
void ChooseAdapter(const ProbeSetup& setup, ProbeOutcome& outcome) {
    LibraryHandle library = LoadLibraryFrom(setup.libraryDirectory, kPessarLibrary);
    if (!library) {
        outcome = Failure(kLoadFailedText, kPessarLibrary);
        return;
    }
    auto list = reinterpret_cast<PessarFunction>(GetProcAddress(library, kPessarFunction));
    if (!list) {
        FreeLibrary(library);
        outcome = Failure(kLoadFailedText, kPessarLibrary);
        return;
    }
    AdapterTable table;
    const int32_t count = list(table.pointers.data());
    FreeLibrary(library);
    const int row = ChooseAdapterRow(table.pointers.data(), count, outcome.gatewayAddress);
    if (row < 0) {
        outcome = Failure(kNoAdapterText);
        return;
    }
    char* const* texts = table.pointers.data() + row * kAdapterTexts;
    outcome.localAddress = BoundedText(texts[kLocalAddressText], kAddressTextSize);
    outcome.peerAddress = BoundedText(texts[kPeerAddressText], kAddressTextSize);
}
} // namespace

bool IsAddressText(const char* text) {
    if (!text || !*text || *text == '0') return false;
    for (; *text; ++text) {
        if (*text != '.' && (*text < '0' || *text > '9')) return false;
    }
    return true;
}

int ChooseAdapterRow(char* const* table, int32_t count, const std::string& gateway) {
    // A zero or negative count gives no rows and so -1; more than 10 is cut to the table's rows.
    const int rows = count < kAdapterRows ? static_cast<int>(count) : kAdapterRows;
    for (int row = 0; row < rows; ++row) {
        char* const* texts = table + row * kAdapterTexts;
        const std::string local = BoundedText(texts[kLocalAddressText], kAddressTextSize);
        const std::string peer = BoundedText(texts[kPeerAddressText], kAddressTextSize);
        if (peer.find(gateway) != std::string::npos && IsAddressText(local.c_str())) return row;
    }
    return -1;
}

ProbeOutcome RunProbes(const ProbeSetup& setup) {
    ProbeOutcome outcome = QueryGateway(setup);
    // The adapter step runs only after a successful query; a query failure is returned as is.
    if (outcome.failureText == 0) ChooseAdapter(setup, outcome);
    return outcome;
}
