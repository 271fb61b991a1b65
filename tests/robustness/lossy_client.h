#pragma once
// A TFTP client on 127.0.0.1 for loss and load tests. It drops a share of the
// DATA blocks it receives and of the ACKs it sends, and repairs as real
// clients do: when no new block has come for a while, it repeats its last ACK,
// or its request while nothing has come back yet.
// Many can run at once; the test steps them while the window's loop runs.
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

class LossyClient {
public:
    struct Settings {
        std::string name;
        unsigned blockSize = 0; // 0: no option, 512-byte blocks
        double loss = 0;        // share of DATA received and ACKs sent that is dropped
        uint32_t seed = 1;
        std::chrono::milliseconds repairAfter{25};
    };
    LossyClient(unsigned serverPort, Settings settings);
    ~LossyClient();
    LossyClient(const LossyClient&) = delete;
    LossyClient& operator=(const LossyClient&) = delete;

    void Start(); // sends the read request
    void Step();  // takes what has arrived, answers, repairs
    bool Done() const { return m_Done; }

    std::string m_Content;
    std::optional<std::string> m_Error; // an ERROR from the server
    bool m_FinalAckDropped = false;     // the server never learns that the file arrived
    size_t m_DataDropped = 0, m_AcksDropped = 0, m_Repairs = 0;

private:
    void OnDatagram(const std::string& packet, unsigned fromPort);
    void SendAck(uint16_t block);
    void SendTo(unsigned port, const std::string& bytes);
    bool Lose() { return m_Settings.loss > 0 && m_Chance(m_Random) < m_Settings.loss; }

    unsigned m_ServerPort;
    Settings m_Settings;
    int m_Fd = -1;
    unsigned m_Tid = 0; // the transfer's port, from its first answer
    std::string m_Request;
    std::optional<uint16_t> m_LastAck;
    uint16_t m_Expected = 1;
    bool m_Done = false;
    std::chrono::steady_clock::time_point m_LastProgress;
    std::mt19937 m_Random;
    std::uniform_real_distribution<double> m_Chance{0.0, 1.0};
};
