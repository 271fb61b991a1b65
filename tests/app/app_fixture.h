#pragma once
// What the window tests share: a user language of the test's choosing and
// message boxes answered and recorded instead of shown.
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/message_box.h"

class ScopedLocale {
  public:
    explicit ScopedLocale(const char* name) {
        const char* old = std::getenv("LC_ALL");
        m_had = old != nullptr;
        if (old) m_old = old;
        setenv("LC_ALL", name, 1);
    }
    ~ScopedLocale() {
        if (m_had)
            setenv("LC_ALL", m_old.c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

  private:
    bool m_had = false;
    std::string m_old;
};

struct BoxRecorder {
    std::vector<MessageBoxRequest> boxes;
    std::function<void(const MessageBoxRequest&)> onBox;
    int answer = IDOK;

    BoxRecorder() {
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r);
            if (onBox) onBox(r);
            return answer;
        });
    }
    ~BoxRecorder() { SetMessageBoxResponder(nullptr); }
};
