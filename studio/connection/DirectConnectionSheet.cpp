/*
 * Adds its two member pages as tabs, the serial line before the network.
 */
#include "studio/connection/DirectConnectionSheet.h"

CDirectConnectionSheet::CDirectConnectionSheet(const QString& caption, QWidget* pParentWnd)
    : CPropertySheet(caption, pParentWnd, 0, Style::Tabs) {
    AddPage(&m_commPage);
    AddPage(&m_networkPage);
}
