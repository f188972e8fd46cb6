// The chart view's trace: Start Trace, the set-up of the drive's trace
// registers and scale factors, the start of the capture, and the read-out of
// the captured blocks under the upload dialog. Every frame goes through the
// message layer under request kind REQ_TRACE; the reply dispatcher hands
// each reply back through the view's continuation messages.

#include "framework/chart/Chart2D.h"
#include "framework/command/CmdUI.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/grid/GridCtrl.h"
#include "studio/app/MainFrame.h"
#include "studio/charts/ChartsView.h"
#include "studio/charts/TraceRules.h"
#include "studio/charts/UploadDataDlg.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/Conversions.h"
#include "studio/support/DriveModes.h"
#include "studio/support/Translate.h"

// Static, so the position outlives the call that sent a frame: each reply re-enters the same
// method, which reads here how far it got. Passing false to SetupTrace, ReadTraceInfo or
// ReadTraceData puts its own counter back to 1.
int CChartsView::s_nSetupStep = 1;
int CChartsView::s_nInfoStep = 1;
int CChartsView::s_nReadStep = 1;

namespace {

constexpr int kSetupLevelStep = 7;
constexpr int kSetupStartStep = 8;
const QString kSlopeNone = QStringLiteral("00");
const QString kSourceChannel1 = QStringLiteral("01");
const QString kSourceChannel2 = QStringLiteral("10");
constexpr int kWordsPerBlock = 0x3E8;

CTerminalDlg& Terminal() {
    return GetMainFrame()->m_dlgTerminal;
}

void QueueRead(const char* address) {
    Terminal().SendWriteFrame(QString::fromLatin1(address), QStringLiteral("0000"), REG_READ);
}

}  // namespace

// --- Start Trace ----------------------------------------------------------------------------------

void CChartsView::OnStartTrace() {
    CMainFrame* frame = GetMainFrame();
    if (!frame) return;
    if (frame->m_nControlMode != CONTROL_PROGRAMMING && frame->m_nControlMode != CONTROL_PULSE_TRAIN) {
        AfxMessageBox(TranslateString("The Trace is not available in this mode.(See Parameter Pn000.1)"),
                      MB_ICONERROR);
        return;
    }
    if (frame->Request().WatchesTrace()) {
        // Stop: the capture is no longer watched; the drive is not told.
        frame->Request().StopWatchingTrace();
        return;
    }
    frame->Request().Begin(REQ_TRACE);
    for (CGridCtrl* grid : {m_gridTrigger, m_gridGraph}) grid->SetRow(grid->GetRow());
    SetupTrace(false);
}

void CChartsView::OnUpdateStartTrace(CCmdUI* pCmdUI) {
    CMainFrame* frame = GetMainFrame();
    const bool watching = frame && frame->Request().WatchesTrace();
    pCmdUI->Enable(frame && frame->m_bOnline && !frame->m_bCompoWayF);
    pCmdUI->SetCheck(watching ? 1 : 0);
    if (m_lblTrace) m_lblTrace->SetIsShowing(watching && TriggerCell(2, 2) != kSlopeNone);
}

// --- The set-up -----------------------------------------------------------------------------------

void CChartsView::SetupTrace(bool bContinue) {
    // Sends one frame per call and moves the counter on; OnTraceSetupNext calls again with true
    // once the reply is in. The order is five register writes, the scale request, the level and
    // last the start write, which leaves the counter at 8.
    if (!bContinue) s_nSetupStep = 1;
    CMainFrame* frame = GetMainFrame();
    frame->Request().Begin(REQ_TRACE);
    const QString samplingCode = GraphCell(1, 6);
    const auto write = [](const char* address, const QString& data) {
        Terminal().SendWriteFrame(QString::fromLatin1(address), data, REG_WRITE);
    };
    switch (s_nSetupStep) {
        case 1:
            write("5000", trace::IoSelectionWord(m_strIO1Code, "05"));
            break;
        case 2:
            write("5001", trace::IoSelectionWord(m_strIO2Code, "06"));
            break;
        case 3:
            write("5002", DecToHex4(samplingCode));
            break;
        case 4:
            write("5003", DecToHex4(TriggerCell(4, 2)));
            break;
        case 5:
            // The slope bits stand in front of the source bits: slope 01 with channel 2's source
            // 10 gives the binary text 0110, value 6.
            write("5004", BinToHex4(TriggerCell(2, 2) + TriggerCell(1, 2)));
            break;
        case 6:
            frame->SetMode(MODE_SERVICE);
            // The 12 matches the length of the data: two digits from each of the four codes and
            // four for the sampling code.
            Terminal().SendCodedRequest(
                CMD_TRACE_SETUP,
                trace::ScaleRequestData(m_strCh1Code, m_strCh2Code, m_strIO1Code, m_strIO2Code, samplingCode),
                12, false, QStringLiteral("00000000"));
            break;
        case kSetupLevelStep: {
            const std::optional<QString> level = TriggerLevelWord();
            // Without a level word the set-up ends before 5005 is written and before the start
            // write, so no capture begins with a level the register cannot hold.
            if (!level) {
                AbandonSetup(TranslateString("The Level is not in the setting range"));
                return;
            }
            write("5005", *level);
            break;
        }
        case kSetupStartStep:
            write("2000", QStringLiteral("2000"));
            return;
        default:
            return;
    }
    ++s_nSetupStep;
}

