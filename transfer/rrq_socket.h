#pragma once
// A transfer that serves one file to a peer that sent a read request: set-up,
// option answer, then one DATA block per ACK until the final short block.
#include "transfer/xfer_socket.h"

class CRRQSocket : public CXferSocket {
  public:
    CRRQSocket(CTavrinDlg* main, const std::string& fileName, const std::string& mode,
               const sockaddr_in& peer);

    // Opens the transfer's socket, registers it and queues its first packet (OACK,
    // DATA 1 or ERROR). False only if the socket cannot be made.
    bool Initialise();
    // The DATA block after m_Block, read afresh from the file.
    void SendNextBlock();
    uint32_t GetBytesDone() const override;
    int OnTFTP(const tftp& packet) override;

    uint32_t m_LastBlock = 0;
    uint16_t m_ShortCount = 0;
    int32_t m_Block = 0;

  private:
    int OnAck(uint16_t block);
    int OnError(const tftp& packet);
    int OnOack(const tftp& packet);
    void LogUnexpected(uint16_t opcode);
    // Opens the requested file, or denies; false if denied.
    bool OpenRequestedFile();
    // The program's configuration file holds the gateway's password: never served.
    bool IsConfigurationFile() const;
};

// Name of the program's configuration file, in the served folder.
inline constexpr const char* kConfigurationFileName = "Dranel.ini";
