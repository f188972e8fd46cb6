// The main frame's parameter transfers: Download Parameters, Upload Project,
// the re-read after the drive stored new values, the end of a single
// parameter's read or write from the grid, and the catalog's look-ups of a
// parameter's default and limits.
//
// Each transfer is a chain of one register frame per reply: the reply
// dispatcher hands each reply back as a continuation message, whose handler
// takes the reply, marks its row and queues the next frame. The rows'
// cursors live across the steps.

#include "drive/AccessCode.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/grid/GridCtrl.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/Recordset.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/app/ProgressDlg.h"
#include "studio/catalog/DatabaseText.h"
#include "studio/documents/ParameterValue.h"
#include "studio/documents/ParametersDoc.h"
#include "studio/documents/ParametersFrame.h"
#include "studio/documents/ParametersView.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/Conversions.h"
#include "studio/support/DaoReport.h"
#include "studio/support/SettingsFile.h"
#include "studio/support/Translate.h"

namespace database = platform::database;

namespace {

bool IsTrue(const CGridCtrl& grid, int nRow, int nCol) {
    return grid.GetTextMatrix(nRow, nCol) == kTrueText;
}

// A bit-field row shows hexadecimal digits; a row whose lowest value is
// negative is signed.
bool IsHexRow(const CGridCtrl& grid, int nRow) {
    return IsTrue(grid, nRow, PARAM_COL_HEX);
}

bool IsSignedRow(const CGridCtrl& grid, int nRow) {
    return !IsHexRow(grid, nRow) && CellNumber(grid.GetTextMatrix(nRow, PARAM_COL_MIN), false) < 0;
}

QString Quoted(QString text) {
    return text.replace('\'', "''");
}

}  // namespace

CParametersView* CMainFrame::GetParametersView() const {
    if (!m_pParametersFrame || !dynamic_cast<CParametersDoc*>(m_pParametersFrame->GetActiveDocument()))
        return nullptr;
    return m_pParametersFrame->GetParametersView();
}

CGridCtrl* CMainFrame::GetParameterGrid() const {
    CParametersView* view = GetParametersView();
    return view ? view->GetGrid() : nullptr;
}

void CMainFrame::ShowProgress(bool bDisableFrame) {
    if (bDisableFrame) setEnabled(false);
    m_pProgressDlg = new CProgressDlg(this);
    m_pProgressDlg->Create(this);
    // A window of its own, it takes input while the frame does not.
    m_pProgressDlg->setEnabled(true);
    m_pProgressDlg->raise();
}

void CMainFrame::SendCommand86() {
    if (!m_bOnline || m_bNeedReset) return;
    Request().SetModeDigit(MODE_SERVICE);
    Request().End();
    m_dlgTerminal.SendCodedRequest(CMD_END_PARAM_WRITE, QString(), 0, false, "00000000");
}

// --- Download ---------------------------------------------------------------------------------

void CMainFrame::DownloadParameters() {
    Request().Begin(REQ_PARAM_TRANSFER);
    m_bAbort = false;
    ShowProgress(true);
    if (!m_bUnlockBeforeDownload) return DownloadNextParameter(false);
    // The download starts when the drive echoes the unlock.
    m_bUnlocked = true;
    Request().Begin(REQ_WRITE_UNLOCK);
    m_dlgTerminal.SendWriteFrame(kWriteProtectRegister,
                                 CSettingsFile::Program().ReadText(settings::AccessCode), REG_WRITE);
}

