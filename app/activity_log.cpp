// The activity log of the main window: lines are only added, at the end, and
// the view follows the newest one.
#include <ctime>

#include "app/tavrin_dlg.h"
#include "app/texts.h"

namespace {

// "14:03:27 : " in local time; empty when the time cannot be read.
std::string TimePrefix() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local)) return "";
    char text[32];
    const size_t n = std::strftime(text, sizeof text, "%H:%M:%S : ", &local);
    return std::string(text, n);
}

} // namespace

void CTavrinDlg::Log(const std::string& text, int image) {
    const int count = m_LogList.GetItemCount();
    m_LogList.InsertItem(count + 1, TimePrefix() + text, image);
    const int lineHeight = m_LogList.GetItemHeight(0);
    m_LogList.Scroll(m_LogList.GetItemCount() * lineHeight);
}

void CTavrinDlg::LogText(unsigned id, int image) {
    Log(FormatText(LoadText(id, m_Language)), image);
}