std::optional<QString> CChartsView::TriggerLevelWord() const {
    // Turns a level in displayed units back into drive counts: with a factor of 0.5, a level of 50
    // becomes 100, written as 0064. Other sources, such as 11, are taken undivided. The factors
    // come from the scale reply of step 6, so the level cannot be written any earlier than step 7.
    double level = TriggerCell(3, 2).toDouble();
    const QString source = TriggerCell(1, 2);
    if (source == kSourceChannel1) level /= m_dScale1;
    if (source == kSourceChannel2) level /= m_dScale2;
    return trace::TriggerLevelWord(level);
}

void CChartsView::AbandonSetup(const QString& message) {
    // The status poll runs only while no request is under way: an abandoned
    // set-up gives the link back to it.
    GetMainFrame()->Request().End();
    AfxMessageBox(message);
}

LRESULT CChartsView::OnTraceSetupNext(WPARAM, LPARAM) {
    CMainFrame* frame = GetMainFrame();
    QString& reply = Terminal().m_strReply;
    // Must be tested before the plain N branch, since the scale reply starts with N too. Only this
    // branch and the last one continue the set-up; the two between ask for the status and leave
    // the counter alone, so step 7 is still next when the scale reply comes.
    if (!reply.isEmpty() && trace::IsScaleReply(reply)) {
        const std::optional<trace::UnitFactors> factors = trace::ParseScaleReply(reply);
        reply.clear();
        if (!factors) {
            AbandonSetup(TranslateString("The drive's scaling data are invalid."));
            return 0;
        }
        m_dDriveScale1 = factors->drive1;
        m_dDriveScale2 = factors->drive2;
        m_dUserScale1 = factors->user1;
        m_dUserScale2 = factors->user2;
        // Both pairs of factors are stored, but m_bDriveUnits decides which is in use. The choice
        // has to be made before SetupTrace, whose next step divides the level by it.
        m_dScale1 = m_bDriveUnits ? m_dDriveScale1 : m_dUserScale1;
        m_dScale2 = m_bDriveUnits ? m_dDriveScale2 : m_dUserScale2;
        SetupTrace(true);
    } else if (!reply.isEmpty() && reply.startsWith('N')) {
        reply.clear();
        Terminal().SendCodedRequest(CMD_STATUS, QString(), 0, false, QStringLiteral("00000000"));
    } else if (reply.isEmpty() && Terminal().m_strFrame.startsWith('N')) {
        frame->SetMode(MODE_STATUS);
        Terminal().SendCodedRequest(CMD_STATUS, QString(), 0, false, QStringLiteral("00000000"));
    } else {
        // A write's echo comes emptied; any other reply is taken here too,
        // or it would hold the line.
        reply.clear();
        SetupTrace(true);
    }
    return 0;
}

void CChartsView::StartTrace() {
    Terminal().m_strReply.clear();
    Terminal().SendWriteFrame(QStringLiteral("2001"), QStringLiteral("0001"), REG_WRITE);
}

// --- The read-out ---------------------------------------------------------------------------------

void CChartsView::ReadTraceInfo(bool bReply) {
    CMainFrame* frame = GetMainFrame();
    QString& reply = Terminal().m_strReply;
    // The first call reads 5006; each reply then comes back with true and sets off the next read,
    // 5002 and then 5003. The third reply raises the counter to 4 and falls through to the upload
    // dialog.
    if (!bReply) {
        frame->Request().Begin(REQ_TRACE);
        s_nInfoStep = 1;
        reply.clear();
        QueueRead("5006");
        return;
    }
    // Characters 3 to 6 are the register address and 7 to 10 its value: 5006 followed by 0064
    // stores a trigger address of 100. The values wait in m_readOut until ParseTraceData accepts
    // the blocks, so a cancelled upload does not disturb those of the trace on show.
    const QString address = reply.mid(3, 4);
    const int value = HexToInt(reply.mid(7, 4));
    if (address == QLatin1String("5006")) m_readOut.triggerAddress = value;
    if (address == QLatin1String("5002")) m_readOut.samplingCycle = value;
    if (address == QLatin1String("5003")) m_readOut.preTriggerCount = value;
    ++s_nInfoStep;
    reply.clear();
    if (s_nInfoStep == 2) return QueueRead("5002");
    if (s_nInfoStep == 3) return QueueRead("5003");
    CUploadDataDlg upload(*this);
    // The dialog lives in this stack frame, so the pointer is good only while DoModal runs;
    // ReadTraceData and EndReadOutOffline test it for null before using it.
    m_pUploadDlg = &upload;
    const int result = upload.DoModal();
    // The old trace stays; a block still coming is dropped by the dispatcher.
    m_pUploadDlg = nullptr;
    if (result == IDABORT)
        AfxMessageBox(TranslateString("The connection to the drive was lost during the upload. The chart "
                                      "keeps the trace it showed."),
                      MB_OK | MB_ICONERROR);
    else if (result != IDOK)
        AfxMessageBox(TranslateString("The upload was cancelled. The chart keeps the trace it showed."));
}

