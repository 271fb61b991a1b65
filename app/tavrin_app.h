#pragma once
// Start-up: the sockets layer, the single-instance guard, the language, then
// the main window, run modally for the life of the program.
#include <string>

#include "app/tavrin_dlg.h"
#include "platform/single_instance.h"
#include "platform/win_app.h"

struct TavrinAppOptions {
    std::string guardName = kTavrinMutexName;
    unsigned listenPort = 69;
    TavrinTiming timing;
};

class CTavrinApp : public CWinApp {
  public:
    explicit CTavrinApp(TavrinAppOptions options = TavrinAppOptions()) : m_options(std::move(options)) {}
    // Always false: the window's modal loop is the program's only loop.
    bool InitInstance() override;
    bool HoldsGuard() const { return m_guard.IsHeld(); }

  private:
    TavrinAppOptions m_options;
    NamedMutex m_guard; // held until the process ends
};
