// Tavrin: reloads a home gateway's firmware over Ethernet.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/tavrin_app.h"
#include "tavrin_version.h"
#include "platform/qt/event_dispatcher.h"

namespace {

// The TFTP port is 69. TAVRIN_TFTP_PORT moves it for a user without the right
// to bind ports below 1024 (the demo); see the README.
unsigned ListenPort() {
    const char* value = std::getenv("TAVRIN_TFTP_PORT");
    if (!value || !*value) return 69;
    char* end = nullptr;
    const unsigned long port = std::strtoul(value, &end, 10);
    return *end == '\0' && port > 0 && port <= 65535 ? static_cast<unsigned>(port) : 69;
}

constexpr const char kHelp[] = "Usage: tavrin\n"
                               "       tavrin --help | --version\n"
                               "\n"
                               "Reloads a home gateway's firmware over an Ethernet cable, in one window.\n"
                               "Tavrin takes no command line: start it in the folder that holds Dranel.ini\n"
                               "and the firmware file, then press Download. It serves that folder on UDP\n"
                               "port 69 (TAVRIN_TFTP_PORT moves it for a trial without that right).\n"
                               "\n"
                               "Language: French when LC_ALL, LC_MESSAGES or LANG (the first set) names fr,\n"
                               "English otherwise. Telnet trace: a file /etc/Vorel/TelnetTrace beginning\n"
                               "with 1 writes VOREL.log to ${XDG_STATE_HOME:-$HOME/.local/state}.\n"
                               "\n"
                               "See tavrin(1) and /usr/share/doc/tavrin/README.md.\n";

// --help and --version answer before any window exists, so they work without
// a display. Anything else goes to the toolkit (-platform and the like).
bool AnswersInformationRequest(int argc, char** argv) {
    if (argc != 2) return false;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kHelp, stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("tavrin %s\n", TAVRIN_VERSION);
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (AnswersInformationRequest(argc, argv)) return 0;
    UseUnixEventDispatcher();
    QApplication qtApp(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The program ends when its window's modal run returns, not before.
    QApplication::setQuitOnLastWindowClosed(false);
    TavrinAppOptions options;
    options.listenPort = ListenPort();
    CTavrinApp app(options);
    app.InitInstance();
    return 0;
}
