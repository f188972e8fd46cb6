// The application's project commands: a new untitled project, Open Project
// and the recent-file entries, Save Project, Save Project As and Close
// Project. A project is one file whose sections the main frame and the open
// documents write; the workspace's Project page keeps its path and name.

#include "framework/app/RecentFileList.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/doc/DocTemplate.h"
#include "platform/files/Paths.h"
#include "platform/profile/Profile.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/app/ProjectFileCheck.h"
#include "studio/app/ProjectInfoDlg.h"
#include "studio/charts/ChartsFrame.h"
#include "studio/documents/ProgramFrame.h"
#include "studio/support/FileChecks.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"
#include "studio/toolwindows/PropPageCmnd.h"
#include "studio/toolwindows/PropPageProj.h"
#include "studio/toolwindows/PropSheet.h"
#include "studio/toolwindows/WorkspaceFrame.h"

namespace {

// A label and a pattern separated by a bar, the pair list ended by two bars, as file dialogs in
// the MFC style expect it. The whole string goes through TranslateString, so a translation must
// keep the bars and the pattern.
constexpr const char* kProjectFilter = "Project (*.KDR)|*.KDR||";
constexpr const char* kProjectExtension = "KDR";

// Follows main frame, workspace, sheet and page without a null test, so it may be called only once
// the main frame has built its workspace. It returns the live page: what is read through the
// reference follows later changes.
CPropPageProj& ProjectPage() {
    return *GetMainFrame()->m_pWorkspace->GetSheet()->m_pPageProj;
}

// The text promises that the old file is intact, so it fits only a write that failed without
// touching the file. Both save commands call it when WriteProjectFile returns false.
void ReportSaveFailure(const QString& path) {
    AfxMessageBox(
        FormatText(TranslateString("The project could not be saved as %s.\nThe file on disk was not "
                                   "changed."),
                   {path}),
        MB_OK | MB_ICONERROR);
}

// After the project's windows changed: the background again, the program
// window in front.
void ShowProjectWindows(CMainFrame& frame) {
    frame.m_wndMDIClient.ReloadBackground();
    if (frame.m_pProgramFrame) frame.m_pProgramFrame->MDIActivate();
}

}  // namespace

void CPVLApp::MapProjectCommands() {
    MapCommand(ID_FILE_NEW, &CPVLApp::OnFileNew);
    MapCommand(ID_EDIT_WIZARD, &CPVLApp::OnEditWizard);
    MapCommand(ID_FILE_OPEN, &CPVLApp::OnOpenProject);
    MapCommand(ID_PROJECT_SAVE, [this] { SaveProject(); });
    MapCommand(ID_PROJECT_SAVE_AS, [this] { SaveProjectAs(); });
    MapCommand(ID_PROJECT_CLOSE, &CPVLApp::OnCloseProject);
    // One update rule serves all six commands; nID is captured by value because each handler
    // outlives its turn of the loop. The frame supplies its state, but the project state comes
    // from this object, which owns it. Without a frame a default state is used, and a command that
    // has no rule gets the default CommandUIState.
    for (const UINT nID :
         {ID_FILE_NEW, ID_EDIT_WIZARD, ID_FILE_OPEN, ID_PROJECT_SAVE, ID_PROJECT_SAVE_AS, ID_PROJECT_CLOSE})
        MapCommandUpdate(nID, [this, nID](CCmdUI* pCmdUI) {
            const CMainFrame* frame = GetMainFrame();
            FrameState state;
            if (frame) state = frame->GetFrameState();
            state.projectState = m_nProjectState;
            pCmdUI->Enable(MainFrameCommandRule(nID, state).value_or(CommandUIState{}).enabled);
        });
    // The recent-file ids must be consecutive, as the list index is the distance from the first
    // one: ID_FILE_MRU_FILE1 + 2 opens entry 2, the third in the list.
    for (UINT nID = ID_FILE_MRU_FILE1; nID <= ID_FILE_MRU_FILE4; ++nID)
        MapCommand(nID, [this, nID] { OnOpenRecentProject(static_cast<int>(nID - ID_FILE_MRU_FILE1)); });
}

// --- New and closed projects --------------------------------------------------------------

