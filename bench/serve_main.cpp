// The real window, offscreen, serving a folder: what the throughput benchmark
// measures. Prints the port it listens on, then serves until its input closes.
//
//   tavrin_bench_server DIR [PORT]
#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "app/tavrin_dlg.h"
#include "platform/message_box.h"
#include "transfer/xfer_socket.h"
#include "platform/qt/event_dispatcher.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [PORT]\n", argv[0]);
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    UseUnixEventDispatcher();
    QApplication app(argc, argv);
    // The completion box would wait for a click after every fetch.
    SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
    CTavrinDlg dlg(argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 0);
    QApplication::setStyle(QStringLiteral("Fusion")); // as the program runs
    dlg.m_Language = 9;
    dlg.m_TftpRoot = argv[1];
    if (!dlg.Create()) return 1;
    std::printf("%u\n", dlg.m_ListenSocket.GetLocalPort());
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char c;
        if (read(STDIN_FILENO, &c, 1) <= 0) app.quit();
    });
    const int result = app.exec();
    while (!dlg.m_Transfers.empty())
        dlg.m_Transfers.begin()->second->Destroy();
    dlg.DestroyWindow();
    return result;
}
