// Tavrin: reloads a home gateway's firmware over Ethernet.
#include <QApplication>
#include <cstdlib>
#include <string>

#include "app/tavrin_app.h"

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

} // namespace

int main(int argc, char** argv) {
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
