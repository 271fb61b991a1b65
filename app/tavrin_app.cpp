#include "app/tavrin_app.h"

#include "app/texts.h"
#include "platform/locale.h"
#include "platform/message_box.h"
#include "platform/sockets_init.h"

namespace {
unsigned PrimaryLanguage() {
    return GetUserDefaultLangID() & 0x3ff;
}
} // namespace

bool CTavrinApp::InitInstance() {
    if (!AfxSocketInit()) {
        AfxMessageBox(LoadText(310, PrimaryLanguage()), MB_OK);
        return false;
    }
    if (NamedMutex::Exists(m_options.guardName)) return false;
    // Two starts at the same moment: the one that loses the create step ends
    // as quietly as after the open step.
    if (m_guard.Create(m_options.guardName) == NamedMutex::CreateResult::AlreadyExists) return false;

    CTavrinDlg dlg(m_options.listenPort, m_options.timing);
    AfxSetMainWnd(&dlg);
    dlg.m_Language = PrimaryLanguage();
    dlg.DoModal();
    AfxSetMainWnd(nullptr);
    return false;
}
