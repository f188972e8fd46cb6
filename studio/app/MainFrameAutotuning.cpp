// The main frame's autotuning: the command that runs the set-up and the
// tuning windows, and the steps of the drive traffic they need, each going
// on by reply (WM_AUTOTUNE_*): the drive values for the gain computation or
// the user's parameters, the writes of the results, the tuning status; and
// what each status word's tuning phase shows in the tuning window.
//
// Every step does nothing while no tuning window is open, so that replies
// arriving after it closed are dropped; and a run given up begins nothing
// more (GoesOn): its replies still show what the drive holds, but no
// register is read or written for it. Its movement never starts once a
// stop was asked, whichever (StartTuningMovement).

#include "framework/dialogs/MessageBox.h"
#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalRun.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/documents/ParameterValue.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/Conversions.h"
#include "studio/support/RunStops.h"
#include "studio/support/Translate.h"
#include "studio/tuning/AutotuningDlg.h"
#include "studio/tuning/AutotuningSetupDlg.h"
#include "studio/tuning/TuningResource.h"

namespace {

// The drive values the gains are computed from, in the order read; the
// first two are kept as their hexadecimal digits, the others as numbers.
const char* const kDriveValueRegisters[] = {"0190", "8516", "0F07", "0F0C", "0F15"};
constexpr int kDriveValueCount = 5;
constexpr int kHexKeptValues = 2;
const char* const kInertiaRegister = "0103";
// Its acknowledged write closes an open set-up window.
const char* const kTorqueRippleRegister = "0408";
const char* const kStartMovement = "01";

// Tuning phases of status word bits 13 and 12.
enum TuningPhase : uint32_t { PHASE_IDLE = 0, PHASE_TUNING = 1, PHASE_VIBRATION = 2, PHASE_PARAMETER = 3 };

// The register of a tuning grid row's parameter: "Pn1A4" gives 01A4.
QString RowRegister(const CGridCtrl& grid, int nRow) {
    return "0" + grid.GetTextMatrix(nRow, 0).right(3);
}

QString UnsignedText(const QString& hex4) {
    return QString::number(HexToInt(hex4) & 0xFFFF);
}

// Whether the run of the tuning window goes on: not once it was given up
// by Cancel or by the program's close (which ends the window as its Cancel
// would, once the close has got there).
bool GoesOn(const CAutotuningDlg* dialog) {
    return dialog && !dialog->m_bCancel && !framework::ModalRun::Closing();
}

}  // namespace

void CMainFrame::MapAutotuningCommands() {
    MapRuledCommand(ID_AUTOTUNING, &CMainFrame::StartAutotuning);
    MapMessage(WM_AUTOTUNE_READ_REPLY, &CMainFrame::OnAutotuneReadReply);
    MapMessage(WM_AUTOTUNE_WRITE_REPLY, &CMainFrame::OnAutotuneWriteReply);
    MapMessage(WM_AUTOTUNE_STATUS_REPLY, &CMainFrame::OnAutotuneStatusReply);
}

void CMainFrame::StartAutotuning() {
    CAutotuningSetupDlg setup(this);
    CAutotuningDlg tuning(this);
    Request().StopWatchingTrace();
    // A phase seen by an earlier tuning must not end this one.
    m_bTuningActive = false;
    m_pAutotuneSetupDlg = &setup;
    const auto setupResult = setup.DoModal();
    m_pAutotuneSetupDlg = nullptr;
    if (setupResult != IDOK) return;
    bool bMove = false;
    if (!m_bAutotuneFast) {
        bMove =
            AfxMessageBox(TranslateString("WARNING: The motor is about to move.\n Do you want to continue ?"),
                          MB_YESNO | MB_ICONQUESTION) == IDYES;
        if (!bMove) return;
        StopMotion();
    }
    if (m_bAutotuneUserParams && bMove) {
        Request().End();
        m_dlgTerminal.SendWriteFrame(kInertiaRegister, DecToHex4(QString::number(m_nInertiaRatio)),
                                     REG_WRITE);
    }
    m_pAutotuneDlg = &tuning;
    m_bAutotuneFirstPass = true;
    tuning.DoModal();
    if (m_pAutotuneDlg == &tuning) m_pAutotuneDlg = nullptr;
}

void CMainFrame::ReadAutotuneRegister(const QString& address) {
    m_dlgTerminal.SendWriteFrame(address, QString(), REG_READ);
}

