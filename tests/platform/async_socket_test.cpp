#include "platform/async_socket.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <arpa/inet.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/event_loop.h"
#include "platform/message_box.h"

namespace {

// Builds a loopback address with the port in network byte order; the port is cut to 16 bits.
sockaddr_in Loopback(unsigned port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// Reads one datagram per notification and remembers what it saw.
class ProbeSocket : public CAsyncSocket {
  public:
    std::vector<std::string> received;
    // BytesWaiting's count taken before each read; the first test expects it to equal the next
    // datagram's size (3, 6, 0).
    std::vector<unsigned long> waiting;
    std::vector<std::thread::id> threads;
    int sends = 0;
    // Optional hook run after each read, used to open a message box from inside the handler.
    std::function<void()> afterReceive;

    // Port 0 lets the system choose; GetLocalPort then gives the chosen port.
    bool Open(long events = FD_READ) { return Create(0, SOCK_DGRAM, events, "127.0.0.1"); }

    void OnReceive(int error) override {
        // ASSERT in a void handler records the failure and returns without reading.
        ASSERT_EQ(error, 0);
        unsigned long count = 0;
        BytesWaiting(count);
        waiting.push_back(count);
        threads.push_back(std::this_thread::get_id());
        char buf[2048];
        sockaddr_in from{};
        const int n = ReceiveFrom(buf, sizeof buf, from);
        // A read of 0 or an error is stored as "", so the empty datagram in the first test appears
        // as an empty string.
        received.emplace_back(buf, n > 0 ? static_cast<size_t>(n) : 0);
        if (afterReceive) afterReceive();
    }
    void OnSend(int) override { ++sends; }
};

// A plain sender, outside the event loop.
class Sender {
  public:
    // The socket is never bound; sendto gives it a port on first use.
    Sender() : m_fd(socket(AF_INET, SOCK_DGRAM, 0)) {}
    ~Sender() { close(m_fd); }
    // Fails the test unless the whole datagram was sent in one call.
    void To(const CAsyncSocket& target, const std::string& data) {
        const sockaddr_in to = Loopback(target.GetLocalPort());
        ASSERT_EQ(
            sendto(m_fd, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
            static_cast<ssize_t>(data.size()));
    }

  private:
    int m_fd;
};

class AsyncSocketTest : public ::testing::Test {
  protected:
    // Clears any scripted responder so it cannot answer boxes in later tests.
    void TearDown() override { SetMessageBoxResponder(nullptr); }
    Sender sender;
};

TEST_F(AsyncSocketTest, OneReceivePerDatagramOnTheGuiThread) {
    ProbeSocket probe;
    ASSERT_TRUE(probe.Open());
    ASSERT_NE(probe.GetLocalPort(), 0u);
    sender.To(probe, "one");
    sender.To(probe, "second");
    // An empty datagram still counts as one and must bring its own receive.
    sender.To(probe, "");
    ASSERT_TRUE(PumpUntil([&] { return probe.received.size() == 3; }, 2000));
    EXPECT_EQ(probe.received, (std::vector<std::string>{"one", "second", ""}));
    EXPECT_EQ(probe.waiting, (std::vector<unsigned long>{3, 6, 0}));
    for (const auto& id : probe.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    // Pumping further shows no extra notification follows the three datagrams.
    PumpEvents(50);
    EXPECT_EQ(probe.received.size(), 3u);
}

TEST_F(AsyncSocketTest, WriteReadinessOnlyOnceEachTimeItIsAskedFor) {
    ProbeSocket readOnly;
    ASSERT_TRUE(readOnly.Open(FD_READ));
    ProbeSocket writer;
    ASSERT_TRUE(writer.Open(FD_READ | FD_WRITE));
    PumpEvents(100);
    EXPECT_EQ(writer.sends, 1);
    EXPECT_EQ(readOnly.sends, 0);
    // Asking again rearms write readiness for exactly one more OnSend.
    ASSERT_TRUE(writer.AsyncSelect(FD_READ | FD_WRITE));
    PumpEvents(100);
    EXPECT_EQ(writer.sends, 2);
}

// A handler that sits in a message box: other sockets go on being served,
// the same socket is not re-entered, and it resumes once the box is closed.
TEST_F(AsyncSocketTest, NotificationsGoOnWhileAHandlerShowsAMessageBox) {
    ProbeSocket busy;
    ProbeSocket other;
    ASSERT_TRUE(busy.Open());
    ASSERT_TRUE(other.Open());
    size_t busySeenInBox = 0;
    // Stands in for the box: while it is open it sends to both sockets, waits for other's
    // datagram, then pumps 30 ms more; busySeenInBox must stay 1, showing busy's handler was not
    // re-entered.
    SetMessageBoxResponder([&](const MessageBoxRequest&) {
        sender.To(busy, "again");
        sender.To(other, "meanwhile");
        EXPECT_TRUE(PumpUntil([&] { return other.received.size() == 1; }, 2000));
        PumpEvents(30);
        busySeenInBox = busy.received.size();
        return IDOK;
    });
    busy.afterReceive = [&] {
        // Only the first receive opens a box, so the second cannot recurse.
        if (busy.received.size() == 1) AfxMessageBox("in a handler");
    };
    sender.To(busy, "first");
    ASSERT_TRUE(PumpUntil([&] { return busy.received.size() == 2; }, 2000));
    EXPECT_EQ(busySeenInBox, 1u);
    EXPECT_EQ(busy.received[1], "again");
}

// The same with a real box and its own loop, closed once the datagram is in.
TEST_F(AsyncSocketTest, NotificationsReachTheLoopOfARealMessageBox) {
    ProbeSocket probe;
    ASSERT_TRUE(probe.Open());
    bool receivedWhileOpen = false;
    QTimer watch;
    // Polls every 5 ms for a modal box; the first tick that finds it sends a datagram, and a later
    // tick accepts the box only once the datagram was read, so AfxMessageBox returns only after
    // the box's loop delivered it.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (probe.received.empty()) {
            sender.To(probe, "into the box");
            return;
        }
        receivedWhileOpen = true;
        box->accept();
    });
    watch.start(5);
    AfxMessageBox("waiting");
    EXPECT_TRUE(receivedWhileOpen);
}

// As a transfer does when its exchange ends.
class SelfDeletingSocket : public CAsyncSocket {
  public:
    explicit SelfDeletingSocket(int& handled) : m_handled(handled) {}
    void OnReceive(int) override {
        char buf[64];
        sockaddr_in from{};
        ReceiveFrom(buf, sizeof buf, from);
        ++m_handled;
        // Two datagrams are queued; the test expects handled to stay 1, so nothing reaches the
        // deleted object.
        delete this;
    }

