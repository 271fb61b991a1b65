// What the Download button does: find the gateway, ask its version, then either
// hand an old gateway over to the older tool or have a new one load its
// firmware from our TFTP server while the worker drives its shell.
#include "app/tavrin_dlg.h"

#include "app/texts.h"
#include "cfgprotocol/cfg_protocol.h"
#include "download/address_probe.h"
#include "download/download_worker.h"
#include "download/tool_command.h"
#include "download/version_gate.h"
#include "platform/launch.h"
#include "platform/message_box.h"
#include "platform/paths.h"

#include <cstring>

namespace {
constexpr unsigned kStartText = 330;
constexpr unsigned kNoVersionText = 720;
constexpr unsigned kHandOverText = 710;
constexpr unsigned kToolNotStartedText = 580;
constexpr const char* kConfigPath = ".\\Dranel.ini";

void CopyAddress(char (&to)[16], const std::string& from) {
    const size_t n = std::min(from.size(), sizeof to - 1);
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}
} // namespace

void CTavrinDlg::OnDownload() {
    LogText(kStartText, m_StartImage);
    m_DownloadButton.EnableWindow(false);
    m_Request->resultCode = -1;
    SetTimer(m_DownloadTimer, m_Timing.downloadTickMs);

    const ProbeOutcome probes = RunProbes(ProbeSetup{static_cast<int32_t>(m_Language), m_ProbeDirectory});
    if (probes.failureText != 0) {
        if (probes.failureName.empty()) {
            LogText(static_cast<unsigned>(probes.failureText), m_ErrorImage);
        } else {
            Log(FormatText(LoadText(static_cast<unsigned>(probes.failureText), m_Language),
                           probes.failureName),
                m_ErrorImage);
        }
        BackToIdleNow();
        return;
    }
    CopyAddress(m_Request->serverAddress, probes.localAddress);
    CopyAddress(m_Request->boxAddress, probes.peerAddress);

    std::string version;
    CfgResult result;
    {
        CfgProtocol protocol(m_Timing.telnet);
        result = protocol.QueryVersion(probes.gatewayAddress, kConfigPath, version);
    }
    // Without a version neither way on can be known to be right.
    if (result != CfgResult::Ok || version.empty()) {
        Log(LoadText(kNoVersionText, m_Language), m_ErrorImage);
        BackToIdleNow();
        return;
    }
    if (IsOldGateway(version)) {
        HandOverToOlderTool();
    } else {
        StartLoad();
    }
}

void CTavrinDlg::BackToIdleNow() {
    m_DownloadButton.EnableWindow(true);
    m_Request->resultCode = 0;
}

void CTavrinDlg::HandOverToOlderTool() {
    const ToolCommand tool = ReadToolCommand(CurrentDirectory());
    AfxMessageBox(FormatText(LoadText(kHandOverText, m_Language), tool.program), MB_OK);
    if (LaunchTool(tool.workingDirectory, tool.commandLine) == 0) {
        PostClose();
    } else {
        AfxMessageBox(LoadText(kToolNotStartedText, m_Language), MB_OK);
    }
    // The button stays off; the next download tick brings the idle look back.
    m_Request->resultCode = 0;
}

void CTavrinDlg::StartLoad() {
    m_WarningText.ShowWindow(SW_SHOW);
    m_WarningIcon.ShowWindow(SW_SHOW);
    m_IntroText.ShowWindow(SW_HIDE);
    // No thread, no load: reported at the next tick as a connection error.
    if (!StartDownloadWorker(m_Request, m_Timing.telnet))
        m_Request->resultCode = static_cast<int32_t>(CfgResult::ConnectFailed);
}
