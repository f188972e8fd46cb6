/*
 * Adds its two member pages as tabs, the network before the gateway PLCs.
 */
#include "studio/connection/RemoteConnectionSheet.h"

CRemoteConnectionSheet::CRemoteConnectionSheet(const QString& caption, QWidget* pParentWnd)
    : CPropertySheet(caption, pParentWnd, 0, Style::Tabs) {
    AddPage(&m_networkPage);
    AddPage(&m_gatewayPage);
}
