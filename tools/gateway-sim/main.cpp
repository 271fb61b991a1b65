// gateway-sim: plays a gateway on this machine for the demo and the tests. It
// serves a telnet shell (login, version, home, load -u tftp://ADDR/NAME), fetches
// the named file over TFTP and reports every event as one line on stdout.
#include "tools/gateway-sim/load_job.h"
#include "tools/gateway-sim/local_address.h"
#include "tools/gateway-sim/report.h"
#include "tools/gateway-sim/sim_options.h"
#include "tools/gateway-sim/stop_signal.h"
#include "tools/gateway-sim/telnet_server.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kUsageError = 2;

int Fail(const std::string& message) {
    std::fprintf(stderr, "gateway-sim: %s\n", message.c_str());
    return kUsageError;
}

} // namespace

int main(int argc, char** argv) {
    ParsedOptions parsed = ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.helpAsked) {
        std::fputs(SimUsage().c_str(), stdout);
        return 0;
    }
    if (!parsed.options) return Fail(parsed.error + "\n" + SimUsage());
    const SimOptions& options = *parsed.options;
    if (!IsLoopbackOrLocalAddress(options.bind)) {
        return Fail("--bind " + options.bind + " is neither a loopback nor a local address");
    }
    std::error_code ec;
    if (!options.saveDir.empty() && !std::filesystem::is_directory(options.saveDir, ec)) {
        return Fail("--save-dir " + options.saveDir + " is not a folder");
    }

    StopSignal stop;
    if (!stop.Install()) return Fail("cannot set up signal handling");
    Report report(stdout);
    std::string error;
    LoadJob loads(options, report, stop.Fd());
    if (!loads.Open(error)) return Fail(error);
    TelnetServer server(options, report, loads, stop.Fd());
    if (!server.Open(error)) return Fail(error);
    int status = server.Run();
    report.Line("STOPPED");
    return status;
}
