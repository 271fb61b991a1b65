// The probe libraries as the program loads them, against listeners on 127.0.0.1.
#include "adapter_table.h"
#include "probe_library.h"
#include "probes/probe_api.h"
#include "probes/route_table.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A TCP listener on 127.0.0.1; the kernel completes connections without accept.
int Listen(uint16_t& port) {
    // Binding port 0 on loopback lets the kernel choose a free port, which is written back through
    // port; the caller closes the returned descriptor.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    listen(fd, 4);
    socklen_t len = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

class HolvikProbe : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("probes-test-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        // m_library is constructed before SetUp runs, so this lookup either finds the symbol in
        // the loaded library or gets null.
        m_query = m_library.Function<HolvikQueryFn>("HolvikQuery");
        ASSERT_NE(m_query, nullptr);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Writes the configuration and returns its path in the program's Windows form.
    std::string Config(const std::string& telnetSection) {
        // Each call overwrites the same file, so a test can write several configurations in turn.
        // The Telnet text is appended exactly as given, after the fixed router type section.
        std::ofstream(m_dir / "Dranel.ini") << "[RouterType]\r\nName=Vund7710\r\n[Telnet]\r\n" << telnetSection;
        return m_dir.string() + "\\Dranel.ini";
    }

    int32_t Query(const std::string& config, std::string& address) {
        char out[16];
        // Prefilling with X and bounding strnlen by 16 keeps the read inside the buffer even if
        // the query leaves it unterminated. An untouched buffer then reads as sixteen X
        // characters.
        std::memset(out, 'X', sizeof(out));
        int32_t result = m_query(9, "Tavrin", config.c_str(), out, 0);
        address = std::string(out, strnlen(out, sizeof(out)));
        return result;
    }

    // It is declared before m_query, so the library is loaded first and stays loaded for the whole
    // life of the fixture.
    ProbeLibrary m_library{"Holvik.so"};
    HolvikQueryFn m_query = nullptr;
    fs::path m_dir;
};

} // namespace

TEST_F(HolvikProbe, FindsTheConfiguredAddressWhenItsTelnetPortAccepts) {
    uint16_t port = 0;
    int listener = Listen(port);
    // IpAddress is written with spaces around the equals sign and Port without them, and both must
    // be read.
    std::string config = Config("IpAddress = 127.0.0.1\r\nPort=" + std::to_string(port) + "\r\n");
    std::string address;
    EXPECT_EQ(Query(config, address), kHolvikFound);
    EXPECT_EQ(address, "127.0.0.1");

    close(listener); // the same port, now with nobody behind it
    EXPECT_EQ(Query(config, address), kHolvikNotFound);
}

TEST_F(HolvikProbe, RefusesWhatItCannotUse) {
    std::string address;
    // 70000 is more than the 65535 a TCP port can hold, and 0 is refused too; both come back as a
    // bad port rather than not found.
    EXPECT_EQ(Query(Config("IpAddress=127.0.0.1\r\nPort=70000\r\n"), address), kHolvikBadPort);
    EXPECT_EQ(Query(Config("IpAddress=127.0.0.1\r\nPort=0\r\n"), address), kHolvikBadPort);
    // A null configuration and a null output buffer are refused as bad arguments.
    EXPECT_EQ(m_query(9, "Tavrin", nullptr, nullptr, 0), kHolvikBadArguments);
}

TEST(PessarProbe, ListsLoopbackAsItsOwnPeerWithinTheBuffers) {
    ProbeLibrary library("Pessar.so");
    auto pessar = library.Function<PessarFn>("Pessar");
    ASSERT_NE(pessar, nullptr);
    AdapterTable table;
    // This runs in the test's own namespace, so the row count depends on the host; only a count
    // from 1 to kPessarRows is required.
    int32_t rows = pessar(table.Pointers());
    ASSERT_GE(rows, 1);
    ASSERT_LE(rows, kPessarRows);
    EXPECT_TRUE(table.Sound(rows));
    bool loopback = false;
    for (int r = 0; r < rows; ++r) {
        if (table.Text(r, 0) == "lo" && table.Text(r, 3) == "127.0.0.1") {
            loopback = true;
            EXPECT_EQ(table.Text(r, 4), "127.0.0.1");
            EXPECT_EQ(table.Text(r, 1), "loopback");
        }
    }
    EXPECT_TRUE(loopback);
    // A null table gives zero rows.
    EXPECT_EQ(pessar(nullptr), 0);
}

TEST(RouteTable, TakesGatewaysFromTheKernelsTableDefaultRoutesFirst) {
    std::istringstream text(
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth1\t0000A8C0\t0100A8C0\t0003\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"  // a subnet via 192.168.0.1
        "eth0\t00000000\t010200C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n" // default via 192.0.2.1, metric 600
        "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"  // on-link: no gateway
        "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n" // default via 192.168.1.1, metric 100
        "eth2\t00000000\t0102A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"  // down
        "eth3\t00000000\t0101A8C0\t0003\t0\t0\t700\t00000000\t0\t0\t0\n" // the same gateway again
        "garbage line\n");
    std::vector<RouteEntry> routes = ParseRoutes(text);
    // The table has eight lines; the header and the garbage line are dropped, leaving six routes,
    // including eth2's, whose flags 0002 lack the up bit.
    ASSERT_EQ(routes.size(), 6u);
    auto dotted = [](const std::vector<in_addr>& list) {
        std::vector<std::string> out;
        for (const in_addr& a : list) out.push_back(inet_ntoa(a));
        return out;
    };
    EXPECT_EQ(dotted(GatewaysOf(routes)), (std::vector<std::string>{"192.168.1.1", "192.0.2.1", "192.168.0.1"}));
    // Filtered to eth0, only its default gateway is left; its on-link route has no gateway.
    EXPECT_EQ(dotted(GatewaysOf(routes, "eth0")), (std::vector<std::string>{"192.0.2.1"}));
    // eth2's only route lacks the up flag, so it yields no gateway.
    EXPECT_TRUE(GatewaysOf(routes, "eth2").empty());
}
