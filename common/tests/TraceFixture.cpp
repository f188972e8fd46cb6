/*
 * Stands in for a viewer: the constructor brings the channel up, later calls each take the trace
 * mutex, and lines stay in the ring until Drain() is called.
 */
#include "TraceFixture.h"

#include <gtest/gtest.h>

namespace rly::testing {

TestViewer::TestViewer(std::string_view letters, bool on) {
    EXPECT_FALSE(channel.OpenSync());
    // Started before the memory exists, so a writer that finds the memory also finds a live
    // viewer.
    EXPECT_EQ(reader.Start(channel, [] {}), CTraceReader::Started::Reading);
    EXPECT_FALSE(channel.CreateMemory());
    CTraceChannel::Lock lock(channel);
    // The memory may be one taken over, with old counters.
    channel.ResetRing();
    channel.SetLetters(letters);
    channel.SetOn(on);
}

std::vector<std::string> TestViewer::Drain() {
    std::vector<std::string> lines;
    CTraceChannel::Lock lock(channel);
    channel.Drain([&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

void TestViewer::SetLetters(std::string_view letters) {
    CTraceChannel::Lock lock(channel);
    channel.SetLetters(letters);
}

// The next Lock may repair inconsistent values.
void TestViewer::SetCounters(int pending, int writeIndex, int readIndex) {
    CTraceChannel::Lock lock(channel);
    Output().pending = pending;
    Output().writeIndex = writeIndex;
    Output().readIndex = readIndex;
}

void WriteLine(CTraceWriter& writer, const char* category, const char* format, ...) {
    va_list args;
    va_start(args, format);
    writer.WriteTraceLine(category, format, args);
    va_end(args);
}

}  // namespace rly::testing