void CMainFrame::DownloadNextParameter(bool bContinuing) {
    CGridCtrl* grid = GetParameterGrid();
    if (!grid) return DropTransfer();
    int& row = m_nDownloadRow;
    if (!bContinuing) row = 0;
    if (bContinuing) {
        grid->SetTextMatrix(row, PARAM_COL_MARKER, m_dlgTerminal.m_bReplyError ? "*" : "");
        m_dlgTerminal.m_strReply.clear();
    }
    const int rows = grid->GetRows();
    if (!m_bUnlocked)
        while (row + 1 < rows && IsTrue(*grid, row + 1, PARAM_COL_NEED_PASSWORD)) ++row;
    if (row >= rows - 1) return EndDownload();
    ++row;
    const QString id = grid->GetTextMatrix(row, PARAM_COL_ID);
    const std::optional<QString> data = id.size() < 3
                                            ? std::nullopt
                                            : RegisterData(grid->GetTextMatrix(row, PARAM_COL_VALUE),
                                                           IsHexRow(*grid, row), IsSignedRow(*grid, row));
    if (!data) {
        EndDownload();
        AfxMessageBox(TranslateString("Parameter is not valid"), MB_OK | MB_ICONERROR);
        return;
    }
    if (!m_bAbort) m_dlgTerminal.SendWriteFrame(ParameterRegister(id), *data, REG_WRITE);
}

void CMainFrame::DropTransfer() {
    // Without the parameters window the chain cannot go on; its reply must
    // not hold the line, nor its request kind the status polling.
    m_dlgTerminal.m_strReply.clear();
    Request().End();
}

void CMainFrame::EndDownload() {
    Request().Begin(REQ_WRITE_UNLOCK);
    m_dlgTerminal.SendWriteFrame(kWriteProtectRegister, QString::fromLatin1(drive::kRelockValue.data(), 4),
                                 REG_WRITE);
    if (m_pProgressDlg) m_pProgressDlg->EndOperation();
    SendCommand86();
}

LRESULT CMainFrame::OnDownloadParamNext(WPARAM, LPARAM) {
    if (m_pProgressDlg) m_pProgressDlg->StepIt();
    DownloadNextParameter(true);
    return 0;
}

// --- Upload -----------------------------------------------------------------------------------

void CMainFrame::UploadProject() {
    if (PromptSaveChanges() == IDCANCEL) return;
    if (!GetPVLApp()->NewProject() || !GetParameterGrid()) return;
    m_bUploadProgress = true;
    m_bParamUploadDone = false;
    Request().Begin(REQ_PARAM_TRANSFER);
    m_bAbort = false;
    ShowProgress(true);
    UploadNextParameter(false);
}

void CMainFrame::StartParameterUpload() {
    if (!m_pParametersFrame) return;
    m_bParamUploadDone = false;
    Request().Begin(REQ_PARAM_TRANSFER);
    m_bAbort = false;
    // The window reads "Uploading..", but the end of the parameters ends it.
    m_bUploadProgress = true;
    ShowProgress(false);
    m_bUploadProgress = false;
    UploadNextParameter(false);
}

void CMainFrame::UploadNextParameter(bool bContinuing) {
    int& row = m_nUploadRow;
    if (!bContinuing) {
        row = 1;
        m_bLastReadSent = false;
    }
    CGridCtrl* grid = GetParameterGrid();
    if (!grid) return DropTransfer();
    QString& reply = m_dlgTerminal.m_strReply;
    if (bContinuing && m_dlgTerminal.m_nFrameKind == REQ_SINGLE_PARAM) {
        // A read from the grid or a write of the digit editor: only its row.
        m_bAbort = true;
        Request().End();
        row = grid->GetRow();
        if (m_dlgTerminal.m_bReplyError && m_pParamDigitDlg) {
            m_pParamDigitDlg->setWindowTitle("Pn" + m_pParamDigitDlg->m_strNumber +
                                             TranslateString("-ERROR"));
            reply.clear();
            return;
        }
        if (m_pParamDigitDlg) m_pParamDigitDlg->UpdateFromReply(reply.mid(3, 8));
    }
    if (bContinuing) grid->SetTextMatrix(row, PARAM_COL_MARKER, m_dlgTerminal.m_bReplyError ? "*" : "");
    const int rows = grid->GetRows();
    if (row >= rows || grid->GetTextMatrix(row, PARAM_COL_ID).isEmpty()) return EndUpload();
    const QString address = ParameterRegister(grid->GetTextMatrix(row, PARAM_COL_ID));
    if (!bContinuing) {
        m_dlgTerminal.SendWriteFrame(address, QString(), REG_READ);
        return;
    }
    if (reply.mid(3, 4) != address) {
        // Not this row's value: nothing is taken and nothing more is asked,
        // but the link goes on.
        reply.clear();
        return;
    }
    TakeUploadedValue(row);
    if (m_bLastReadSent || row >= rows - 1) return EndUpload();
    ++row;
    if (grid->GetTextMatrix(row, PARAM_COL_ID).isEmpty()) return EndUpload();
    reply.clear();
    if (!m_bAbort)
        m_dlgTerminal.SendWriteFrame(ParameterRegister(grid->GetTextMatrix(row, PARAM_COL_ID)), QString(),
                                     REG_READ);
    if (row == rows - 1) m_bLastReadSent = true;
}

