/*
 * Builds a page of safety notes under a large warning and returns the user's choice through the OK
 * and Cancel buttons. The constructor creates the labels from the text tables, and OnInitDialog
 * translates them once they exist.
 */
#include "studio/tuning/AnalysisStartDlg.h"

#include <QLabel>
#include <QVBoxLayout>

#include "studio/support/DialogButtons.h"
#include "studio/support/Translate.h"
#include "studio/tuning/TuningResource.h"

namespace {

// The page's texts, each a control of its own so that the translation
// control reaches it.
const char* const kWarning = "WARNING";
// The constructor makes one label for each entry, so a note added here needs no other change. Long
// notes are split into adjacent literals that the compiler joins; the space at the end of the
// first part keeps the words apart.
const char* const kNotes[] = {
    "This function is dangerous because the motor rotates. Read the user's manual before using it.",
    "Perform safety checks around the moving parts: the motor turns for 0.25 to 2 seconds for each "
    "excitation and measurement.",
    "Set appropriate Allowable Rotations: too large a setting may overrun the machine. The limit applies "
    "to each excitation, and the starting point may shift over several excitations.",
    "Do not measure on vertical axes or where a load acts constantly in one direction.",
    "After closing this function, perform a home return and reset the position: the torque-reference "
    "excitation leaves a position deviation.",
};
constexpr int kWarningPoints = 16;

}  // namespace

CAnalysisStartDlg::CAnalysisStartDlg(QWidget* pParentWnd) : CDialog(IDD_ANALYSIS_START, pParentWnd) {
    setWindowTitle("Mechanical Analysis");
    auto* layout = new QVBoxLayout(this);
    auto* warning = new QLabel(kWarning, this);
    // A changed copy of the label's font, so the family stays that of the dialog.
    QFont font = warning->font();
    font.setPointSize(kWarningPoints);
    font.setBold(true);
    warning->setFont(font);
    warning->setAlignment(Qt::AlignCenter);
    warning->setStyleSheet("color: black; background: #FFD700; padding: 6px;");
    layout->addWidget(warning);
    for (const char* note : kNotes) {
        auto* label = new QLabel(note, this);
        // Without wrapping, the longest note would set the width of the window.
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    layout->addLayout(MakeButtonRow(*this, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}));
    resize(460, 440);
}

bool CAnalysisStartDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    TranslateWindow(*this);
    return true;
}
