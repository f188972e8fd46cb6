/*
 * Shows the value read for the parameter grid's current row in five cells and lets arrows or keys
 * step one digit. ShowReadValue comes first: it takes the address and format from the terminal's
 * reply and starts the timer. A step is computed from the digits shown, checked by AcceptStep
 * against the row's limits and left pending; the next tick sends it through WriteValue. The step
 * itself does not redraw the digits: UpdateFromReply does, from an address and its data.
 */
#include "studio/documents/ParamDigitDlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "framework/grid/GridCtrl.h"
#include "framework/grid/Twips.h"
#include "studio/app/MainFrame.h"
#include "studio/documents/DocumentResource.h"
#include "studio/documents/ParameterValue.h"
#include "studio/documents/ParametersView.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/Conversions.h"
#include "studio/support/MessageBeep.h"
#include "studio/support/Translate.h"

namespace {

constexpr int kDigits = 5;
// A digit's column, and the width of its arrows below it.
constexpr int kDigitTwips = 420;
constexpr UINT_PTR IDT_DIGIT_WRITE = 20;
constexpr UINT kWriteTickMs = 100;
constexpr OLE_COLOR kDigitColour = 0x0000FF00;     // pure green
constexpr OLE_COLOR kSelectedColour = 0x000000FF;  // pure red
// A signed value keeps its sign in the first cell and four digits.
constexpr long long kLargestSignedShown = 9999;

long long Power(int base, int exponent) {
    long long result = 1;
    for (int i = 0; i < exponent; ++i) result *= base;
    return result;
}

}  // namespace

CParamDigitDlg::CParamDigitDlg(QWidget* pParentWnd)
    : CDialog(IDD_PARAM_DIGIT, pParentWnd), m_pDigits(new CGridCtrl(this, IDC_DIGIT_GRID)) {
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* spins = new QHBoxLayout;
    spins->setSpacing(0);
    // Each digit's arrows stand under its column.
    const int frame = m_pDigits->frameWidth();
    spins->setContentsMargins(frame, 0, frame, 0);
    for (int col = 0; col < kDigits; ++col) {
        m_pSpins[col] = new QScrollBar(Qt::Vertical, this);
        SetDlgCtrlID(m_pSpins[col], IDC_DIGIT_SPIN_0 - col);
        m_pSpins[col]->setFixedSize(TwipsToPixelsX(kDigitTwips), 32);
        // The sign or "H" column has no arrows, and the others stay under
        // their own digits.
        QSizePolicy policy = m_pSpins[col]->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        m_pSpins[col]->setSizePolicy(policy);
        spins->addWidget(m_pSpins[col]);
        // The up arrow steps up; the bar itself never moves: its position
        // only shows the digit.
        connect(m_pSpins[col], &QAbstractSlider::actionTriggered, this, [this, col](int action) {
            QScrollBar* spin = m_pSpins[col];
            // Qt emits actionTriggered when the slider position has moved but the value has not,
            // so putting the position back cancels the move.
            spin->setSliderPosition(spin->value());
            if (action == QAbstractSlider::SliderSingleStepSub) OnSpin(col, +1);
            if (action == QAbstractSlider::SliderSingleStepAdd) OnSpin(col, -1);
        });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pDigits);
    layout->addLayout(spins);
    // The window is as large as its five digits, every one of them shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The arrow keys step and move the digits wherever the dialog has the focus.
    m_pDigits->installEventFilter(this);
    installEventFilter(this);
}

bool CParamDigitDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pDigits->SetCols(kDigits);
    m_pDigits->SetRows(2);
    m_pDigits->SetFixedRows(1);
    m_pDigits->SetFixedCols(0);
    m_pDigits->SetRowHidden(1, true);
    m_pDigits->SetFontName("MS Sans Serif");
    for (int col = 0; col < kDigits; ++col) {
        m_pDigits->SetColAlignment(col, GRID_ALIGN_CENTERCENTER);
        m_pDigits->SetColWidth(col, kDigitTwips);
    }
    const int frame = m_pDigits->frameWidth();
    m_pDigits->setFixedSize(kDigits * TwipsToPixelsX(kDigitTwips) + 2 * frame,
                            TwipsToPixelsY(m_pDigits->GetRowHeight(0)) + 2 * frame);
    m_pDigits->SetCol(kDigits - 1);
    SelectDigit(kDigits - 1);
    TranslateWindow(*this);
    return true;
}

QString CParamDigitDlg::GetDigits() const {
    QString digits;
    for (int col = 0; col < kDigits; ++col) digits += m_pDigits->GetTextMatrix(0, col);
    return digits;
}

