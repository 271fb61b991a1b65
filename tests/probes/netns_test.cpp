// The probes on a network of the test's own making: two network namespaces
// joined by a veth pair, the "computer" with a default route via the "gateway".
// Nothing leaves these namespaces. Needs root and `ip netns`; skipped otherwise.
#include "adapter_table.h"
#include "probe_library.h"
#include "probes/probe_api.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr const char* kComputerAddress = "10.231.0.1";
constexpr const char* kGatewayAddress = "10.231.0.2";
constexpr int kExtraAddresses = 10; // with lo and the link's own, more rows than the table holds

// Only a zero result from std::system counts as success, so a missing ip command and a failing one
// both give false.
bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Runs fn on a thread that has entered the namespace; the network namespace is a
// per-thread property, so the rest of the test process stays where it is.
void InNamespace(const std::string& name, const std::function<void()>& fn) {
    // The lambda takes name and fn by reference; joining before the function returns keeps both
    // alive for it.
    std::thread t([&] {
        int fd = open(("/var/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        // setns is tried only on an opened descriptor, and the descriptor can be closed right away
        // because the thread has already switched namespace.
        bool entered = fd >= 0 && setns(fd, CLONE_NEWNET) == 0;
        if (fd >= 0) close(fd);
        if (entered) fn();
        else ADD_FAILURE() << "cannot enter " << name;
    });
    t.join();
}

class ProbesInNamespaces : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root for network namespaces";
        std::string suffix = std::to_string(getpid());
        m_computer = "tvpc-" + suffix;
        m_gateway = "tvgw-" + suffix;
        // The first namespace add also checks whether ip netns is available. m_created is set only
        // after it succeeds, so TearDown deletes namespaces only when this one exists.
        if (!Shell("ip netns add " + m_computer)) GTEST_SKIP() << "ip netns is not available";
        m_created = true;
        ASSERT_TRUE(Shell("ip netns add " + m_gateway));
        const std::string pc = "ip -n " + m_computer + " ";
        const std::string gw = "ip -n " + m_gateway + " ";
        // The veth pair is made inside the computer namespace, and the same command moves its gw0
        // end to the gateway namespace.
        ASSERT_TRUE(Shell(pc + "link add pc0 type veth peer name gw0 netns " + m_gateway));
        ASSERT_TRUE(Shell(pc + "link set lo up") && Shell(pc + "link set pc0 up"));
        ASSERT_TRUE(Shell(pc + "addr add " + kComputerAddress + "/24 dev pc0"));
        for (int i = 1; i <= kExtraAddresses; ++i) {
            ASSERT_TRUE(Shell(pc + "addr add 10.231.1." + std::to_string(i) + "/32 dev pc0"));
        }
        ASSERT_TRUE(Shell(gw + "link set gw0 up") && Shell(gw + "addr add " + kGatewayAddress + "/24 dev gw0"));
        // The default route needs the on-link subnet from pc0's /24 address to reach the gateway,
        // so it comes after that address.
        ASSERT_TRUE(Shell(pc + "route add default via " + kGatewayAddress));

        // The pid in the folder name keeps parallel runs apart.
        m_dir = fs::temp_directory_path() / ("probes-netns-test-" + suffix);
        fs::create_directories(m_dir);
    }

    void TearDown() override {
        if (m_listener >= 0) close(m_listener);
        if (m_created) {
            Shell("ip netns del " + m_gateway);
            Shell("ip netns del " + m_computer);
        }
        if (!m_dir.empty()) fs::remove_all(m_dir);
    }

    // A telnet port on the gateway side; connections complete without accept.
    uint16_t ListenOnGateway() {
        uint16_t port = 0;
        // The socket is created on a thread inside the gateway namespace and stays in that
        // namespace after the thread ends.
        InNamespace(m_gateway, [&] {
            m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            inet_pton(AF_INET, kGatewayAddress, &a.sin_addr);
            bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof(a));
            listen(m_listener, 4);
            socklen_t len = sizeof(a);
            // Binding to port 0 lets the kernel pick a free port, which is read back here.
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len);
            port = ntohs(a.sin_port);
        });
        return port;
    }

    std::string Config(uint16_t port) {
        // The file uses CRLF lines and leaves IpAddress empty. The returned path joins the folder
        // and file name with a backslash, the Windows form the probe is given.
        std::ofstream(m_dir / "Dranel.ini") << "[Telnet]\r\nIpAddress=\r\nPort=" << port << "\r\n";
        return m_dir.string() + "\\Dranel.ini";
    }

    std::string m_computer, m_gateway;
    bool m_created = false;
    // -1 means there is no listener; TearDown closes only a non-negative one.
    int m_listener = -1;
    fs::path m_dir;
};

} // namespace

TEST_F(ProbesInNamespaces, HolvikFindsTheRouteGatewayThatAcceptsTelnet) {
    uint16_t port = ListenOnGateway();
    ASSERT_NE(port, 0);
    ProbeLibrary library("Holvik.so");
    auto query = library.Function<HolvikQueryFn>("HolvikQuery");
    ASSERT_NE(query, nullptr);
    std::string config = Config(port);
    InNamespace(m_computer, [&] {
        char out[16] = {};
        // The query runs from the computer namespace, whose default route points at the gateway.
        // It writes the dotted address into 16 bytes, which is room for 15 characters and a
        // terminator.
        EXPECT_EQ(query(12, "Tavrin", config.c_str(), out, 0), kHolvikFound);
        EXPECT_STREQ(out, kGatewayAddress);
    });
    // Resetting to -1 keeps TearDown from closing the descriptor a second time, and with nobody
    // listening the same query must report not found.
    close(m_listener);
    m_listener = -1;
    InNamespace(m_computer, [&] {
        char out[16] = {};
        EXPECT_EQ(query(12, "Tavrin", config.c_str(), out, 0), kHolvikNotFound);
    });
}

TEST_F(ProbesInNamespaces, PessarFillsTenRowsAtMostWithTheGatewayAsPeer) {
    ProbeLibrary library("Pessar.so");
    auto pessar = library.Function<PessarFn>("Pessar");
    ASSERT_NE(pessar, nullptr);
    AdapterTable table;
    int32_t rows = 0;
    // Pessar runs on a thread inside the computer namespace, so it sees only that namespace's
    // interfaces.
    InNamespace(m_computer, [&] { rows = pessar(table.Pointers()); });
    EXPECT_EQ(rows, kPessarRows); // 12 addresses, 10 rows
    // The filled rows must each be terminated within their field sizes, with no guard byte changed
    // in any buffer.
    EXPECT_TRUE(table.Sound(rows));
    bool link = false;
    for (int r = 0; r < rows; ++r) {
        // The row whose field 3 holds the computer's address must carry pc0, ethernet and the
        // gateway address in fields 0, 1 and 4.
        if (table.Text(r, 3) != kComputerAddress) continue;
        link = true;
        EXPECT_EQ(table.Text(r, 0), "pc0");
        EXPECT_EQ(table.Text(r, 1), "ethernet");
        EXPECT_EQ(table.Text(r, 4), kGatewayAddress);
    }
    EXPECT_TRUE(link);
}
