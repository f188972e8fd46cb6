#include "studio/app/ProgressDlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "framework/grid/GridCtrl.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/documents/ParametersFrame.h"
#include "studio/documents/ParametersView.h"
#include "studio/documents/ProgramView.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/DialogButtons.h"
#include "studio/support/Translate.h"

namespace {

// The rows a transfer steps through: the parameter grid's rows, the program
// grid's rows, and for an Upload Project both; nullopt for other transfers.
std::optional<int> TransferRange(const CMainFrame& frame) {
    const CParametersView* parameters =
        frame.m_pParametersFrame ? frame.m_pParametersFrame->GetParametersView() : nullptr;
    const int parameterRows = parameters ? parameters->GetGrid()->GetRows() : 0;
    const CProgramView* program = frame.GetProgramView();
    const int programRows = program ? program->GetGrid()->GetRows() : 0;
    if (frame.m_bUploadProgress) return parameterRows + programRows;
    if (frame.Request().Kind() == REQ_PARAM_TRANSFER) return parameterRows;
    if (frame.Request().Kind() == REQ_PROGRAM_HISTORY) return programRows;
    return std::nullopt;
}

// A program-mode command, mode digit 4 or, in the extended encoding, C.
bool IsProgramLineFrame(const QString& frame) {
    return frame.startsWith('N') && frame.size() > 2 && (frame[2] == '4' || frame[2] == 'C');
}

}  // namespace

CProgressDlg::CProgressDlg(QWidget* pParentWnd)
    : CDialog(IDD_PROGRESS, pParentWnd), m_ctlProgress(new QProgressBar(this)), m_stText(new QLabel(this)) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    SetDlgCtrlID(m_ctlProgress, IDC_PROGRESS_BAR);
    SetDlgCtrlID(m_stText, IDC_PROGRESS_TEXT);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_stText);
    layout->addWidget(m_ctlProgress);
    layout->addLayout(MakeButtonRow(*this, {{IDCANCEL, "Cancel"}}));
}

bool CProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const CMainFrame* frame = GetMainFrame();
    if (const std::optional<int> range = frame ? TransferRange(*frame) : std::nullopt)
        m_ctlProgress->setRange(1, std::max(*range, 1));
    m_ctlProgress->setValue(m_ctlProgress->minimum());
    m_stText->setText(TranslateString(frame && frame->m_bUploadProgress ? "Uploading.." : "Downloading.."));
    TranslateWindow(*this);
    return true;
}

void CProgressDlg::StepIt() {
    if (m_ctlProgress->value() < m_ctlProgress->maximum())
        m_ctlProgress->setValue(m_ctlProgress->value() + 1);
}

void CProgressDlg::OnCancel() {
    CMainFrame* frame = GetMainFrame();
    frame->m_bAbort = true;
    const int kind = frame->Request().Kind();
    // The next row may be queued already; a cancelled transfer sends nothing more.
    std::erase_if(frame->m_dlgTerminal.m_queue, [kind](const TerminalQueueEntry& entry) {
        return entry.kind == kind && (kind == REQ_PARAM_TRANSFER || kind == REQ_PROGRAM_HISTORY);
    });
    if (kind == REQ_PROGRAM_HISTORY) CancelProgramTransfer(*frame);
    frame->m_bTransferring = false;
    EndOperation();
}

void CProgressDlg::CancelProgramTransfer(CMainFrame& frame) {
    frame.m_dlgHistory.Clear();
    frame.m_dlgHistory.m_nCurrentRow = frame.m_dlgHistory.m_nCapacity;
    frame.GreyProgramGrid(false);
    // A download under way: the drive drops the lines it has taken. (The
    // last line sent counts even when its reply is in: the next one may
    // not have gone yet.)
    if (!IsProgramLineFrame(frame.m_dlgTerminal.m_strFrame)) return;
    frame.Request().End();
    frame.Request().SetModeDigit(MODE_IMMEDIATE);
    frame.m_dlgTerminal.SendCodedRequest(CMD_DOWNLOAD_BEGIN, "01", 2, false, "00000000");
}

void CProgressDlg::EndOperation() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->m_bAbort = true;
        frame->setEnabled(true);
        frame->Request().End();
        frame->m_bUploadProgress = false;
        if (frame->m_pProgressDlg == this) frame->m_pProgressDlg = nullptr;
    }
    DestroyWindow();
}

void CProgressDlg::PostNcDestroy() {
    deleteLater();
}
