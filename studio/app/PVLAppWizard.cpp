// The application's commands that run the drive set-up wizard: New Project
// and Edit Wizard. The wizard leaves its results in the main frame's
// parameter value map; a new project's parameter grid takes them when it is
// made, an open one at once.

#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/documents/ParametersView.h"
#include "studio/wizards/WizSheet.h"

INT_PTR CPVLApp::RunSetupWizard() {
    CMainFrame* frame = GetMainFrame();
    const ParamValueMap before = frame->m_mapParams;
    CWizSheet wizard(frame);
    const INT_PTR result = wizard.DoModal();
    // The wizard refilled the map and the Advanced Setting dialog may have
    // written to it: a cancelled wizard leaves nothing behind.
    if (result != ID_WIZFINISH) frame->m_mapParams = before;
    return result;
}

void CPVLApp::OnFileNew() {
    m_nProjectState = PROJECT_NEW;
    if (RunSetupWizard() != ID_WIZFINISH) return;
    CMainFrame* frame = GetMainFrame();
    frame->m_bUnlockBeforeDownload = true;
    // The wizard's values are the new project's first changes.
    if (NewProject()) frame->SetProjectModified(true);
}

void CPVLApp::OnEditWizard() {
    m_nProjectState = PROJECT_OPENED;
    if (RunSetupWizard() != ID_WIZFINISH) return;
    CMainFrame* frame = GetMainFrame();
    frame->m_bUnlockBeforeDownload = true;
    CParametersView* view = frame->GetParametersView();
    if (!view) return;
    view->LoadWizardFile();
    view->LoadWizardMap();
    frame->SetProjectModified(true);
}
