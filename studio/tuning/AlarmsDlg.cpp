/*
 * Shows the drive's alarms and runs its reset and clear functions. ReadAlarms only queues register
 * reads under REQ_ALARMS; the values come back later through ShowAlarms, which fills the grid,
 * keeps the current alarm's code and decides whether Reset is enabled. OnReset picks its register
 * writes by that code, and both it and OnClear go through RunFunction, which queues a fresh read
 * after the writes so that the window follows. Closing ends in PostNcDestroy, where the object
 * unhooks itself from the main frame and is deleted.
 */
#include "studio/tuning/AlarmsDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/dialogs/EditFit.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/grid/GridCtrl.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/catalog/ErrorTextEntry.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/Conversions.h"
#include "studio/support/DialogButtons.h"
#include "studio/support/Translate.h"
#include "studio/tuning/TuningResource.h"

namespace {

// Register of traceback row 1. The eleven run from 0x8500 to 0x850A: ten traceback entries, then
// the current alarm.
constexpr int kFirstAlarmRegister = 0x8500;
constexpr int kAlarmRegisters = 11;
constexpr int kTracebackRows = 10;
constexpr float kGridPoints = 8;

// Not translated: the drive's own warning, word for word.
const char* const kMultiTurnWarning =
    "\nReset this alarm will set the Multiple-Trun limit(Pn205).It is recommended to verify the "
    "Multiple-Trun "
    "limit value befor executing this process.\n\nIf this process is executed,the multiple rotation of the "
    "connected absolute encoder\nwill be cleared to '0',and the machine system will be changed to a new "
    "position data \nsystem differing from that used until now.\n\nOperating the machine in this state is "
    "extremely dangerous(In the\nworst case,my lead to injury to person or damage to machine).\n\nBe sure to "
    "reset the zero point of the machine after completing\nthis process.\n\nContinue the Multiple-Trun limit "
    "setting processing?\n\n";

}  // namespace

CAlarmsDlg::CAlarmsDlg(QWidget* pParentWnd)
    : CDialog(IDD_ALARMS, pParentWnd),
      m_grid(new CGridCtrl(this, IDC_ALARM_GRID)),
      m_edAlarmText(new QLineEdit(this)),
      m_btnReset(new QPushButton("Reset", this)) {
    setWindowTitle("Alarms");
    SetDlgCtrlID(m_edAlarmText, IDC_ALARM_TEXT);
    SetDlgCtrlID(m_btnReset, IDC_ALARM_RESET);
    m_edAlarmText->setReadOnly(true);

    auto* current = new QGroupBox("Current Alarm", this);
    auto* currentRow = new QHBoxLayout(current);
    currentRow->addWidget(m_edAlarmText, 1);
    currentRow->addWidget(m_btnReset);
    auto* traceback = new QGroupBox("Alarms Traceback", this);
    auto* tracebackLayout = new QVBoxLayout(traceback);
    tracebackLayout->addWidget(m_grid, 1);
    auto* tracebackButtons = new QHBoxLayout;
    for (const auto& [nID, text] : {std::pair{IDC_ALARM_CLEAR, "Clear"}, {IDC_ALARM_REFRESH, "Refresh"}}) {
        auto* button = new QPushButton(text, traceback);
        SetDlgCtrlID(button, nID);
        button->setAutoDefault(false);
        tracebackButtons->addWidget(button);
        // nID is copied into the lambda, as the loop's binding is gone by the time the button is
        // clicked.
        connect(button, &QPushButton::clicked, this,
                [this, nID = nID] { nID == IDC_ALARM_CLEAR ? OnClear() : ReadAlarms(); });
    }
    tracebackLayout->addLayout(tracebackButtons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(current);
    layout->addWidget(traceback, 1);
    layout->addLayout(MakeButtonRow(*this, {{IDOK, "Close"}}));
    m_btnReset->setAutoDefault(false);
    connect(m_btnReset, &QPushButton::clicked, this, [this] { OnReset(); });
    resize(420, 360);
}

bool CAlarmsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (const QWidget* owner = parentWidget()) move(owner->window()->geometry().center() - rect().center());
    m_grid->SetCols(2);
    m_grid->SetRows(kTracebackRows + 1);
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(0);
    m_grid->SetFontName("Arial");
    m_grid->SetFontSize(kGridPoints);
    // The window widens to the longest alarm text shown.
    m_grid->SetSizeToContents(Qt::Horizontal);
    m_grid->SetTextMatrix(0, 0, TranslateString("No."));
    m_grid->SetTextMatrix(0, 1, TranslateString("Description"));
    for (int row = 1; row <= kTracebackRows; ++row) {
        m_grid->SetTextMatrix(row, 0, QString::number(row));
        // Stands until the first reply arrives, as ReadAlarms below only queues the reads.
        m_grid->SetTextMatrix(row, 1, TranslateString("Normal"));
    }
    m_grid->AutoSize(0, 1);
    // Stays off until ShowAlarms has seen a code that OnReset can handle.
    m_btnReset->setEnabled(false);
    ReadAlarms();
    TranslateWindow(*this);
    return true;
}

