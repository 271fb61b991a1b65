// Pictures of the window for the README: idle, loading with the warning, a
// transfer under way and the completion box, taken from a real reload against
// the gateway simulator. Run: tavrin-screenshots/tavrin OUTPUT_FOLDER
// (the executable is named "tavrin" so that its boxes carry the program's caption).
#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include "app/tavrin_dlg.h"
#include "platform/event_loop.h"
#include "platform/wnd.h"
#include "sim_process.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

namespace fs = std::filesystem;

namespace {
void WriteDemoFolder(const fs::path& dir, uint16_t telnetPort) {
    std::string firmware(6 << 20, '\0');
    std::mt19937 random(1);
    for (char& byte : firmware)
        byte = static_cast<char>(random());
    std::ofstream(dir / "fw.bin", std::ios::binary) << firmware;
    std::ofstream(dir / "Dranel.ini")
        << "[RouterType]\nName=Vund7710\n[Telnet]\nIpAddress=127.0.0.1\nPort=" << telnetPort
        << "\nLoginPattern=login:\nPasswordPattern=Password:\nLogin=admin\n"
           "Password=admin\nPromptPattern=gw>\nCmdAcknoledge=OK\nEnterKey=13\n"
           "[Firmware]\nName=fw.bin\n";
}

// The box drawn over the middle of the window, as the user sees it.
bool SaveBoxOverWindow(CWnd& window, QWidget& box, const fs::path& out) {
    const fs::path windowShot = out.parent_path() / ".window.png";
    if (!window.GrabToPng(windowShot.string())) return false;
    QPixmap picture(QString::fromStdString(windowShot.string()));
    fs::remove(windowShot);
    const QPixmap boxShot = box.grab();
    QPainter painter(&picture);
    painter.drawPixmap((picture.width() - boxShot.width()) / 2, (picture.height() - boxShot.height()) / 2,
                       boxShot);
    painter.end();
    return picture.save(QString::fromStdString(out.string()), "PNG");
}

int Fail(const std::string& why) {
    std::cerr << "tavrin screenshots: " << why << "\n";
    return 1;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return Fail("usage: tavrin OUTPUT_FOLDER");
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const fs::path out = fs::absolute(argv[1]);
    fs::create_directories(out);
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setQuitOnLastWindowClosed(false);

    const fs::path work = fs::temp_directory_path() / ("tavrin-screenshots-" + std::to_string(getpid()));
    fs::create_directories(work);
    fs::current_path(work);

    TavrinTiming timing;
    timing.downloadTickMs = 200;
    CTavrinDlg dlg(0, timing);
    dlg.m_Language = 9;
    dlg.m_ProbeDirectory = std::string(TAVRIN_BINARY_DIR) + "/bin";
    AfxSetMainWnd(&dlg);
    if (!dlg.Create()) return Fail("the window could not be made");
    // Plain 512-byte blocks, so that the transfer lasts long enough to be seen.
    SimProcess gateway(
        {"--port", "0", "--tftp-port", std::to_string(dlg.m_ListenSocket.GetLocalPort()), "--blksize", "0"});
    if (!gateway.Started() || !gateway.TelnetPort()) return Fail("the gateway simulator did not start");
    WriteDemoFolder(work, gateway.TelnetPort());

    bool boxSaved = false;
    QTimer boxWatch;
    QObject::connect(&boxWatch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxSaved = SaveBoxOverWindow(dlg, *box, out / "completed.png");
            box->accept();
        }
    });
    boxWatch.start(50);

    PumpEvents(300);
    dlg.GrabToPng((out / "idle.png").string());
    dlg.m_DownloadButton.Click();
    dlg.GrabToPng((out / "loading.png").string());
    // The title reads "Tavrin (N%)" while a file is served.
    const bool midway = PumpUntil(
        [&] {
            const std::string title = dlg.GetWindowText();
            const size_t open = title.find('(');
            return open != std::string::npos && std::atoi(title.c_str() + open + 1) >= 40;
        },
        30000);
    if (midway) dlg.GrabToPng((out / "transfer.png").string());
    PumpUntil([&] { return boxSaved && dlg.m_DownloadButton.IsWindowEnabled(); }, 30000);
    // What happened, told by both sides.
    while (gateway.NextLine(std::chrono::milliseconds(300))) {
    }
    for (int i = 0; i < dlg.m_LogList.GetItemCount(); ++i)
        std::cout << "tavrin  | " << dlg.m_LogList.GetItemText(i, 0) << "\n";
    for (const std::string& line : gateway.Lines())
        std::cout << "gateway | " << line << "\n";
    dlg.DestroyWindow();
    AfxSetMainWnd(nullptr);
    fs::current_path(out);
    fs::remove_all(work);
    if (!midway) return Fail("no transfer was seen under way");
    if (!boxSaved) return Fail("no completion box was seen");
    return 0;
}
