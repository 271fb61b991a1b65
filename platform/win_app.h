#pragma once
// The application object: start-up runs in InitInstance.
#include <string>

class CWinApp {
  public:
    virtual ~CWinApp() = default;
    // Runs the whole program; false ends the process (there is no
    // application-level message loop).
    virtual bool InitInstance() = 0;
};

// The executable's file name without extension ("tavrin"): the caption of the
// program's message boxes.
std::string AfxGetAppName();
