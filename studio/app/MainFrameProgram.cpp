// The main frame's program operations: Download Program (one program line
// per reply under the progress window, then the store command), the upload
// of the drive's stored program that follows an Upload Project's parameters
// (one entry per reply, decoded with the command catalog into the program
// and the History window), Run Program, Home, the Chart toggle, Print
// Program, and the program grid's grey while a program travels.

#include "framework/dialogs/MessageBox.h"
#include "framework/frame/WindowPlacement.h"
#include "framework/grid/GridCtrl.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/app/ProgressDlg.h"
#include "studio/catalog/ProgramEntry.h"
#include "studio/charts/ChartsFrame.h"
#include "studio/charts/ChartsView.h"
#include "studio/documents/ProgramDoc.h"
#include "studio/documents/ProgramFrame.h"
#include "studio/documents/ProgramView.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/RunStops.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"

namespace {

const QString kNoProgramMask = QStringLiteral("00000000");
constexpr OLE_COLOR kGreyGrid = OleSysColor(15);
constexpr OLE_COLOR kWhiteGrid = 0xFFFFFF;

// Replies in a row that carry no program entry before the upload gives up:
// a drive that keeps answering the reads with its status never sends its
// program.
constexpr int kMaxUploadStatusReplies = 8;

}  // namespace

void CMainFrame::MapProgramCommands() {
    MapRuledCommand(ID_DOWNLOAD_PROGRAM, &CMainFrame::DownloadProgram);
    MapRuledCommand(ID_RUN_PROGRAM, &CMainFrame::OnRunProgram);
    MapRuledCommand(ID_HOME, &CMainFrame::OnHome);
    MapRuledCommand(ID_VIEW_CHART, &CMainFrame::OnViewChart);
    MapCommand(ID_PRINT_PROGRAM, &CMainFrame::OnPrintProgram);
    MapMessage(WM_DOWNLOAD_PROGRAM_NEXT, &CMainFrame::OnDownloadProgramNext);
    MapMessage(WM_HISTORY_NEXT, &CMainFrame::OnHistoryNext);
}

CProgramView* CMainFrame::GetProgramView() const {
    return m_pProgramFrame ? dynamic_cast<CProgramView*>(m_pProgramFrame->GetActiveView()) : nullptr;
}

void CMainFrame::GreyProgramGrid(bool bGrey) {
    if (CProgramView* view = GetProgramView()) view->GetGrid()->SetBackColor(bGrey ? kGreyGrid : kWhiteGrid);
}

void CMainFrame::OnPrintProgram() {
    if (CProgramView* view = GetProgramView()) view->PrintProgram(m_pProgramFrame->windowTitle());
}

// --- Download --------------------------------------------------------------------------------

void CMainFrame::DownloadProgram() {
    Request().SetModeDigit(MODE_IMMEDIATE);
    m_dlgHistory.Clear();
    m_dlgTerminal.SendCodedRequest(CMD_DOWNLOAD_BEGIN, "01", 2, false, kNoProgramMask);
    m_bTransferring = true;
    for (CStatusDialogBar* bar : {&m_wndEmergencyBar, &m_wndStoreBar, &m_wndAlarmBar})
        ShowControlBar(bar, false);
    Request().Begin(REQ_PROGRAM_HISTORY);
    Request().SetModeDigit(MODE_PROGRAM);
    m_bAbort = false;
    ShowProgress(true);
    GreyProgramGrid(true);
    DownloadNextProgramLine(false);
}

void CMainFrame::DownloadNextProgramLine(bool bContinuing) {
    if (bContinuing) m_dlgTerminal.m_strReply.clear();
    CProgramView* view = GetProgramView();
    // Without its program the download cannot go on; the link can.
    if (!view || !view->GetProgram()) return EndProgramTransfer();
    const ProgramLines& program = *view->GetProgram();
    if (!bContinuing) {
        if (static_cast<int>(program.size()) > m_dlgHistory.m_nCapacity) return RefuseProgramLength();
        m_nProgramCursor = 0;
        m_dlgHistory.Clear();
        m_dlgHistory.m_nCurrentRow = 0;
    }
    if (m_nProgramCursor < program.size() && !m_bAbort) {
        const CProgramLine& line = program[m_nProgramCursor++];
        // A line the encoder refuses has been reported: nothing more goes.
        if (!GetPVLApp()->SendCommand(&line)) EndProgramTransfer();
        return;
    }
    if (!m_pProgressDlg) return;  // cancelled
    m_pProgressDlg->EndOperation();
    Request().SetModeDigit(MODE_IMMEDIATE);
    m_dlgTerminal.SendCodedRequest(CMD_STORE, QString(), 0, false, kNoProgramMask);
    m_dlgHistory.m_nCurrentRow = m_dlgHistory.m_nCapacity;
}

void CMainFrame::RefuseProgramLength() {
    EndProgramTransfer();
    AfxMessageBox(FormatText(TranslateString("Program length is too long. It should not exceed %d lines"),
                             {QString::number(m_dlgHistory.m_nCapacity)}),
                  MB_OK | MB_ICONERROR);
}

void CMainFrame::EndProgramTransfer() {
    if (m_pProgressDlg) m_pProgressDlg->EndOperation();
    Request().End();
    m_bTransferring = false;
    GreyProgramGrid(false);
}

