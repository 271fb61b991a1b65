#pragma once
// A gateway shell reduced to what one test needs: it prompts "gw>", answers
// "version" with a line of the test's choosing, answers every other line with
// the prompt, and counts the connections it gets. A hook runs just before the
// version answer goes out, when the version query has read its settings but is
// not over yet.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

class ScriptedShell {
  public:
    ScriptedShell(std::string versionAnswer, std::function<void()> beforeVersionAnswer = {});
    ~ScriptedShell();

    uint16_t Port() const { return m_port; }
    int Connections() const { return m_connections.load(); }

  private:
    void Serve();
    void Converse(int connection);

    std::string m_versionAnswer;
    std::function<void()> m_hook;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
