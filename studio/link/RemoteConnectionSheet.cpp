/*
 * Puts the network page and then the gateway page into a tabbed property sheet.
 */
#include "studio/link/RemoteConnectionSheet.h"

CRemoteConnectionSheet::CRemoteConnectionSheet(const QString& caption, QWidget* pParentWnd)
    : CPropertySheet(caption, pParentWnd, 0, Style::Tabs) {
    AddPage(&m_networkPage);
    AddPage(&m_gatewayPage);
}
