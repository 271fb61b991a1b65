#pragma once
// A window as the program's logic sees it: title, visibility, enabling,
// timers keyed by integer id, a posted close request. The toolkit's widget
// behind it stays private to platform/qt.
#include <memory>
#include <string>

#include "platform/win_types.h"

class CFont;
struct WndImpl; // platform/qt/wnd_impl.h

class CWnd {
  public:
    CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd();

    // A hidden child window that only receives timers. False when parent has
    // no window.
    bool CreateHidden(CWnd* parent, const std::string& name);
    void DestroyWindow();
    bool IsWindow() const;

    // Timers repeat until killed; setting an id that runs restarts it with the
    // new period. Each id is its own timer, so one handler sitting in a
    // message box does not hold up the others. Returns id, or 0 without a
    // window. Timers die with the window.
    UINT_PTR SetTimer(UINT_PTR id, unsigned ms);
    bool KillTimer(UINT_PTR id);
    virtual void OnTimer(UINT_PTR id);
    // For tests: whether a timer runs, and its period (0 when it does not).
    bool HasTimer(UINT_PTR id) const;
    unsigned TimerPeriod(UINT_PTR id) const;

    // Asks for OnClose once the event loop runs again (a WM_CLOSE post).
    void PostClose();
    virtual void OnClose();

    // Window title for a top-level window, label for a control.
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;

    void ShowWindow(int cmd); // SW_SHOW / SW_HIDE
    bool IsWindowVisible() const;
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const;
    void SetFocus();
    bool HasFocus() const;
    void SetFont(CFont* font, bool redraw = true);
    int GetDlgCtrlID() const;

    // Writes a picture of the window as it is now to a PNG file.
    bool GrabToPng(const std::string& path) const;

    WndImpl* Impl() const { return m_impl.get(); }

  protected:
    std::unique_ptr<WndImpl> m_impl;
};

// The application's main window while it exists (null otherwise).
CWnd* AfxGetMainWnd();
void AfxSetMainWnd(CWnd* wnd);
