// Memory and program transfers against the recording fake (which runs the
// server's objects and its virtual PLCs in this process): what the library
// refuses before the server is asked, the block it sends, the address
// checks, and the expansion-memory question it asks of K20H PLCs.

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/config/ConfigString.h"
#include "frame/RlyapiApp.h"
#include "platform/files/FileLock.h"
#include "platform/places/Places.h"
#include "rlyapi/tests/PlcFixture.h"
#include "testing/PumpUntil.h"

namespace fs = std::filesystem;

namespace {

// Neither configuration has an [ADDRESS] section; tests append further sections to the end where
// they need them. The K20HX device is the one that gets asked for expansion banks.
const std::string kMx = "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:2000;[DRVR]PORT:VIRTUAL1;";
const std::string kK20 = "[DEV]DEV:K20HX;CPU:CPU42;[NET]NET:VEXLINK;TMO:2000;[DRVR]PORT:VIRTUAL2;";

// Lets every transfer go on and ignores its words, since these tests look at the call's result and
// at what was sent.
int32_t keepGoing(uint32_t, intptr_t) {
    return 1;
}

// Copies the value out because a field may start at an offset that is not aligned for T. It checks
// no bounds, so compare the block's size first.
template <typename T>
T at(const std::vector<uint8_t>& bytes, std::size_t offset) {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

class Transfers : public rlytest::PlcFixture {
protected:
    void SetUp() override {
        PlcFixture::SetUp();
        folder = platform::places::homeDir();
        // The temporary stream closes here, leaving a source file of ten bytes.
        std::ofstream(folder / "data.bin") << "0123456789";
    }
    std::string configOf(uint16_t h) {
        // The lock is held while the item is looked up and its text copied, so the caller gets a
        // string of its own. An unknown handle gives an empty string.
        std::lock_guard lock(CRlyapiApp::Get().m_lock);
        CProjectItem* item = CRlyapiApp::Get().GetDevice(h);
        return item ? item->strConfig : std::string();
    }
    fs::path folder;
};

}  // namespace

TEST_F(Transfers, RefusedBeforeTheServerIsAsked) {
    addPlc("Press", kMx);
    const uint16_t h = open("Press");
    const std::string file = (folder / "data.bin").string(), missing = (folder / "none.bin").string();
    const std::string inUse = (folder / "busy.bin").string();
    // The exclusive lock lives until the end of the test and is what makes busy.bin a file in use
    // for the cases below.
    auto lock = platform::files::FileLock::acquire(inUse, platform::files::FileLock::Mode::Exclusive);
    ASSERT_TRUE(lock);
    uint8_t buffer[16] = {};
    uint8_t mask[2] = {0xFF, 0xEE};
    const std::string longName(300, 'p');
    // The calls are stored and run later, one by one, in the loop. Two limits by number: INT32_MAX
    // - 2 plus 4 is two beyond INT32_MAX, and 4 bytes from D32767 need a second word, D32768. The
    // code for a file in use depends on the export: 0x880A for a memory upload, 0x810A for the
    // downloads and program uploads.
    struct Case {
        const char* what;
        std::function<uint16_t()> call;
        uint16_t result;
    } cases[] = {
        {"no start address",
         [&] { return RLYDownloadMemory(h, nullptr, nullptr, buffer, 0, 4, keepGoing, 0); }, 0x8208},
        {"an empty start address",
         [&] { return RLYUploadMemory(h, "", nullptr, buffer, 0, 4, keepGoing, 0); }, 0x8208},
        {"buffer and file",
         [&] { return RLYDownloadMemory(h, "D0", file.c_str(), buffer, 0, 4, keepGoing, 0); }, 0x820D},
        {"neither", [&] { return RLYUploadMemory(h, "D0", "", nullptr, 0, 4, keepGoing, 0); }, 0x820D},
        {"a negative offset",
         [&] { return RLYDownloadMemory(h, "D0", nullptr, buffer, -1, 4, keepGoing, 0); }, 0x810D},
        {"no length", [&] { return RLYUploadMemory(h, "D0", nullptr, buffer, 0, 0, keepGoing, 0); }, 0x810D},
        {"a negative length", [&] { return RLYUploadMemory(h, "D0", nullptr, buffer, 0, -4, keepGoing, 0); },
         0x810D},
        {"an offset and length past 2 GB",
         [&] { return RLYUploadMemory(h, "D0", nullptr, buffer, INT32_MAX - 2, 4, keepGoing, 0); }, 0x810D},
        {"a missing source file",
         [&] { return RLYDownloadMemory(h, "D0", missing.c_str(), nullptr, 0, 4, keepGoing, 0); }, 0x810A},
        {"a source file in use",
         [&] { return RLYDownloadMemory(h, "D0", inUse.c_str(), nullptr, 0, 4, keepGoing, 0); }, 0x810A},
        {"a target file in use",
         [&] { return RLYUploadMemory(h, "D0", inUse.c_str(), nullptr, 0, 4, keepGoing, 0); }, 0x880A},
        {"a PLC that is not open",
         [&] { return RLYUploadMemory(77, "D0", nullptr, buffer, 0, 4, keepGoing, 0); }, 0x880E},
        {"an address the PLC has not",
         [&] { return RLYUploadMemory(h, "X100", nullptr, buffer, 0, 4, keepGoing, 0); }, 0x8808},
        {"a length beyond the area",
         [&] { return RLYUploadMemory(h, "D32767", nullptr, buffer, 0, 4, keepGoing, 0); }, 0x8808},
        {"an area longer than its field",
         [&] { return RLYUploadMemory(h, "ABC:D0", nullptr, buffer, 0, 4, keepGoing, 0); }, 0x8208},
        {"a suffix longer than its field",
         [&] { return RLYUploadMemory(h, "D0/WORDWORDWORDWORD", nullptr, buffer, 0, 4, keepGoing, 0); },
         0x8208},
        {"no program file", [&] { return RLYDownloadProgram(h, nullptr, "P", nullptr, 0, keepGoing, 0); },
         0x820A},
        {"a missing program file",
         [&] { return RLYDownloadProgram(h, missing.c_str(), "P", nullptr, 0, keepGoing, 0); }, 0x820A},
        {"a mask length without a mask",
         [&] { return RLYDownloadProgram(h, file.c_str(), "P", nullptr, 2, keepGoing, 0); }, 0x810D},
        {"a program name longer than its field",
         [&] { return RLYDownloadProgram(h, file.c_str(), longName.c_str(), mask, 2, keepGoing, 0); },
         0x810D},
        {"no upload target", [&] { return RLYUploadProgram(h, "P", nullptr, nullptr, 0, keepGoing, 0); },
         0x820A},
        {"an upload target in use",
         [&] { return RLYUploadProgram(h, "P", inUse.c_str(), nullptr, 0, keepGoing, 0); }, 0x810A},
        {"an upload mask length without a mask",
         [&] { return RLYUploadProgram(h, "P", missing.c_str(), nullptr, 2, keepGoing, 0); }, 0x810D},
    };
    for (const Case& c : cases) {
        // Clears the record so that a call made for an earlier case is not counted for this one.
        fake->clearCalls();
        EXPECT_EQ(c.call(), c.result) << c.what;
        // Only the start of a transfer is ruled out here. The address cases may well ask the
        // component for its check first.
        EXPECT_TRUE(fake->callsOf("Comms.StartTransfer").empty()) << c.what;
    }
    // The handle was good until now, so 0x8107 comes from the missing client instance.
    RLYUninitialize();
    EXPECT_EQ(RLYUploadMemory(h, "D0", nullptr, buffer, 0, 4, keepGoing, 0), 0x8107) << "no client instance";
}

TEST_F(Transfers, ADownloadFromABufferSendsItsBytesAfterTheBlocksFields) {
    addPlc("Press", kMx);
    const uint16_t h = open("Press");
    uint8_t buffer[20];
    // Each byte equals its index, so offset 10 and length 6 must send the values 10 to 15.
    for (uint8_t i = 0; i < 20; ++i) buffer[i] = i;
    fake->clearCalls();
    ASSERT_EQ(RLYDownloadMemory(h, "D100", nullptr, buffer, 10, 6, keepGoing, 0), 0x0800);
    // The address is checked first for a single element, then for the whole length.
    EXPECT_EQ(fake->callsOf("Item.CheckLocation"),
              (std::vector<std::string>{"Item.CheckLocation(4000, :D100/1/)",
                                        "Item.CheckLocation(4000, :D100/3/)"}))
        << "words: 6 bytes are 3 elements";
    const std::vector<uint8_t>& b = fake->lastBlock();
    // An 8-byte header and 331 bytes of data: 324 of fields, the 6 bytes sent, and one more.
    ASSERT_EQ(b.size(), 8u + 331u);
    EXPECT_EQ(at<uint16_t>(b, 4), 10) << "the memory sub-block";
    EXPECT_EQ(at<uint16_t>(b, 6), 331);
    EXPECT_EQ(b[8], 0) << "no file";
    // The text is read up to its first zero byte, so this compares the whole address field that
    // starts at 260.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 8 + 260)), "D100/");
    // The field at 312 repeats the caller's buffer offset; those at 316 and 320 both hold the
    // length.
    EXPECT_EQ(at<int32_t>(b, 8 + 312), 10);
    EXPECT_EQ(at<int32_t>(b, 8 + 316), 6);
    EXPECT_EQ(at<int32_t>(b, 8 + 320), 6);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 8 + 324, b.begin() + 8 + 330),
              (std::vector<uint8_t>{10, 11, 12, 13, 14, 15}));

    // The start address's area, address and suffix reach the component apart.
    fake->clearCalls();
    // The area is passed on in capitals, the suffix as written. The check for one element already
    // fails, so the second check, for the 2 words that 4 bytes make, is not made.
    EXPECT_EQ(RLYUploadMemory(h, "e1:D100/x", nullptr, buffer, 0, 4, keepGoing, 0), 0x8808);
    EXPECT_EQ(fake->callsOf("Item.CheckLocation"),
              std::vector<std::string>{"Item.CheckLocation(4000, E1:D100/1/x)"});
}

