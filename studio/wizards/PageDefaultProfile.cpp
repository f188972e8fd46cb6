/*
 * Edits the default speed, acceleration and jerk in a grid whose cells are the only store on the
 * page. OnInitDialog fills the cells from the parameter map, OnValidateEdit checks a typed value,
 * OnWizardNext checks all rows again, and ApplyToMap writes the cells back. ApplyToMap checks no
 * range itself, so it should follow a successful OnWizardNext. The advanced dialog writes other
 * parameters to the same map on its own.
 */
#include "studio/wizards/PageDefaultProfile.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "framework/dialogs/MessageBox.h"
#include "framework/grid/GridCtrl.h"
#include "studio/support/Conversions.h"
#include "studio/support/MessageBeep.h"
#include "studio/support/Translate.h"
#include "studio/wizards/AdvancedSettingDlg.h"
#include "studio/wizards/WizSheet.h"
#include "studio/wizards/WizardControls.h"
#include "studio/wizards/WizardResource.h"

namespace {

// One grid row: its label, which also heads the error message, and the inclusive limits. The upper
// limit 0x100FFFF is a high word of 256 with a low word of 65535, 16842751 in decimal.
struct ProfileRow {
    const char* label;
    int lowest;
    int highest;
};

// Speed and acceleration are two-word values; the jerk is one word.
constexpr ProfileRow kProfileRows[] = {
    {"Speed [User Speed Unit]", 1, 0x100FFFF},
    {"Acceleration [User Acceleration Unit]", 1, 0x100FFFF},
    {"Jerk [µsec]", 0, 63999},
};
// Also the last row, which OnValidateEdit and OnWizardNext use as their upper bound.
constexpr int kJerkRow = 2;

bool InRange(const QString& text, const ProfileRow& row) {
    // Text that is no integer is refused before its value is taken.
    if (!IsValidInteger(text)) return false;
    const int value = ValidIntegerValue(text);
    return value >= row.lowest && value <= row.highest;
}

}  // namespace

CPageDefaultProfile::CPageDefaultProfile()
    : CPropertyPage(IDD_WIZ_DEFAULT_PROFILE), m_grid(new CGridCtrl(this, IDC_DP_GRID)) {
    m_grid->SetRows(3);
    m_grid->SetCols(2);
    m_grid->SetFixedRows(0);
    m_grid->SetFixedCols(1);
    m_grid->SetColWidth(0, 2700);
    m_grid->SetColWidth(1, 1095);
    m_grid->SetEditable(GRID_EDIT_KBDMOUSE);
    m_grid->setMinimumHeight(80);
    auto* advanced = new QPushButton("Advanced Setting", this);
    SetDlgCtrlID(advanced, IDC_DP_ADVANCED_SETTING);

    QGroupBox* profile = GroupBox(this, "Default motion profile");
    GroupLayout(profile)->addWidget(m_grid);
    GroupLayout(profile)->addWidget(AffectedParameters(
        profile,
        {"Default Speed : Pn2A2 , Pn2A3", "Default Acceleration : Pn2A4 , Pn2A5", "Default Jerk : Pn2A6"}));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(profile);
    layout->addWidget(advanced, 0, Qt::AlignLeft);
    layout->addStretch();

    connect(advanced, &QPushButton::clicked, this, [this] { OnAdvancedSetting(); });
    connect(m_grid, &CGridCtrl::ValidateEdit, this,
            [this](int row, int col, bool* cancel) { OnValidateEdit(row, col, cancel); });
}

bool CPageDefaultProfile::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    const ParamValueMap& map = CWizSheet::Map();
    for (int row = 0; row < 3; ++row) m_grid->SetTextMatrix(row, 0, TranslateString(kProfileRows[row].label));
    // The two parameters must be named in the same order here and in ApplyToMap, or the words
    // would come back exchanged.
    m_grid->SetTextMatrix(0, 1, QString::number(JoinedParam(map, "Pn2A3", "Pn2A2")));
    m_grid->SetTextMatrix(1, 1, QString::number(JoinedParam(map, "Pn2A5", "Pn2A4")));
    m_grid->SetTextMatrix(kJerkRow, 1, map.value("Pn2A6"));
    m_grid->SetFontName("MS Sans Serif");
    m_grid->AutoSize(0);
    return true;
}

bool CPageDefaultProfile::OnSetActive() {
    CWizSheet* sheet = CWizSheet::Of(*this);
    sheet->ShowPage(
        "Default Profile",
        "Motion profile defines the default speed, acceleration and jerk of motions.\nThese values "
        "can be modified while application is running.");
    return CPropertyPage::OnSetActive();
}

void CPageDefaultProfile::OnValidateEdit(int nRow, int, bool* pCancel) {
    // Returning with pCancel untouched accepts the edit.
    if (nRow < 0 || nRow > kJerkRow || InRange(m_grid->GetEditText(), kProfileRows[nRow])) return;
    MessageBeep(1);
    *pCancel = true;
}

LRESULT CPageDefaultProfile::OnWizardNext() {
    // Values taken from the project may lie outside what can be typed.
    for (int row = 0; row <= kJerkRow; ++row) {
        // The first row that fails is selected, and -1 keeps the wizard on this page. A speed of 0
        // from the project, for example, lies below the minimum of 1.
        if (InRange(m_grid->GetTextMatrix(row, 1), kProfileRows[row])) continue;
        m_grid->Select(row, 1, row, 1);
        AfxMessageBox(TranslateString(kProfileRows[row].label) + ":\n" +
                          TranslateString("Error setting.Enter meaningful values"),
                      MB_OK);
        return -1;
    }
    return 0;
}

void CPageDefaultProfile::OnAdvancedSetting() {
    CAdvancedSettingDlg dialog;
    dialog.DoModal();
}

void CPageDefaultProfile::ApplyToMap() {
    ParamValueMap& map = CWizSheet::Map();
    // As two 16-bit words, 70000 is 1 and 4464, since 65536 + 4464 = 70000.
    SetSplitParam(map, "Pn2A3", "Pn2A2", LeadingInteger(m_grid->GetTextMatrix(0, 1)));
    SetSplitParam(map, "Pn2A5", "Pn2A4", LeadingInteger(m_grid->GetTextMatrix(1, 1)));
    map["Pn2A6"] = m_grid->GetTextMatrix(kJerkRow, 1);
}
