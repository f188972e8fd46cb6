#pragma once

// tracemon's view: an edit view that drains the trace channel whenever the
// reader thread reports lines, shows them at the end of its text, keeps the
// text below its limit by dropping the oldest lines, keeps the last 20000
// lines for the manual-update mode, and keeps its font in the registry.
//
// The GUI thread waits for the channel's mutex only briefly: a writer that
// holds it and is held up itself (not scheduled, or stopped) must not stall
// the window. Lines that could not be taken are taken a moment later.

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "framework/doc/EditView.h"
#include "framework/gdi/Font.h"

class CTraceMonDoc;

class CTraceMonView : public CEditView {
public:
    static constexpr std::size_t kConversionBufferSize = 1000000;
    static constexpr std::size_t kHistoryLines = 20000;
    static constexpr std::chrono::milliseconds kChannelWait{2};
    static constexpr UINT_PTR kRetryTimer = 1;
    static constexpr UINT kRetryMilliseconds = 10;

    CTraceMonView();
    ~CTraceMonView() override;

    CTraceMonDoc* GetDocument() const;
    int GetTextLimit() const { return m_nTextLimit; }
    const std::deque<std::string>& GetHistory() const { return m_history; }

    // Takes every pending line out of the channel: spools it, keeps it in
    // the history and, unless the update is manual, appends it to the text.
    void AppendPendingLines();

    void OnInitialUpdate() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnClear();
    void OnRefreshUpdate();
    void OnFont();

private:
    // Copies a widened line into the conversion buffer from `used` on; text
    // that does not fit is cut at a character boundary.
    void Convert(std::string_view widened, std::size_t& used);
    void ShowConverted(std::size_t used);
    void TrimToFit(int added);
    void ApplyFont();

    const int m_nTextLimit;
    std::unique_ptr<char[]> m_pBuffer;
    std::deque<std::string> m_history;  // line feeds widened, oldest first
    LOGFONT m_lf;
    CFont m_font;
};
