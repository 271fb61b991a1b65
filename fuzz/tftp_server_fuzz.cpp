// The real server, window and all, fed a sequence of datagrams: the first
// reaches the listening socket over 127.0.0.1 as a client would send it; the
// rest go to the transfer it started, straight into its packet handler, and
// whatever it queues is sent at once. Every DATA block it builds must hold the
// file's bytes from the place its number says: a gateway is never handed
// corrupted bytes.
//
// Input: datagrams, each as a 2-byte big-endian length and its bytes.
#include <arpa/inet.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "app/tavrin_dlg.h"
#include "fuzz/fuzz_check.h"
#include "platform/event_loop.h"
#include "platform/message_box.h"
#include "tests/robustness/fuzz_support/offscreen_app.h"
#include "transfer/rrq_socket.h"

namespace {

struct Server {
    std::filesystem::path root;
    std::unique_ptr<CTavrinDlg> dialog;
    int client = -1;
    std::map<std::string, std::string> files; // served name -> bytes
};
Server* g_server = nullptr;

std::string Pattern(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (char& c : bytes) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = static_cast<char>(x);
    }
    return bytes;
}

void SendToServer(const std::string& datagram) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(g_server->dialog->m_ListenSocket.GetLocalPort()));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sendto(g_server->client, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

CRRQSocket* OnlyTransfer() {
    auto& transfers = g_server->dialog->m_Transfers;
    return transfers.size() == 1 ? dynamic_cast<CRRQSocket*>(transfers.begin()->second) : nullptr;
}

bool StillRunning(const CRRQSocket* transfer) { return OnlyTransfer() == transfer; }

// The block just built carries the file's bytes from m_Block x the block size,
// numbered m_Block + 1.
void CheckQueued(const CRRQSocket& transfer) {
    FUZZ_CHECK(transfer.m_BlockSize >= 1 && transfer.m_BlockSize <= kMaxBlockSize);
    const auto file = g_server->files.find(transfer.m_FileName);
    if (transfer.m_Queue.empty() || file == g_server->files.end()) return;
    const tftp& packet = *transfer.m_Queue.back();
    if (packet.GetOpcode() != opDATA) return;
    FUZZ_CHECK(packet.m_Length >= 4 && packet.m_Length <= tftp::DataSize(transfer.m_BlockSize));
    const std::string payload(reinterpret_cast<const char*>(packet.Bytes()) + 4, packet.m_Length - 4u);
    const uint64_t offset = uint64_t{static_cast<uint32_t>(transfer.m_Block)} * static_cast<uint32_t>(transfer.m_BlockSize);
    const std::string& bytes = file->second;
    FUZZ_CHECK(payload == (offset >= bytes.size() ? std::string() : bytes.substr(offset, transfer.m_BlockSize)));
    FUZZ_CHECK(packet.GetBlock() == static_cast<uint16_t>(static_cast<uint32_t>(transfer.m_Block) + 1));
}

// Sends what the transfer has queued; it may end itself on the way.
void Drain(CRRQSocket* transfer) {
    while (StillRunning(transfer) && !transfer->m_Queue.empty()) transfer->OnSend(0);
    if (StillRunning(transfer) && (transfer->m_State == stateDeny || transfer->m_State == stateFinish))
        transfer->OnSend(0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartOffscreenApplication(argc, *argv);
    g_server = new Server;
    char pattern[] = "/tmp/tavrin-server-fuzz-XXXXXX";
    FUZZ_CHECK(mkdtemp(pattern) != nullptr);
    g_server->root = pattern;
    g_server->files = {{"fw.bin", Pattern(3000, 1)}, {"empty.bin", ""}, {"one.bin", Pattern(512, 2)}};
    for (const auto& [name, bytes] : g_server->files) std::ofstream(g_server->root / name, std::ios::binary) << bytes;
    std::atexit([] { std::filesystem::remove_all(g_server->root); });
    TavrinTiming timing;
    timing.secondMs = 1000;
    g_server->dialog = std::make_unique<CTavrinDlg>(0, timing);
    g_server->dialog->m_TftpRoot = g_server->root.string();
    FUZZ_CHECK(g_server->dialog->Create());
    SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
    g_server->client = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    FUZZ_CHECK(bind(g_server->client, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> datagrams;
    for (size_t at = 0; at + 2 <= size && datagrams.size() < 64;) {
        const size_t length = std::min<size_t>(size_t{data[at]} << 8 | data[at + 1], size - at - 2);
        datagrams.emplace_back(reinterpret_cast<const char*>(data) + at + 2, length);
        at += 2 + length;
    }
    if (datagrams.empty()) return 0;
    CTavrinDlg& dialog = *g_server->dialog;
    const int before = dialog.m_LogList.GetItemCount();
    SendToServer(datagrams[0]);
    // The listening socket logs every datagram it takes (a repeat from a running
    // transfer's peer excepted, and none runs between inputs).
    PumpUntil([&] { return dialog.m_LogList.GetItemCount() > before; }, 1000);
    FUZZ_CHECK(dialog.m_Transfers.size() <= 1);
    if (CRRQSocket* transfer = OnlyTransfer()) {
        CheckQueued(*transfer);
        Drain(transfer);
        for (size_t i = 1; i < datagrams.size() && StillRunning(transfer); ++i) {
            auto packet = tftp::Allocate(static_cast<uint16_t>(datagrams[i].size()));
            std::copy(datagrams[i].begin(), datagrams[i].end(), packet->Bytes());
            if (transfer->OnTFTP(*packet) == 0) break; // may be gone
            CheckQueued(*transfer);
            Drain(transfer);
        }
    }
    while (!dialog.m_Transfers.empty()) dialog.m_Transfers.begin()->second->Destroy();
    dialog.m_LogList.DeleteAllItems();
    // What the server sent is of no further use.
    char sink[65536];
    while (recv(g_server->client, sink, sizeof sink, 0) >= 0) {
    }
    return 0;
}
