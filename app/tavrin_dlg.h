#pragma once
// Tavrin's only window, and the hub of the program: it owns the TFTP
// listening socket, the map of running transfers, the shared image list and
// the few fixed settings of the server.
#include <climits>
#include <map>
#include <memory>
#include <string>

#include "cfgprotocol/cfg_timeouts.h"
#include "download/download_request.h"

#include "platform/async_socket.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "tftp/listen_socket.h"
#include "transfer/retrier.h"

class CXferSocket;

// Periods and lengths the window works with. The program runs with the
// defaults; tests shorten them (a "second" of 20 ms makes a 30-second
// time-out last 600 ms).
struct TavrinTiming {
    int retryInterval = 10;      // seconds between retransmissions
    int xferTimeout = 30;        // seconds of silence before a transfer is dropped
    unsigned secondMs = 1000;    // length of one of those seconds
    unsigned downloadTickMs = 1000;
    unsigned animTickMs = 75;
    CfgTimeouts telnet;          // the command channel's silence watchdog
};

class CTavrinDlg : public CDialog {
public:
    // listenPort: 69 for the program, 0 (any free port) in tests.
    explicit CTavrinDlg(unsigned listenPort = 69, const TavrinTiming& timing = TavrinTiming());
    ~CTavrinDlg() override;

    static constexpr int NoImage = -1;
    static constexpr int SpinnerImage = 0;

    // The activity log: one line, time prefix then text. Log takes the text
    // as it is; LogText loads an identifier's text in m_Language.
    void Log(const std::string& text, int image);
    void LogText(unsigned id, int image);

    unsigned m_ListenPort;
    // Fixed timer ids above any descriptor a socket can get.
    const UINT_PTR m_DownloadTimer = static_cast<UINT_PTR>(INT_MAX) + 1;
    const UINT_PTR m_AnimTimer = static_cast<UINT_PTR>(INT_MAX) + 2;
    std::string m_TftpRoot;
    int m_Listen = 1;
    int m_DoneImage = -1;
    int m_ErrorImage = -1;
    int m_StartImage = -1;
    unsigned m_Language = 9;
    int m_AnimFrame = 0;
    int m_RetryInterval;
    int m_XferTimeout;
    std::unique_ptr<CRetrier> m_Retrier;
    std::map<SOCKET, CXferSocket*> m_Transfers;
    CImageList m_Images;
    CListenSocket m_ListenSocket;
    CButton m_ExitButton;
    CButton m_DownloadButton;
    CStatic m_IntroText;
    CStatic m_WarningText;
    CStatic m_WarningIcon;
    CListCtrl m_LogList;
    CListCtrl m_XferList;
    CToolTipCtrl m_ToolTip;
    HICON m_hIcon;
    // Shared with the download worker, which may outlive the window.
    std::shared_ptr<DownloadRequest> m_Request;
    // Where the maker's libraries are looked for first: the executable's folder.
    std::string m_ProbeDirectory;

    const TavrinTiming& Timing() const { return m_Timing; }

protected:
    int OnCreate() override;
    bool OnInitDialog() override;
    void DoDataExchange() override;
    void OnTimer(UINT_PTR id) override;
    void OnCommand(int controlId) override;
    void OnClose() override;

    void OnExit();
    void OnDownload();
    void FinishDownload();

private:
    bool OpenListenSocket();
    void SetUpImages();
    void SetUpTransfersList();
    void SetUpLogList();
    void SetUpTexts();
    void SetUpToolTips();
    void AnimateSpinner();
    // Parts of the Download procedure (download/download_procedure.cpp).
    void BackToIdleNow();
    void HandOverToOlderTool();
    void StartLoad();

    TavrinTiming m_Timing;
    CFont m_Font;
};
