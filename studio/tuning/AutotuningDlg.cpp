/*
 * Runs the window of a fast or a fine tuning, as the main frame's m_bAutotuneFast selects.
 * OnInitDialog fills the grid and starts the main frame's read step; DownloadResults then turns
 * the register texts into gains, so those texts must be set before it is called. A fast tuning
 * ends with OK, which has the main frame write the results. A fine tuning is steered by commands
 * to the drive, and its Cancel keeps the window open while the timer queries the drive. The stop,
 * pause and cancel flags record what the user has asked for.
 */
#include "studio/tuning/AutotuningDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/dialogs/MessageBox.h"
#include "framework/grid/GridCtrl.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/catalog/DatabaseText.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/Conversions.h"
#include "studio/support/DaoReport.h"
#include "studio/support/DialogButtons.h"
#include "studio/support/DriveModes.h"
#include "studio/support/LabelCtrl.h"
#include "studio/support/PictureEx.h"
#include "studio/support/RunStops.h"
#include "studio/support/Translate.h"
#include "studio/tuning/AutotuneGains.h"
#include "studio/tuning/TuningResource.h"

namespace {

constexpr int kGainRows = 10;
constexpr int kCols = 5;
// The last of the ten rows: row 0 holds the titles and rows 1 to 8 the parameters.
constexpr int kDescriptionRow = 9;
constexpr int kDescriptionTwips = 1550;
constexpr int kColId = 0;
constexpr int kColName = 1;
constexpr int kColValue = 2;
constexpr int kColStatus = 3;
constexpr int kColDescription = 4;
// Paired by position with the registers below: row n takes entry n - 1 of both lists, so they must
// keep the same order and length.
const char* const kParameterIds[] = {"Pn1A4", "Pn1A5", "Pn1A9", "Pn1AA", "Pn1AB", "Pn1AC", "Pn1BB", "Pn1BD"};
// The results shown in the grid rows 1 to 8.
const char* const kShownRegisters[] = {"01A4", "01A5", "01A9", "01AA", "01AB", "01AC", "01BB", "01BD"};

constexpr int kLabelPoints = 10;
constexpr int kLabelBottom = 80;
constexpr uint32_t kBlack = 0x000000;
// Colours are in the order blue, green, red from the high byte down, so 0x00FFFF is yellow and
// 0x0000FF is red.
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kTuningRed = 0x0000FF;
constexpr int kColorButtonFace = 15;
constexpr int kColorInfoBack = 24;

const char* const kTuningInertiaRegister = "0103";
// Not limited to the catalog's range: a count of the drive's own.
const char* const kUnclampedRegister = "01BF";

}  // namespace

CAutotuningDlg::CAutotuningDlg(QWidget* pParentWnd)
    : CDialog(IDD_AUTOTUNING, pParentWnd),
      m_grid(new CGridCtrl(this, IDC_AUTOTUNE_GRID)),
      m_pPicture(new CPictureEx(this)),
      m_pLabel(new CLabelCtrl(this, SS_CENTER)) {
    setWindowTitle("Autotuning");
    SetDlgCtrlID(m_pPicture, IDC_AUTOTUNE_PICTURE);
    SetDlgCtrlID(m_pLabel, IDC_AUTOTUNE_LABEL);
    auto* steering = new QHBoxLayout;
    const std::pair<int, const char*> buttons[] = {{IDC_AUTOTUNE_PAUSE, "PAUSE"},
                                                   {IDC_AUTOTUNE_CONTINUE, "CONTINUE"},
                                                   {IDC_AUTOTUNE_ONE_MOVEMENT, "One Movement"},
                                                   {IDC_AUTOTUNE_STOP, "STOP"}};
    // Matched to the buttons above by index; a new button needs its handler at the same place and
    // a higher loop limit.
    void (CAutotuningDlg::*handlers[])() = {&CAutotuningDlg::OnPause, &CAutotuningDlg::OnContinue,
                                            &CAutotuningDlg::OnOneMovement, &CAutotuningDlg::StopTuning};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(buttons[i].second, this);
        SetDlgCtrlID(button, buttons[i].first);
        // Keeps the Enter key from pressing a steering button, which would send a command to the
        // drive.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, handler = handlers[i]] { (this->*handler)(); });
        steering->addWidget(button);
    }
    steering->addStretch(1);
    steering->addWidget(m_pPicture);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(steering);
    layout->addWidget(m_pLabel);
    layout->addSpacing(kLabelBottom - 30);
    layout->addLayout(MakeButtonRow(*this, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}));
    m_pLabel->setMinimumHeight(30);
    connect(m_grid, &CGridCtrl::MouseMove, this,
            [this](Qt::MouseButtons, Qt::KeyboardModifiers, int, int y) { OnGridMouseMove(y); });
    resize(620, 520);
}

