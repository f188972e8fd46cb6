// The main frame's part of the project file: the modified flag and its
// save-changes prompt, the whole-file writer with the main frame's own
// sections, and the user screen kept in the file.

#include <filesystem>
#include <system_error>

#include "framework/mdi/MDIClient.h"
#include "framework/resource/StringTable.h"
#include "platform/files/Paths.h"
#include "platform/profile/Profile.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/app/ProjectInfoDlg.h"
#include "studio/documents/CamDoc.h"
#include "studio/documents/CamFrame.h"
#include "studio/documents/ParametersDoc.h"
#include "studio/documents/ParametersFrame.h"
#include "studio/documents/ProgramDoc.h"
#include "studio/documents/ProgramFrame.h"
#include "studio/support/ProfileSection.h"
#include "studio/support/SavingFile.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"
#include "studio/toolwindows/PropPageProj.h"
#include "studio/toolwindows/PropSheet.h"
#include "studio/toolwindows/WorkspaceFrame.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUserScreenSection = "USERSCREEN";

// QString::toStdString yields UTF-8, so the path goes through toPath rather than straight into an
// fs::path, which could read the bytes in another encoding.
fs::path FileOf(const QString& path) {
    return platform::files::toPath(path.toStdString());
}

// The document of the kind the frame shows; null without the frame.
template <class Doc>
Doc* DocumentOf(CFrameWnd* frame) {
    return frame ? dynamic_cast<Doc*>(frame->GetActiveDocument()) : nullptr;
}

// Saves the frame's document into the file at path. A missing frame, or one whose active document
// is of another type, counts as success, so that part is skipped and the rest of the project is
// still written.
template <class Doc>
bool SaveDocument(CFrameWnd* frame, const QString& path) {
    Doc* document = DocumentOf<Doc>(frame);
    return !document || document->OnSaveDocument(path);
}

}  // namespace

// --- The modified flag ---------------------------------------------------------------------

void CMainFrame::SetProjectModified(bool bModified) {
    m_bModified = bModified;
}

// Callers need to test only for IDCANCEL, as UploadProject does: an unmodified project returns
// IDNO without asking, and a failed save after Yes also comes back as IDCANCEL.
int CMainFrame::PromptSaveChanges() {
    if (!IsProjectModified()) return IDNO;
    const QString name = m_pWorkspace->GetSheet()->m_pPageProj->m_szProjectName;
    const int answer = MessageBox(FormatText(TranslateString("Save changes in %s ?"), {name}),
                                  GetPVLApp()->m_szProductName, MB_YESNOCANCEL);
    // Changes that could not be saved are not thrown away by what follows.
    if (answer == IDYES && !GetPVLApp()->SaveProject()) return IDCANCEL;
    // The refused changes stop counting as modified, so a later call does not ask about them
    // again.
    if (answer == IDNO) SetProjectModified(false);
    return answer;
}

// --- Writing the file ----------------------------------------------------------------------

bool CMainFrame::WriteProjectFile(const QString& path) {
    RemoveDeadSavings(path);
    const QString saving = SavingPath(path);
    std::error_code ec;
    // Whatever lies at the side path goes first, so no old sections mix with the new ones. A
    // missing file is no error, and the result in ec is not looked at here.
    fs::remove(FileOf(saving), ec);
    // The chain stops at the first writer that fails. Without a project information dialog its
    // section is passed over, not treated as a failure.
    const bool written = WriteVersions(saving) &&
                         (!m_pProjectInfo || m_pProjectInfo->WriteProjectInfo(saving)) &&
                         SaveProgramDocument(saving) && SaveParametersDocument(saving) &&
                         SaveCamDocument(saving) && WriteScreenPos(saving) && WriteUserScreen(saving);
    if (written) fs::rename(FileOf(saving), FileOf(path), ec);
    // When written is true, ec holds the outcome of the rename, which resets it on success; the
    // earlier remove cannot make this test fail.
    if (!written || ec) {
        fs::remove(FileOf(saving), ec);
        return false;
    }
    SetDocumentPaths(path);
    m_pWorkspace->GetSheet()->m_pPageProj->SetProject(path);
    return true;
}