QString CAlarmsDlg::AlarmText(int code) {
    const QString* text = FindErrorText(GetPVLApp()->m_alarmMessages, code);
    return text ? *text : QString();
}

void CAlarmsDlg::ReadAlarms() {
    CMainFrame* frame = GetMainFrame();
    for (int i = 0; i < kAlarmRegisters; ++i) {
        // Each register gets a request of its own; a single End closes the run after the last one.
        frame->Request().Begin(REQ_ALARMS);
        // The address goes out as hexadecimal text: i = 10 gives 0x850A, the current alarm.
        frame->m_dlgTerminal.SendWriteFrame(LongToHex(kFirstAlarmRegister + i), QString(), REG_READ);
    }
    frame->Request().End();
}

void CAlarmsDlg::ShowAlarms(const QString (&values)[11]) {
    for (int row = 1; row <= kTracebackRows; ++row)
        m_grid->SetTextMatrix(row, 1, AlarmText(HexToInt(values[row - 1])));
    // The last of the eleven, values[10], is the current alarm; values[0] to values[9] went to
    // rows 1 to 10.
    m_nCurrentAlarm = HexToInt(values[kTracebackRows]);
    m_strAlarmText = AlarmText(m_nCurrentAlarm);
    m_edAlarmText->setText(m_strAlarmText);
    // The window widens to show the current alarm's text whole too.
    FitEditToTexts(m_edAlarmText, {m_strAlarmText});
    // The same two codes that OnReset has writes for; with any other it would return without
    // sending anything.
    m_btnReset->setEnabled(m_nCurrentAlarm == kMultiTurnAlarm || m_nCurrentAlarm == kOptionBoardAlarm);
    m_grid->AutoSize(0, 1);
}

// --- Reset and Clear -------------------------------------------------------------------------

void CAlarmsDlg::RunFunction(std::initializer_list<std::pair<const char*, const char*>> writes) {
    CMainFrame* frame = GetMainFrame();
    // The writes share one request. There is no End here, because ReadAlarms begins its own
    // requests and then ends the run. Its reads are queued behind the writes, so they ask for the
    // alarms after the function was started.
    frame->Request().Begin(REQ_ALARMS);
    for (const auto& [address, data] : writes) frame->m_dlgTerminal.SendWriteFrame(address, data, REG_WRITE);
    ReadAlarms();
}

void CAlarmsDlg::OnReset() {
    // This is the code last shown, or -1 before the first reply, so nothing is sent until an alarm
    // has been read.
    if (m_nCurrentAlarm == kMultiTurnAlarm) {
        // Any answer but Yes leaves before a register is written.
        if (MessageBox(TranslateString(kMultiTurnWarning), TranslateString("WARNING !!!"),
                       MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
        // The order matters: 2000 selects the function before 2001 executes it, and this function
        // takes two writes to 2001, first 0002 and then 0001.
        RunFunction({{"2000", "1013"}, {"2001", "0002"}, {"2001", "0001"}});
    } else if (m_nCurrentAlarm == kOptionBoardAlarm) {
        RunFunction({{"2000", "1014"}, {"2001", "0001"}});
    } else {
        return;
    }
    // Reached once the writes are queued; it does not tell that the drive has answered them.
    AfxMessageBox(
        TranslateString("The alarm reset becomes active only after drive has been turned OFF and then ON."),
        MB_OK | MB_ICONINFORMATION);
}

void CAlarmsDlg::OnClear() {
    RunFunction({{"2000", "1006"}, {"2001", "0001"}});
}

// --- Closing -----------------------------------------------------------------------------------

void CAlarmsDlg::OnOK() {
    CloseWindow();
}

void CAlarmsDlg::OnCancel() {
    CloseWindow();
}

void CAlarmsDlg::CloseWindow() {
    DestroyWindow();
}

void CAlarmsDlg::PostNcDestroy() {
    CMainFrame* frame = GetMainFrame();
    // Cleared only if it still points to this window, so that a pointer to another one stays.
    if (frame && frame->m_pAlarmsDlg == this) frame->m_pAlarmsDlg = nullptr;
    // Deferred, because the close that led here may still be running in this object's methods.
    deleteLater();
}
