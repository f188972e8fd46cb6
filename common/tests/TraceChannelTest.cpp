/*
 * Runs trace writers against a viewer in the same process and checks what arrives through the
 * shared channel. The viewer sets the letters that select categories, a writer maps the channel
 * and puts lines into a ring of 1000 slots, and draining takes them out in order. A viewer has to
 * exist before a writer maps, or the writer stays unmapped. Tests of the free trace functions use
 * the writer of the whole process and unmap it at the end, while the others make their own with a
 * chosen wait time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "TraceFixture.h"
#include "common/trace/Trace.h"
#include "platform/places/Places.h"

using namespace rly;
using rly::testing::TestViewer;
using rly::testing::WriteLine;
using namespace std::chrono_literals;

namespace {

// Long enough never to run out in a test that drains.
constexpr auto kPatient = 60s;

// One row of the filter table: the letters the viewer has switched on, the category of the line
// written, and whether that line should arrive.
struct Filter {
    const char* letters;
    const char* category;
    bool recorded;
};

}  // namespace

TEST(TraceChannel, CategoriesFilterLines) {
    TestViewer viewer;
    CTraceWriter writer(kPatient);
    writer.MapTraceOutput();
    ASSERT_TRUE(writer.IsMapped());

    // A line needs all letters of its category: "yd" is refused with "Y" or "D" alone and recorded
    // with "YD". Lower case in the category matches upper case in the viewer, and an empty
    // category passes with no letters set.
    const Filter table[] = {
        {"", "", true},     {"F", "f", true},   {"F", "p", false},  {"YD", "yd", true},
        {"Y", "yd", false}, {"D", "yd", false}, {"SO", "so", true}, {"S", "so", false},
        {"$", "$", true},   {"QO", "qo", true}, {"FP", "FP", true},
    };
    for (const Filter& row : table) {
        viewer.SetLetters(row.letters);
        WriteLine(writer, row.category, "line %d\n", 1);
        EXPECT_EQ(viewer.Drain().size(), row.recorded ? 1u : 0u) << row.letters << " / " << row.category;
    }

    // A line of category "e" gets "ERROR: " put in front of its text.
    viewer.SetLetters("FE");
    WriteLine(writer, "e", "broken %s\n", "pipe");
    EXPECT_EQ(viewer.Drain(), std::vector<std::string>{"ERROR: broken pipe\n"});

    // The main switch wins over the letters: "F" is still selected here, but nothing is recorded.
    viewer.channel.SetOn(false);
    WriteLine(writer, "f", "off\n");
    EXPECT_TRUE(viewer.Drain().empty());
}

TEST(TraceChannel, ASecondReaderWaitsForTheFirstAndTakesOver) {
    auto first = std::make_unique<TestViewer>();
    CTraceChannel second;
    // The first viewer already owns the reading side, so a second channel in the same process is
    // refused as well.
    ASSERT_FALSE(second.OpenSync());
    std::atomic<int> takenOver{0};
    CTraceReader reader;
    // Both come back at once while another viewer reads the channel.
    EXPECT_EQ(reader.Start(
                  second, [] {}, [&] { ++takenOver; }),
              CTraceReader::Started::Waiting);
    // Stopping a reader that is still waiting must return although the first viewer is alive, and
    // the same reader can then be started again.
    reader.Stop();
    EXPECT_EQ(reader.Start(
                  second, [] {}, [&] { ++takenOver; }),
              CTraceReader::Started::Waiting);
    EXPECT_EQ(takenOver, 0);

    // Giving up the first viewer is what lets the waiting reader in. The takeover is reported from
    // elsewhere while this thread polls, hence the atomic counter and the deadline.
    first.reset();
    const auto deadline = std::chrono::steady_clock::now() + kPatient;
    while (takenOver == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(takenOver, 1);
    EXPECT_TRUE(second.IsViewerAlive());
    // Stopping also gives up the viewer's place, so the channel no longer counts as being watched.
    reader.Stop();
    EXPECT_FALSE(second.IsViewerAlive());
}

TEST(TraceChannel, PrefixNamesProgramThreadAndTime) {
    TestViewer viewer("F@IN");
    CTraceWriter writer(kPatient);
    writer.MapTraceOutput();
    WriteLine(writer, "f", "x\n");
    const std::vector<std::string> lines = viewer.Drain();
    ASSERT_EQ(lines.size(), 1u);
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    // program(thread id in hexadecimal)(milliseconds): text
    const std::string& line = lines[0];
    ASSERT_EQ(line.substr(0, program.size() + 1), program + "(") << line;
    const std::size_t close = line.find(')', program.size());
    const std::string thread = line.substr(program.size() + 1, close - program.size() - 1);
    EXPECT_GE(thread.size(), 2u);
    EXPECT_EQ(thread.find_first_not_of("0123456789ABCDEF"), std::string::npos) << line;
    const std::string rest = line.substr(close + 1);
    // One opening bracket, five digits of milliseconds and the five characters "): x\n" make 11.
    // The digit count is fixed, so the length does not depend on the time.
    ASSERT_EQ(rest.size(), 11u) << line;
    EXPECT_EQ(rest.substr(1, 5).find_first_not_of("0123456789"), std::string::npos) << line;
    EXPECT_EQ(rest.front(), '(');
    EXPECT_EQ(rest.substr(6), "): x\n");

    viewer.SetLetters("F");
    WriteLine(writer, "f", "x\n");
    EXPECT_EQ(viewer.Drain(), std::vector<std::string>{"x\n"});
}

TEST(TraceChannel, LinesLongerThanASlotAreDropped) {
    TestViewer viewer;
    CTraceWriter writer(kPatient);
    writer.MapTraceOutput();
    // Exactly the longest line that is accepted. One more character and the line is dropped whole,
    // not shortened.
    const std::string fits(kTraceMaxLine, 'a');
    writer.AppendTraceLine(fits);
    writer.AppendTraceLine(fits + "b");
    // "ERROR: " counts: 506 characters of text make a 513-character line.
    WriteLine(writer, "e", "%s", std::string(kTraceMaxLine - 6, 'c').c_str());
    EXPECT_EQ(viewer.Drain(), std::vector<std::string>{fits});
    // Dropped lines must not use up a slot, so the write index has moved only once.
    EXPECT_EQ(viewer.Output().writeIndex, 1);
}

TEST(TraceChannel, RingWraps) {
    TestViewer viewer;
    CTraceWriter writer(kPatient);
    writer.MapTraceOutput();
    // The arguments are the pending count, the write index and the read index. Starting at 998,
    // the three lines go to slots 998, 999 and 0, which leaves the write index at 1.
    viewer.SetCounters(0, 998, 998);
    for (int i = 0; i < 3; ++i) WriteLine(writer, "f", "n%d", i);
    EXPECT_EQ(viewer.Output().writeIndex, 1);
    EXPECT_STREQ(viewer.Output().lines[999], "n1");
    EXPECT_EQ(viewer.Drain(), (std::vector<std::string>{"n0", "n1", "n2"}));
    EXPECT_EQ(viewer.Output().readIndex, 1);
    EXPECT_EQ(viewer.Output().pending, 0);
}

TEST(TraceChannel, FullRingDropsAfterABoundedWait) {
    TestViewer viewer;
    CTraceWriter writer(1ms);
    writer.MapTraceOutput();
    // 901 lines are pending and none has been read, which is enough for the ring to count as full
    // although it has 1000 slots.
    viewer.SetCounters(901, 901, 0);
    // The first line waits out the 1 ms and is dropped. The next one is dropped without a wait, so
    // a stalled viewer does not slow the program down line after line.
    writer.AppendTraceLine("waits and goes");
    writer.AppendTraceLine("goes at once");
    EXPECT_EQ(viewer.Output().pending, 901);
    EXPECT_TRUE(writer.IsMapped()) << "a slow viewer is still a viewer";

    // Draining makes room, and that alone is enough for the writer to record again; it need not be
    // mapped anew.
    EXPECT_EQ(viewer.Drain().size(), 901u);
    writer.AppendTraceLine("room again");
    EXPECT_EQ(viewer.Drain(), std::vector<std::string>{"room again"});
}

TEST(TraceChannel, WriterWaitsForTheViewerToDrain) {
    TestViewer viewer;
    CTraceWriter writer(kPatient);
    writer.MapTraceOutput();
    viewer.SetCounters(901, 901, 0);
    // It does not matter which thread gets ahead. If the drain comes first, the writer finds room
    // at once, and if not, the drain must wake it well before its 60 seconds are over.
    std::thread waiting([&] { writer.AppendTraceLine("after the wait"); });
    EXPECT_EQ(viewer.Drain().size(), 901u);
    waiting.join();
    EXPECT_EQ(viewer.Drain(), std::vector<std::string>{"after the wait"});
}

TEST(TraceChannel, SwitchingOffEndsTheWait) {
    TestViewer viewer;
    CTraceWriter writer(kPatient);
    writer.MapTraceOutput();
    viewer.SetCounters(901, 901, 0);
    std::thread waiting([&] { WriteLine(writer, "f", "dropped"); });
    // If the writer is already waiting, this has to wake it. If it has not started yet, the line
    // is refused by the switch. Either way the line is not recorded and the join returns soon.
    viewer.channel.SetOn(false);
    waiting.join();
    EXPECT_EQ(viewer.Output().pending, 901);
}

TEST(TraceChannel, DamagedCountersAreRepaired) {
    TestViewer viewer;
    CTraceWriter writer(kPatient);
    writer.MapTraceOutput();

    // All three values are out of range, so none can be used to work out the others. The ring
    // starts again empty, and "one" is the only line read.
    viewer.Output().pending = 5000;  // behind the mutex's back
    viewer.Output().writeIndex = 123456;
    viewer.Output().readIndex = -7;
    writer.AppendTraceLine("one");
    EXPECT_EQ(viewer.Drain(), std::vector<std::string>{"one"});

    // A writer that died between moving the write index and counting its line.
    viewer.SetCounters(3, 999, 10);
    {
        // Taking the lock is what repairs the counters. The pending count is believed over the
        // write index, which becomes 10 + 3 = 13 in place of 999.
        CTraceChannel::Lock lock(viewer.channel);
        EXPECT_EQ(viewer.Output().writeIndex, 13);
    }

    // An unterminated slot reads as at most one line's length.
    viewer.SetCounters(0, 5, 5);
    writer.AppendTraceLine("x");
    // Fills the slot of the line just written, its closing zero included, so the reader has to
    // stop by the line limit.
    std::memset(viewer.Output().lines[5], 'z', kTraceSlotSize);
    const std::vector<std::string> lines = viewer.Drain();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string(kTraceMaxLine, 'z'));
}

TEST(TraceChannel, ExportLinesAndSecrets) {
    TestViewer viewer("FP");
    // The free functions below write through the process's writer, so a local one would not
    // receive their lines.
    CTraceWriter::Process().MapTraceOutput();
    TraceFunction("RLYAddUser\n");
    TraceParameter("   hUser = %d\n", 3);
    // Only the name and a fixed mask reach the trace, and the mask does not follow the length of
    // the value. A null value is shown as NULL, since that gives nothing away.
    TraceSecretParameter("lpszPassword", "hunter2");
    TraceSecretParameter("lpszOther", nullptr);
    TraceResult(0x8017);
    // The empty lines at both ends set one call apart from the next: the first comes before the
    // function name, the last after the result.
    EXPECT_EQ(viewer.Drain(), (std::vector<std::string>{"\n", "RLYAddUser\n", "   hUser = 3\n",
                                                        "   lpszPassword = {****}\n", "   lpszOther = NULL\n",
                                                        "   Result: RLY_ERROR   RLY_C_CORE         "
                                                        "RLY_E_NO_SERVICE\n",
                                                        "\n"}));
    CTraceWriter::Process().UnmapTraceOutput();
}

TEST(TraceChannel, HexDumpRows) {
    TestViewer viewer("XD");
    CTraceWriter writer(kPatient);
    writer.MapTraceOutput();
    unsigned char bytes[20];
    // The bytes run from 0x41, the letter A, up to 0x54, T. The 0x07 put in second place cannot be
    // printed and shows as a dot in the text column.
    for (int i = 0; i < 20; ++i) bytes[i] = static_cast<unsigned char>(0x41 + i);
    bytes[1] = 0x07;
    // The last argument selects the heading: 0x100 gives RESPONSE and 1 gives REQUEST. 20 bytes
    // fill one row of 16 and leave 4 for a second row at offset 0010.
    writer.TraceHexDump("xd", bytes, sizeof bytes, 0x100);
    // With no bytes the heading is still written, but no row follows.
    writer.TraceHexDump("xd", bytes, 0, 1);
    EXPECT_EQ(
        viewer.Drain(),
        (std::vector<std::string>{
            "RESPONSE\n", "0000: 41 07 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50   : A.CDEFGHIJKLMNOP\n",
            "0010: 51 52 53 54                                       : QRST\n", "REQUEST\n"}));
}

TEST(TraceChannel, ObjectsArePrivateToTheUser) {
    TestViewer viewer;
    // Named objects live in /dev/shm under the user's prefix, events' FIFOs
    // in the runtime folder: nobody else may read or write any of them.
    const std::string prefix = platform::places::objectPrefix().substr(1);
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm")) {
        // Other programs keep their objects in the same folder, and their permissions are not this
        // test's concern.
        if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
        ++found;
        const auto perms = entry.status().permissions();
        EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none)
            << entry.path();
    }
    EXPECT_GE(found, 4) << "memory, trace mutex, event and viewer mutex";
    for (const auto& entry : std::filesystem::directory_iterator(platform::places::runtimeDir()))
        EXPECT_EQ(entry.status().permissions() & std::filesystem::perms::others_all,
                  std::filesystem::perms::none)
            << entry.path();
}

// A library maps the channel as it is loaded, which may be before its
// program has set its folders up (a test its own): a writer that finds no
// viewer makes nothing, neither a named object nor an event's FIFO.
TEST(TraceChannel, WriterThatFindsNoViewerMakesNothing) {
    // Copied into a string at once, because setenv may make the pointer from getenv invalid.
    const std::string saved = std::getenv("KIVO_ROOT");
    const std::filesystem::path root = std::filesystem::path(saved) / "before-its-places";
    // Must come before the prefix is read and the writer is made, so that both use a root where no
    // viewer has run.
    setenv("KIVO_ROOT", root.c_str(), 1);
    const std::string prefix = platform::places::objectPrefix().substr(1);
    std::vector<std::filesystem::path> made;
    {
        CTraceWriter writer(kPatient);
        writer.MapTraceOutput();
        EXPECT_FALSE(writer.IsMapped());
        // The search runs while the writer is still alive. After its destructor, objects it had
        // made could be gone again and would be missed.
        for (const auto& entry : std::filesystem::directory_iterator("/dev/shm"))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) made.push_back(entry.path());
        if (std::filesystem::exists(root / "run"))
            for (const auto& entry : std::filesystem::directory_iterator(root / "run"))
                made.push_back(entry.path());
    }
    // Put back before the check, so that later tests find their usual root whatever the result.
    setenv("KIVO_ROOT", saved.c_str(), 1);
    EXPECT_EQ(made, std::vector<std::filesystem::path>{});
}

TEST(TraceChannel, NamedWritersUseTheirCategories) {
    using Writer = void (*)(const char*, ...);
    const struct {
        Writer write;
        const char* letters;
    } writers[] = {
        {TraceAlways, ""},        {TraceSystem, "SO"},   {TraceMessage, "MO"},   {TracePoint, "AO"},
        {TracePLC, "XO"},         {TraceScript, "RO"},   {TraceWindow, "WO"},    {TraceProtocol, "LO"},
        {TraceApplication, "TO"}, {TraceReply, "YO"},    {TraceReplyData, "YD"}, {TraceConnection, "CO"},
        {TraceTransmit, "ZO"},    {TraceDatabase, "UO"}, {TraceParameter, "P"},  {TraceKey, "K"},
        {TraceError, "E"},        {TraceV2, "GO"},       {TraceV2Device, "HO"},  {TraceV2Protocol, "JO"},
        {TraceV2Network, "$"},    {TraceV2Port, "QO"},
    };
    TestViewer viewer;
    CTraceWriter::Process().MapTraceOutput();
    for (const auto& w : writers) {
        viewer.SetLetters(w.letters);
        w.write("%s\n", "line");
        EXPECT_EQ(viewer.Drain().size(), 1u) << w.letters;
        // Without its first letter the line is not recorded (a category with
        // no letters is recorded whenever tracing is on).
        viewer.SetLetters(std::string(w.letters).substr(w.letters[0] ? 1 : 0));
        w.write("%s\n", "line");
        EXPECT_EQ(viewer.Drain().size(), w.letters[0] ? 0u : 1u) << w.letters;
    }

    using Dump = void (*)(const void*, std::size_t, int);
    const struct {
        Dump dump;
        const char* letters;
    } dumps[] = {{DumpScriptData, "RD"},
                 {DumpPLCData, "XD"},
                 {DumpTransmitData, "ZD"},
                 {DumpConnectionData, "CD"},
                 {DumpPortData, "QD"}};
    const unsigned char bytes[3] = {1, 2, 3};
    for (const auto& d : dumps) {
        viewer.SetLetters(d.letters);
        d.dump(bytes, sizeof bytes, 1);
        EXPECT_EQ(viewer.Drain(),
                  (std::vector<std::string>{"REQUEST\n",
                                            "0000: 01 02 03" + std::string(13 * 3 + 1, ' ') + "  : ...\n"}))
            << d.letters;
        // Skips the first letter, leaving "D" alone, which must not be enough for the dump. The
        // heading has to be filtered out along with the rows.
        viewer.SetLetters(d.letters + 1);
        d.dump(bytes, sizeof bytes, 1);
        EXPECT_TRUE(viewer.Drain().empty()) << d.letters;
    }
    CTraceWriter::Process().UnmapTraceOutput();
}
