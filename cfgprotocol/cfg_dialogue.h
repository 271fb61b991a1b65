#pragma once
// The command dialogue: watches the gateway's data bytes for the configured
// patterns (login, password, acknowledgement, prompt) and answers each with the
// next line, until the last prompt closes the connection.
#include <cstdint>
#include <string>
#include <vector>

#include "cfgprotocol/cfg_link.h"
#include "cfgprotocol/cfg_settings.h"

enum class CfgMode : int32_t { Load = 0, VersionQuery = 1 };

enum class CfgDialogueState : int32_t {
    WaitLogin = 0,
    WaitPassword = 1,
    WaitAck = 2,
    WaitPrompt = 3,
    ReadVersion = 4
};

class CfgDialogue {
  public:
    // `commands` are the lines a load sends at successive prompts.
    CfgDialogue(const CfgSettings& settings, CfgMode mode, const std::vector<std::string>& commands,
                CfgLink& link);

    // One data byte from the gateway. A finished dialogue ignores what follows.
    void Step(uint8_t b);

    bool Finished() const { return m_finished; }
    CfgDialogueState State() const { return m_state; }
    // The version text, once a version query has finished.
    const std::string& Version() const { return m_version; }

    // The longest answer to "version" that is kept.
    static constexpr size_t kAnswerLimit = 254;

  private:
    void OnPrompt();
    void CollectAnswer(uint8_t b);
    void ExtractVersion();
    void SendLine(const std::string& text, bool masked);
    void Finish();

    const CfgSettings& m_settings;
    const CfgMode m_mode;
    const std::vector<std::string>& m_commands;
    CfgLink& m_link;

    bool m_finished = false;
    CfgDialogueState m_state;
    int32_t m_loginPosition = 0;
    int32_t m_passwordPosition = 0;
    int32_t m_ackPosition = 0;
    int32_t m_promptPosition = 0; // shared by WaitPrompt and ReadVersion
    size_t m_commandIndex = 0;
    std::string m_answer;
    std::string m_version;
};