void CMainFrame::TakeUploadedValue(int nRow) {
    CGridCtrl& grid = *GetParameterGrid();
    const QString& reply = m_dlgTerminal.m_strReply;
    grid.SetTextMatrix(nRow, PARAM_COL_VALUE,
                       ReceivedValue(reply.mid(7, 4), IsHexRow(grid, nRow), IsSignedRow(grid, nRow)));
    // The drive works in the new control mode once it no longer needs a reset.
    if (reply.mid(3, 4) == QLatin1String("0000") && reply.size() > 9)
        m_nPendingControlMode = HexDigitValue(reply[9]);
}

void CMainFrame::EndUpload() {
    if (m_pProgressDlg && !m_bUploadProgress)
        m_pProgressDlg->EndOperation();
    else
        m_bParamUploadDone = true;
    m_dlgTerminal.m_strReply.clear();
}

LRESULT CMainFrame::OnUploadParamNext(WPARAM, LPARAM) {
    if (m_pProgressDlg) m_pProgressDlg->StepIt();
    UploadNextParameter(true);
    return 0;
}

void CMainFrame::OnParameterUploadDone() {
    m_bParamUploadDone = false;
    // The drive's program follows the parameters, under the same progress window.
    HistoryStep(false);
}

void CMainFrame::MarkParametersOffline() {
    // A transfer cannot go on without the drive.
    if (m_pProgressDlg) m_pProgressDlg->EndOperation();
    CParametersView* view = GetParametersView();
    if (!view) return;
    CGridCtrl* grid = view->GetGrid();
    for (int row = 1; row < grid->GetRows(); ++row) grid->SetTextMatrix(row, PARAM_COL_MARKER, "*");
    view->m_dlgDigit.hide();
    view->FilterByGroup(m_strParamGroup);
}

// --- Catalog look-ups -------------------------------------------------------------------------

QString CMainFrame::GetParameterDefault(const QString& id) {
    QString result;
    try {
        database::Recordset row = GetPVLApp()->m_pDatabase->openRecordset(
            ("Select Parameters.DefaultsValue,Parameters.HexNumber From [Parameters] where Parameters.ID='" +
             Quoted(id) + "';")
                .toStdString());
        result = VariantToText(row.value(0));
        if (VariantToText(row.value(1)) == kTrueText) result = DecToHex4(result);
    } catch (const database::DatabaseError& e) {
        ReportDaoException(e);
    }
    return result;
}

bool CMainFrame::GetParameterLimits(unsigned short nNumber, short& nMin, short& nMax) {
    const QString id = "Pn" + LongToHex(nNumber);
    try {
        database::Recordset row = GetPVLApp()->m_pDatabase->openRecordset(
            ("Select Parameters.Min,Parameters.Max From [Parameters] where Parameters.ID='" + id + "';")
                .toStdString());
        nMin = static_cast<short>(row.value(0).toLong());
        nMax = static_cast<short>(row.value(1).toLong());
        return true;
    } catch (const database::DatabaseError& e) {
        ReportDaoException(e);
        return false;
    }
}
