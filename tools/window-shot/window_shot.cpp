// Opens Tavrin's main window without its modal loop, in the language of the
// environment (LANG...), and writes a picture of it:
//   tavrin_window_shot <out.png>
// The README's pictures come from here (scripts/demo.sh --shots).
#include <QApplication>
#include <cstdio>

#include "app/tavrin_dlg.h"
#include "platform/event_loop.h"
#include "platform/locale.h"

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavrin_window_shot <out.png>\n");
        return 2;
    }
    CTavrinDlg dlg(0); // any free port: a picture needs no server
    dlg.m_Language = GetUserDefaultLangID() & 0x3ff;
    if (!dlg.Create()) return 1;
    PumpEvents(200);
    const bool saved = dlg.GrabToPng(argv[1]);
    dlg.DestroyWindow();
    return saved ? 0 : 1;
}
