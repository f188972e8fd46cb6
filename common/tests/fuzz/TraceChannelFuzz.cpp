// Any bytes as the start of the trace channel's shared memory (the header,
// the letters, the first lines), as a writer or viewer that died half way,
// or a damaged memory, leaves it: a writer still files its lines and the
// viewer drains them, neither stepping outside the ring.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "TraceFixture.h"
#include "common/trace/TraceWriter.h"
#include "testing/Fuzz.h"

using kivo::testing::fuzzCheck;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static rly::testing::TestViewer viewer;
    static rly::CTraceWriter writer(std::chrono::milliseconds(0));
    if (!writer.IsMapped()) writer.MapTraceOutput();
    {
        rly::CTraceChannel::Lock lock(viewer.channel);
        rly::TraceOutput& out = viewer.Output();
        std::memset(&out, 0, sizeof out);
        std::memcpy(&out, data, std::min(size, sizeof out));
    }
    int pending = 0;
    {
        rly::CTraceChannel::Lock lock(viewer.channel);
        pending = viewer.channel.PendingCount();
    }
    // A writer drops its line while the viewer is far behind.
    const bool stored = writer.IsActive() && pending <= rly::kTraceWaitThreshold;
    writer.IsTraceCategoryEnabled("fp");
    writer.AppendTraceLine("written into what was there\n");

    const std::vector<std::string> lines = viewer.Drain();
    fuzzCheck(lines.size() <= static_cast<std::size_t>(rly::kTraceSlotCount),
              "more lines than the ring holds");
    for (const std::string& line : lines)
        fuzzCheck(line.size() <= static_cast<std::size_t>(rly::kTraceMaxLine), "a line longer than its slot");
    if (stored)
        fuzzCheck(!lines.empty() && lines.back() == "written into what was there\n",
                  "the line written last was not drained last");
    fuzzCheck(viewer.Drain().empty(), "a drained ring still held lines");
    return 0;
}
