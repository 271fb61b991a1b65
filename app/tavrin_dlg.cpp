/*
 * Sets up the main window, runs its timers and handles leaving. The constructor only records
 * settings. OnCreate opens the TFTP listening socket, and OnInitDialog then builds the controls
 * around the shared image list and starts the animation timer. One timer id space serves all
 * timers: a transfer's id is its socket descriptor, while the download and animation timers sit
 * above INT_MAX. The end of a download is found by polling m_Request->resultCode, which
 * FinishDownload reports on and sets back to 0.
 */
#include "app/tavrin_dlg.h"

#include "app/texts.h"
#include "cfgprotocol/cfg_result.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "res/dialog_templates.h"
#include "res/resource_ids.h"
#include "transfer/xfer_socket.h"

namespace {
// The colours of the transfers list.
constexpr COLORREF kXferTextColor = RGB(255, 255, 255);
constexpr COLORREF kXferBackColor = RGB(7, 72, 136);
} // namespace

// Nothing here opens a socket or draws; the TFTP root is the working directory at construction
// time, and a caller may overwrite it before Create.
CTavrinDlg::CTavrinDlg(unsigned listenPort, const TavrinTiming& timing)
    : CDialog(TavrinDialogTemplate()),
      m_ListenPort(listenPort),
      m_TftpRoot(CurrentDirectory()),
      m_RetryInterval(timing.retryInterval),
      m_XferTimeout(timing.xferTimeout),
      m_Retrier(std::make_unique<CRetrier>(this)),
      m_ListenSocket(this),
      m_hIcon(LoadIcon(IDI_APP)),
      m_Request(std::make_shared<DownloadRequest>()),
      m_ProbeDirectory(ExecutableDirectory()),
      m_Timing(timing) {}

CTavrinDlg::~CTavrinDlg() {
    // The window goes first, with its timers; then the listening socket.
    DestroyWindow();
    m_ListenSocket.Close();
}

void CTavrinDlg::DoDataExchange() {
    CDialog::DoDataExchange();
    DDX_Control(IDC_EXIT, m_ExitButton);
    DDX_Control(IDC_DOWNLOAD, m_DownloadButton);
    DDX_Control(IDC_INTRO_TEXT, m_IntroText);
    DDX_Control(IDC_WARNING_TEXT, m_WarningText);
    DDX_Control(IDC_WARNING_ICON, m_WarningIcon);
    DDX_Control(IDC_XFER_LIST, m_XferList);
    DDX_Control(IDC_LOG_LIST, m_LogList);
}

// A failed listen does not stop the window: m_Listen drops to 0, so OpenListenSocket refuses every
// later call, and the user sees text 700.
int CTavrinDlg::OnCreate() {
    if (CDialog::OnCreate() == -1) return -1;
    if (!OpenListenSocket()) {
        m_Listen = 0;
        AfxMessageBox(LoadText(700, m_Language), MB_OK | MB_ICONEXCLAMATION);
    }
    return 0;
}

bool CTavrinDlg::OpenListenSocket() {
    if (!m_Listen) return false;
    return m_ListenSocket.SetListen(true);
}

// The image list must exist before both lists take it, and the log list before the first LogText;
// m_Language must already be set, since every text here is loaded in it.
bool CTavrinDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_Retrier->CreateWindow();
    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);
    SetUpImages();
    SetUpTransfersList();
    SetUpLogList();
    LogText(320, NoImage);
    CenterWindow();
    SetTimer(m_AnimTimer, m_Timing.animTickMs);
    m_AnimFrame = 0;
    SetUpTexts();
    SetUpToolTips();
    return true;
}

void CTavrinDlg::SetUpImages() {
    // Sixteen-pixel images with room for 3 at first, growing by 1; index 0 is the spinner, and the
    // other indices are stored in the order Add returns them.
    m_Images.Create(16, 16, ILC_COLOR32, 3, 1);
    m_Images.Add(LoadIcon(IDI_SPINNER_FIRST)); // SpinnerImage
    m_DoneImage = m_Images.Add(LoadIcon(IDI_DONE));
    m_ErrorImage = m_Images.Add(LoadIcon(IDI_ERROR));
    m_StartImage = m_Images.Add(LoadIcon(IDI_START));
}

void CTavrinDlg::SetUpTransfersList() {
    m_XferList.SetImageList(&m_Images, LVSIL_SMALL);
    m_XferList.SetTextColor(kXferTextColor);
    m_XferList.SetTextBkColor(kXferBackColor);
    m_XferList.SetBkColor(kXferBackColor);
    // The columns share the width in sevenths: with w = 700 they get 300, 190, 105 and 105 pixels,
    // 700 in all.
    const int w = m_XferList.GetClientWidth();
    m_XferList.InsertColumn(0, LoadText(180, m_Language), LVCFMT_LEFT, 3 * w / 7);
    m_XferList.InsertColumn(1, LoadText(190, m_Language), LVCFMT_LEFT, 2 * w / 7 - 10);
    m_XferList.InsertColumn(2, LoadText(200, m_Language), LVCFMT_LEFT, w / 7 + 5);
    m_XferList.InsertColumn(3, LoadText(210, m_Language), LVCFMT_LEFT, w / 7 + 5);
}

