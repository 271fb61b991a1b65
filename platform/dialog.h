#pragma once
// A dialog built from a template.
//
// Life of a dialog, as DoModal runs it:
//   1. the window is made (no controls yet) and OnCreate runs; -1 fails it;
//   2. the controls are made from the template, DoDataExchange binds members
//      to them, OnInitDialog runs;
//   3. the window shows and the modal loop runs until EndDialog;
//   4. the window and its controls (and its children's timers) are destroyed;
//      the C++ object lives on.
// Tests that must not block call Create() instead: steps 1-3 without the
// loop; they drive the event loop themselves (platform/event_loop.h), see
// HasEnded()/GetEndResult() and call DestroyWindow() when done.
//
// Keys: Escape is the Cancel command (OnCancel, which ends the dialog).
// Enter clicks the focused push button; otherwise the default button if it is
// enabled; with no default button it is the OK command (OnOK).
#include "platform/dialog_template.h"
#include "platform/wnd.h"

class CDialog : public CWnd {
  public:
    explicit CDialog(const DialogTemplate& dialogTemplate);
    ~CDialog() override;

    int DoModal();
    bool Create(); // modeless: for tests and screenshots
    void EndDialog(int result);
    bool HasEnded() const { return m_ended; }
    int GetEndResult() const { return m_endResult; }

    virtual int OnCreate();        // before the controls exist; 0 or -1
    virtual bool OnInitDialog();   // calls DoDataExchange
    virtual void DoDataExchange(); // bind members with DDX_Control
    virtual void OnOK();           // ends with IDOK
    virtual void OnCancel();       // ends with IDCANCEL
    // Button clicks and commands; IDOK and IDCANCEL go to OnOK/OnCancel.
    virtual void OnCommand(int controlId);
    void OnClose() override; // the Cancel command, as a dialog does

    // Binds control (a CButton, CStatic, CListCtrl...) to the control id.
    bool DDX_Control(int controlId, CWnd& control);
    void CenterWindow();
    void SetIcon(HICON icon, bool bigIcon);
    // Pixels of a rectangle in dialog units, with this dialog's font.
    int DialogUnitsToPixelsX(int du) const;
    int DialogUnitsToPixelsY(int du) const;

    // For tests: what a key press does (Qt::Key values: Return, Escape...).
    void SimulateKey(int qtKey);
    const DialogTemplate& Template() const { return m_template; }

  private:
    bool Build();
    void DestroyAfterRun();

    const DialogTemplate& m_template;
    bool m_ended = false;
    int m_endResult = 0;
    bool m_inModalLoop = false;
};
