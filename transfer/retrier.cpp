#include "transfer/retrier.h"

#include "app/tavrin_dlg.h"
#include "transfer/xfer_socket.h"

bool CRetrier::CreateWindow() { return CreateHidden(m_Main, "Tavrin-Retrier"); }

void CRetrier::OnTimer(UINT_PTR id) {
    // A timer of a transfer that has ended finds nothing and does nothing.
    if (auto it = m_Main->m_Transfers.find(static_cast<SOCKET>(id)); it != m_Main->m_Transfers.end())
        it->second->Retry();
    CWnd::OnTimer(id);
}
