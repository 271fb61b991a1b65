#pragma once
// Message boxes. Every box goes through one place so that tests can answer it
// with a scripted responder instead of a click.
#include <functional>
#include <string>

#include "platform/win_types.h"

class CWnd;

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    unsigned type = MB_OK; // buttons | icon, MB_ flags
};

// Answers a box with IDOK, IDYES, IDNO... The responder may pump the event loop
// (PumpEvents) to stand for the box's nested loop. An empty responder brings
// back real boxes.
using MessageBoxResponder = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxResponder(MessageBoxResponder responder);

// A box with the application name as caption. A type that names no icon gets
// the exclamation icon for OK (or OK/Cancel) and the question icon for Yes/No.
int AfxMessageBox(const std::string& text, unsigned type = MB_OK);

// A box with a caption of its own, owned by owner (may be null). The icon is
// exactly what type says.
int MessageBox(CWnd* owner, const std::string& text, const std::string& caption, unsigned type);