void CTavrinDlg::SetUpLogList() {
    m_LogList.SetImageList(&m_Images, LVSIL_SMALL);
    m_LogList.InsertColumn(0, "", LVCFMT_LEFT, m_LogList.GetClientWidth() - 15);
}

void CTavrinDlg::SetUpTexts() {
    m_ExitButton.SetWindowText(LoadText(100, m_Language));
    m_DownloadButton.SetWindowText(LoadText(110, m_Language));
    m_Font.CreateFont(16, 0, 0, 0, 400, false, false, false);
    m_IntroText.SetWindowText(LoadText(220, m_Language));
    m_IntroText.SetFont(&m_Font, true);
    m_WarningText.SetWindowText(LoadText(230, m_Language));
    m_WarningText.SetFont(&m_Font, true);
    m_WarningText.ShowWindow(SW_HIDE);
    m_WarningIcon.ShowWindow(SW_HIDE);
}

void CTavrinDlg::SetUpToolTips() {
    m_ToolTip.Create(this);
    m_ToolTip.Activate(true);
    // AddTool gets a catalogue number, not a loaded text, so LocalTextId picks the French or
    // English entry here.
    m_ToolTip.AddTool(&m_XferList, LocalTextId(140, m_Language));
    m_ToolTip.AddTool(&m_DownloadButton, LocalTextId(170, m_Language));
    m_ToolTip.AddTool(&m_LogList, LocalTextId(150, m_Language));
    m_ToolTip.AddTool(&m_ExitButton, LocalTextId(160, m_Language));
}

void CTavrinDlg::OnCommand(int controlId) {
    switch (controlId) {
    case IDC_EXIT: OnExit(); break;
    case IDC_DOWNLOAD: OnDownload(); break;
    default: CDialog::OnCommand(controlId);
    }
}

void CTavrinDlg::OnClose() { OnExit(); }

// One handler for three kinds of timers, told apart by id; at most one acts.
void CTavrinDlg::OnTimer(UINT_PTR id) {
    // An id up to INT_MAX that is a key of m_Transfers is that transfer's own timer: the transfer
    // is logged with text 460 and its file name, then aborted.
    if (id <= static_cast<UINT_PTR>(INT_MAX) && m_Transfers.count(static_cast<SOCKET>(id))) {
        CXferSocket* transfer = m_Transfers[static_cast<SOCKET>(id)];
        Log(FormatText(LoadText(460, m_Language), transfer->m_FileName), NoImage);
        transfer->Abort();
    } else if (id == m_DownloadTimer) {
        // Checked on each tick: -1 leaves the timer running, and any other value ends the wait.
        if (m_Request->resultCode.load() != -1) FinishDownload();
    } else if (id == m_AnimTimer && m_XferList.GetItemCount() > 0) {
        AnimateSpinner();
    }
    CDialog::OnTimer(id);
}

void CTavrinDlg::AnimateSpinner() {
    // Image 0 takes the icon of the current frame; the frame wraps after IDI_SPINNER_FRAMES, so
    // with 8 frames it runs 0 to 7 and then 0 again.
    m_Images.Replace(SpinnerImage, LoadIcon(IDI_SPINNER_FIRST + m_AnimFrame));
    m_XferList.SetImageList(&m_Images, LVSIL_SMALL);
    m_AnimFrame = (m_AnimFrame + 1) % IDI_SPINNER_FRAMES;
}

void CTavrinDlg::OnExit() {
    // Asks for Yes while any transfer runs or the result is not 0, which covers -1 during a
    // download and a failure not yet reported; any other answer keeps the window open.
    if (!m_Transfers.empty() || m_Request->resultCode.load() != 0) {
        if (MessageBox(this, LoadText(240, m_Language), LoadText(100, m_Language), MB_YESNO | MB_ICONQUESTION) !=
            IDYES)
            return;
    }
    EndDialog(IDOK);
}

// The worker has ended (or an early failure has already said why): report a
// failed load once and bring back the idle look.
void CTavrinDlg::FinishDownload() {
    // The timer stops first, so a later tick cannot report the same result twice.
    KillTimer(m_DownloadTimer);
    const int32_t result = m_Request->resultCode.load();
    if (result != 0) {
        // Two results have texts of their own (660 and 670); every other non-zero value shares
        // 680, shown in a box and then logged with the error image.
        const unsigned text = result == static_cast<int32_t>(CfgResult::IniMissing)          ? 660
                              : result == static_cast<int32_t>(CfgResult::InvalidRouterType) ? 670
                                                                                              : 680;
        AfxMessageBox(LoadText(text, m_Language), MB_OK | MB_ICONEXCLAMATION);
        LogText(text, m_ErrorImage);
    }
    // Back to 0, so an exit after this no longer asks because of the download.
    m_Request->resultCode = 0;
    m_WarningText.ShowWindow(SW_HIDE);
    m_WarningIcon.ShowWindow(SW_HIDE);
    m_IntroText.ShowWindow(SW_SHOW);
    m_DownloadButton.EnableWindow(true);
}