CAutotuningDlg::~CAutotuningDlg() {
    // OnOK and OnCancel may already have cleared the pointer. The comparison leaves it alone when
    // it refers to another window.
    if (CMainFrame* frame = GetMainFrame(); frame && frame->m_pAutotuneDlg == this)
        frame->m_pAutotuneDlg = nullptr;
}

bool CAutotuningDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CMainFrame* frame = GetMainFrame();
    // OK stays off until there is something to accept: DownloadResults enables it in a fast
    // tuning, ShowStoppedUntilContinue in a fine one.
    EnableButton(IDOK, false);
    EnableButton(IDC_AUTOTUNE_CONTINUE, false);
    EnableButton(IDC_AUTOTUNE_ONE_MOVEMENT, false);
    if (frame->m_bAutotuneFast) {
        setWindowTitle(TranslateString("Fast-Tuning"));
        for (const int nID :
             {IDC_AUTOTUNE_PAUSE, IDC_AUTOTUNE_CONTINUE, IDC_AUTOTUNE_ONE_MOVEMENT, IDC_AUTOTUNE_STOP})
            GetDlgItem(nID)->hide();
    } else {
        setWindowTitle(TranslateString("Fine-Tuning"));
    }

    m_grid->SetRows(kGainRows);
    m_grid->SetCols(kCols);
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(0);
    m_grid->SetFontName("MS Sans Serif");
    const char* const titles[] = {"Parameter", "Name", "Value", "Status", "DescriptionField "};
    for (int col = 0; col < kCols; ++col) m_grid->SetTextMatrix(0, col, TranslateString(titles[col]));
    for (int row = 1; row <= kParameterRows; ++row)
        m_grid->SetTextMatrix(row, kColId, kParameterIds[row - 1]);
    m_grid->SetRowHeight(kDescriptionRow, kDescriptionTwips);
    m_grid->SetMergeCells(1);
    m_grid->SetMergeRow(kDescriptionRow, true);
    // The hidden column is a store: the loop below takes the names from it, and ShowDescription
    // copies its text to the bottom row.
    m_grid->SetColHidden(kColDescription, true);
    // The grid's width goes to the status column and the description row
    // shows a description in lines, however long it is.
    m_grid->SetWordWrap(true);
    m_grid->SetExtendLastCol(true);
    // Must come after the parameter IDs are in the grid, since records are matched by them, and
    // before the names are cut out of the descriptions.
    LoadDescriptions();
    for (int row = 1; row <= kParameterRows; ++row) {
        SetRowStatus(ROW_NOT_TUNED, row);
        const QString description = m_grid->GetTextMatrix(row, kColDescription);
        // The name is the text in the first pair of brackets: "Gain (Kp) of the loop" gives "Kp".
        // Without a closed pair the name cell stays empty.
        const qsizetype open = description.indexOf('(');
        const qsizetype close = open >= 0 ? description.indexOf(')', open) : -1;
        if (close > open) m_grid->SetTextMatrix(row, kColName, description.mid(open + 1, close - open - 1));
    }
    if (!frame->m_bAutotuneFast) {
        // Both rows read In Progress, but only row 6 keeps its ID highlighted, because each call
        // to SetRowStatus first clears the highlight of all parameter rows.
        SetRowStatus(ROW_IN_PROGRESS, 1);
        SetRowStatus(ROW_IN_PROGRESS, 6);
    }
    for (int row = 0; row <= kParameterRows; ++row) m_grid->AutoSizeRow(row, kColId, kColStatus);
    // Opened before the first read step; OnCancel and the fine tuning's OnOK end it again.
    frame->Request().Begin(REQ_AUTOTUNING);
    frame->AutotuneReadStep(false);
    ShowDescription(1);
    StartAnimation();
    m_pLabel->SetBackground(kBlack).SetForeground(kGreen).SetPointSize(kLabelPoints);
    SetLabel("Autotuning already in progress");
    // Drives the check of the connection and the query after a Cancel; Finish stops it.
    SetTimer(kTimer, kTimerMs);
    TranslateWindow(*this);
    return true;
}

