/*
 * Edits three window parameters in a grid and a rotation base in an edit field, working on the
 * parameter map that CWizSheet shares. Opening the dialog copies the map into the controls, and
 * only OnOK writes back, once every check has passed. Grid cells are checked both as they are
 * edited and again on OK, while the rotation base goes through the data exchange. The catalog
 * build decides whether the rotation base takes part at all.
 */
#include "studio/wizards/AdvancedSettingDlg.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/grid/GridCtrl.h"
#include "studio/support/Conversions.h"
#include "studio/support/DialogButtons.h"
#include "studio/support/MessageBeep.h"
#include "studio/support/Translate.h"
#include "studio/wizards/WizSheet.h"
#include "studio/wizards/WizardControls.h"
#include "studio/wizards/WizardResource.h"

namespace {

constexpr int kFirstRotationBaseBuild = 320;
constexpr unsigned int kLargestRotationBase = 2147483647;
constexpr int kLargestWindow = 250;
// Twips are 1/1440 inch, so 480 make 24 points: room for the two lines that each label's line
// break produces.
constexpr int kTwoLinesTwips = 480;

struct PrecisionRow {
    const char* id;
    const char* label;
};

// The index here is also the grid row, in loading, checking and storing alike. A new entry needs
// the row count of 3 raised in the constructor and in the loops.
constexpr PrecisionRow kRows[] = {
    {"Pn2C0", "Motion End Window [ User Position Unit ].\nMotion command ending."},
    {"Pn2C4",
     "Pulse Train Synchronized Window [ User Position Unit ] .\nSetting of Follower_synchronized variable."},
    {"Pn500", "Position Completed Width [ User Position Unit ].\nActivation of COIN digital output."},
};

// The text must pass as an integer before it is converted. Both ends are allowed: 0 and 250 pass,
// -1 and 251 do not.
bool IsWindowValue(const QString& text) {
    if (!IsValidInteger(text)) return false;
    const int value = ValidIntegerValue(text);
    return value >= 0 && value <= kLargestWindow;
}

}  // namespace

CAdvancedSettingDlg::CAdvancedSettingDlg(QWidget* pParentWnd)
    : CDialog(IDD_ADVANCED_SETTING, pParentWnd), m_grid(new CGridCtrl(this, IDC_AS_GRID)) {
    setWindowTitle("Advanced Setting");
    m_grid->SetRows(3);
    m_grid->SetCols(2);
    m_grid->SetFixedRows(0);
    m_grid->SetFixedCols(1);
    m_grid->SetColWidth(0, 4695);
    m_grid->SetColWidth(1, 1500);
    m_grid->setMinimumSize(480, 120);

    QGroupBox* precision = GroupBox(this, "Set required motion precision.");
    GroupLayout(precision)->addWidget(m_grid);
    GroupLayout(precision)->addWidget(AffectedParameters(
        precision, {"Pn2C0 : Motion End Window .", "Pn2C4 : Pulse Train Synchronized Window ",
                    "Pn500: Position Completed Width"}));
    QGroupBox* rotation = GroupBox(this, "Rotation Base");
    GroupLayout(rotation)->addWidget(StaticText(rotation, "Set the max value of rotaion position."));
    GroupLayout(rotation)->addWidget(NumberEdit(rotation, IDC_AS_ROTATION_BASE, "Rotation Base"));
    GroupLayout(rotation)->addWidget(AffectedParameters(rotation, {"Pn2A0,Pn2A1: Rotation Base"}));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(precision);
    layout->addWidget(rotation);
    layout->addLayout(MakeButtonRow(*this, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}));

    connect(m_grid, &CGridCtrl::ValidateEdit, this,
            [this](int row, int col, bool* cancel) { OnValidateEdit(row, col, cancel); });
}

void CAdvancedSettingDlg::DoDataExchange(CDataExchange* pDX) {
    // The exchange comes first, since the range check tests the value it has just read.
    DDX_Text(pDX, IDC_AS_ROTATION_BASE, m_nRotationBase);
    DDV_MinMaxUInt(pDX, m_nRotationBase, 0, kLargestRotationBase);
}

bool CAdvancedSettingDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const ParamValueMap& map = CWizSheet::Map();
    m_grid->SetEditable(GRID_EDIT_KBDMOUSE);
    m_grid->SetFontName("MS Sans Serif");
    for (int row = 0; row < 3; ++row) {
        m_grid->SetTextMatrix(row, 1, map.value(kRows[row].id));
        m_grid->SetTextMatrix(row, 0, TranslateString(kRows[row].label));
        m_grid->SetRowHeight(row, kTwoLinesTwips);
    }
    // Sized after the loop, because the width depends on the translated labels.
    m_grid->AutoSize(0);
    // The labels' column takes what its texts need, and the values' column
    // stays in view beside it.
    m_grid->setMinimumWidth(std::max(m_grid->minimumWidth(), m_grid->GetContentsSize().width()));
    // Build 319 gets a disabled field and the map is not read; build 320 joins the value from two
    // parameters. This has to precede UpdateData(false), which puts the member into the field.
    if (CWizSheet::CatalogBuild() < kFirstRotationBaseBuild)
        GetDlgItem(IDC_AS_ROTATION_BASE)->setEnabled(false);
    else
        m_nRotationBase = static_cast<unsigned int>(JoinedParam(map, "Pn2A1", "Pn2A0"));
    UpdateData(false);
    return true;
}

// Judges the text still in the editor, not the cell's stored text. Setting the flag tells the grid
// to refuse the edit.
void CAdvancedSettingDlg::OnValidateEdit(int, int, bool* pCancel) {
    if (IsWindowValue(m_grid->GetEditText())) return;
    MessageBeep(1);
    *pCancel = true;
}

void CAdvancedSettingDlg::OnOK() {
    // Everything is checked before anything reaches the map.
    if (!UpdateData(true)) return;
    // Values loaded from the map never went through OnValidateEdit, so a stored 300 that nobody
    // touched is caught here. The first bad row is selected and named, and the dialog stays open
    // with the map unchanged.
    for (int row = 0; row < 3; ++row) {
        if (IsWindowValue(m_grid->GetTextMatrix(row, 1))) continue;
        m_grid->Select(row, 1, row, 1);
        AfxMessageBox(
            TranslateString(kRows[row].label) + ":\n" +
                TranslateString("Please enter an integer between %1 and %2.").arg(0).arg(kLargestWindow),
            MB_OK);
        return;
    }
    ParamValueMap& map = CWizSheet::Map();
    for (int row = 0; row < 3; ++row) map[kRows[row].id] = m_grid->GetTextMatrix(row, 1);
    // The same build limit and parameter order as in OnInitDialog, so the value splits the way it
    // was joined and older catalogs keep their entries untouched.
    if (CWizSheet::CatalogBuild() >= kFirstRotationBaseBuild)
        SetSplitParam(map, "Pn2A1", "Pn2A0", m_nRotationBase);
    EndDialog(IDOK);
}
