/*
 * Turns button presses, the speed edit and a timer into register frames for the drive's jog
 * function. Opening the window selects the function and asks for the speed; until that reply
 * arrives, edits of the speed are not sent. A press writes a direction and marks the button as
 * held, the timer repeats the direction while the mark stands, and a release clears the marks and
 * writes the stop. Each way of ending shown here deselects the function before the dialog closes.
 */
#include "studio/app/JogDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/ProgramImages.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/Conversions.h"
#include "studio/support/DialogButtons.h"
#include "studio/support/RunStops.h"
#include "studio/support/Translate.h"

namespace {

constexpr int kMaxSpeed = 32767;
const char* const kRotarySpeed = "0304";
const char* const kLinearSpeed = "0383";

// The last speed the user typed that was a number, for every jog window.
QString& LastValidSpeed() {
    static QString text;
    return text;
}

}  // namespace

CJogDlg::CJogDlg(QWidget* pParentWnd)
    : CDialog(IDD_JOG, pParentWnd),
      m_btnReverse(new QPushButton(this)),
      m_btnForward(new QPushButton(this)),
      m_spinSpeed(new QSpinBox(this)),
      m_edSpeed(new QLineEdit(this)),
      m_chkServoOn(new QCheckBox("Servo ON", this)),
      m_stParameter(new QLabel("Pn304 : Jog Speed", this)),
      m_stUnit(new QLabel("[ RPM ]", this)) {
    setWindowTitle("JOG");
    SetDlgCtrlID(m_btnReverse, IDC_JOG_REVERSE);
    SetDlgCtrlID(m_btnForward, IDC_JOG_FORWARD);
    SetDlgCtrlID(m_spinSpeed, IDC_JOG_SPIN);
    SetDlgCtrlID(m_edSpeed, IDC_JOG_SPEED);
    SetDlgCtrlID(m_chkServoOn, IDC_JOG_SERVO_ON);
    SetDlgCtrlID(m_stParameter, IDC_JOG_PARAMETER);
    SetDlgCtrlID(m_stUnit, IDC_JOG_UNIT);
    m_btnForward->setText("Forward");
    m_btnReverse->setText("Reverse");
    // The up-down control: its arrows only, the edit beside it shows the value.
    m_spinSpeed->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    m_spinSpeed->setFixedWidth(m_spinSpeed->sizeHint().height());
    for (QPushButton* button : {m_btnReverse, m_btnForward}) {
        button->setAutoDefault(false);
        // The filter sees both press and release, which a clicked signal, raised only on release,
        // could not give.
        button->installEventFilter(this);
    }

    auto* speed = new QGroupBox("Jog Speed Setting", this);
    auto* speedRow = new QHBoxLayout(speed);
    speedRow->addWidget(m_stParameter);
    speedRow->addWidget(m_edSpeed);
    speedRow->addWidget(m_spinSpeed);
    speedRow->addWidget(m_stUnit);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnReverse);
    buttons->addWidget(m_btnForward);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(speed);
    layout->addWidget(m_chkServoOn);
    layout->addLayout(buttons);
    layout->addLayout(MakeButtonRow(*this, {{IDCANCEL, "Cancel"}}));

    // An arrow click reaches the drive through the edit: the new text raises textChanged, and
    // OnSpeedChange does the writing.
    connect(m_spinSpeed, &QSpinBox::valueChanged, this,
            [this](int value) { m_edSpeed->setText(QString::number(value)); });
    connect(m_edSpeed, &QLineEdit::textChanged, this, [this] { OnSpeedChange(); });
    // The clicked signal comes from the user's action only, so a setChecked in code would send
    // nothing.
    connect(m_chkServoOn, &QCheckBox::clicked, this, [this] { OnServoOn(); });
}

bool CJogDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_btnReverse->setIcon(ProgramBitmap(IDB_JOG_REVERSE));
    m_btnForward->setIcon(ProgramBitmap(IDB_JOG_FORWARD));
    CMainFrame* frame = GetMainFrame();
    if (frame->m_bLinearMotor) {
        m_stParameter->setText(TranslateString("Pn383 : Jog Speed"));
        m_stUnit->setText(TranslateString("[mm/sec]"));
    }
    m_spinSpeed->setRange(0, kMaxSpeed);
    // Cleared before the read is asked for, so that OnSpeedChange ignores the edit until
    // OnSpeedReply has filled it.
    m_bSpeedKnown = false;
    m_bForwardHeld = m_bReverseHeld = m_bEndedByAlarm = false;
    // The servo command goes out first, then the jog function is selected, and last the speed is
    // read.
    if (!frame->m_bNoMotionCommands) frame->ServoOff();
    Write("2000", "1002");
    Write(SpeedRegister(), QString(), REG_READ);
    SetTimer(kRepeatTimer, kRepeatMs);
    TranslateWindow(*this);
    return true;
}

