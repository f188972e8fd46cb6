#include "studio/toolwindows/CommandArgDlg.h"

#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <optional>

#include "framework/grid/GridCtrl.h"
#include "framework/grid/Twips.h"
#include "studio/app/MainFrame.h"
#include "studio/catalog/ArgumentRules.h"
#include "studio/catalog/ProgramLine.h"
#include "studio/support/MessageBeep.h"
#include "studio/toolwindows/ToolWindowResource.h"

namespace {

constexpr int kColumnTwips = 2000;
constexpr int kValueRowTwips = 300;

VariableList Variables() {
    return GetMainFrame()->m_dlgVariables.GetVariables();
}

}  // namespace

CCommandArgDlg::CCommandArgDlg(const CCommandDef* pDef, int nMode, CProgramLine* pLine, QWidget* pParentWnd)
    : CDialog(IDD_COMMAND_ARG, pParentWnd),
      m_pDef(pDef),
      m_pLine(pLine),
      m_nMode(nMode),
      m_btnCancel(new QPushButton("Cancel", this)),
      m_btnOK(new QPushButton("OK", this)),
      m_grid(new CGridCtrl(this, IDC_COMMAND_ARG_GRID)) {
    SetDlgCtrlID(m_btnCancel, IDCANCEL);
    SetDlgCtrlID(m_btnOK, IDOK);
    m_btnOK->setDefault(true);
    m_btnCancel->setAutoDefault(false);
    m_btnCancel->installEventFilter(this);
    connect(m_btnOK, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_grid, &CGridCtrl::BeforeEdit, this, &CCommandArgDlg::OnBeforeEdit);
    connect(m_grid, &CGridCtrl::ValidateEdit, this, &CCommandArgDlg::OnValidateEdit);
    connect(m_grid, &CGridCtrl::ChangeEdit, this, [this] { m_bEditChanged = true; });
    connect(m_grid, &CGridCtrl::KeyDown, this, &CCommandArgDlg::OnGridKey);
}

int CCommandArgDlg::ArgCount() const {
    return std::clamp(static_cast<int>(m_pDef->m_nArgNumber), 0, kMaxCommandArgs);
}

bool CCommandArgDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_bCancelClicked = false;
    setWindowTitle(m_pDef->m_strName);
    m_btnOK->setText(UserModeName(m_nMode));
    if (ArgCount() == 0) {
        LayOutWithoutArguments();
        UpdateLine(false);
        focusNextChild();
        return false;
    }
    LayOutWithArguments();
    m_grid->SetRow(1);
    m_grid->SetCol(0);
    UpdateLine(false);
    return true;
}

void CCommandArgDlg::LayOutWithoutArguments() {
    m_grid->hide();
    const QSize button = m_btnOK->sizeHint();
    setFixedSize(3 * button.width(), 3 * button.height());
    PlaceButtons(width(), height() / 8);
}

void CCommandArgDlg::LayOutWithArguments() {
    const int count = ArgCount();
    m_grid->SetRows(2);
    m_grid->SetCols(count);
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(0);
    m_grid->SetFontSize(10);
    m_grid->SetEditable(GRID_EDIT_KBDMOUSE);
    m_grid->SetHighLight(GRID_HIGHLIGHT_WITHFOCUS);
    m_grid->SetTabMovesCells(true);
    int columnsWidth = 0;
    for (int j = 1; j <= count; ++j) {
        const int col = j - 1;
        m_grid->SetTextMatrix(0, col, m_pDef->m_args[static_cast<size_t>(j)].m_strDescription);
        m_grid->SetColAlignment(col, GRID_ALIGN_CENTERCENTER);
        // A column is as wide as its title needs, in every language, and
        // never narrower than the usual width.
        m_grid->AutoSize(col);
        m_grid->SetColWidth(col, std::max(m_grid->GetColWidth(col), kColumnTwips));
        columnsWidth += TwipsToPixelsX(m_grid->GetColWidth(col));
    }
    m_grid->SetRowHeight(1, kValueRowTwips);

    const QSize button = m_btnOK->sizeHint();
    const int gridWidth = columnsWidth + TwipsToPixelsX(m_grid->GetColWidth(0) / 20);
    const int gridHeight = TwipsToPixelsY(2 * kValueRowTwips + kValueRowTwips / 5);
    const int w = std::max(3 * button.width(), gridWidth);
    const int h = gridHeight + 3 * button.height();
    setFixedSize(w, h);
    m_grid->setGeometry(0, 0, gridWidth, gridHeight);
    PlaceButtons(w, static_cast<int>(h / 2.2));
}

