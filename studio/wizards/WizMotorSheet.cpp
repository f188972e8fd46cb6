/*
 * Builds the sheet around its single page, a member added by address.
 */
#include "studio/wizards/WizMotorSheet.h"

CWizMotorSheet::CWizMotorSheet(const QString& caption, QWidget* pParentWnd, UINT iSelectPage)
    : CPropertySheet(caption, pParentWnd, iSelectPage) {
    AddPage(&m_pageMotorSetting);
}