void CAutotuningDlg::LoadDescriptions() {
    try {
        platform::database::Recordset rs = GetPVLApp()->m_pDatabase->openRecordset(
            "SELECT Parameters.ID,Parameters.AutoTuning,Parameters.Description "
            "FROM [Parameters] "
            "WHERE Parameters.AutoTuning=YES ;");
        for (; !rs.isEOF(); rs.moveNext()) {
            const QString id = VariantToText(rs.value(0));
            for (int row = 1; row <= kParameterRows; ++row)
                if (m_grid->GetTextMatrix(row, kColId).compare(id, Qt::CaseInsensitive) == 0)
                    m_grid->SetTextMatrix(row, kColDescription, VariantToText(rs.value(2)));
        }
    } catch (const platform::database::DatabaseError& e) {
        // A database error is reported and the window opens all the same, with the descriptions
        // that were not read left empty.
        ReportDaoException(e);
    }
}

void CAutotuningDlg::SetRowStatus(int nStatus, int nRow) {
    if (nRow < 1 || nRow > kParameterRows) return;
    // Clears the ID column first, so that at most one parameter, the last one set to In Progress,
    // is highlighted.
    m_grid->SetCellBackColor(1, kColId, kParameterRows, kColId, OleSysColor(kColorButtonFace));
    switch (nStatus) {
        case ROW_IN_PROGRESS:
            m_grid->SetTextMatrix(nRow, kColStatus, TranslateString("In Progress"));
            m_grid->SetCellBackColor(nRow, kColStatus, nRow, kColStatus, kYellow);
            m_grid->SetCellBackColor(nRow, kColId, nRow, kColId, OleSysColor(kColorInfoBack));
            break;
        case ROW_TUNED:
            m_grid->SetTextMatrix(nRow, kColStatus, TranslateString("Tuned"));
            m_grid->SetCellBackColor(nRow, kColStatus, nRow, kColStatus, kGreen);
            break;
        case ROW_NOT_TUNED:
            m_grid->SetTextMatrix(nRow, kColStatus, TranslateString("Not Tuned"));
            m_grid->SetCellBackColor(nRow, kColStatus, nRow, kColStatus, kTuningRed);
            break;
        default:
            return;
    }
    // Rows count from 1 and the array from 0. ShowRunStopped reads this record to find the rows
    // that were still in progress.
    m_rowStatus[static_cast<size_t>(nRow - 1)] = nStatus;
    m_grid->AutoSizeRow(nRow, kColStatus);
}

