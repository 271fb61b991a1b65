/*
 * Drives the shell dialogue for one connection. Step matches each data byte against the pattern
 * the current state waits for. On a full match it sends the next line through the link and changes
 * state: login, then password, then a command at each prompt. A version query instead sends
 * "version" and collects the answer up to the next prompt. Finish closes the link, and Step
 * ignores every later byte.
 */
#include "cfgprotocol/cfg_dialogue.h"

namespace {

// The gateway's text is matched without looking back: on a mismatch the
// position returns to the start and the byte is not tried against the first
// pattern byte again. Gateways print their prompts whole, so this is enough,
// and it keeps the rule the Windows tool follows.
bool Matches(const std::string& pattern, int32_t& position, uint8_t b) {
    // With pattern "aab", the input "aaab" moves the position to 1, then 2, then back to 0 on the
    // third "a" and stays 0 on "b", so there is no match. An empty pattern never matches.
    const auto at = static_cast<size_t>(position);
    if (at < pattern.size() && static_cast<uint8_t>(pattern[at]) == b) {
        ++position;
        if (static_cast<size_t>(position) < pattern.size()) return false;
        position = 0;
        return true;
    }
    position = 0;
    return false;
}

} // namespace

// The first state skips the login and password steps whose patterns are empty. With neither set,
// the first prompt starts the commands.
CfgDialogue::CfgDialogue(const CfgSettings& settings, CfgMode mode, const std::vector<std::string>& commands,
                         CfgLink& link)
    : m_settings(settings), m_mode(mode), m_commands(commands), m_link(link),
      m_state(!settings.loginPattern.empty()      ? CfgDialogueState::WaitLogin
              : !settings.passwordPattern.empty() ? CfgDialogueState::WaitPassword
                                                  : CfgDialogueState::WaitPrompt) {}

void CfgDialogue::Step(uint8_t b) {
    if (m_finished) return;
    switch (m_state) {
    case CfgDialogueState::WaitLogin:
        if (!Matches(m_settings.loginPattern, m_loginPosition, b)) return;
        SendLine(m_settings.login, false);
        m_state = m_settings.passwordPattern.empty() ? CfgDialogueState::WaitPrompt
                                                     : CfgDialogueState::WaitPassword;
        return;
    case CfgDialogueState::WaitPassword:
        if (!Matches(m_settings.passwordPattern, m_passwordPosition, b)) return;
        SendLine(m_settings.password, true);
        m_state = CfgDialogueState::WaitPrompt;
        return;
    case CfgDialogueState::WaitAck:
        // With an acknowledgement configured, a prompt counts only after the acknowledgement text
        // has been seen.
        if (Matches(m_settings.cmdAcknoledge, m_ackPosition, b)) m_state = CfgDialogueState::WaitPrompt;
        return;
    case CfgDialogueState::WaitPrompt:
        if (Matches(m_settings.promptPattern, m_promptPosition, b)) OnPrompt();
        return;
    case CfgDialogueState::ReadVersion:
        // Every byte after the "version" line is kept, prompt included, until the prompt matches
        // again. The previous match left m_promptPosition at 0.
        CollectAnswer(b);
        if (!Matches(m_settings.promptPattern, m_promptPosition, b)) return;
        ExtractVersion();
        Finish();
        return;
    }
}

void CfgDialogue::OnPrompt() {
    if (m_mode == CfgMode::VersionQuery) {
        SendLine("version", false);
        m_state = CfgDialogueState::ReadVersion;
        return;
    }
    // In a load, each prompt sends the next command and the prompt after the last one finishes. So
    // {"home", load} ends at the third prompt.
    if (m_commandIndex >= m_commands.size()) {
        Finish();
        return;
    }
    SendLine(m_commands[m_commandIndex++], false);
    m_state = m_settings.cmdAcknoledge.empty() ? CfgDialogueState::WaitPrompt : CfgDialogueState::WaitAck;
}

void CfgDialogue::CollectAnswer(uint8_t b) {
    if (m_answer.size() < kAnswerLimit) m_answer += static_cast<char>(b);
}

// The version is what follows the first "_" of the answer, up to the end of its line.
void CfgDialogue::ExtractVersion() {
    m_version.clear();
    const size_t underscore = m_answer.find('_');
    if (underscore != std::string::npos) {
        const size_t start = underscore + 1;
        // The stop set is built with its length so that the NUL byte belongs to it. From
        // "VX_1.2\r\n>" this yields "1.2"; with no line end, the rest of the answer is taken.
        const size_t end = m_answer.find_first_of(std::string("\r\n\0", 3), start);
        m_version = m_answer.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    m_answer.clear();
}

void CfgDialogue::SendLine(const std::string& text, bool masked) {
    std::string line = text;
    // A masked line is traced as asterisks of the same length. Only the low 8 bits of the enter
    // key are appended, to both copies: 0x10D appends 0x0D.
    std::string traced = masked ? std::string(text.size(), '*') : text;
    if (m_settings.enterKey != 0) {
        const char enter = static_cast<char>(m_settings.enterKey & 0xFF);
        line += enter;
        traced += enter;
    }
    const auto bytes = [](const std::string& s) {
        return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    };
    m_link.SendLine(bytes(line), bytes(traced));
}

void CfgDialogue::Finish() {
    m_link.Close();
    m_finished = true;
}