void CMainFrame::AutotuneReadStep(bool bContinuing) {
    if (!GoesOn(m_pAutotuneDlg)) return;
    SetMode(MODE_SERVICE);
    // Fast tuning always computes from the drive values, whatever the
    // parameter choice that stayed behind in the set-up.
    const bool driveValues = !m_bAutotuneUserParams || m_bAutotuneFast;
    CGridCtrl& grid = *m_pAutotuneDlg->m_grid;
    if (!bContinuing) {
        m_bPollReady = false;
        m_nAutotuneRow = 1;
        m_nAutotuneValue = 0;
        ReadAutotuneRegister(driveValues ? QString(kDriveValueRegisters[0]) : RowRegister(grid, 1));
        return;
    }
    QString& reply = m_dlgTerminal.m_strReply;
    if (driveValues) {
        if (!reply.isEmpty()) TakeDriveValue(reply);
        return;
    }
    const int lastRow = grid.GetRows() - 2;
    if (!reply.isEmpty() && m_nAutotuneRow <= lastRow &&
        grid.GetTextMatrix(m_nAutotuneRow, 0).right(3).compare(reply.mid(4, 3), Qt::CaseInsensitive) == 0) {
        grid.SetTextMatrix(m_nAutotuneRow, 2, UnsignedText(reply.mid(7, 4)));
        ++m_nAutotuneRow;
    }
    reply.clear();
    if (m_nAutotuneRow <= lastRow) return ReadAutotuneRegister(RowRegister(grid, m_nAutotuneRow));
    if (!m_bAutotuneFirstPass) return;
    m_bAutotuneFirstPass = false;
    StartTuningMovement();
}

void CMainFrame::TakeDriveValue(QString& reply) {
    QString* const fields[] = {&m_pAutotuneDlg->m_str0190, &m_pAutotuneDlg->m_str8516,
                               &m_pAutotuneDlg->m_strF07, &m_pAutotuneDlg->m_strF0C,
                               &m_pAutotuneDlg->m_strF15};
    const QString address = reply.mid(3, 4);
    const QString data = reply.mid(7, 4);
    reply.clear();
    int index = 0;
    while (index < kDriveValueCount &&
           address.compare(QLatin1String(kDriveValueRegisters[index]), Qt::CaseInsensitive) != 0)
        ++index;
    // A reply for another register: the value awaited is asked for again.
    if (index == kDriveValueCount) return ReadAutotuneRegister(kDriveValueRegisters[m_nAutotuneValue]);
    *fields[index] = index < kHexKeptValues ? data : UnsignedText(data);
    if (index + 1 < kDriveValueCount) {
        m_nAutotuneValue = index + 1;
        return ReadAutotuneRegister(kDriveValueRegisters[index + 1]);
    }
    if (m_bAutotuneFast) m_bPollReady = true;
    // Values that give no gains are refused there, and nothing is written.
    const bool computed = m_pAutotuneDlg->DownloadResults();
    if (computed && !m_bAutotuneFast && !m_bAutotuneUserParams) AutotuneWriteStep(false);
}

void CMainFrame::AutotuneWriteStep(bool bContinuing) {
    if (!m_pAutotuneDlg) return;
    if (!bContinuing) {
        Request().Begin(REQ_AUTOTUNING);
        m_bPollReady = false;
        m_nAutotuneWrites = 1;
        for (const auto& [address, value] : m_pAutotuneDlg->m_results)
            m_dlgTerminal.SendWriteFrame(address, value, REG_WRITE);
        return;
    }
    QString& reply = m_dlgTerminal.m_strReply;
    if (reply.size() >= 11) {
        const QString id = "Pn" + reply.mid(4, 3);
        if (m_dlgTerminal.m_bReplyError) {
            SetGridParameterMarker(id, "*");
        } else {
            SetGridParameterMarker(id, QString());
            SetGridParameterValue(id, reply.mid(7, 4));
        }
    }
    reply.clear();
    if (m_nAutotuneWrites < static_cast<int>(m_pAutotuneDlg->m_results.size())) {
        ++m_nAutotuneWrites;
        return;
    }
    if (m_bAutotuneFast) {
        CAutotuningDlg* dialog = m_pAutotuneDlg;
        m_pAutotuneDlg = nullptr;
        Request().End();
        dialog->Finish(0);
    } else if (!m_bAutotuneUserParams) {
        StartTuningMovement();
    }
}

void CMainFrame::StartTuningMovement() {
    CAutotuningDlg* dialog = m_pAutotuneDlg;
    if (MayStart(dialog->m_bCancel || dialog->m_bStop)) {
        m_dlgTerminal.SendCodedRequest(CMD_AUTOTUNE, kStartMovement, 2, false, "00000000");
        m_bPollReady = true;
    } else if (GoesOn(dialog)) {
        // Stopped before it moved: CONTINUE starts it, and the polling
        // follows it then.
        dialog->ShowStoppedUntilContinue();
        m_bPollReady = true;
    }
}

void CMainFrame::AutotuneStatusStep(bool bContinuing) {
    if (!m_pAutotuneDlg) return;
    m_bPollReady = false;
    SetMode(MODE_SERVICE);
    if (!bContinuing) {
        m_dlgTerminal.SendCodedRequest(CMD_AUTOTUNE_STATUS, QString(), 0, false, "00000000");
        return;
    }
    QString& reply = m_dlgTerminal.m_strReply;
    CGridCtrl& grid = *m_pAutotuneDlg->m_grid;
    // An answer that comes after Cancel puts no parameter of the given-up
    // run back in progress.
    for (int row = 1; !m_pAutotuneDlg->m_bCancel && row <= grid.GetRows() - 2; ++row) {
        if (grid.GetTextMatrix(row, 0).right(3).compare(reply.mid(8, 3), Qt::CaseInsensitive) != 0) continue;
        const QChar state = reply.size() > 7 ? reply[7] : QChar();
        if (state == '1' || state == '2') m_pAutotuneDlg->SetRowStatus(state.digitValue(), row);
        grid.SetTextMatrix(row, 2, UnsignedText(reply.mid(11, 4)));
        break;
    }
    m_bPollReady = true;
    reply.clear();
}

