#pragma once
// The toolkit window of a CDialog: hands keys, the close box and clicks back
// to the CDialog, as the dialog manager of Windows would.
#include <QDialog>
#include <functional>
#include <memory>

class CDialog;

class DialogWidget : public QDialog {
  public:
    DialogWidget(CDialog* owner, std::weak_ptr<bool> alive);
    void SetDefaultButton(int id) { m_defaultId = id; }
    int DefaultButton() const { return m_defaultId; }
    // What Enter does: the focused push button, else the default button if
    // enabled, else the OK command when there is no default button.
    void PressEnter();
    void PressEscape();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    CDialog* m_owner;
    std::weak_ptr<bool> m_alive;
    int m_defaultId = 0;
};