bool CPVLApp::NewProject() {
    CMainFrame* frame = GetMainFrame();
    // Asked before anything is touched, so a cancelled prompt leaves the open project as it was.
    // CloseProject itself does not ask.
    if (frame->PromptSaveChanges() == IDCANCEL) return false;
    CloseProject();
    // An empty path makes each template open a new, untitled document. The chart template is not
    // in the list, because charts are not part of a project's documents here.
    for (CDocTemplate* docTemplate : {GetProgramTemplate(), GetParametersTemplate(), GetCamTemplate()})
        if (docTemplate) docTemplate->OpenDocumentFile(QString());
    frame->m_pProjectInfo = std::make_unique<CProjectInfoDlg>();
    m_nProjectState = PROJECT_NEW;
    // With no path on the page, the first Save goes through Save Project As.
    ProjectPage().SetProject(QString());
    // The command tree is filled first, as on opening a project: the
    // workspace is as wide as the names need when the windows are placed
    // beside it.
    LoadCommandCatalog();
    frame->m_pWorkspace->GetSheet()->m_pPageCmnd->FillCommandTree();
    frame->ApplyScreen(SCREEN_UNDEFINED);
    frame->LoadUserScreen(QString());
    ShowProjectWindows(*frame);
    return true;
}

// Takes down the project without a prompt, so a caller that must not lose changes asks
// PromptSaveChanges first. The documents' windows are closed, while the workspace, history,
// variables and chart windows are only hidden and serve the next project.
void CPVLApp::CloseProject() {
    CMainFrame* frame = GetMainFrame();
    frame->setWindowTitle(m_szProductName);
    m_nProjectState = PROJECT_NONE;
    // The frame's pointers are cleared before the documents close and take their windows with
    // them, so that code running meanwhile finds null and not a window being destroyed.
    frame->m_pProgramFrame = nullptr;
    frame->m_pParametersFrame = nullptr;
    frame->m_pCamFrame = nullptr;
    frame->m_screenLayout.clear();
    CloseProjectDocuments(true);
    frame->m_pWorkspace->hide();
    frame->m_dlgHistory.hide();
    frame->m_dlgVariables.hide();
    if (frame->m_pChartsFrame) frame->m_pChartsFrame->ActivateFrame(SW_HIDE);
    frame->m_pProjectInfo.reset();
    // A later Save must not take the closed project's file for this one.
    ProjectPage().ForgetProject();
    frame->m_wndMDIClient.ReloadBackground();
    // Comes last, when the state is already PROJECT_NONE, so that the commands are enabled or
    // greyed for having no project.
    frame->UpdateCmdUI();
}

void CPVLApp::CloseProjectDocuments(bool bEndSession) {
    for (CDocTemplate* docTemplate : {GetProgramTemplate(), GetParametersTemplate(), GetCamTemplate()})
        if (docTemplate) docTemplate->CloseAllDocuments(bEndSession);
}

void CPVLApp::OnCloseProject() {
    if (GetMainFrame()->PromptSaveChanges() != IDCANCEL) CloseProject();
}

// --- Opening --------------------------------------------------------------------------------

void CPVLApp::OnOpenProject() {
    CMainFrame* frame = GetMainFrame();
    if (frame->PromptSaveChanges() == IDCANCEL) return;
    CFileDialog dialog(true, kProjectExtension, QString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       TranslateString(kProjectFilter), frame);
    dialog.SetTitle(TranslateString("Open Project"));
    if (dialog.DoModal() != IDOK) return;
    // Paints at once instead of waiting for the event loop, which does not run again until the
    // project is loaded; otherwise the closed dialog could leave its mark on the frame.
    frame->repaint();
    OpenProject(dialog.GetPathName());
}

void CPVLApp::OnOpenRecentProject(int nIndex) {
    // The menu has four recent-file ids however short the list is, and the list may not be made
    // yet, so both are tested before the entry is read. An empty entry ends the command before the
    // user is asked about changes.
    if (!m_pRecentFileList || nIndex >= m_pRecentFileList->GetSize()) return;
    const QString path = (*m_pRecentFileList)[nIndex];
    if (path.isEmpty() || GetMainFrame()->PromptSaveChanges() == IDCANCEL) return;
    OpenProject(path);
}