TEST_F(Transfers, AK20HPlcIsAskedForItsExpansionBanksBeforeItsDataMemoryIsChecked) {
    addPlc("Banks", kK20 + "[VPLC]EM:2;");
    // The definition claims 1000 words of expansion memory while the virtual PLC reports no banks,
    // so the answer has to win over the definition.
    addPlc("None", kK20 + "[ADDRESS]DA1:1;[VPLC]EM:0;[DEV]EM:DM,7000,1000,WORD,RW,1,RAM;");
    const uint16_t banks = open("Banks"), none = open("None");
    uint8_t buffer[8] = {};
    fake->clearCalls();
    ASSERT_EQ(RLYUploadMemory(banks, "DM7000", nullptr, buffer, 0, 8, keepGoing, 0), 0x0800);
    const std::vector<std::string> calls = fake->calls();
    // The searches give positions in the recorded order, so comparing the two iterators shows that
    // command 212 went out before the address was checked.
    const auto asked =
        std::find(calls.begin(), calls.end(), "Comms.SendCommand(" + std::to_string(banks) + ", 212, 0)");
    const auto checked = std::find(calls.begin(), calls.end(), "Item.CheckLocation(4000, :DM7000/1/)");
    ASSERT_NE(asked, calls.end());
    EXPECT_LT(asked, checked);
    // Two banks of 1000 words starting at DM7000: the answer has been written into the PLC's
    // configuration as an area of 2000.
    EXPECT_EQ(rly::GetConfigEntryString(configOf(banks).c_str(), "DEV", "EM"), "DM,7000,2000,WORD,RW,1,RAM");

    // A PLC that has none loses the entry its definition had.
    EXPECT_EQ(RLYUploadMemory(none, "DM7000", nullptr, buffer, 0, 8, keepGoing, 0), 0x8808);
    EXPECT_EQ(rly::GetConfigEntryString(configOf(none).c_str(), "DEV", "EM"), "");
    // Other devices and other areas are not asked.
    addPlc("Press", kMx);
    fake->clearCalls();
    // Press is not a K20H, and IR10 below is not data memory, so neither upload may send a
    // command.
    EXPECT_EQ(RLYUploadMemory(open("Press"), "D100", nullptr, buffer, 0, 8, keepGoing, 0), 0x0800);
    EXPECT_EQ(RLYUploadMemory(banks, "IR10", nullptr, buffer, 0, 8, keepGoing, 0), 0x0800);
    EXPECT_TRUE(fake->callsOf("Comms.SendCommand").empty());
}

