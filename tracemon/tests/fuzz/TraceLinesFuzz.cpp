// Any bytes as the start of the trace channel's shared memory as writers
// left it (the switch, the letters, the ring's counters, the first lines):
// tracemon takes the pending lines into its window and history, refreshes
// the window from the history, and the window's text stays within its
// limit, however the lines are made.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "testing/Fuzz.h"
#include "testing/FuzzApplication.h"
#include "tracemon/tests/TraceMonFixture.h"

using kivo::testing::fuzzCheck;

namespace {

tracemon::testing::Running& running() {
    static tracemon::testing::Running* made = [] {
        kivo::testing::fuzzApplication();
        tracemon::testing::ClearSettings();
        auto* r = new tracemon::testing::Running;
        fuzzCheck(r->doc.HasChannel(), "tracemon made no channel");
        kivo::testing::atFuzzEnd([r] { delete r; });
        return r;
    }();
    return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tracemon::testing::Running& tm = running();
    {
        rly::CTraceChannel::Lock lock(tm.doc.GetChannel());
        rly::TraceOutput& out = *tm.doc.GetChannel().Output();
        std::memset(&out, 0, sizeof out);
        std::memcpy(&out, data, std::min(size, sizeof out));
    }
    tm.doc.SetManualUpdate(size % 2 == 1);
    tm.view.AppendPendingLines();
    fuzzCheck(tm.view.GetWindowTextLength() <= tm.view.GetTextLimit(), "the window grew past its limit");
    fuzzCheck(tm.view.GetHistory().size() <= CTraceMonView::kHistoryLines, "the history grew past its limit");
    if (size % 3 == 0) tm.view.OnRefreshUpdate();
    fuzzCheck(tm.view.GetWindowTextLength() <= tm.view.GetTextLimit(), "a refresh grew past the limit");
    return 0;
}