  private:
    int& m_handled;
};

TEST_F(AsyncSocketTest, ASocketMayDeleteItselfInItsHandler) {
    int handled = 0;
    auto* socket = new SelfDeletingSocket(handled);
    ASSERT_TRUE(socket->Create(0, SOCK_DGRAM, FD_READ | FD_WRITE, "127.0.0.1"));
    sender.To(*socket, "a");
    sender.To(*socket, "b");
    PumpEvents(100);
    EXPECT_EQ(handled, 1);
}

TEST_F(AsyncSocketTest, TakenPortFailsWithoutReuse) {
    ProbeSocket first;
    ASSERT_TRUE(first.Open());
    ProbeSocket second;
    // Binding the first socket's port again fails with EADDRINUSE and leaves no handle.
    EXPECT_FALSE(second.Create(first.GetLocalPort(), SOCK_DGRAM, FD_READ, "127.0.0.1"));
    EXPECT_EQ(CAsyncSocket::GetLastError(), EADDRINUSE);
    EXPECT_EQ(second.m_hSocket, INVALID_SOCKET);
}

TEST_F(AsyncSocketTest, DatagramLongerThanTheBufferFailsAndSendToReachesThePeer) {
    // Events 0 asks for no notifications, so datagrams wait until read by hand.
    CAsyncSocket quiet; // reads by hand
    ASSERT_TRUE(quiet.Create(0, SOCK_DGRAM, 0, "127.0.0.1"));
    ProbeSocket peer;
    ASSERT_TRUE(peer.Open());
    const sockaddr_in to = Loopback(peer.GetLocalPort());
    EXPECT_EQ(quiet.SendTo("hello", 5, to), 5);
    ASSERT_TRUE(PumpUntil([&] { return peer.received.size() == 1; }, 2000));
    EXPECT_EQ(peer.received[0], "hello");

    sender.To(quiet, "too long");
    // Gives the 8-byte datagram time to arrive before the manual read.
    PumpEvents(20);
    char small[4];
    sockaddr_in from{};
    // "too long" is 8 bytes into a 4-byte buffer, which must fail with WSAEMSGSIZE.
    EXPECT_EQ(quiet.ReceiveFrom(small, sizeof small, from), SOCKET_ERROR);
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEMSGSIZE);
}

} // namespace
