// Pictures of every state of the window for the user's guide, in the language
// of the environment (LANG...), from a real reload against the gateway
// simulator: idle, loading, transfer, the completion box, a failed load's
// box ("Connection error.") and the box of a taken port.
//   tavrin OUTPUT_FOLDER     (built as build-dir/screens/tavrin)
#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include "app/tavrin_dlg.h"
#include "platform/event_loop.h"
#include "platform/locale.h"
#include "platform/wnd.h"
#include "sim_process.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

namespace fs = std::filesystem;

namespace {

void WriteFirmware(const fs::path& file) {
    std::string firmware(6 << 20, '\0');
    std::mt19937 random(1);
    for (char& byte : firmware)
        byte = static_cast<char>(random());
    std::ofstream(file, std::ios::binary) << firmware;
}

// acknowledgement: what the gateway must print after a command of the load.
void WriteConfiguration(const fs::path& file, uint16_t telnetPort, const std::string& acknowledgement) {
    std::ofstream(file) << "[RouterType]\nName=Vund7710\n[Telnet]\nIpAddress=127.0.0.1\nPort=" << telnetPort
                        << "\nLoginPattern=login:\nPasswordPattern=Password:\nLogin=admin\n"
                           "Password=admin\nPromptPattern=gw>\nCmdAcknoledge="
                        << acknowledgement << "\nEnterKey=13\n[Firmware]\nName=firmware.bin\n";
}

// A box as the user sees it: over the middle of the window, or alone when
// it comes before the window.
bool SaveBox(const CTavrinDlg* window, QWidget& box, const fs::path& out) {
    const QPixmap boxShot = box.grab();
    if (!window) return boxShot.save(QString::fromStdString(out.string()), "PNG");
    const fs::path windowShot = out.parent_path() / ".window.png";
    if (!window->GrabToPng(windowShot.string())) return false;
    QPixmap picture(QString::fromStdString(windowShot.string()));
    fs::remove(windowShot);
    QPainter painter(&picture);
    painter.drawPixmap((picture.width() - boxShot.width()) / 2, (picture.height() - boxShot.height()) / 2,
                       boxShot);
    painter.end();
    return picture.save(QString::fromStdString(out.string()), "PNG");
}

// Answers the next message box after taking its picture.
class BoxCamera {
  public:
    BoxCamera() {
        QObject::connect(&m_watch, &QTimer::timeout, [this] { Look(); });
        m_watch.start(50);
    }
    void Expect(const CTavrinDlg* window, fs::path out) {
        m_window = window;
        m_out = std::move(out);
        m_saved = false;
    }
    bool Saved() const { return m_saved; }

  private:
    void Look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (!m_out.empty()) m_saved = SaveBox(m_window, *box, m_out);
        m_out.clear();
        box->accept();
    }
    QTimer m_watch;
    const CTavrinDlg* m_window = nullptr;
    fs::path m_out;
    bool m_saved = false;
};

int TitlePercent(const CTavrinDlg& dlg) {
    const std::string title = dlg.GetWindowText();
    const size_t open = title.find('(');
    return open == std::string::npos ? -1 : std::atoi(title.c_str() + open + 1);
}

int Fail(const std::string& why) {
    std::cerr << "tavrin screens: " << why << "\n";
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

    const fs::path work = fs::temp_directory_path() / ("tavrin-screens-" + std::to_string(getpid()));
    fs::create_directories(work);
    fs::current_path(work);
    WriteFirmware(work / "firmware.bin");

    TavrinTiming timing;
    timing.downloadTickMs = 200;
    // The failed load ends on the telnet silence: a short one keeps the run short.
    timing.telnet.silence = std::chrono::milliseconds(1500);
    CTavrinDlg dlg(0, timing);
    dlg.m_Language = GetUserDefaultLangID() & 0x3ff;
    dlg.m_ProbeDirectory = std::string(TAVRIN_BINARY_DIR) + "/bin";
    AfxSetMainWnd(&dlg);
    BoxCamera camera;
    if (!dlg.Create()) return Fail("the window could not be made");
    // Plain 512-byte blocks, so that the transfer lasts long enough to be seen.
    SimProcess gateway(
        {"--port", "0", "--tftp-port", std::to_string(dlg.m_ListenSocket.GetLocalPort()), "--blksize", "0"});
    if (!gateway.Started() || !gateway.TelnetPort()) return Fail("the gateway simulator did not start");
    WriteConfiguration(work / "Dranel.ini", gateway.TelnetPort(), "OK");

    PumpEvents(300);
    dlg.GrabToPng((out / "idle.png").string());
    camera.Expect(&dlg, out / "completed.png");
    dlg.m_DownloadButton.Click();
    dlg.GrabToPng((out / "loading.png").string());
    const bool midway = PumpUntil([&] { return TitlePercent(dlg) >= 40; }, 30000);
    if (midway) dlg.GrabToPng((out / "transfer.png").string());
    PumpUntil([&] { return camera.Saved() && dlg.m_DownloadButton.IsWindowEnabled(); }, 30000);
    if (!midway) return Fail("no transfer was seen under way");
    if (!camera.Saved()) return Fail("no completion box was seen");

    // The gateway never acknowledges the load command: the load fails.
    WriteConfiguration(work / "Dranel.ini", gateway.TelnetPort(), "NEVER-SAID");
    camera.Expect(&dlg, out / "connection-error.png");
    dlg.m_DownloadButton.Click();
    PumpUntil([&] { return camera.Saved() && dlg.m_DownloadButton.IsWindowEnabled(); }, 30000);
    if (!camera.Saved()) return Fail("no box of a failed load was seen");

    // A second window on the port the first one holds.
    camera.Expect(nullptr, out / "port-taken.png");
    CTavrinDlg second(dlg.m_ListenSocket.GetLocalPort(), timing);
    second.m_Language = dlg.m_Language;
    second.Create();
    PumpUntil([&] { return camera.Saved(); }, 5000);
    second.DestroyWindow();
    if (!camera.Saved()) return Fail("no box of a taken port was seen");

    for (int i = 0; i < dlg.m_LogList.GetItemCount(); ++i)
        std::cout << "tavrin  | " << dlg.m_LogList.GetItemText(i, 0) << "\n";
    dlg.DestroyWindow();
    AfxSetMainWnd(nullptr);
    fs::current_path(out);
    fs::remove_all(work);
    return 0;
}