void CCommandArgDlg::PlaceButtons(int nWidth, int nY) {
    const QSize button = m_btnOK->sizeHint();
    const int b = button.width();
    m_btnOK->setGeometry(nWidth / 2 - b / 16 - b, nY, b, button.height());
    m_btnCancel->setGeometry(nWidth / 2 + b / 16, nY, b, button.height());
}

bool CCommandArgDlg::UpdateLine(bool bSave) {
    if (!m_pLine) return true;
    const int count = ArgCount();
    if (bSave) {
        m_pLine->m_nArgCount = static_cast<uint8_t>(count);
        for (int i = 0; i < count; ++i) m_pLine->SetArg(i, m_grid->GetTextMatrix(1, i));
    } else {
        for (int j = 1; j <= count; ++j)
            m_grid->SetTextMatrix(1, j - 1, m_pLine->m_szArgs[static_cast<size_t>(j - 1)]);
    }
    return true;
}

void CCommandArgDlg::OnBeforeEdit(int nRow, int nCol, bool*) {
    if (nRow == 0 || nCol < 0 || nCol >= ArgCount()) return;
    const std::optional<QString> choices =
        ArgumentChoices(m_pDef->m_args[static_cast<size_t>(nCol + 1)], Variables());
    if (choices) m_grid->SetColComboList(nCol, *choices);
}

void CCommandArgDlg::OnValidateEdit(int, int nCol, bool* pCancel) {
    if (!m_bEditChanged || m_bCancelClicked || nCol < 0 || nCol >= ArgCount()) return;
    if (AcceptsTypedArgument(m_pDef->m_args[static_cast<size_t>(nCol + 1)], m_grid->GetEditText(),
                             Variables()))
        return;
    MessageBeep(1);
    *pCancel = true;
}

void CCommandArgDlg::OnOK() {
    for (int j = 1; j <= ArgCount(); ++j) {
        if (m_pDef->m_args[static_cast<size_t>(j)].m_bRequired && m_grid->GetTextMatrix(1, j - 1).isEmpty()) {
            MessageBeep(1);
            return;
        }
    }
    UpdateLine(true);
    CMainFrame* frame = GetMainFrame();
    frame->SetMode(frame->m_nCommandMode);
    EndDialog(IDOK);
}

// The command is sent only after OK, so nothing of the link was touched:
// the request kind and a reply waiting for its handler stay as they are.
void CCommandArgDlg::OnCancel() {
    EndDialog(IDCANCEL);
}

bool CCommandArgDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_btnCancel && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        m_bCancelClicked = true;
    return CDialog::eventFilter(watched, event);
}

void CCommandArgDlg::OnGridKey(int* pKey, Qt::KeyboardModifiers modifiers) {
    if (*pKey != Qt::Key_Tab) return;
    // From the last column Tab leaves the grid for the buttons; elsewhere it
    // moves from cell to cell.
    const bool leave = m_grid->GetCol() == m_grid->GetCols() - 1 && !(modifiers & Qt::ShiftModifier);
    m_grid->SetTabMovesCells(!leave);
    if (!leave) return;
    m_btnOK->setFocus(Qt::TabFocusReason);
    *pKey = 0;
}
