/*
 * Sets up the trace channel, keeps its letters and switch in step with the registry, and writes
 * the spool and save files. StartTraceReader starts the reader first; depending on the answer, the
 * channel is created at once or later, when the takeover message leads to TakeOverChannel. Both
 * ways go through OpenChannel, which fills the channel with the stored settings. The view passes
 * the lines it drains to Spool.
 */
#include "TraceMonDoc.h"

#include <QFile>

#include "DebugKey.h"
#include "Resource.h"
#include "TraceMonView.h"
#include "framework/app/WinApp.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/doc/Archive.h"
#include "platform/text/Text.h"

CTraceMonDoc::CTraceMonDoc() {
    m_channel.OpenSync();
}

CTraceMonDoc::~CTraceMonDoc() {
    // Joined, not waited for: the channel is closed only once the thread is gone.
    m_reader.Stop();
    m_channel.Close();
    StopSpooling();
}

void CTraceMonDoc::StartTraceReader() {
    CWnd* mainWnd = AfxGetMainWnd();
    const HWND hWnd = mainWnd ? mainWnd->GetSafeHwnd() : nullptr;
    // The reader holds the viewer's liveness mutex before the channel
    // exists, so that no writer that opens it takes the viewer for dead.
    const auto notify = [this, hWnd] {
        // exchange returns the old value, so only the first notification after the view's
        // acknowledgement posts a message.
        if (!m_bPosted.exchange(true)) PostMessage(hWnd, WM_TRACE_LINES);
    };
    const auto takenOver = [hWnd] { PostMessage(hWnd, WM_TRACE_TAKEN_OVER); };
    switch (m_reader.Start(m_channel, notify, takenOver)) {
        case rly::CTraceReader::Started::Reading:
            OpenChannel();
            break;
        case rly::CTraceReader::Started::Waiting:
            m_bWaiting = true;
            break;
        case rly::CTraceReader::Started::Failed:
            break;
    }
}

void CTraceMonDoc::TakeOverChannel() {
    // A repeated message finds the flag down and does not reset a channel already in use.
    if (!m_bWaiting) return;
    m_bWaiting = false;
    OpenChannel();
}

void CTraceMonDoc::OpenChannel() {
    // A true result ends the attempt: the reader is stopped and no settings are written.
    if (m_channel.CreateMemory()) {
        m_reader.Stop();
        return;
    }
    InitialiseChannel();
}

void CTraceMonDoc::InitialiseChannel() {
    {
        rly::CTraceChannel::Lock lock(m_channel, kMutexWait);
        m_channel.SetLetters(debugkey::ReadTraceFlags().value_or(std::string()));
        m_channel.ResetRing();
    }
    // Without the key, tracing starts on. With the key but no TraceEnabled, letters "aev" give on
    // and "ae" gives off; the result is stored so that the next start can read it directly.
    bool on = true;
    if (debugkey::KeyExists()) {
        if (const auto enabled = debugkey::ReadTraceEnabled()) {
            on = *enabled;
        } else {
            // An older setting: a lower-case v among the letters switched tracing on.
            on = debugkey::ReadTraceFlags().value_or(std::string()).find('v') != std::string::npos;
            debugkey::WriteTraceEnabled(on);
        }
    }
    m_channel.SetOn(on);
}

QString CTraceMonDoc::GetLetters() {
    if (!HasChannel()) return {};
    rly::CTraceChannel::Lock lock(m_channel, kMutexWait);
    return QString::fromStdString(m_channel.Letters());
}

void CTraceMonDoc::SetLetters(const QString& letters) {
    if (!HasChannel()) return;
    const std::string text = letters.toStdString();
    {
        rly::CTraceChannel::Lock lock(m_channel, kMutexWait);
        m_channel.SetLetters(text);
    }
    // Written after the lock is released, so that writers do not wait for the registry.
    debugkey::WriteTraceFlags(text);
}

bool CTraceMonDoc::IsEnabled() const {
    return !HasChannel() || m_channel.IsOn();
}

void CTraceMonDoc::SetEnabled(bool enabled) {
    if (!HasChannel()) return;
    m_channel.SetOn(enabled);
    debugkey::WriteTraceEnabled(enabled);
}

void CTraceMonDoc::StartSpooling() {
    if (IsSpooling()) return;
    CFileDialog dialog(true, "TXT", QString(), OFN_HIDEREADONLY,
                       "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
    if (dialog.DoModal() != IDOK) return;
    // Binary mode, because Spool writes CR LF itself. If the open fails, m_pSpool stays null and
    // spooling stays off.
    m_pSpool = std::fopen(QFile::encodeName(dialog.GetPathName()).constData(), "wb");
}

void CTraceMonDoc::StopSpooling() {
    if (!m_pSpool) return;
    std::fclose(m_pSpool);
    m_pSpool = nullptr;
}

void CTraceMonDoc::Spool(std::string_view line) {
    if (!m_pSpool) return;
    for (std::size_t begin = 0; begin < line.size();) {
        // For "a\nb" the first pass writes "a" and CR LF and moves begin to 2; the second writes
        // "b" and sets begin to 4, past the size of 3. No break is added after text that lacks
        // one.
        const std::size_t feed = line.find('\n', begin);
        const std::size_t end = feed == std::string_view::npos ? line.size() : feed;
        std::fwrite(line.data() + begin, 1, end - begin, m_pSpool);
        if (feed != std::string_view::npos) std::fwrite("\r\n", 1, 2, m_pSpool);
        begin = end + 1;
    }
}

void CTraceMonDoc::Serialize(CArchive& ar) {
    if (!ar.IsStoring() || GetViews().empty()) return;
    auto* view = dynamic_cast<CTraceMonView*>(GetViews().front());
    if (!view) return;
    // Saves what the first view's window holds, not its history.
    const int lines = view->GetLineCount();
    for (int i = 0; i < lines; ++i) {
        const std::string line = view->GetLine(i).toStdString();
        ar.WriteString(platform::text::truncateUtf8(line, rly::kTraceMaxLine));
        ar.WriteString(std::string_view("\n"));
    }
}
