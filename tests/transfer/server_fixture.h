#pragma once
// A running server for tests: the real window, offscreen, serving a temporary
// folder on a free port of 127.0.0.1, with message boxes answered by script and
// a "second" short enough that no test waits for a real time-out.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <vector>

#include "app/tavrin_dlg.h"
#include "platform/event_loop.h"
#include "platform/message_box.h"
#include "transfer/xfer_socket.h"

// A TFTP client socket on 127.0.0.1 that the test drives datagram by datagram.
class TestPeer {
  public:
    TestPeer();
    ~TestPeer();
    TestPeer(const TestPeer&) = delete;
    TestPeer& operator=(const TestPeer&) = delete;

    void SendTo(unsigned port, const std::string& bytes);
    // Sends to the port the last datagram came from (the transfer's own port).
    void Reply(const std::string& bytes) { SendTo(m_LastFrom, bytes); }
    // The next datagram, pumping the window's loop while waiting; none on time-out.
    std::optional<std::string> Receive(unsigned timeoutMs = 2000);
    unsigned LastFrom() const { return m_LastFrom; }
    unsigned Port() const;

  private:
    int m_Fd = -1;
    unsigned m_LastFrom = 0;
};

// Wire forms of the packets a client sends.
std::string Rrq(const std::string& name,
                const std::vector<std::pair<std::string, std::string>>& options = {});
std::string Ack(unsigned block);
std::string Data(unsigned block, const std::string& bytes);
std::string Error(unsigned code, const std::string& message);
std::string Oack(const std::vector<std::pair<std::string, std::string>>& options);

// Bytes of a test file: varied, so that a block sent from the wrong place shows.
std::string Pattern(size_t size, unsigned seed = 1);

class ServerTest : public ::testing::Test {
  protected:
    explicit ServerTest(unsigned secondMs = 1000) : m_SecondMs(secondMs) {}
    void SetUp() override;
    void TearDown() override;

    std::string MakeFile(const std::string& name, const std::string& bytes);
    // Log lines without their time prefix, oldest first.
    std::vector<std::string> Log() const;
    bool LogHas(const std::string& line) const;
    // Runs the loop until no transfer is left.
    bool WaitForNoTransfer(unsigned timeoutMs = 2000);
    void Pump(unsigned ms);
    void DestroyAll();

    unsigned m_SecondMs;
    std::filesystem::path m_Dir;
    std::unique_ptr<CTavrinDlg> m_Dlg;
    unsigned m_Port = 0;
    std::vector<MessageBoxRequest> m_Boxes;
};

// What a lock-step client got from one read request.
struct Fetched {
    std::optional<std::string> oack; // the server's OACK, if it sent one
    std::optional<std::string> error;
    std::vector<size_t> blockSizes; // data bytes of each DATA block, in order
    std::string content;
    bool numberedInOrder = true; // every block carried the previous number + 1 (mod 65536)
};

// Requests a file and acknowledges every block as it comes, as a plain client does.
Fetched LockStepFetch(TestPeer& peer, unsigned port, const std::string& request, size_t blockSize = 512);