bool CAutotuningDlg::DownloadResults() {
    CMainFrame* frame = GetMainFrame();
    // The texts are read as decimal. One that is not a number becomes 0, and a 0 for F07 or F0C
    // leads ComputeGains to return no gains.
    const GainInputs in{frame->m_nInertiaRatio,
                        static_cast<uint16_t>(m_strF07.toUInt()),
                        static_cast<uint16_t>(m_strF0C.toUInt()),
                        static_cast<uint16_t>(m_strF15.toUInt()),
                        frame->m_bLinearMotor,
                        EncoderFlag(m_str0190, m_str8516)};
    auto gains = ComputeGains(in, frame->m_bAutotuneFast, frame->m_bOCA != 0);
    // Cleared before the check, so a failed calculation leaves no results of an earlier run
    // behind.
    m_results.clear();
    if (!gains) {
        AfxMessageBox(
            TranslateString("The motor values read from the drive give no gains: nothing is written."),
            MB_OK | MB_ICONERROR);
        return false;
    }
    // Added after the computed gains, so the inertia ratio is limited and stored like them, as the
    // last entry.
    gains->push_back({kTuningInertiaRegister, static_cast<uint16_t>(frame->m_nInertiaRatio)});
    for (GainResult& gain : *gains) {
        if (gain.strRegister != QLatin1String(kUnclampedRegister)) {
            short nMin = 0;
            short nMax = -1;  // 65535 as an unsigned number
            if (!frame->GetParameterLimits(static_cast<unsigned short>(HexToInt(gain.strRegister)), nMin,
                                           nMax)) {
                // Without catalog limits the range is 0 to 65535, which lets the value through
                // unchanged.
                nMin = 0;
                nMax = -1;
            }
            gain.nValue =
                ClampToLimits(gain.nValue, static_cast<uint16_t>(nMin), static_cast<uint16_t>(nMax));
        }
        // Stored as hexadecimal text, while the grid below shows the same limited value in
        // decimal.
        m_results.emplace_back(gain.strRegister, DecToHex4(QString::number(gain.nValue)));
        for (int row = 1; row <= kParameterRows; ++row)
            if (gain.strRegister == QLatin1String(kShownRegisters[row - 1]))
                m_grid->SetTextMatrix(row, kColValue, QString::number(gain.nValue));
    }
    // A fast tuning has its final values at this point. In a fine tuning they are only starting
    // gains, so the rows, the animation and OK are left as they are.
    if (frame->m_bAutotuneFast) {
        StopAnimation();
        for (int row = 1; row <= kParameterRows; ++row) SetRowStatus(ROW_TUNED, row);
        SetLabel("Autotuning process ended. Click OK to download parameters");
        EnableButton(IDOK, true);
    }
    return true;
}

// All steering goes through this one command, and the argument selects the action: 03 pause, 04
// continue, 05 stop, 06 accept, 07 one movement, 08 cancel. The service mode is set before the
// request is sent.
void CAutotuningDlg::SendTuneCommand(const char* argument) {
    CMainFrame* frame = GetMainFrame();
    frame->SetMode(MODE_SERVICE);
    frame->m_dlgTerminal.SendCodedRequest(CMD_AUTOTUNE, argument, 2, false, "00000000");
}

void CAutotuningDlg::OnPause() {
    SendTuneCommand("03");
    // A pause sets both flags and STOP only m_bStop, which tells the two apart. They record the
    // request; ShowStoppedUntilContinue clears them.
    m_bStop = true;
    m_bPause = true;
}

// The user's CONTINUE and One Movement start the drive again after a stop;
// a Cancel, or the program's close, asked meanwhile holds them.
void CAutotuningDlg::OnContinue() {
    if (!MayStart(m_bCancel)) return;
    SendTuneCommand("04");
    // Turned off once the drive is told to go on, and enabled again by ShowStoppedUntilContinue.
    // One Movement leaves both buttons as they are.
    EnableButton(IDC_AUTOTUNE_CONTINUE, false);
    EnableButton(IDC_AUTOTUNE_ONE_MOVEMENT, false);
}

void CAutotuningDlg::OnOneMovement() {
    if (!MayStart(m_bCancel)) return;
    SendTuneCommand("07");
}

void CAutotuningDlg::StopTuning() {
    SendTuneCommand("05");
    m_bStop = true;
}

void CAutotuningDlg::OnOK() {
    CMainFrame* frame = GetMainFrame();
    if (frame->m_bAutotuneFast) {
        // The main frame ends the window once every result is written.
        frame->StopMotion();
        // Called after StopMotion, so the stop is requested before the first value is written.
        // Finish is not called here, so the timer keeps running during the writing.
        frame->AutotuneWriteStep(false);
        return;
    }
    // Disabled first, so that a second click cannot send the accept command again.
    EnableButton(IDOK, false);
    SendTuneCommand("06");
    // The main frame's pointer is cleared and the request ended before Finish, so the main frame
    // no longer refers to this window when it closes.
    frame->m_pAutotuneDlg = nullptr;
    frame->Request().End();
    Finish(IDOK);
}

void CAutotuningDlg::OnCancel() {
    CMainFrame* frame = GetMainFrame();
    // A fast tuning, or a drive that is offline, has no cancel to wait for and goes straight to
    // the closing steps at the end.
    if (!frame->m_bAutotuneFast && frame->m_bOnline) {
        // The window ends once the drive reports the cancel done (OnTimer).
        // Values given up are never kept nor offered, whether the drive had
        // ended the run or not: the window says the run stopped and waits.
        // Asked again meanwhile (the program's close asks until the window
        // goes), it waits on: the drive has its cancel.
        if (m_bCancel) return;
        SendTuneCommand("08");
        // From here on OnTimer queries the drive at each tick, and MayStart is given the flag
        // before a restart.
        m_bCancel = true;
        SetLabel("Autotuning process has been stopped");
        ShowRunStopped();
        return;
    }
    frame->Request().End();
    frame->m_pAutotuneDlg = nullptr;
    Finish(IDCANCEL);
}

void CAutotuningDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimer) return CDialog::OnTimer(nIDEvent);
    CMainFrame* frame = GetMainFrame();
    // The window is not closed here. With m_bOnline false, the user's next Cancel skips the wait
    // for the drive and closes it at once.
    if (!frame->m_bOnline) {
        ShowRunStopped();
        SetLabel("Communication error");
    }
    // Asked again at every tick until the window ends, so one lost reply does not leave it waiting
    // for good.
    if (m_bCancel) {
        frame->SetMode(MODE_SERVICE);
        frame->m_dlgTerminal.SendCodedRequest(CMD_QUERY_CONFIG, "17", 2, false, "00000000");
    }
}

void CAutotuningDlg::Finish(int nResult) {
    // The timer goes first, so no further tick sends a request for a window that is ending.
    KillTimer(kTimer);
    StopAnimation();
    EndDialog(nResult);
}

// The state in which a fine tuning rests: the earlier pause or stop request is settled, and the
// user can go on, make one movement or accept the values with OK.
void CAutotuningDlg::ShowStoppedUntilContinue() {
    m_bPause = false;
    m_bStop = false;
    SetLabel("Autotuning process has been stopped");
    for (const int nID : {IDC_AUTOTUNE_CONTINUE, IDC_AUTOTUNE_ONE_MOVEMENT, IDOK}) EnableButton(nID, true);
    StopAnimation();
}

// The final state after a cancel or a lost connection: every button but Cancel is disabled. Rows
// already tuned keep their status. Repeated calls from OnTimer do no harm, as the first one leaves
// no row in progress.
void CAutotuningDlg::ShowRunStopped() {
    StopAnimation();
    for (const int nID :
         {IDOK, IDC_AUTOTUNE_PAUSE, IDC_AUTOTUNE_CONTINUE, IDC_AUTOTUNE_ONE_MOVEMENT, IDC_AUTOTUNE_STOP})
        EnableButton(nID, false);
    for (int row = 1; row <= kParameterRows; ++row)
        if (m_rowStatus[static_cast<size_t>(row - 1)] == ROW_IN_PROGRESS) SetRowStatus(ROW_NOT_TUNED, row);
}

void CAutotuningDlg::SetLabel(const QString& text) {
    m_pLabel->SetLabelText(TranslateString(text));
}

void CAutotuningDlg::EnableButton(int nID, bool bEnable) {
    if (QWidget* button = GetDlgItem(nID)) button->setEnabled(bEnable);
}

bool CAutotuningDlg::IsAnimating() const {
    return m_pPicture->IsAnimating();
}

void CAutotuningDlg::StartAnimation() {
    // A running animation is left alone rather than started over. If the picture cannot be loaded,
    // nothing is drawn and the tuning goes on without it.
    if (m_pPicture->IsAnimating()) return;
    m_pPicture->UnLoad();
    if (m_pPicture->Load(IDR_AUTOTUNE_ANIMATION, "GIF")) m_pPicture->Draw();
}

void CAutotuningDlg::StopAnimation() {
    m_pPicture->Stop();
}

void CAutotuningDlg::ShowDescription(int nRow) {
    const QString description = m_grid->GetTextMatrix(nRow, kColDescription);
    // The same text goes into each visible column because the row is set to merge, so it appears
    // as one wide cell.
    for (int col = kColId; col <= kColStatus; ++col) m_grid->SetTextMatrix(kDescriptionRow, col, description);
}

void CAutotuningDlg::OnGridMouseMove(int) {
    const int row = m_grid->GetMouseRow();
    // Leaves out the title row and the description row itself: with ten rows, only 1 to 8 pass. A
    // row below 0 is ignored too, and the last description stays.
    if (row > 0 && row < m_grid->GetRows() - 1) ShowDescription(row);
}
