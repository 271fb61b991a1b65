/*
 * Serves one file for a read request. Initialise makes the socket, registers it under its handle
 * in the main window's transfer map, opens the file and queues an ERROR, an OACK or the first DATA
 * block. After that, each ACK sets m_Block to the acknowledged number and SendNextBlock reads the
 * block after it from offset m_Block × m_BlockSize. A block shorter than the block size is the
 * last one, and its ACK finishes the transfer. An OACK from the peer may replace the block size,
 * the time-out and the starting block.
 */
#include "transfer/rrq_socket.h"

#include <algorithm>

#include "app/tavrin_dlg.h"
#include "app/texts.h"
#include "platform/message_box.h"
#include "tftp/request_path.h"
#include "tftp/rrq_options.h"
#include "transfer/progress.h"

CRRQSocket::CRRQSocket(CTavrinDlg* main, const std::string& fileName, const std::string& mode,
                       const sockaddr_in& peer)
    : CXferSocket(main, fileName, mode, peer) {}

bool CRRQSocket::Initialise() {
    // The socket must exist first, because its handle is both the map key and the timer id.
    if (!Create(0, SOCK_DGRAM, FD_READ | FD_WRITE | FD_CLOSE)) return false;
    m_Main->m_Transfers[m_hSocket] = this;
    UpdateList();
    // A refusal has already queued an ERROR, so true keeps the transfer alive to send it; OnSend
    // destroys it once the queue is empty.
    if (!OpenRequestedFile()) return true;
    m_FileSize = m_File.GetLength();
    const Negotiated negotiated = NegotiateOptions(m_Options, m_FileSize, m_BlockSize, m_Timeout);
    m_BlockSize = negotiated.blockSize;
    m_Timeout = negotiated.timeout;
    if (IsFileTooBig(m_FileSize, m_BlockSize)) {
        Deny(tftp_error::kFileTooBig);
        return true;
    }
    // With m_Block at 0, the first DATA is block 1, read from offset 0.
    m_State = stateXfer;
    m_Block = 0;
    // The OACK is kept for retransmission. A DATA block is queued without a retry copy, which also
    // clears any earlier copy.
    if (!negotiated.answer.empty())
        QueuePacket(MakeOackPacket(negotiated.answer), true);
    else
        SendNextBlock();
    return true;
}

bool CRRQSocket::OpenRequestedFile() {
    if (IsNameRefused(m_FileName)) {
        Deny(tftp_error::kAccessViolation);
        return false;
    }
    const FileCause cause = m_File.OpenRead(MakeLocalPath(m_Main->m_TftpRoot, m_FileName));
    if (cause != FileCause::None) {
        Deny(cause);
        return false;
    }
    // Comparing identities after opening refuses any name that reaches the configuration file, not
    // only its own name.
    if (IsConfigurationFile()) {
        m_File.Close();
        Deny(tftp_error::kAccessViolation);
        return false;
    }
    return true;
}

bool CRRQSocket::IsConfigurationFile() const {
    const auto configuration = IdentityOfPath(MakeLocalPath(m_Main->m_TftpRoot, kConfigurationFileName));
    // When the configuration file's identity cannot be had, nothing is refused.
    return configuration && m_File.Identity() == configuration;
}