TEST_F(Transfers, AQuitDuringTheExpansionQuestionEndsItAndStaysForTheCallersLoop) {
    addPlc("Slow", kK20 + "[VPLC]EM:2;DELAY:200;");
    const uint16_t h = open("Slow");
    auto& queue = platform::queue::MessageQueue::current();
    // The quit is queued before the call, so the wait for the PLC's answer meets it well before
    // the 200 ms delay is over.
    queue.postQuit(0);
    uint8_t buffer[8] = {};
    // With no answer there is no EM entry, so DM7000 is refused like an address outside the PLC.
    EXPECT_EQ(RLYUploadMemory(h, "DM7000", nullptr, buffer, 0, 8, keepGoing, 0), 0x8808)
        << "no answer: the configuration stays as it was";
    EXPECT_EQ(rly::GetConfigEntryString(configOf(h).c_str(), "DEV", "EM"), "");
    // The quit must still be found here; if the library had swallowed it, the caller's own loop
    // would not learn that it should end.
    const auto quit = queue.peek(true);
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->id, platform::queue::kQuit);
    // The answer that comes later finds no request.
    int pumps = 0;
    // The condition cannot become true, so this pumps for the full 400 ms, twice the PLC's delay,
    // and the false result is the expected one. The late answer arrives in that time and must not
    // change the configuration.
    EXPECT_FALSE(kivo::testing::pumpUntil([&] { return ++pumps < 0; }, std::chrono::milliseconds(400)));
    EXPECT_EQ(rly::GetConfigEntryString(configOf(h).c_str(), "DEV", "EM"), "");
}