int CParamDigitDlg::GetCurrentDigit() const {
    return m_pDigits->GetCol();
}

bool CParamDigitDlg::IsSignedRow() const {
    // A row counts as signed when its minimum is below zero; a hex row never does, whatever its
    // limits.
    return m_pParamGrid && !m_bHex &&
           CellNumber(m_pParamGrid->GetTextMatrix(m_pParamGrid->GetRow(), PARAM_COL_MIN), false) < 0;
}

long long CParamDigitDlg::RowNumber(int nCol) const {
    const QString cell = m_pParamGrid ? m_pParamGrid->GetTextMatrix(m_pParamGrid->GetRow(), nCol) : QString();
    // Padding in front before cutting to four makes a short hex cell whole: "1F" becomes "001F",
    // which is 31.
    return m_bHex ? HexToInt(("00000" + cell).right(4)) : LeadingInteger(cell);
}

// --- Showing values --------------------------------------------------------------------------

void CParamDigitDlg::ShowReadValue() {
    // Characters 3 to 6 of the reply, counted from 0, are the address and 7 to 10 the value in
    // hex; the parameter number is the address without its first character. "0123" followed by
    // "00FA" gives Pn123, showing 00250 in an unsigned decimal row.
    const QString reply = GetMainFrame()->m_dlgTerminal.m_strReply;
    SetTimer(IDT_DIGIT_WRITE, kWriteTickMs);
    m_strNumber = reply.mid(4, 3);
    setWindowTitle("Pn" + m_strNumber);
    m_strAddress = reply.mid(3, 4);
    m_bHex = m_pParamGrid && m_pParamGrid->GetTextMatrix(m_pParamGrid->GetRow(), PARAM_COL_HEX) == kTrueText;
    // The address and m_bHex must be set by now: UpdateFromReply drops text for another address
    // and picks the format by m_bHex.
    UpdateFromReply(m_strAddress + reply.mid(7, 4));
    m_strValue = GetDigits();
    SetUpSpins();
    if (GetCurrentDigit() < FirstDigitColumn()) SelectDigit(kDigits - 1);
}

void CParamDigitDlg::UpdateFromReply(const QString& text) {
    if (text.left(4) != m_strAddress) return;
    const QString data = text.right(4);
    if (m_bHex) {
        ShowDigits("H" + data);
    } else if (IsSignedRow()) {
        // Cell 0 takes the sign and four digits follow: 250 shows as "+0250", -10 as "-0010".
        const int value = HexToSignedInt(data);
        ShowDigits((value < 0 ? "-" : "+") + ("0000" + QString::number(std::abs(value))).right(4));
    } else {
        ShowDigits(("00000" + QString::number(HexToInt(data))).right(kDigits));
    }
}

void CParamDigitDlg::ShowDigits(const QString& digits) {
    for (int col = 0; col < kDigits; ++col) m_pDigits->SetTextMatrix(0, col, digits.mid(col, 1));
    SetUpSpins();
}

void CParamDigitDlg::SetUpSpins() {
    const int base = m_bHex ? 16 : 10;
    const QString digits = GetDigits();
    for (int col = 0; col < kDigits; ++col) {
        QScrollBar* spin = m_pSpins[col];
        spin->setVisible(col >= FirstDigitColumn());
        // The range comes first because setValue clamps to it: a hex F would stop at 9 under the
        // decimal range.
        spin->setRange(0, base - 1);
        spin->setValue(HexDigitValue(digits.mid(col, 1).isEmpty() ? QChar() : digits[col]));
    }
}

void CParamDigitDlg::SelectDigit(int nCol) {
    m_pDigits->SetCellForeColor(0, 0, 0, kDigits - 1, kDigitColour);
    m_pDigits->SetCellForeColor(0, nCol, 0, nCol, kSelectedColour);
    m_pDigits->SetCol(nCol);
}

// --- Steps ---------------------------------------------------------------------------------

bool CParamDigitDlg::AcceptStep(long long value) {
    const bool outside = value < RowNumber(PARAM_COL_MIN) || value > RowNumber(PARAM_COL_MAX) ||
                         (IsSignedRow() && std::llabs(value) > kLargestSignedShown);
    if (outside) {
        MessageBeep(0xFFFFFFFF);
        return false;
    }
    // m_strValue is decimal even for a hex row, which is how WriteValue reads it. Nothing is sent
    // here: the flag leaves that to the next tick.
    m_strValue = QString::number(value);
    m_bWritePending = true;
    return true;
}

