/*
 * Makes the workspace's two pages at once and puts them into tabs when Create is called.
 */
#include "studio/toolwindows/PropSheet.h"

#include "studio/support/Translate.h"
#include "studio/toolwindows/PropPageCmnd.h"
#include "studio/toolwindows/PropPageProj.h"

CPropSheet::CPropSheet(CWorkspaceFrame& workspace)
    : m_pPageCmnd(new CPropPageCmnd(workspace)), m_pPageProj(new CPropPageProj(workspace)) {}

// The pages have no parent until addTab hands them to the sheet. The order of the calls sets the
// tab numbers.
void CPropSheet::Create() {
    addTab(m_pPageProj, TranslateString("Project"));
    addTab(m_pPageCmnd, TranslateString("Command"));
    setCurrentIndex(0);
    m_bInitialised = true;
}