void CChartsView::EndReadOutOffline() {
    if (!m_pUploadDlg) return;
    // IDABORT lets ReadTraceInfo tell a lost connection from the user's Cancel.
    m_pUploadDlg->EndDialog(IDABORT);
    m_pUploadDlg = nullptr;
}

LRESULT CChartsView::OnTraceStatusReply(WPARAM, LPARAM) {
    ReadTraceInfo(true);
    return 0;
}

void CChartsView::ReadTraceData(bool bReply) {
    // A reply that arrives after the dialog has closed stops here. Otherwise the call with false
    // requests the block at 3000, the first reply is kept as channel 1 and prompts the block at
    // 3800, and the second reply is channel 2 and completes the read-out.
    if (!m_pUploadDlg) return;
    CMainFrame* frame = GetMainFrame();
    QString& reply = Terminal().m_strReply;
    if (!bReply) {
        frame->Request().Begin(REQ_TRACE);
        s_nReadStep = 1;
        m_strReplyCh1.clear();
        m_strReplyCh2.clear();
    }
    const QString words = DecToHex4(QString::number(kWordsPerBlock));
    switch (s_nReadStep) {
        case 1:
            s_nReadStep = 2;
            reply.clear();
            Terminal().SendWriteFrame(QStringLiteral("3000"), words, REG_BLOCK_READ);
            break;
        case 2:
            m_strReplyCh1 = reply;
            s_nReadStep = 3;
            reply.clear();
            frame->Request().Begin(REQ_TRACE);
            Terminal().SendWriteFrame(QStringLiteral("3800"), words, REG_BLOCK_READ);
            break;
        case 3:
            m_strReplyCh2 = reply;
            // OnOK sets m_pUploadDlg to null, so the pointer must not be used below this line.
            // DoModal returns only after this method has finished, which means the trace is parsed
            // and shown before ReadTraceInfo goes on.
            m_pUploadDlg->OnOK();
            frame->Request().End();
            reply.clear();
            if (ParseTraceData())
                ShowNewTrace();
            else
                AfxMessageBox(TranslateString(
                    "The trace data from the drive are incomplete. The chart keeps the trace it "
                    "showed."));
            break;
        default:
            break;
    }
}

LRESULT CChartsView::OnTraceReadNext(WPARAM, LPARAM) {
    ReadTraceData(true);
    return 0;
}

bool CChartsView::ParseTraceData() {
    // The new trace is built apart and replaces the shown one only whole.
    const std::optional<trace::ParsedBlocks> parsed =
        trace::ParseTraceBlocks(m_strReplyCh1, m_strReplyCh2, GraphScale(4), GraphScale(5));
    if (!parsed) return false;
    // One sample with the signal off is enough to put the origin at 0; a signal that was on
    // throughout leaves the origin as it was.
    if (parsed->io1Cleared) m_nOriginIO1 = 0;
    if (parsed->io2Cleared) m_nOriginIO2 = 0;
    // Taken over only past the check above, so that these values belong to the samples on show.
    // ShowSamplingTime reads m_nSamplingCycle and has to follow.
    m_nTriggerAddress = m_readOut.triggerAddress;
    m_nSamplingCycle = m_readOut.samplingCycle;
    m_nPreTriggerCount = m_readOut.preTriggerCount;
    ShowSamplingTime();
    m_arrRawSamples = parsed->samples;
    m_arrSamples =
        trace::RingOrder(m_arrRawSamples, m_nTriggerAddress, m_nPreTriggerCount, GraphCell(1, 6).toDouble());
    SetExtremes();
    m_nPointCount = static_cast<int>(m_arrSamples.size());
    return true;
}

void CChartsView::ShowSamplingTime() {
    m_lblSampling->SetText(TranslateString("Sampling Time[ms]") +
                           QString::asprintf("=%0.3f", trace::SampleMilliseconds(m_nSamplingCycle)));
}

void CChartsView::SetExtremes() {
    // The limits start inside out, each minimum above its maximum, so the first sample replaces
    // them all. ParseTraceData never comes here without a sample, because ParseTraceBlocks refuses
    // empty blocks.
    trace::TraceExtremes extremes;
    for (const TraceSample& sample : m_arrSamples) extremes.Add(sample);
    m_dTimeMin = extremes.timeMin;
    m_dTimeMax = extremes.timeMax;
    m_dCh1Min = extremes.ch1Min;
    m_dCh1Max = extremes.ch1Max;
    m_dCh2Min = extremes.ch2Min;
    m_dCh2Max = extremes.ch2Max;
}
