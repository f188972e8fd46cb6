// The main frame's cam commands: Electronic Cam, and Download Cam, which
// sends the profiles marked for download as the drive's cam steps followed
// by the store command, one frame per reply under the progress window.

#include <QProgressBar>
#include <algorithm>

#include "framework/dialogs/MessageBox.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/ProgressDlg.h"
#include "studio/documents/CamDoc.h"
#include "studio/documents/CamDownload.h"
#include "studio/documents/CamFrame.h"
#include "studio/documents/ElectronicCamDlg.h"
#include "studio/link/DriveRequests.h"

namespace {

const QString kNoMask = QStringLiteral("00000000");

// Drive errors that end a cam download.
constexpr int kFirstCamError = 35;
constexpr int kLastCamError = 46;

// The store command's code in a frame in flight ("60", characters 6 and 7).
bool IsStoreFrame(const QString& frame) {
    return frame.mid(5, 2) == QLatin1String("60");
}

}  // namespace

void CMainFrame::MapCamCommands() {
    MapRuledCommand(ID_ELECTRONIC_CAM, &CMainFrame::OnElectronicCam);
    MapRuledCommand(ID_DOWNLOAD_CAM, &CMainFrame::DownloadCam);
    MapMessage(WM_CAM_DOWNLOAD_NEXT, &CMainFrame::OnCamDownloadNext);
}

CCamDoc* CMainFrame::GetCamDoc() const {
    return m_pCamFrame ? dynamic_cast<CCamDoc*>(m_pCamFrame->GetActiveDocument()) : nullptr;
}

void CMainFrame::OnElectronicCam() {
    // The cam document comes with every project; without one there is nothing to edit.
    if (!GetCamDoc()) return;
    CElectronicCamDlg dlg;
    dlg.DoModal();
}

// --- Download --------------------------------------------------------------------------------

void CMainFrame::DownloadCam() {
    const CCamDoc* doc = GetCamDoc();
    if (!doc) return;
    const CamDownloadPlan plan = PlanCamDownload(doc->m_arrProfiles);
    if (const QString refusal = CamDownloadRefusal(plan); !refusal.isEmpty()) {
        AfxMessageBox(refusal, MB_OK);
        return;
    }
    if (plan.result != CamDownloadPlan::Ready) return;
    m_bAbort = false;
    m_bTransferring = true;
    Request().Begin(REQ_CAM_DOWNLOAD);
    ShowProgress(true);
    m_pProgressDlg->m_ctlProgress->setRange(1, std::max(plan.progressRange, 1));
    QueueCamDownload();
}

void CMainFrame::QueueCamDownload() {
    const CCamDoc* doc = GetCamDoc();
    if (!doc) return;
    Request().SetModeDigit(MODE_IMMEDIATE);
    for (const CamRequest& request : PlanCamDownload(doc->m_arrProfiles).requests) {
        Request().Begin(REQ_CAM_DOWNLOAD);
        m_dlgTerminal.SendCodedRequest(request.code, request.data, 0, false, kNoMask);
    }
    Request().End();
}

LRESULT CMainFrame::OnCamDownloadNext(WPARAM, LPARAM) {
    if (m_pProgressDlg) m_pProgressDlg->StepIt();
    const int error = m_dlgTerminal.m_bReplyError ? m_dlgTerminal.m_nLastError : 0;
    if (m_bAbort) {
        StopCamDownload();
    } else if (IsStoreFrame(m_dlgTerminal.m_strFrame)) {
        // The transfer lasts until the drive reports the end of its store.
        if (m_pProgressDlg) m_pProgressDlg->EndOperation();
    } else if (error >= kFirstCamError && error <= kLastCamError) {
        // The drive has refused part of the table (and said why): it must
        // not store what it has.
        StopCamDownload();
    }
    m_dlgTerminal.m_strReply.clear();
    // The last step answered ends the request.
    if (std::none_of(m_dlgTerminal.m_queue.begin(), m_dlgTerminal.m_queue.end(),
                     [](const TerminalQueueEntry& entry) { return entry.kind == REQ_CAM_DOWNLOAD; }))
        Request().End();
    return 0;
}

void CMainFrame::StopCamDownload() {
    std::erase_if(m_dlgTerminal.m_queue,
                  [](const TerminalQueueEntry& entry) { return entry.kind == REQ_CAM_DOWNLOAD; });
    EndTransferring();
    if (m_pProgressDlg) m_pProgressDlg->EndOperation();
}