void CRRQSocket::SendNextBlock() {
    // Sized for a full block: the data goes after the 4 bytes of opcode and block number.
    auto packet = tftp::Allocate(static_cast<uint16_t>(tftp::DataSize(m_BlockSize)));
    packet->SetOpcode(opDATA);
    // 64-bit, so that no block number can wrap the offset back into the file.
    const uint64_t offset = uint64_t{static_cast<uint32_t>(m_Block)} * static_cast<uint32_t>(m_BlockSize);
    size_t read = 0;
    if (const FileCause cause =
            m_File.ReadAt(offset, packet->Bytes() + 4, static_cast<size_t>(m_BlockSize), read);
        cause != FileCause::None) {
        Deny(cause);
        return;
    }
    // Block number 65535 + 1 goes out as 0.
    packet->SetBlock(static_cast<uint16_t>(m_Block + 1));
    packet->SetLength(static_cast<uint16_t>(4 + read));
    // The shortfall of this block, for example 512 − 200 = 312. A full block gives 0.
    m_ShortCount = static_cast<uint16_t>(static_cast<size_t>(m_BlockSize) - read);
    QueuePacket(std::move(packet), false);
    // Zero bytes read also counts. A 1024-byte file with 512-byte blocks ends with an empty DATA
    // 3, and m_LastBlock is 3.
    if (read < static_cast<size_t>(m_BlockSize)) {
        m_State = stateLastBlock;
        m_LastBlock = static_cast<uint32_t>(m_Block) + 1;
    }
}

uint32_t CRRQSocket::GetBytesDone() const {
    return BytesDone(m_Block, m_BlockSize, m_ShortCount);
}

int CRRQSocket::OnTFTP(const tftp& packet) {
    // Every kind handled here carries a second word; a shorter datagram is no packet of ours.
    if (packet.m_Length < 4) {
        LogUnexpected(packet.GetOpcode());
        return 1;
    }
    switch (packet.GetOpcode()) {
    case opACK:
        return OnAck(packet.GetBlock());
    case opERROR:
        return OnError(packet);
    case opOACK:
        return OnOack(packet);
    default:
        LogUnexpected(packet.GetOpcode());
        return 1;
    }
}

void CRRQSocket::LogUnexpected(uint16_t opcode) {
    m_Main->Log(FormatText(LoadText(440, m_Main->m_Language), opcode), CTavrinDlg::NoImage);
}

int CRRQSocket::OnAck(uint16_t block) {
    // A repeated ACK for n sends block n + 1 again.
    m_Block = block;
    // The final block may be number 65536, which goes out as 0: compare what the wire carries.
    if (m_State == stateLastBlock && static_cast<uint16_t>(m_LastBlock) == block) {
        m_State = stateFinish;
        CTavrinDlg* main = m_Main;
        main->Log(FormatText(LoadText(450, main->m_Language), m_FileName), main->m_DoneImage);
        // Forcing write notifications makes OnSend run even with nothing queued, and OnSend
        // destroys the finished transfer.
        SelectEvents(true);
        // The box's loop may run OnSend, which destroys this transfer: nothing of it
        // is touched from here on.
        AfxMessageBox(LoadText(690, main->m_Language), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // A transfer that has refused or finished sends nothing but what is queued.
    if (m_State == stateFinish || m_State == stateDeny) return 1;
    UpdateList();
    SendNextBlock();
    return 1;
}

int CRRQSocket::OnError(const tftp& packet) {
    m_Main->Log(FormatText(LoadText(430, m_Main->m_Language), packet.GetBlock(), packet.GetErrorText()),
                CTavrinDlg::NoImage);
    // Destroy deletes this object, hence the 0.
    Destroy();
    return 0;
}

int CRRQSocket::OnOack(const tftp& packet) {
    // An OACK that arrives after a refusal or the finish is ignored.
    if (m_State == stateFinish || m_State == stateDeny) return 1;
    // With no options, DATA 1 follows. With options, the peer's starting block replaces this.
    m_Block = 0;
    OptionMap options;
    if (packet.GetOptions(options) > 0) {
        const PeerOack oack = ReadPeerOack(options, m_BlockSize, m_Timeout);
        if (oack.refusal) {
            Deny(*oack.refusal);
            return 1;
        }
        // A smaller block size must not push the file past what block numbers can count.
        if (IsFileTooBig(m_FileSize, oack.blockSize)) {
            Deny(tftp_error::kFileTooBig);
            return 1;
        }
        // These values are taken only after both checks pass.
        m_BlockSize = oack.blockSize;
        m_Timeout = oack.timeout;
        m_Block = oack.block;
    }
    UpdateList();
    SendNextBlock();
    return 1;
}
