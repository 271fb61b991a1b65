#pragma once
// The real window, offscreen, in a folder of its own that stands for the
// user's folder (Dranel.ini, the firmware), with every message box answered
// from a script and recorded.
#include "app/tavrin_dlg.h"
#include "app/texts.h"
#include "download/download_request.h"
#include "platform/event_loop.h"
#include "platform/message_box.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

class WindowFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("tavrin-" + std::to_string(getpid()) + "-" + test->test_suite_name() + "-" + test->name());
        std::filesystem::create_directories(dir_);
        home_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        setenv("TAVRIN_STANDIN_SCRIPT", (dir_ / "standin-script").c_str(), 1);
        setenv("TAVRIN_STANDIN_CALLS", (dir_ / "standin-calls").c_str(), 1);
        setenv("TAVRIN_STATE_DIR", dir_.c_str(), 1); // a trace, if switched on, stays here
        SetMessageBoxResponder([this](const MessageBoxRequest& box) {
            boxes_.push_back(box);
            if (answers_.empty()) return (box.type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
            const int answer = answers_.front();
            answers_.pop_front();
            return answer;
        });
    }
    void TearDown() override {
        SetMessageBoxResponder({});
        if (dlg_) dlg_->m_Transfers.clear(); // entries a test put in by hand
        dlg_.reset();
        std::filesystem::current_path(home_);
        std::filesystem::remove_all(dir_);
    }

    static TavrinTiming Fast() {
        TavrinTiming timing;
        timing.downloadTickMs = 20;
        timing.animTickMs = 10;
        // Long enough that a busy machine does not cut a working dialogue short.
        timing.telnet.silence = std::chrono::milliseconds(10000);
        timing.telnet.watchdogStep = std::chrono::milliseconds(10);
        return timing;
    }

    CTavrinDlg& Open(const TavrinTiming& timing = Fast()) {
        dlg_ = std::make_unique<CTavrinDlg>(0, timing);
        dlg_->m_Language = 9;
        dlg_->Create();
        return *dlg_;
    }

    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

    // The log's lines without their time prefix, with their images.
    std::vector<std::string> Log() const {
        std::vector<std::string> lines;
        for (int i = 0; i < dlg_->m_LogList.GetItemCount(); ++i)
            lines.push_back(dlg_->m_LogList.GetItemText(i, 0).substr(std::string("00:00:00 : ").size()));
        return lines;
    }
    int LastLogImage() const { return dlg_->m_LogList.GetItemImage(dlg_->m_LogList.GetItemCount() - 1); }
    std::string English(unsigned id) const { return LoadText(id, 9); }

    int32_t Result() const { return dlg_->m_Request->resultCode.load(); }
    bool LooksIdle() const {
        return dlg_->m_IntroText.IsWindowVisible() && !dlg_->m_WarningText.IsWindowVisible() &&
               !dlg_->m_WarningIcon.IsWindowVisible() && dlg_->m_DownloadButton.IsWindowEnabled();
    }
    bool WaitIdle(unsigned ms = 10000) {
        return PumpUntil(
            [this] { return Result() == 0 && LooksIdle() && !dlg_->HasTimer(dlg_->m_DownloadTimer); }, ms);
    }

    std::filesystem::path dir_, home_;
    std::unique_ptr<CTavrinDlg> dlg_;
    std::vector<MessageBoxRequest> boxes_;
    std::deque<int> answers_;
};