bool CPVLApp::OpenProject(const QString& path) {
    CMainFrame* frame = GetMainFrame();
    // Does not ask about unsaved changes: both menu commands have done so before they call it.
    if (!frame || IsFileInUse(path, true)) return false;
    // Everything that can refuse the file is asked before the open project
    // is closed, so that a refused file changes nothing.
    const ProjectFileVerdict verdict =
        CheckProjectFile(platform::files::toPath(path.toStdString()), m_strDbBuild);
    if (!verdict.accepted) {
        // Each argument fills the first conversion left.
        QString message = TranslateString(verdict.format);
        for (const QString& argument : verdict.arguments) message = FormatText(message, {argument});
        if (!verdict.continuation.isEmpty()) message += TranslateString(verdict.continuation);
        AfxMessageBox(message, MB_OK);
        return false;
    }
    CloseProject();
    for (CDocTemplate* docTemplate : {GetProgramTemplate(), GetParametersTemplate(), GetCamTemplate()})
        if (docTemplate && !docTemplate->OpenDocumentFile(path)) return false;
    frame->m_pProjectInfo = std::make_unique<CProjectInfoDlg>();
    frame->m_pProjectInfo->ReadProjectInfo(path);
    m_nProjectState = PROJECT_OPENED;
    ProjectPage().SetProject(path);
    LoadCommandCatalog();
    frame->m_pWorkspace->GetSheet()->m_pPageCmnd->FillCommandTree();
    // Stays SCREEN_UNDEFINED when the file's settings give no other value, which is the
    // arrangement a new project gets too.
    int screen = SCREEN_UNDEFINED;
    frame->ReadScreenSettings(path, screen);
    frame->ApplyScreen(screen);
    ShowProjectWindows(*frame);
    // It comes back on top of the project's windows.
    if (frame->m_dlgVariables.isVisible()) {
        frame->m_dlgVariables.hide();
        frame->m_dlgVariables.show();
    }
    // Cleared as the last step, so that changes marked while the documents and windows were being
    // filled do not count as the user's.
    frame->SetProjectModified(false);
    return true;
}

// --- Saving ---------------------------------------------------------------------------------

bool CPVLApp::SaveProject() {
    CMainFrame* frame = GetMainFrame();
    const CPropPageProj& page = ProjectPage();
    if (m_nProjectState == PROJECT_NONE || page.m_szProjectName.isEmpty()) {
        AfxMessageBox(TranslateString("Cannot save Project"), MB_OK);
        return false;
    }
    const QString path = page.m_szProjectPath;
    // An untitled project has no file to compare or overwrite, so it takes its name from Save
    // Project As. A cancelled dialog or a failed write returns false with the changes still
    // marked.
    if (path.isEmpty()) {
        if (!SaveProjectAs()) return false;
        frame->SetProjectModified(false);
        return true;
    }
    // The build is read from the file on disk, which may come from another drive version than the
    // catalog now loaded. Only the numbers that ProjectBuildNumber takes from both texts are
    // compared. The question appears only when they differ, and any answer but Yes leaves the file
    // alone.
    const QString build = QString::fromStdString(
        platform::profile::readString(platform::files::toPath(path.toStdString()), "Versions", "Build"));
    if (ProjectBuildNumber(build) != ProjectBuildNumber(m_strDbBuild) &&
        AfxMessageBox(
            TranslateString("This project was created for different drive version.\nSaving it now will "
                            "convert it into the current software drive version setting.\ncontinue ?"),
            MB_YESNO) != IDYES)
        return false;
    if (!frame->WriteProjectFile(path)) {
        ReportSaveFailure(path);
        return false;
    }
    frame->SetProjectModified(false);
    return true;
}

bool CPVLApp::SaveProjectAs() {
    CMainFrame* frame = GetMainFrame();
    // An empty project name means that no project is open; here the command ends without a
    // message, where SaveProject reports it.
    if (ProjectPage().m_szProjectName.isEmpty()) return false;
    CFileDialog dialog(false, kProjectExtension, "Project1.KDR", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       TranslateString(kProjectFilter), frame);
    dialog.SetTitle(TranslateString("Save Project"));
    if (dialog.DoModal() != IDOK) return false;
    if (!frame->WriteProjectFile(dialog.GetPathName())) {
        ReportSaveFailure(dialog.GetPathName());
        return false;
    }
    return true;
}
