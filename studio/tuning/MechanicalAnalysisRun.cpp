// The mechanical analysis's measurement: claim the drive, upload the
// excitation, excite both directions once per execution and read each
// response back, then load the result and release the drive. Every wait
// is a poll of the library on the framework's clock (kPollMs), so the
// progress window and F9 stay live.
//
// A stop (Stop, Escape or the close box of the progress window, F9, or the
// program's close) is looked at in one place: where each step begins, back
// from the event loop. Switching the servo on keeps the library (and the
// thread) 100 ms, and the loop may hand on the clicks and keys that came
// meanwhile only after the next tick of the run's timer: the vibration
// therefore starts two steps after the servo came on, so that whatever was
// asked meanwhile (Stop, F9, the program's close) is seen first. Once a stop
// is seen the run switches the servo off if it had switched it on (the
// library ends the vibration before it tells the drive to stop, so the stop
// is the drive's last command) and ends.

#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>

#include "framework/dialogs/MessageBox.h"
#include "studio/support/RunStops.h"
#include "studio/support/Translate.h"
#include "studio/tuning/MechanicalAnalysisDlg.h"
#include "studio/tuning/TvZeltaLibrary.h"

namespace {

constexpr int kFirstDirection = 1;
constexpr int kSecondDirection = 2;

}  // namespace

void CMechanicalAnalysisDlg::RunMeasurement() {
    const int executions = m_condition.executions;
    m_progress.m_executionsBar->setRange(0, 2 * executions);
    m_progress.SetupExecutions(2 * executions);
    m_progress.m_executionsBar->setValue(0);
    SetStatusText(QStringLiteral("0"), executions);
    m_nExecution = 1;
    m_nDirection = kFirstDirection;
    m_nStarted = 0;
    m_runPhase = RunPhase::Begin;
    SetTimer(kRunTimer, kPollMs);
}

void CMechanicalAnalysisDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kRunTimer) return CDialog::OnTimer(nIDEvent);
    RunStep();
}

void CMechanicalAnalysisDlg::RunStep() {
    // The program's close stops the run as Stop does, also before it has
    // reached the progress window.
    m_bAbort = !MayStart(m_bAbort);
    if (m_bAbort && m_runPhase != RunPhase::Idle) return StopMeasurement();
    switch (m_runPhase) {
        case RunPhase::Idle:
            StopRun();
            return;
        case RunPhase::Begin:
            if (m_lib->TvFFTBegin(m_nAxis) != 1 || !TransferReference()) return FailMeasurement();
            m_runPhase = RunPhase::ReferencePoll;
            return;
        case RunPhase::ReferencePoll:
            switch (PollTransfer(m_lib->TvFFTTransferRefDataMonitor)) {
                case Poll::Polling:
                    return;
                case Poll::Failed:
                    return FailMeasurement();
                case Poll::Done:
                    return StartDirection();
            }
            return;
        case RunPhase::ServoOn:
            // A turn of the loop for what was asked while the servo came on.
            m_runPhase = RunPhase::Vibrate;
            return;
        case RunPhase::Vibrate:
            return StartVibration();
        case RunPhase::VibrationPoll:
            if (m_nVibration < TV_STATE_DONE) {
                if (m_lib->TvFFTStartVibrationComplete(m_nAxis, &m_nVibration) != 1) FailMeasurement();
                return;
            }
            return EndVibration();
        case RunPhase::TracePoll:
            switch (PollTransfer(m_lib->TvFFTTransferTraceDataMonitor)) {
                case Poll::Polling:
                    return;
                case Poll::Failed:
                    return FailMeasurement();
                case Poll::Done:
                    return NextDirection();
            }
            return;
    }
}

bool CMechanicalAnalysisDlg::TransferReference() {
    if (m_lib->TvFFTSetCondition(m_nAxis, &m_condition) != 1) return false;
    m_reference.kind = 1;
    m_reference.waveform = 1;
    m_reference.offset = 0;
    m_reference.start_frequency = 1.0f;
    m_reference.end_frequency = static_cast<float>(EndFrequency());
    if (m_bAbort) return false;
    if (m_lib->TvFFTMakeRefData(m_nAxis, &m_reference) != 1) return false;
    SetStepText("Transferring Reference Conditions");
    if (m_bAbort) return false;
    if (m_lib->TvFFTTransferRefData(m_nAxis) != 1) return false;
    m_transfer = {};
    m_nHighest = 0;
    return true;
}