// Runs after the rename, so the documents get the project's own path, not that of the side file
// they were just saved to.
void CMainFrame::SetDocumentPaths(const QString& path) {
    for (CFrameWnd* frame :
         {static_cast<CFrameWnd*>(m_pProgramFrame), static_cast<CFrameWnd*>(m_pParametersFrame),
          static_cast<CFrameWnd*>(m_pCamFrame)})
        if (CDocument* document = frame ? frame->GetActiveDocument() : nullptr) {
            document->SetPathName(path);
            document->SetModifiedFlag(false);
        }
}

bool CMainFrame::WriteVersions(const QString& path) {
    const CPVLApp* app = GetPVLApp();
    return WriteProfileSection(path, "Versions",
                               {{"KivoStudio", AfxLoadString(IDS_PROGRAM_VERSION)},
                                {"Database", app->m_strDbVersion},
                                {"Driver", m_strDriveVersion},
                                {"Build", app->m_strDbBuild}});
}

bool CMainFrame::WriteScreenPos(const QString& path) {
    return WriteProfileSection(path, "GENERAL", {{"ScreenPos", ScreenPosName(m_nScreenPos)}});
}

bool CMainFrame::WriteUserScreen(const QString& path) {
    // With no layout held there is nothing to record, which is success and leaves the section out.
    if (m_screenLayout.empty()) return true;
    ProfileEntries entries;
    // An entry without a window is written as "0", the value ReadWindowPlacement takes to mean no
    // stored placement.
    for (const UserScreenEntry& entry : m_screenLayout)
        entries.emplace_back(entry.tag, entry.window ? PlacementText(entry.placement) : QStringLiteral("0"));
    return WriteProfileSection(path, kUserScreenSection, entries);
}

bool CMainFrame::SaveProgramDocument(const QString& path) {
    return SaveDocument<CProgramDoc>(m_pProgramFrame, path);
}

bool CMainFrame::SaveParametersDocument(const QString& path) {
    return SaveDocument<CParametersDoc>(m_pParametersFrame, path);
}

bool CMainFrame::SaveCamDocument(const QString& path) {
    return SaveDocument<CCamDoc>(m_pCamFrame, path);
}

// --- The user screen -------------------------------------------------------------------------

void CMainFrame::ReadScreenSettings(const QString& path, int& nScreenType) {
    LoadUserScreen(path);
    const std::string name = platform::profile::readString(FileOf(path), "GENERAL", "ScreenPos", "UNDEFPOS");
    nScreenType = ScreenPosFromName(QString::fromStdString(name).left(63));
}

// Without a file the layout comes from the windows as they stand now; with one, each MDI child's
// placement is looked up by its tag.
void CMainFrame::LoadUserScreen(const QString& path) {
    if (path.isEmpty()) return CaptureUserScreen();
    for (CWnd* child : GetMDIClient()->GetChildWindows()) ReadWindowPlacement(child, path);
}

void CMainFrame::CaptureUserScreen() {
    // The captured layout replaces the old one, so repeated captures do not pile up entries.
    m_screenLayout.clear();
    for (CWnd* child : GetMDIClient()->GetChildWindows()) CaptureWindowPlacement(child);
}

void CMainFrame::CaptureWindowPlacement(CWnd* pWnd) {
    const QString tag = pWnd->GetWindowTag();
    // The tag is the entry's key in the file, so a window without one cannot be stored.
    if (tag.isEmpty()) return;
    UserScreenEntry entry;
    entry.tag = tag;
    QWidget* window = pWnd->GetWidget();
    if (GetWindowPlacement(window, &entry.placement)) {
        entry.window = window;
        // Visibility is taken from the widget itself: a hidden window is recorded as SW_HIDE
        // whatever show state the placement call gave.
        if (!window->isVisible()) entry.placement.showCmd = SW_HIDE;
    }
    m_screenLayout.push_back(entry);
}

void CMainFrame::ReadWindowPlacement(CWnd* pWnd, const QString& path) {
    const QString tag = pWnd->GetWindowTag();
    if (tag.isEmpty()) return;
    UserScreenEntry entry;
    entry.tag = tag;
    // A tag absent from the file reads as "0", the same as one stored without a placement. Either
    // way the entry is still added below, so the tag is kept when the layout is written again.
    const QString value = QString::fromStdString(
        platform::profile::readString(FileOf(path), kUserScreenSection, tag.toStdString(), "0"));
    if (value.left(511) != "0") {
        entry.window = pWnd->GetWidget();
        entry.placement = PlacementFromText(value.left(511));
    }
    m_screenLayout.push_back(entry);
}
