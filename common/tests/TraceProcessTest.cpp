/*
 * Runs writers and viewers in separate processes to check what the channel does across a process
 * boundary: line order, late mapping, and the death of either side. Each child signals when it has
 * reached the state under test and then waits, so the parent decides what happens next. Exit codes
 * carry the child's own verdict back, with 0 for the expected outcome.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <mutex>

#include "ChildProcess.h"
#include "TraceFixture.h"

using namespace rly;
using kivo::testing::ChildProcess;
using rly::testing::TestViewer;
using rly::testing::WriteLine;
using namespace std::chrono_literals;

namespace {

constexpr auto kPatient = 60s;

// A writer in a process of its own: it maps the channel when released and
// writes `count` numbered lines; exit code 0 when it was mapped.
int writeNumbered(ChildProcess& self, int count) {
    CTraceWriter writer(kPatient);
    self.signalReady();
    self.awaitRelease();
    writer.MapTraceOutput();
    // Numbered lines let the parent detect a lost, repeated or reordered line by comparing text.
    for (int i = 0; i < count; ++i) WriteLine(writer, "f", "line %05d\n", i);
    return writer.IsMapped() ? 0 : 1;
}

}  // namespace

TEST(TraceProcess, LinesArriveInOrderFromAnotherProcess) {
    constexpr int kLines = 3000;  // three times round the ring
    ChildProcess child([](ChildProcess& self) { return writeNumbered(self, kLines); });
    ASSERT_TRUE(child.awaitReady());

    CTraceChannel channel;
    ASSERT_FALSE(channel.OpenSync());
    std::mutex linesMutex;
    std::vector<std::string> lines;  // guarded by linesMutex
    // Runs as the reader's callback and once directly from the test. Both take linesMutex first
    // and the channel lock second; a reversed order in one of them could deadlock.
    auto drain = [&] {
        std::lock_guard guard(linesMutex);
        CTraceChannel::Lock lock(channel);
        channel.Drain([&](std::string_view line) { lines.emplace_back(line); });
    };
    CTraceReader reader;
    ASSERT_EQ(reader.Start(channel, drain), CTraceReader::Started::Reading);
    ASSERT_FALSE(channel.CreateMemory());
    {
        CTraceChannel::Lock lock(channel);
        channel.SetLetters("F");
        channel.SetOn(true);
    }
    // Released only now, with the memory made, the letters set and the switch on: lines written
    // earlier would be missing from the count.
    child.release();
    EXPECT_EQ(child.exitCode(), 0);
    reader.Stop();
    // Collects what was stored after the reader's last callback.
    drain();

    // Must stop the test on failure, since the loop below indexes lines up to kLines - 1.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kLines));
    for (int i = 0; i < kLines; ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "line %05d\n", i);
        ASSERT_EQ(lines[i], expected);
    }
}

TEST(TraceProcess, WriterStartedBeforeTheChannelTracesNothing) {
    ChildProcess child([](ChildProcess& self) {
        CTraceWriter writer(kPatient);
        writer.MapTraceOutput();  // at load, before any viewer
        self.signalReady();
        self.awaitRelease();
        WriteLine(writer, "f", "too early\n");
        // Still unmapped here means that writing did not map the channel that has appeared since.
        return writer.IsMapped() ? 1 : 0;
    });
    ASSERT_TRUE(child.awaitReady());
    TestViewer viewer("F");
    child.release();
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_TRUE(viewer.Drain().empty());
}

TEST(TraceProcess, WriterKilledHoldingTheMutexLocksNobodyOut) {
    ChildProcess child([](ChildProcess& self) {
        self.awaitRelease();
        CTraceChannel channel;
        if (channel.OpenSync() || channel.OpenMemory()) return 1;
        CTraceChannel::Lock lock(channel);
        // Half a line: the write index moved, the line not counted.
        channel.Output()->writeIndex = 7;
        // Signalled with the lock held, so the kill always strikes a mutex owner whose Lock
        // destructor never runs.
        self.signalReady();
        for (;;) pause();
    });
    TestViewer viewer("F");
    child.release();
    ASSERT_TRUE(child.awaitReady());
    child.kill();

    CTraceWriter writer(kPatient);
    writer.MapTraceOutput();
    WriteLine(writer, "f", "after the crash\n");
    EXPECT_EQ(viewer.Drain(), std::vector<std::string>{"after the crash\n"});
    // Repair() sees pending 0 and readIndex 0, moves the write index from 7 back to 0, and the one
    // stored line advances it to 1.
    EXPECT_EQ(viewer.Output().writeIndex, 1);
}

TEST(TraceProcess, NoWriterFeedsTheChannelOfADeadViewer) {
    ChildProcess viewerProcess([](ChildProcess& self) {
        TestViewer viewer("F");
        self.signalReady();
        self.awaitRelease();
        return 0;
    });
    ASSERT_TRUE(viewerProcess.awaitReady());

    CTraceWriter writer(1ms);
    writer.MapTraceOutput();
    ASSERT_TRUE(writer.IsMapped());
    // Stores kTraceWaitThreshold + 1 lines, which puts the pending count just past the threshold;
    // the fixture's reader callback drains none of them.
    for (int i = 0; i <= kTraceWaitThreshold; ++i) writer.AppendTraceLine("unread");
    writer.AppendTraceLine("no room");
    EXPECT_TRUE(writer.IsMapped()) << "the viewer lives, it is only slow";

    viewerProcess.kill();
    writer.AppendTraceLine("nobody reads this");
    EXPECT_FALSE(writer.IsMapped());

    // A writer that starts now does not take up the dead viewer's channel.
    CTraceWriter late(1ms);
    late.MapTraceOutput();
    EXPECT_FALSE(late.IsMapped());
}
