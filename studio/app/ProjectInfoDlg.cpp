/*
 * Keeps a project's descriptive texts in string members and moves them between the project file,
 * the members and the edit controls. Reading and writing touch only the members, so they work
 * without the dialog being shown. OnInitDialog copies the members into the controls, and OnOK
 * copies them back; until WriteProjectInfo runs, accepted edits exist in memory only. The
 * description changes its line break on the way: ";" in the file, CR LF in the member, a bare line
 * feed in the control.
 */
#include "studio/app/ProjectInfoDlg.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/files/Paths.h"
#include "platform/profile/Profile.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/support/DialogButtons.h"
#include "studio/support/ProfileSection.h"
#include "studio/support/Translate.h"
#include "studio/toolwindows/PropPageProj.h"
#include "studio/toolwindows/PropSheet.h"
#include "studio/toolwindows/WorkspaceFrame.h"

namespace {

constexpr const char* kSection = "ProjectInfo";
constexpr int kShortField = 35;
// Counted in characters of the control's text, and applied in OnOK because QPlainTextEdit has no
// length limit of its own.
constexpr int kDescriptionLength = 5120;
constexpr const char* kLineBreak = "\r\n";

QString Read(const QString& path, const char* key) {
    return ProfileValue(
        platform::profile::readString(platform::files::toPath(path.toStdString()), kSection, key));
}

// A maxLength of 0 leaves QLineEdit's default limit in place.
QLineEdit* AddLine(QFormLayout* form, QWidget* parent, int nID, const char* label, int maxLength) {
    auto* edit = new QLineEdit(parent);
    CWnd::SetDlgCtrlID(edit, nID);
    if (maxLength > 0) edit->setMaxLength(maxLength);
    form->addRow(label, edit);
    return edit;
}

}  // namespace

CProjectInfoDlg::CProjectInfoDlg(QWidget* pParentWnd) : CDialog(IDD_PROJECT_INFO, pParentWnd) {
    setWindowTitle("Project Information");
    auto* form = new QFormLayout;
    m_edName = AddLine(form, this, IDC_PROJECT_NAME, "Name:", kShortField);
    m_edVersion = AddLine(form, this, IDC_PROJECT_VERSION, "Version:", 0);
    m_edAuthor = AddLine(form, this, IDC_PROJECT_AUTHOR, "Author:", kShortField);
    m_edDescription = new QPlainTextEdit(this);
    SetDlgCtrlID(m_edDescription, IDC_PROJECT_DESCRIPTION);
    form->addRow("Description:", m_edDescription);

    auto* lastUpdate = new QGroupBox("Last Update", this);
    auto* updateForm = new QFormLayout(lastUpdate);
    m_edDate = AddLine(updateForm, lastUpdate, IDC_PROJECT_DATE, "Date:", kShortField);
    m_edTime = AddLine(updateForm, lastUpdate, IDC_PROJECT_TIME, "Time:", 0);
    m_edDate->setReadOnly(true);
    m_edTime->setReadOnly(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lastUpdate);
    layout->addLayout(MakeButtonRow(*this, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}));
}

bool CProjectInfoDlg::ReadProjectInfo(const QString& path) {
    m_strProjectName = Read(path, "ProjectName");
    m_strProjectVersion = Read(path, "ProjectVersion");
    m_strProjectAuthor = Read(path, "ProjectAuthor");
    // "a;b" in the file becomes "a", CR LF, "b" in the member.
    m_strProjectDescription = Read(path, "ProjectDescription").replace(';', kLineBreak);
    return true;
}

bool CProjectInfoDlg::WriteProjectInfo(const QString& path) const {
    QString description = m_strProjectDescription;
    // The pair has to go first: replacing the line feeds alone would leave a stray CR before each
    // ";". The second pass catches line feeds that came without a CR.
    description.replace(kLineBreak, ";").replace('\n', ';');
    return WriteProfileSection(path, kSection,
                               {{"ProjectName", m_strProjectName},
                                {"ProjectVersion", m_strProjectVersion},
                                {"ProjectAuthor", m_strProjectAuthor},
                                {"ProjectDescription", description}});
}

bool CProjectInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const CMainFrame* frame = GetMainFrame();
    const QString path = frame && frame->m_pWorkspace
                             ? frame->m_pWorkspace->GetSheet()->m_pPageProj->m_szProjectPath
                             : QString();
    const QFileInfo file(path);
    // Without a path or an existing file, the date and time members keep what they held before.
    if (!path.isEmpty() && file.exists()) {
        const QDateTime changed = file.lastModified().toLocalTime();
        // Day comes before month, and %02d is only a minimum width, so the year prints in full: 5
        // March 2024 gives "05/03/2024". The time below has no padding: "9:5:7".
        m_strDate = QString::asprintf("%02d/%02d/%02d", changed.date().day(), changed.date().month(),
                                      changed.date().year());
        m_strTime = QString::asprintf("%d:%d:%d", changed.time().hour(), changed.time().minute(),
                                      changed.time().second());
    }
    m_edName->setText(m_strProjectName);
    m_edVersion->setText(m_strProjectVersion);
    m_edAuthor->setText(m_strProjectAuthor);
    // The replacement works in place, so it is done on a copy; the member must keep its CR LF
    // breaks for WriteProjectInfo.
    m_edDescription->setPlainText(QString(m_strProjectDescription).replace(kLineBreak, "\n"));
    m_edDate->setText(m_strDate);
    m_edTime->setText(m_strTime);
    TranslateWindow(*this);
    return true;
}

void CProjectInfoDlg::OnOK() {
    // The project is marked modified on every OK, even when no text was changed.
    if (CMainFrame* frame = GetMainFrame()) frame->SetProjectModified(true);
    m_strProjectName = m_edName->text();
    m_strProjectVersion = m_edVersion->text();
    m_strProjectAuthor = m_edAuthor->text();
    // The cut comes before the line breaks grow to two characters, so the member can be longer
    // than the limit: 5120 characters with 100 breaks are stored as 5220.
    m_strProjectDescription =
        m_edDescription->toPlainText().left(kDescriptionLength).replace('\n', kLineBreak);
    CDialog::OnOK();
}
