#include "studio/app/ProgressDlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "framework/grid/GridCtrl.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/documents/ParametersFrame.h"
#include "studio/documents/ParametersView.h"
#include "studio/documents/ProgramDoc.h"
#include "studio/documents/ProgramFrame.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/DialogButtons.h"
#include "studio/support/Translate.h"

namespace {

// The rows a transfer steps through: the parameter grid's rows, and for an
// Upload Project the program's lines as well.
int TransferRange(const CMainFrame& frame) {
    const CParametersView* view =
        frame.m_pParametersFrame ? frame.m_pParametersFrame->GetParametersView() : nullptr;
    const int parameterRows = view ? view->GetGrid()->GetRows() : 0;
    if (!frame.m_bUploadProgress) return parameterRows;
    const auto* program =
        frame.m_pProgramFrame ? dynamic_cast<CProgramDoc*>(frame.m_pProgramFrame->GetActiveDocument()) : nullptr;
    return parameterRows + (program ? static_cast<int>(program->m_lines.size()) : 0);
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
    if (frame && frame->m_nRequest == REQ_PARAM_TRANSFER) m_ctlProgress->setRange(1, TransferRange(*frame));
    m_ctlProgress->setValue(m_ctlProgress->minimum());
    m_stText->setText(TranslateString(frame && frame->m_bUploadProgress ? "Uploading.." : "Downloading.."));
    TranslateWindow(*this);
    return true;
}

void CProgressDlg::StepIt() {
    if (m_ctlProgress->value() < m_ctlProgress->maximum()) m_ctlProgress->setValue(m_ctlProgress->value() + 1);
}

void CProgressDlg::OnCancel() {
    CMainFrame* frame = GetMainFrame();
    frame->m_bAbort = true;
    // The next row may be queued already; a cancelled transfer sends nothing more.
    std::erase_if(frame->m_dlgTerminal.m_queue,
                  [](const TerminalQueueEntry& entry) { return entry.kind == REQ_PARAM_TRANSFER; });
    frame->m_bTransferring = false;
    EndOperation();
}

void CProgressDlg::EndOperation() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->m_bAbort = true;
        frame->setEnabled(true);
        frame->m_nRequest = REQ_IDLE;
        frame->m_bUploadProgress = false;
        if (frame->m_pProgressDlg == this) frame->m_pProgressDlg = nullptr;
    }
    DestroyWindow();
}

void CProgressDlg::PostNcDestroy() {
    deleteLater();
}
