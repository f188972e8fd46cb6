// The trace channel must carry at least 100,000 lines a second from a
// writer to a reader that keeps up, without losing one.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <string_view>
#include <thread>

#include "common/trace/TraceChannel.h"
#include "common/trace/TraceReader.h"
#include "common/trace/TraceWriter.h"

namespace {

void writeLine(rly::CTraceWriter& writer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    writer.WriteTraceLine("p", format, args);
    va_end(args);
}

void BM_ChannelWriterToReader(benchmark::State& state) {
    rly::CTraceChannel viewer;
    std::atomic<int64_t> received{0};
    rly::CTraceReader reader;
    if (viewer.OpenSync() ||
        reader.Start(viewer,
                     [&] {
                         rly::CTraceChannel::Lock lock(viewer);
                         received += viewer.Drain([](std::string_view) {});
                     }) != rly::CTraceReader::Started::Reading ||
        viewer.CreateMemory()) {
        state.SkipWithError("no channel");
        return;
    }
    {
        rly::CTraceChannel::Lock lock(viewer);
        viewer.ResetRing();
        viewer.SetLetters("FP");
        viewer.SetOn(true);
    }
    rly::CTraceWriter writer;  // the library's own bound on waiting
    writer.MapTraceOutput();

    constexpr int kBatch = 1000;
    int64_t written = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) writeLine(writer, "   lpszPLCName = {PLC%05d}\n", i);
        written += kBatch;
    }
    // Whatever is still in the ring is the reader's last drain.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (received < written && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    reader.Stop();
    if (received != written) state.SkipWithError("lines were lost");
    state.SetItemsProcessed(written);
}
BENCHMARK(BM_ChannelWriterToReader)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
