#include "transfer/retrier.h"

#include "app/tavrin_dlg.h"
#include "transfer/xfer_socket.h"

bool CRetrier::CreateWindow() {
    return CreateHidden(m_Main, "Tavrin-Retrier");
}

void CRetrier::OnTimer(UINT_PTR id) {
    // A timer of a transfer that has ended finds nothing and does nothing.
    const auto socket = static_cast<SOCKET>(id & 0xFFFFFFFFu);
    if (auto it = m_Main->m_Transfers.find(socket); it != m_Main->m_Transfers.end()) {
        if (id == it->second->RowTimerId())
            it->second->RedrawRow();
        else if (id == static_cast<UINT_PTR>(socket))
            it->second->Retry();
    }
    CWnd::OnTimer(id);
}
