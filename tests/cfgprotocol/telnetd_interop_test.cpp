// CfgProtocol against a real telnet server: busybox telnetd with a small
// gateway shell as its login program, on a free loopback port.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "cfgprotocol/cfg_protocol.h"
#include "test_support.h"

// posix_spawn below hands the test's own environment to telnetd.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// Shorter silence than the program's, so that a failure shows in seconds.
const CfgTimeouts kTimeouts{5000ms, 100ms, 5000ms};

// A gateway shell: greeting, login, password without echo, then a prompt loop.
std::string GatewayShell(const std::string& commandLog) {
    return "#!/bin/sh\n"
           "printf 'Vund7710 gateway\\n\\nlogin: '\n"
           "read -r user\n"
           "stty -echo\n"
           "printf 'Password: '\n"
           "read -r pass\n"
           "stty echo\n"
           "printf '\\n'\n"
           "if [ \"$user\" != admin ] || [ \"$pass\" != s3cret ]; then printf 'Login incorrect\\n'; exit 1; "
           "fi\n"
           "while printf '# ' && read -r cmd; do\n"
           "  printf '%s\\n' \"$cmd\" >> '" +
           commandLog +
           "'\n"
           "  case \"$cmd\" in\n"
           "    version) printf 'VUND7710_25.12.3\\n' ;;\n"
           "    home|'load -u tftp://'*) printf 'OK\\n' ;;\n"
           "    *) printf 'unknown command\\n' ;;\n"
           "  esac\n"
           "done\n";
}

// Returns the first of two fixed busybox paths that is executable, or an empty string when neither
// is.
std::string FindBusybox() {
    for (const char* path : {"/bin/busybox", "/usr/bin/busybox"})
        if (::access(path, X_OK) == 0) return path;
    return "";
}

bool HasTelnetd(const std::string& busybox) {
    const std::string probe = "'" + busybox + "' telnetd --help >/dev/null 2>&1";
    // The applet counts as present when the shell command exits with 0; its output is discarded.
    return std::system(probe.c_str()) == 0;
}


// Whether something listens on 127.0.0.1:port, read from the kernel's table so
// that no session is opened just to find out.
bool Listening(int port) {
    std::ifstream table("/proc/net/tcp");
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
    for (std::string line; std::getline(table, line);)
        if (line.find(wanted) != std::string::npos && line.find(" 0A ") != std::string::npos) return true;
    return false;
}

class TelnetdTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string busybox = FindBusybox();
        // GTEST_SKIP in SetUp skips the test body, so hosts without the applet pass without
        // running it.
        if (busybox.empty() || !HasTelnetd(busybox))
            GTEST_SKIP() << "busybox with the telnetd applet is not installed";
        const std::string shell = dir.Write("gateway-shell", GatewayShell(commandLog.string()));
        // owner_all gives the owner execute rights, which telnetd needs to run the script as its
        // login program.
        std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
        const std::string issue = dir.Write("issue", "");
        port = FreeLoopbackPort();
        const std::string portText = std::to_string(port);
        std::vector<std::string> args = {busybox, "telnetd",   "-F", "-K",  "-p", portText,
                                         "-b",    "127.0.0.1", "-f", issue, "-l", shell};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // args owns the strings that argv points into and outlives this call. -F keeps telnetd in
        // the foreground as the direct child, so TearDown can signal and reap it through this pid.
        ASSERT_EQ(::posix_spawn(&telnetd, busybox.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        // Polls at most 100 times at 50 ms intervals, about five seconds, for the listener to
        // appear.
        for (int i = 0; i < 100 && !Listening(port); ++i)
            std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(Listening(port)) << "telnetd did not start listening";
    }

    void TearDown() override {
        // telnetd stays 0 when SetUp skipped before the spawn, so no signal goes out then.
        if (telnetd > 0) {
            ::kill(telnetd, SIGTERM);
            ::waitpid(telnetd, nullptr, 0);
        }
        // TearDown runs before the members are destroyed, so the trace can still be copied out
        // before ScratchDir removes the folder.
        if (const char* keep = std::getenv("TAVRIN_KEEP_TRACE"); keep && std::filesystem::exists(TraceFile()))
            std::filesystem::copy_file(TraceFile(), keep, std::filesystem::copy_options::overwrite_existing);
    }

    // The profile reader drops trailing blanks, so the prompt "# " is quoted to keep its blank,
    // while "login: " is read as "login:". The returned path uses the backslash form.
    std::string Ini(const std::string& password = "s3cret") const {
        dir.Write("Dranel.ini", "[RouterType]\r\nName=Vund7710\r\n"
                                "[Telnet]\r\nIpAddress=127.0.0.1\r\nPort=" +
                                    std::to_string(port) +
                                    "\r\n"
                                    "LoginPattern=login: \r\nPasswordPattern=Password: \r\nLogin=admin\r\n"
                                    "Password=" +
                                    password +
                                    "\r\nPromptPattern=\"# \"\r\nCmdAcknoledge=OK\r\nEnterKey=13\r\n"
                                    "[Firmware]\r\nName=fw.bin\r\n");
        return dir.Path().string() + "\\Dranel.ini";
    }
    std::filesystem::path TraceFile() const { return dir.Path() / "state" / "VOREL.log"; }

    ScratchDir dir;
    std::filesystem::path commandLog = dir.Path() / "commands.log";
    // These are declared after dir so that its path exists when they are built. They send registry
    // and trace files into the scratch folder.
    ScopedEnv registry{"TAVRIN_REGISTRY_ROOT", (dir.Path() / "registry").string()};
    ScopedEnv state{"TAVRIN_STATE_DIR", (dir.Path() / "state").string()};
    int port = 0;
    pid_t telnetd = 0;
};

TEST_F(TelnetdTest, QueryVersionThenSendLoadSucceed) {
    // A value of 1 here turns the trace on; the trace checks at the end depend on it.
    dir.Write("registry/Vorel/TelnetTrace", "1");
    std::string version;
    EXPECT_EQ(CfgProtocol(kTimeouts).QueryVersion("", Ini(), version), CfgResult::Ok);
    EXPECT_EQ(version, "25.12.3");
    EXPECT_EQ(CfgProtocol(kTimeouts).SendLoad("127.0.0.1", "127.0.0.1", Ini()), CfgResult::Ok);
    // Both sessions append to one log. The query sends version, and the load session sends home,
    // then a load built from the given address and the [Firmware] name.
    EXPECT_EQ(ReadFile(commandLog), "version\nhome\nload -u tftp://127.0.0.1/fw.bin\n");

    const std::string trace = ReadFile(TraceFile());
    EXPECT_NE(trace.find("Telnet Command transmitted"), std::string::npos) << "telnetd negotiates options";
    // The password typed during login must appear nowhere in the trace.
    EXPECT_EQ(trace.find("s3cret"), std::string::npos);
}

TEST_F(TelnetdTest, WrongPasswordEndsIncomplete) {
    std::string version;
    // The shell exits after Login incorrect, so the dialogue stops short of the prompt and version
    // stays empty.
    EXPECT_EQ(CfgProtocol(kTimeouts).QueryVersion("", Ini("wrong"), version), CfgResult::DialogueIncomplete);
    EXPECT_EQ(version, "");
}

} // namespace
