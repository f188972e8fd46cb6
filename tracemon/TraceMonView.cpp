/*
 * Takes trace lines out of the channel and shows them in an edit control. A posted message, or the
 * retry timer when the channel's lock did not come, leads to AppendPendingLines, which spools each
 * line, converts it into a buffer and keeps it in a bounded history. The buffer is then appended
 * to the window, unless manual update is on; in that mode OnRefreshUpdate rebuilds the window from
 * the history.
 */
#include "TraceMonView.h"

#include <cstring>

#include "DebugKey.h"
#include "Resource.h"
#include "TraceMonDoc.h"
#include "common/util/PlatformInfo.h"
#include "framework/dialogs/FontDialog.h"
#include "platform/text/Text.h"

namespace {

std::string widened(std::string_view line) {
    std::string text;
    text.reserve(line.size() + 8);
    for (const char c : line) {
        if (c == '\n') text += '\r';
        text += c;
    }
    return text;
}

// The text as the edit control counts it: a CR LF is one line break.
QString editText(const char* utf8, std::size_t size) {
    QString text = QString::fromUtf8(utf8, static_cast<qsizetype>(size));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

}  // namespace

CTraceMonView::CTraceMonView()
    : m_nTextLimit(rly::IsWindowsNTPlatform() ? 1000000 : 30000),
      m_pBuffer(new char[kConversionBufferSize]()) {
    MapCommand(ID_FILE_CLEAR, &CTraceMonView::OnClear);
    MapCommand(ID_OPTIONS_REFRESH_UPDATE, &CTraceMonView::OnRefreshUpdate);
    MapCommand(ID_OPTIONS_FONT, &CTraceMonView::OnFont);
}

CTraceMonView::~CTraceMonView() = default;

CTraceMonDoc* CTraceMonView::GetDocument() const {
    return dynamic_cast<CTraceMonDoc*>(CEditView::GetDocument());
}

void CTraceMonView::AppendPendingLines() {
    CTraceMonDoc* doc = GetDocument();
    if (!doc) return;
    doc->AcknowledgeLines();
    if (!doc->HasChannel()) return;
    std::size_t used = 0;
    {
        // Writers wait while the lines are taken, spooled included.
        rly::CTraceChannel::Lock lock(doc->GetChannel(), kChannelWait);
        if (!lock.Owns()) {
            // Nothing is taken without the lock. The timer repeats the attempt, so the waiting
            // lines do not depend on another message.
            SetTimer(kRetryTimer, kRetryMilliseconds);
            return;
        }
        doc->GetChannel().Drain([&](std::string_view line) {
            doc->Spool(line);
            std::string text = widened(line);
            // Convert has to run before text is moved away. The history gets the whole line even
            // when the buffer had room for only part of it.
            Convert(text, used);
            if (m_history.size() == kHistoryLines) m_history.pop_front();
            m_history.push_back(std::move(text));
        });
    }
    m_pBuffer[used] = '\0';
    if (doc->IsManualUpdate() || used == 0) return;
    ShowConverted(used);
}

void CTraceMonView::Convert(std::string_view text, std::size_t& used) {
    const std::size_t room = kConversionBufferSize - 1 - used;  // the NUL stays
    const std::string_view fits = text.size() <= room ? text : platform::text::truncateUtf8(text, room);
    std::memcpy(m_pBuffer.get() + used, fits.data(), fits.size());
    used += fits.size();
}

void CTraceMonView::ShowConverted(std::size_t used) {
    const QString text = editText(m_pBuffer.get(), used);
    // Trimming comes before the length is read, since it moves the end at which the new text goes
    // in.
    TrimToFit(static_cast<int>(text.size()));
    const int length = GetWindowTextLength();
    SetSel(length, length);
    ReplaceSel(text);
    GetDocument()->SetModifiedFlag(false);
}

// Deletes whole lines from the top, so that `added` more characters stay
// within the limit; everything when the position falls in the last line.
void CTraceMonView::TrimToFit(int added) {
    const int length = GetWindowTextLength();
    if (length + added <= m_nTextLimit) return;
    SetRedraw(false);
    // With a limit of 30000, a length of 29990 and 20 to add, the excess is 10: the line holding
    // character 10 goes, with all lines above it.
    const int line = LineFromChar(length + added - m_nTextLimit);
    SetSel(0, LineIndex(line + 1), true);
    ReplaceSel(QString());
    SetRedraw(true);
}

void CTraceMonView::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kRetryTimer) return CEditView::OnTimer(nIDEvent);
    // Stopped first, because AppendPendingLines may set the same timer again.
    KillTimer(kRetryTimer);
    AppendPendingLines();
}

void CTraceMonView::OnInitialUpdate() {
    m_lf = debugkey::ReadFont();
    CEditView::OnInitialUpdate();
    ApplyFont();
}

void CTraceMonView::OnClear() {
    SetWindowText(QString());
    // Without this, Refresh Update would bring the cleared lines back.
    m_history.clear();
    if (CTraceMonDoc* doc = GetDocument()) doc->SetModifiedFlag(false);
}

void CTraceMonView::OnRefreshUpdate() {
    CTraceMonDoc* doc = GetDocument();
    if (!doc) return;
    // Writers wait meanwhile, as while lines are taken; the refresh needs
    // nothing of the channel, so it goes on when the mutex does not come.
    rly::CTraceChannel::Lock lock(doc->GetChannel(), kChannelWait);
    SetSel(0, -1);
    std::string joined;
    for (const std::string& line : m_history) joined += line;
    QString text = editText(joined.data(), joined.size());
    // Keeps the end of the text, so the newest lines survive.
    if (text.size() > m_nTextLimit) text = text.right(m_nTextLimit);
    ReplaceSel(text);
    doc->SetModifiedFlag(false);
}

void CTraceMonView::OnFont() {
    CFontDialog dialog(&m_lf, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, this);
    // On cancel the font is neither stored nor applied.
    if (dialog.DoModal() != IDOK) return;
    dialog.GetCurrentFont(&m_lf);
    debugkey::WriteFont(m_lf);
    ApplyFont();
}

void CTraceMonView::ApplyFont() {
    // The old font is released first, as m_font holds one font at a time.
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_lf);
    SetFont(&m_font);
}