LRESULT CMainFrame::OnDownloadProgramNext(WPARAM, LPARAM) {
    if (m_pProgressDlg) m_pProgressDlg->StepIt();
    DownloadNextProgramLine(true);
    return 0;
}

// --- Upload ----------------------------------------------------------------------------------

void CMainFrame::ReadProgramEntry() {
    m_dlgTerminal.SendCodedRequest(CMD_STATUS, QString(), 0, false, kNoProgramMask);
}

void CMainFrame::HistoryStep(bool bContinuing) {
    if (!bContinuing) {
        Request().Begin(REQ_PROGRAM_HISTORY);
        Request().SetModeDigit(MODE_PROGRAM_READ);
        m_dlgHistory.Clear();
        m_dlgHistory.m_nCurrentRow = 1;
        m_nUploadStatusReplies = 0;
        ReadProgramEntry();
        GreyProgramGrid(true);
        return;
    }
    QString& reply = m_dlgTerminal.m_strReply;
    if (m_bAbort) return EndProgramUpload();
    const std::optional<ProgramEntry> entry =
        DecodeProgramEntry(reply, *GetPVLApp()->m_pCommandList, m_dlgVariables.GetVariables());
    if (!entry) return AfterUploadStatusReply();
    m_nUploadStatusReplies = 0;
    reply.clear();
    if (entry->entry == 0) {
        // No entry there: the next one, as far as the drive's history goes.
        m_dlgHistory.NextRow();
        if (m_dlgHistory.m_nCurrentRow > m_dlgHistory.m_nCapacity) return EndProgramUpload();
        return ReadProgramEntry();
    }
    if (entry->commandCode == 0) return EndProgramUpload();
    TakeProgramEntry(*entry);
    if (m_dlgHistory.m_nCurrentRow > m_dlgHistory.m_nCapacity) return EndProgramUpload();
    ReadProgramEntry();
}

void CMainFrame::AfterUploadStatusReply() {
    if (++m_nUploadStatusReplies > kMaxUploadStatusReplies) {
        EndProgramUpload();
        // What came is not the drive's program: it is the user's to change.
        GreyProgramGrid(false);
        AfxMessageBox(
            TranslateString("The drive did not send its program. The upload of the program has ended."),
            MB_OK | MB_ICONERROR);
        return;
    }
    // A read answered with the status: the drive's status is asked for, and
    // once it has answered the entry is read again.
    const QChar answered = m_dlgTerminal.m_strFrame.size() > 2 ? m_dlgTerminal.m_strFrame[2] : QChar();
    if (answered == '5' || answered == 'D') {
        Request().SetModeDigit(MODE_STATUS);
        m_dlgTerminal.SendCodedRequest(CMD_STATUS, QString(), 0, false, kNoProgramMask);
        Request().SetModeDigit(MODE_PROGRAM_READ);
    } else {
        ReadProgramEntry();
    }
}

void CMainFrame::TakeProgramEntry(const ProgramEntry& entry) {
    if (CProgramView* view = GetProgramView()) {
        view->GetProgram()->push_back(entry.line);
        CGridCtrl& grid = *m_dlgHistory.m_grid;
        grid.SetTextMatrix(entry.entry, CHistoryDlg::COL_COMMANDS, entry.displayText);
        grid.SetTextMatrix(entry.entry, CHistoryDlg::COL_PARSE, entry.parseText);
        grid.SetTextMatrix(entry.entry, CHistoryDlg::COL_MODE, TranslateString("PROGRAM"));
        grid.SetTextMatrix(entry.entry, CHistoryDlg::COL_OPCODE, QString::number(entry.line.m_wOpCode));
        m_dlgHistory.ShowCurrentRow();
        view->GetProgramDoc()->UpdateAllViews(nullptr);
    }
    // The next entry even without a program window: the upload always ends.
    m_dlgHistory.NextRow();
}

void CMainFrame::EndProgramUpload() {
    if (m_pProgressDlg) m_pProgressDlg->EndOperation();
    Request().End();
    m_dlgHistory.m_nCurrentRow = m_dlgHistory.m_nCapacity;
    m_dlgTerminal.m_strReply.clear();
}

LRESULT CMainFrame::OnHistoryNext(WPARAM, LPARAM) {
    if (m_pProgressDlg) m_pProgressDlg->StepIt();
    HistoryStep(true);
    return 0;
}

// --- Run, Home, Chart ------------------------------------------------------------------------

void CMainFrame::OnRunProgram() {
    if (!MayStart()) return;
    SendCatalogCommand(CMD_RUN_PROGRAM, "0", REQ_MOTION_COMMAND);
}

void CMainFrame::OnHome() {
    if (!MayStart()) return;
    SendCatalogCommand(CMD_HOME, QString(), std::nullopt, MODE_SEQUENTIAL);
}

void CMainFrame::OnViewChart() {
    if (!m_pChartsFrame) return;
    if (m_bDebug && m_pChartsView) m_pChartsView->ShowDebugCells();
    if (m_pChartsFrame->isMinimized())
        m_pChartsFrame->ActivateFrame(SW_RESTORE);
    else if (!m_pChartsFrame->isVisible()) {
        m_pChartsFrame->ActivateFrame(SW_SHOWMAXIMIZED);
        HideToolWindowsOverChart();
    } else
        m_pChartsFrame->ActivateFrame(SW_HIDE);
}
