/*
 * Holds the Project and Command pages as tabs; the constructor makes both, and Create adds them
 * and selects Project.
 */
#include "studio/core/PropSheet.h"

#include "studio/core/PropPageCmnd.h"
#include "studio/core/PropPageProj.h"
#include "studio/core/Translate.h"

CPropSheet::CPropSheet(CWorkspaceFrame& workspace)
    : m_pPageCmnd(new CPropPageCmnd(workspace)), m_pPageProj(new CPropPageProj(workspace)) {}

void CPropSheet::Create() {
    addTab(m_pPageProj, TranslateString("Project"));
    addTab(m_pPageCmnd, TranslateString("Command"));
    setCurrentIndex(0);
    // Set after the tabs are in, since adding them already changes the current index.
    m_bInitialised = true;
}