LRESULT CMainFrame::OnAutotuneReadReply(WPARAM, LPARAM) {
    if (GoesOn(m_pAutotuneDlg))
        AutotuneReadStep(true);
    else
        m_dlgTerminal.m_strReply.clear();
    return 0;
}

LRESULT CMainFrame::OnAutotuneWriteReply(WPARAM, LPARAM) {
    if (m_pAutotuneSetupDlg && m_dlgTerminal.m_strFrame.mid(3, 4) == QLatin1String(kTorqueRippleRegister)) {
        m_pAutotuneSetupDlg->OnOK();
        m_dlgTerminal.m_strReply.clear();
    }
    if (m_pAutotuneDlg)
        AutotuneWriteStep(true);
    else
        m_dlgTerminal.m_strReply.clear();
    return 0;
}

LRESULT CMainFrame::OnAutotuneStatusReply(WPARAM, LPARAM) {
    if (m_pAutotuneDlg)
        AutotuneStatusStep(true);
    else
        m_dlgTerminal.m_strReply.clear();
    return 0;
}

void CMainFrame::SetGridParameterValue(const QString& id, const QString& digits) {
    CGridCtrl* grid = GetParameterGrid();
    if (!grid) return;
    for (int row = 1; row < grid->GetRows(); ++row) {
        if (grid->GetTextMatrix(row, PARAM_COL_ID).compare(id, Qt::CaseInsensitive) != 0) continue;
        const bool hex = grid->GetTextMatrix(row, PARAM_COL_HEX) == QLatin1String(kTrueText);
        grid->SetTextMatrix(row, PARAM_COL_VALUE, hex ? "0x" + digits : UnsignedText(digits));
        return;
    }
}

void CMainFrame::SetGridParameterMarker(const QString& id, const QString& text) {
    CGridCtrl* grid = GetParameterGrid();
    if (!grid) return;
    for (int row = 1; row < grid->GetRows(); ++row) {
        if (grid->GetTextMatrix(row, PARAM_COL_ID).compare(id, Qt::CaseInsensitive) != 0) continue;
        grid->SetTextMatrix(row, PARAM_COL_MARKER, text);
        return;
    }
}

void CMainFrame::ShowAutotunePhase(uint32_t phase) {
    // A run given up (Cancel) shows, offers and asks nothing more while the
    // window waits for the drive to end the cancel.
    CAutotuningDlg* dialog = m_pAutotuneDlg && !m_pAutotuneDlg->m_bCancel ? m_pAutotuneDlg : nullptr;
    switch (phase) {
        case PHASE_IDLE:
            if (dialog && m_bTuningActive) {
                if (dialog->m_bStop) {
                    dialog->ShowStoppedUntilContinue();
                } else {
                    dialog->m_bPause = false;
                    for (const int nID : {IDC_AUTOTUNE_PAUSE, IDC_AUTOTUNE_STOP, IDC_AUTOTUNE_CONTINUE})
                        dialog->EnableButton(nID, false);
                    dialog->EnableButton(IDC_AUTOTUNE_ONE_MOVEMENT, true);
                    dialog->SetLabel("Autotuning process ended successfully. Click OK to save values");
                    dialog->EnableButton(IDOK, true);
                }
            }
            m_bTuningActive = false;
            if (dialog) dialog->StopAnimation();
            break;
        case PHASE_TUNING:
            m_bTuningActive = true;
            if (dialog && !dialog->IsAnimating()) {
                dialog->SetLabel("Autotuning in progress");
                dialog->EnableButton(IDC_AUTOTUNE_CONTINUE, false);
                dialog->EnableButton(IDC_AUTOTUNE_ONE_MOVEMENT, false);
                dialog->EnableButton(IDC_AUTOTUNE_PAUSE, true);
                dialog->EnableButton(IDC_AUTOTUNE_STOP, true);
                dialog->EnableButton(IDOK, false);
                dialog->StartAnimation();
            }
            break;
        case PHASE_VIBRATION:
            m_bTuningActive = false;
            if (dialog) {
                dialog->EnableButton(IDC_AUTOTUNE_CONTINUE, true);
                dialog->EnableButton(IDC_AUTOTUNE_ONE_MOVEMENT, true);
                dialog->EnableButton(IDC_AUTOTUNE_PAUSE, false);
                dialog->SetLabel("Vibrations detected. autotuning stopped. Click Continue to start again.");
                dialog->StopAnimation();
            }
            break;
        default:
            m_bTuningActive = true;
            if (dialog) {
                dialog->SetLabel("Autotuning in progress");
                dialog->EnableButton(IDC_AUTOTUNE_PAUSE, true);
                dialog->EnableButton(IDC_AUTOTUNE_STOP, true);
                dialog->StartAnimation();
                AutotuneStatusStep(false);
            }
            break;
    }
}