QString CJogDlg::SpeedRegister() const {
    return GetMainFrame()->m_bLinearMotor ? kLinearSpeed : kRotarySpeed;
}

void CJogDlg::Write(const QString& address, const QString& data, int op) {
    CMainFrame* frame = GetMainFrame();
    frame->Request().Begin(REQ_JOG);
    frame->m_dlgTerminal.SendWriteFrame(address, data, op);
}

// --- The speed -----------------------------------------------------------------------------

void CJogDlg::OnSpeedReply(QString data) {
    const int value = HexToInt(data);
    {
        // The drive's value is shown, not written back.
        const QSignalBlocker quiet(m_spinSpeed);
        m_spinSpeed->setValue(value);
    }
    // With m_bSpeedKnown still false, the textChanged raised here ends early in OnSpeedChange.
    // Setting the flag first would write the drive's own value back to it.
    m_edSpeed->setText(QString::number(value));
    m_bSpeedKnown = true;
}

void CJogDlg::OnSpeedChange() {
    if (!m_bSpeedKnown) return;
    const QString text = m_edSpeed->text();
    if (!IsValidInteger(text)) {
        // Only what the user typed goes to the drive.
        const QSignalBlocker quiet(m_edSpeed);
        m_edSpeed->setText(LastValidSpeed());
        return;
    }
    LastValidSpeed() = text;
    {
        const QSignalBlocker quiet(m_spinSpeed);
        // The blocked signal keeps the spin box from setting the edit's text again while the user
        // is typing in it.
        m_spinSpeed->setValue(ValidIntegerValue(text));
    }
    Write(SpeedRegister(), DecToHex4(text));
}

// --- Jogging -------------------------------------------------------------------------------

bool CJogDlg::eventFilter(QObject* watched, QEvent* event) {
    const bool forward = watched == m_btnForward;
    if (!forward && watched != m_btnReverse) return CDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Press(forward);
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Auto-repeated presses are skipped, since the timer already repeats the direction.
            if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) Press(forward);
            break;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Release();
            break;
        case QEvent::KeyRelease:
            // A key held down repeats as releases and presses: only its last release counts.
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) Release();
            break;
        default:
            break;
    }
    // The event goes on to the button, which still draws itself pressed and released.
    return false;
}

void CJogDlg::Press(bool bForward) {
    // A refused press sets no held flag, so the timer has nothing to repeat either.
    if (!MayStart()) return;
    Write("2001", bForward ? "0002" : "0003");
    (bForward ? m_bForwardHeld : m_bReverseHeld) = true;
}

void CJogDlg::Release() {
    // Either release clears both flags, even if the mouse holds one button and the space bar the
    // other. A flag left set would make the next timer tick start the motor again after the stop.
    // MayStart is not asked here, so a stop still goes out while the program is closing.
    m_bForwardHeld = m_bReverseHeld = false;
    Write("2001", "0000");
}

void CJogDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kRepeatTimer) return CDialog::OnTimer(nIDEvent);
    // F9 let go of the buttons. Once the program's close is asked no
    // movement is sent again; the close's Cancel of this window stops the
    // held one.
    if (!MayStart()) return;
    // Forward wins if both flags are set.
    if (m_bForwardHeld)
        Write("2001", "0002");
    else if (m_bReverseHeld)
        Write("2001", "0003");
}

void CJogDlg::StopJog() {
    Release();
}

void CJogDlg::OnServoOn() {
    if (!MayStart()) return;
    // The same word is written whether the box was ticked or cleared.
    Write("2001", "0004");
}

// --- Ending --------------------------------------------------------------------------------

void CJogDlg::DeselectJog() {
    // The timer goes first, so no direction is repeated once the function is deselected.
    KillTimer(kRepeatTimer);
    m_bForwardHeld = m_bReverseHeld = false;
    Write("2000", "0000");
}

void CJogDlg::OnCancel() {
    DeselectJog();
    CDialog::OnCancel();
}

void CJogDlg::EndForAlarm() {
    // Set before the dialog ends, so whoever opened it can tell an alarm from a Cancel.
    m_bEndedByAlarm = true;
    DeselectJog();
    EndDialog(0);
}
