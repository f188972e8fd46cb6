#include "studio/app/DriveVersionDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "studio/Resource.h"
#include "studio/app/CatalogChoice.h"
#include "studio/app/PVLApp.h"
#include "studio/support/DialogButtons.h"
#include "studio/support/FileChecks.h"
#include "studio/support/SettingsFile.h"
#include "studio/support/Translate.h"

namespace {

struct VersionEntry {
    const char* text;
    int version;
};

const VersionEntry kVersions[] = {
    {"Drive Version 2.91", 291},
    {"Drive Versions from 3.0 and less than 3.2", 300},
    {"Drive Versions from 3.2 and less than 3.26", 320},
    {"Drive Version 3.26 or higher", 326},
};

const char* const kNote =
    "Select the drive version that you are going to work with.(See drive version sticker)\n\n"
    "If the drive version is not known it is recommended to do the following sequence:\n"
    "1) Select arbitrary drive version.\n"
    "2) Try to establish communication with the drive.\n"
    "3) See the drive version (System Information).\n"
    "4) Close and open the software with the suitable drive version.\n";

}  // namespace

CDriveVersionDlg::CDriveVersionDlg(QWidget* pParentWnd)
    : CDialog(IDD_DRIVE_VERSION, pParentWnd), m_cbVersion(new QComboBox(this)), m_stNote(new QLabel(this)) {
    setWindowTitle("Drive Version Selection");
    SetDlgCtrlID(m_cbVersion, IDC_DRIVE_VERSION_LIST);
    SetDlgCtrlID(m_stNote, IDC_DRIVE_VERSION_NOTE);
    // The note's lines are broken where its steps begin and stand whole:
    // wrapped, the note's height would hang on the window's width, which a
    // window of its own does not keep to (a width taken while its texts
    // were not set yet, the title's, the window manager's would leave the
    // note the height of fewer lines, its first and last lines cut).

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_cbVersion);
    layout->addWidget(m_stNote);
    layout->addLayout(MakeButtonRow(*this, {{IDOK, "OK"}}));
}

bool CDriveVersionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_stNote->setText(TranslateString(kNote));
    m_cbVersion->clear();
    for (const VersionEntry& entry : kVersions)
        m_cbVersion->addItem(TranslateString(entry.text), entry.version);

    const int chosen = CSettingsFile::Program().ReadInt(settings::OpenBuildVer);
    m_cbVersion->setCurrentIndex(chosen == -1 ? m_cbVersion->count() - 1 : m_cbVersion->findData(chosen));
    TranslateWindow(*this);
    return true;
}

void CDriveVersionDlg::OnOK() {
    const int version = m_cbVersion->currentIndex() < 0 ? -1 : m_cbVersion->currentData().toInt();
    if (const auto baseName = CatalogBaseName(version)) {
        CPVLApp* app = GetPVLApp();
        app->m_strDbFileName = CatalogFileName(*baseName, app->m_szLanguage, [app](const QString& name) {
            return FileExists(app->m_strShippedDir + name);
        });
    }
    CSettingsFile::Program().WriteInt(settings::OpenBuildVer, version);
    CDialog::OnOK();
}
