#pragma once
// Hidden window whose timers resend each transfer's retry packet. Its timers
// carry the transfers' socket handles as ids, as the main window's time-outs do;
// being another window, the two never meet. It also draws the transfers' rows
// when their numbers were held back (ids above the handles' bits).
#include "platform/wnd.h"

class CTavrinDlg;

class CRetrier : public CWnd {
  public:
    explicit CRetrier(CTavrinDlg* main) : m_Main(main) {}
    // The hidden child of the main window that receives the timers.
    bool CreateWindow();
    void OnTimer(UINT_PTR id) override;

    CTavrinDlg* m_Main;
};