CMechanicalAnalysisDlg::Poll CMechanicalAnalysisDlg::PollTransfer(
    decltype(&::TvFFTTransferRefDataMonitor) monitor) {
    // A refused or broken transfer shows up as the refusal of the next step.
    if (m_transfer.state >= TV_STATE_DONE) return Poll::Done;
    if (monitor(m_nAxis, &m_transfer) != 1) return Poll::Failed;
    if (m_transfer.value > m_nHighest) {
        m_nHighest = m_transfer.value;
        if (m_progress.IsShown()) m_progress.m_transferBar->setValue(m_nHighest);
    }
    return Poll::Polling;
}

void CMechanicalAnalysisDlg::StartDirection() {
    const int executions = m_condition.executions;
    if (m_nDirection == kFirstDirection && m_nExecution > executions) return FinishMeasurement();
    QProgressBar* bar = m_progress.m_executionsBar;
    bar->setValue(bar->value() + 1);
    SetStatusText(QString::asprintf("%0.1f", bar->value() / 2.0), executions);
    m_progress.ShowExecutions(++m_nStarted);
    SetStepText("Servo ON");
    int32_t on = 0;
    if (m_lib->TvFFTServoOn(m_nAxis, &on) != 1) return FailMeasurement();
    m_runPhase = RunPhase::ServoOn;
}

void CMechanicalAnalysisDlg::StartVibration() {
    if (m_lib->TvFFTStartVibration(m_nAxis, static_cast<int16_t>(m_nDirection)) != 1)
        return FailMeasurement();
    SetStepText(m_nDirection == kFirstDirection ? "Start vibration in one direction"
                                                : "Start vibration in second direction");
    m_nVibration = 0;
    m_runPhase = RunPhase::VibrationPoll;
}

void CMechanicalAnalysisDlg::EndVibration() {
    SetStepText("Servo OFF");
    int32_t on = 0;
    if (m_lib->TvFFTServoOff(m_nAxis, &on) != 1) return FailMeasurement();
    SetStepText("Loading result data");
    if (m_lib->TvFFTTransferTraceData(m_nAxis) != 1) return FailMeasurement();
    m_transfer = {};
    m_nHighest = 0;
    m_runPhase = RunPhase::TracePoll;
}

void CMechanicalAnalysisDlg::NextDirection() {
    if (m_nDirection == kFirstDirection) {
        m_nDirection = kSecondDirection;
    } else {
        m_nDirection = kFirstDirection;
        ++m_nExecution;
    }
    StartDirection();
}

void CMechanicalAnalysisDlg::StopMeasurement() {
    switch (m_runPhase) {
        case RunPhase::Begin:
            // Nothing of the drive's was begun.
            StopRun();
            m_progress.Close(IDOK);
            return;
        case RunPhase::ServoOn:
        case RunPhase::Vibrate:
        case RunPhase::VibrationPoll: {
            SetStepText("Servo OFF");
            int32_t on = 0;
            if (m_lib->TvFFTServoOff(m_nAxis, &on) != 1) return FailMeasurement();
            break;
        }
        default:
            break;
    }
    FinishMeasurement();
}

void CMechanicalAnalysisDlg::FinishMeasurement() {
    const int executions = m_condition.executions;
    SetStatusText(QString::number(executions), executions);
    if (!m_bAbort && !LoadResults()) return FailMeasurement();
    if (m_lib->TvFFTEnd(m_nAxis) != 1) return FailMeasurement();
    StopRun();
    m_progress.Close(IDOK);
}

void CMechanicalAnalysisDlg::FailMeasurement() {
    StopRun();
    int32_t code = 0;
    m_lib->TvGetLastError(&code);
    m_progress.Close(IDOK);
    if (m_bAbort) return;
    // The analysis claim stays: Start stays off until the dialog opens again.
    m_btnStart->setEnabled(false);
    if (code != 0)
        AfxMessageBox(QString::asprintf("%d - ", code) + TranslateString("Error in process operation"));
    if (m_lib->TvConnectDetectServo(m_nAxis, &m_servo) != 1) {
        m_lib->TvGetLastError(&code);
        AfxMessageBox(QString::asprintf("%d - ", code) +
                      TranslateString("A communication error occurred.\nCheck the communication cable and "
                                      "power supply."));
    }
}

void CMechanicalAnalysisDlg::StopRun() {
    KillTimer(kRunTimer);
    m_runPhase = RunPhase::Idle;
}

void CMechanicalAnalysisDlg::SetStatusText(const QString& done, int executions) {
    m_progress.m_status->setTitle(QStringLiteral("%1 %2 %3 %4")
                                      .arg(done, TranslateString("From"))
                                      .arg(executions)
                                      .arg(TranslateString("Executions")));
}

void CMechanicalAnalysisDlg::SetStepText(const char* text) {
    m_progress.m_step->setTitle(TranslateString(text));
}