bool CParamDigitDlg::StepDecimal(int nCol, int nStep) {
    const QString digits = GetDigits();
    // Steps work on the whole number, so they carry: "00190" stepped up in column 3 gives 200. In
    // a signed row "-0250" is read as -250, and up in column 2 adds 100, giving -150.
    const long long shown = IsSignedRow() ? (digits.startsWith('-') ? -1 : 1) * LeadingInteger(digits.mid(1))
                                          : LeadingInteger(digits);
    return AcceptStep(shown + nStep * Power(10, kDigits - 1 - nCol));
}

bool CParamDigitDlg::StepHex(int nCol, int nStep) {
    const QString digits = GetDigits();
    const int digit = HexDigitValue(digits.mid(nCol, 1).isEmpty() ? QChar() : digits[nCol]) + nStep;
    // No carry from one digit into the next.
    if (digit < 0 || digit > 15) {
        MessageBeep(0xFFFFFFFF);
        return false;
    }
    // Taking the last four characters drops the "H". In "H00F0" up in column 4 gives 00F1; up in
    // column 3 was refused above, as F has no next digit.
    return AcceptStep(HexToInt(digits.right(4)) + nStep * Power(16, kDigits - 1 - nCol));
}

void CParamDigitDlg::OnSpin(int nCol, int nStep) {
    SelectDigit(nCol);
    if (nCol == 0 || !m_bHex)
        StepDecimal(nCol, nStep);
    else
        StepHex(nCol, nStep);
}

bool CParamDigitDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return CDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const int col = GetCurrentDigit();
    const int first = FirstDigitColumn();
    // Up and Down step on release; their press is swallowed at the end of the method.
    if (event->type() == QEvent::KeyRelease && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        const int step = key == Qt::Key_Up ? +1 : -1;
        if (m_bHex)
            StepHex(col, step);
        else
            StepDecimal(col, step);
        return true;
    }
    if (event->type() == QEvent::KeyPress && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        // The cursor wraps among the digits: with a sign or "H" in column 0, Left from column 1
        // goes to 4 and Right from 4 to 1.
        if (key == Qt::Key_Left)
            SelectDigit(col <= first ? kDigits - 1 : col - 1);
        else
            SelectDigit(col >= kDigits - 1 ? first : col + 1);
        return true;
    }
    // The grid does not move its cursor with the arrows: the keys above do.
    return key == Qt::Key_Up || key == Qt::Key_Down;
}

// --- Writing -------------------------------------------------------------------------------

void CParamDigitDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != IDT_DIGIT_WRITE) return CDialog::OnTimer(nIDEvent);
    if (!m_bWritePending) return;
    // Cleared before the write, so a step accepted meanwhile raises it again. Several steps within
    // one tick leave only the last value to send.
    m_bWritePending = false;
    WriteValue();
}

void CParamDigitDlg::WriteValue() {
    CMainFrame* frame = GetMainFrame();
    if (!frame || !m_pParamGrid) return;
    CGridCtrl& grid = *m_pParamGrid;
    // The row marked is the grid's current one, but the frame goes to the address ShowReadValue
    // stored, so both must belong to the same parameter.
    const int row = grid.GetRow();
    const long long value = LeadingInteger(m_strValue);
    const long long fallback = CellNumber(grid.GetTextMatrix(row, PARAM_COL_DEFAULT), m_bHex);
    const long long current = CellNumber(grid.GetTextMatrix(row, PARAM_COL_VALUE), m_bHex);
    grid.SetTextMatrix(row, PARAM_COL_MARKER, "*");
    CParametersView::ColourEditedRow(grid, row, value == fallback);
    // This leaves the project unmarked only when the value equals both the default and the cell's
    // current number.
    if (value != fallback || value != current) frame->SetProjectModified(true);
    if (grid.GetTextMatrix(row, PARAM_COL_NEED_RESTART) == kTrueText) {
        setWindowTitle(grid.GetTextMatrix(row, PARAM_COL_ID));
        frame->SendCommand86();
    }
    frame->Request().Begin(REQ_SINGLE_PARAM);
    // The mask turns a negative number into 16-bit two's complement: -10 goes out as FFF6, 250 as
    // 00FA.
    frame->m_dlgTerminal.SendWriteFrame(m_strAddress, QString::asprintf("%04llX", value & 0xFFFF), REG_WRITE);
}

void CParamDigitDlg::OnCancel() {
    // The dialog is only hidden, so the timer has to be stopped here; ShowReadValue starts it
    // again.
    KillTimer(IDT_DIGIT_WRITE);
    hide();
}
