// Memory and program transfers through the library's exports against the
// server process and its virtual PLCs: round trips of memory and programs
// with their progress, a transfer the caller stops, a PLC that stops
// answering half way (nothing half written is ever reported finished), and
// the expansion memory that two threads ask of their PLCs at once.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/remote/Activation.h"
#include "platform/places/Places.h"
#include "rlyapi.h"
#include "rlyapi/tests/ServerProcess.h"
#include "testing/PumpUntil.h"

namespace fs = std::filesystem;

namespace {

// The [VPLC] section of a configuration sets how the virtual PLC behaves. This PLC has none, so it
// answers normally within its 2000 ms time-out. Its breaking twin below shares port and address,
// so what a broken transfer left in the PLC can be read back through this line.
const std::string kPress =
    "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:2000;[ADDRESS]DA1:1;[DRVR]PORT:VIRTUAL1;";
// The same PLC, reached by a line that breaks down after three answers.
const std::string kPressBreaking =
    "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:300;[ADDRESS]DA1:1;[DRVR]PORT:VIRTUAL1;[VPLC]STOPAFTER:"
    "3;";

// The top two bits of a progress word hold the phase. The lower 30 bits hold a byte count, or the
// result code when the phase is kError.
constexpr uint32_t kStart = 0, kWorking = 1, kFinish = 2, kError = 3;

// Collects the words one transfer reports. The library gets its address as lParam, so the object
// has to live until the transfer has ended, and each transfer needs its own.
struct Progress {
    std::vector<uint32_t> words;
    int stopAtWorking = 0;  // the n-th working word is answered "stop" (0: never)

    // kFinish and kError are the two highest phases, so one comparison covers both endings. A true
    // answer therefore does not mean success; tests compare last() with finished() or failed() as
    // well.
    bool ended() const { return !words.empty() && words.back() >> 30 >= kFinish; }
    // Zero for an empty list is also the value of a start word with no bytes, so call this after
    // ended() has become true.
    uint32_t last() const { return words.empty() ? 0 : words.back(); }
    // The shift binds tighter than the comparison, so each word of the wanted phase adds one.
    int count(uint32_t phase) const {
        int n = 0;
        for (uint32_t w : words) n += w >> 30 == phase;
        return n;
    }
};

// Answers 1 to go on and 0 to stop. The word is stored before it is counted, so with stopAtWorking
// = 2 the second working word itself gets the 0. With stopAtWorking = 0 nothing matches, because
// the count is at least 1 by then.
int32_t progressProc(uint32_t word, intptr_t lParam) {
    Progress& p = *reinterpret_cast<Progress*>(lParam);
    p.words.push_back(word);
    return !(word >> 30 == kWorking && p.count(kWorking) == p.stopAtWorking);
}

// The last word of a transfer that succeeded: finished(5001) is 0x80001389, phase 2 above the byte
// count.
uint32_t finished(uint32_t bytes) {
    return kFinish << 30 | bytes;
}

// The last word of a transfer that failed or was stopped: failed(0x881C) is 0xC000881C, phase 3
// above the result code.
uint32_t failed(uint16_t result) {
    return kError << 30 | result;
}

// The term i * 7 alone repeats every 256 bytes, and i / 251 breaks that repetition. With seed 3,
// byte 0 is 3 but byte 2048 is 11, so a 2048-byte piece stored at the wrong offset is noticed.
// Different seeds tell two programs apart.
std::vector<uint8_t> pattern(std::size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
    return bytes;
}

// A file that cannot be opened gives an empty vector, so a comparison with expected bytes fails
// instead of the read itself.
std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// a transfer opens it. Earlier contents are replaced.
void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each test gets an open project with both Press PLCs defined in it, but opens the PLCs itself.
// The static helpers start commands and transfers, and wait() pumps messages so that progressProc
// gets called.
class TransferProcess : public ::testing::Test {
protected:
    void SetUp() override {
        rlytest::installServer();
        ASSERT_EQ(RLYInitialize(), 0);
        folder = platform::places::homeDir();
        std::string name = (folder / "Network.rly").string();
        // The export takes a writable char pointer. Resizing pads the path with zero bytes, so the
        // string still ends where it did while the buffer is 1025 bytes long.
        name.resize(1025);
        ASSERT_EQ(RLYOpenProject(0, nullptr, name.data(), 5, &project), 0x0500);
        for (const auto& [plc, config] :
             {std::pair{"Press", kPress}, std::pair{"PressBreaking", kPressBreaking}})
            add(plc, config);
    }
    void TearDown() override {
        // Repeats until the call reports something other than 0, so that every initialization
        // still held on this thread is given back. The shared server connections are dropped after
        // that, and then the server process is expected to end.
        while (RLYUninitialize() == 0) {
        }
        platform::com::remote::disconnectSharedServers();
        EXPECT_TRUE(rlytest::waitForNoServer());
    }

    // Works on copies because the export takes writable pointers, and gives the configuration a
    // buffer of 4097 bytes. A failed ASSERT leaves this function but not its caller, so the test
    // goes on with the failure recorded.
    void add(const std::string& plc, const std::string& config) {
        std::string n = plc, c = config, m = "line";
        c.resize(4097);
        char key[8] = {};
        ASSERT_EQ(RLYAddPLC(project, n.data(), c.data(), m.data(), key), 0x0500) << plc;
    }
    // EXPECT is used since ASSERT cannot leave a function that returns a value. After a failed
    // open the caller goes on with whatever h holds, 0 if the call did not set it.
    uint16_t open(const char* plc) {
        std::string name = plc;
        uint16_t h = 0;
        EXPECT_EQ(RLYOpenPLC(project, name.data(), 1, &h), 0x0800) << plc;
        return h;
    }
    // True once the transfer has ended, whether it finished or failed.
    static bool wait(const Progress& p) {
        return kivo::testing::pumpUntil([&] { return p.ended(); });
    }

    // Writes words of the D area (with `words`) or reads one (without).
    static std::vector<uint16_t> memoryWords(uint16_t h, uint32_t first,
                                             const std::vector<uint16_t>& words = {}) {
        void* block = nullptr;
        void* data = nullptr;
        const uint16_t count = words.empty() ? 1 : static_cast<uint16_t>(words.size());
        // The data is 14 bytes of fields followed by the words: the area letter at 0, the first
        // word's number at 8, the count at 12. Writing one word thus takes 16 bytes, and a read,
        // which sends no words, takes 14.
        RLYCreateParameterBlock(101, static_cast<int32_t>(14 + 2 * words.size()), &block, &data);
        auto* bytes = static_cast<uint8_t*>(data);
        bytes[0] = 'D';
        std::memcpy(bytes + 8, &first, 4);
        std::memcpy(bytes + 12, &count, 2);
        if (!words.empty()) std::memcpy(bytes + 14, words.data(), 2 * words.size());
        RLYPARAMETERBLOCK* reply = nullptr;
        std::vector<uint16_t> read;
        // Command 257 reads and 258 writes. A write returns an empty vector, and so does a read
        // that was refused, which then differs from any expected word.
        if (RLYPLCCommandEx(h, words.empty() ? 257 : 258, static_cast<RLYPARAMETERBLOCK*>(block), &reply) ==
                0x0A00 &&
            words.empty()) {
            read.resize(1);
            // The reply has 8 bytes of block header, then the same 14 bytes of fields, so the word
            // read starts at byte 22.
            std::memcpy(read.data(), reinterpret_cast<uint8_t*>(reply) + 8 + 14, 2);
        }
        RLYDeleteParameterBlock(reply);
        RLYDeleteParameterBlock(block);
        return read;
    }
    // The counterpart of the cast in progressProc; no ownership passes.
    static intptr_t to(Progress& p) { return reinterpret_cast<intptr_t>(&p); }

    // The main program the PLC holds, uploaded through `h`.
    std::vector<uint8_t> storedProgram(uint16_t h) {
        // With no name the main program is meant, and with no mask all its stored bytes come back.
        // The copy is read before it is removed, and removing it lets the next call start without
        // an old file.
        const fs::path copy = folder / "stored.prg";
        Progress p;
        EXPECT_EQ(RLYUploadProgram(h, nullptr, copy.c_str(), nullptr, 0, progressProc, to(p)), 0x0800);
        EXPECT_TRUE(wait(p));
        EXPECT_EQ(p.last() >> 30, kFinish);
        std::vector<uint8_t> bytes = readFile(copy);
        fs::remove(copy);
        return bytes;
    }

    // Stores a program of 3000 bytes (pattern 1) in the PLC behind `h`; the
    // file of a second program of 20000 bytes (pattern 2), empty when the
    // first could not be stored.
    fs::path storeFirstProgram(uint16_t h) {
        const fs::path first = folder / "first.prg", second = folder / "second.prg";
        writeFile(first, pattern(3000, 1));
        writeFile(second, pattern(20000, 2));
        Progress done;
        // The order matters: there is something to wait for once the call was accepted with
        // 0x0800, and wait() is also true for an error, so the phase is checked last. The empty
        // path tells the test to stop.
        if (RLYDownloadProgram(h, first.c_str(), nullptr, nullptr, 0, progressProc, to(done)) != 0x0800 ||
            !wait(done) || done.last() >> 30 != kFinish)
            return {};
        return second;
    }

    fs::path folder;
    uint16_t project = 0;
};

}  // namespace

// 5001 bytes are 2500 whole words, D100 to D2599, and one byte of D2600.
TEST_F(TransferProcess, MemoryGoesToThePlcAndComesBackByBufferAndFile) {
    const uint16_t h = open("Press");
    // An odd length: the last word's other byte stays as the PLC had it.
    const std::vector<uint8_t> data = pattern(5001, 3);
    // Seven foreign bytes come first, so a download that ignored the source offset of 7 would send
    // 0xEE.
    std::vector<uint8_t> source(7, 0xEE);
    source.insert(source.end(), data.begin(), data.end());
    const uint32_t tailWord = 100 + 2500;
    // Fills the high byte of D2600 beforehand. The last data byte is 0xCE, so the word has to read
    // 0xABCE after the download; a transfer that wrote a whole word would lose the 0xAB.
    ASSERT_EQ(memoryWords(h, tailWord, {0xAB00}), std::vector<uint16_t>{});

    Progress down;
    ASSERT_EQ(RLYDownloadMemory(h, "D100", nullptr, source.data(), 7, 5001, progressProc, to(down)), 0x0800);
    EXPECT_TRUE(down.words.empty()) << "progress comes while the caller pumps, never inside the call";
    ASSERT_TRUE(wait(down));
    // The start word announces the full length; 5001 bytes then go as 2048, 2048 and 905.
    EXPECT_EQ(down.words.front(), kStart << 30 | 5001u);
    EXPECT_EQ(down.last(), finished(5001));
    EXPECT_EQ(down.count(kWorking), 3) << "2048 bytes a piece";
    EXPECT_EQ(memoryWords(h, tailWord), std::vector<uint16_t>{static_cast<uint16_t>(0xAB00 | data.back())});

    // The fill value marks the bytes around the target range 3 to 5003, so a write before or after
    // it shows.
    std::vector<uint8_t> buffer(6000, 0x55);
    Progress up;
    ASSERT_EQ(RLYUploadMemory(h, "D100", nullptr, buffer.data(), 3, 5001, progressProc, to(up)), 0x0800);
    ASSERT_TRUE(wait(up));
    EXPECT_EQ(up.last(), finished(5001));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 3, buffer.begin() + 5004), data);
    EXPECT_EQ(buffer[2], 0x55);
    EXPECT_EQ(buffer[5004], 0x55) << "not a byte beyond what was asked";

    // To a file at an offset: what the file held besides stays.
    const fs::path file = folder / "dm.bin";
    // The upload starts at offset 6: HEADER stays, TAIL is overwritten, and the file grows to 5007
    // bytes.
    writeFile(file, {'H', 'E', 'A', 'D', 'E', 'R', 'T', 'A', 'I', 'L'});
    Progress toFile;
    ASSERT_EQ(RLYUploadMemory(h, "D100", file.c_str(), nullptr, 6, 5001, progressProc, to(toFile)), 0x0800);
    ASSERT_TRUE(wait(toFile));
    EXPECT_EQ(toFile.last(), finished(5001));
    std::vector<uint8_t> expected = {'H', 'E', 'A', 'D', 'E', 'R'};
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(readFile(file), expected);

    // And from the file to another place of the PLC.
    Progress fromFile, again;
    // D9000 lies beyond D2600, the last word of the first download, so the read-back below cannot
    // pass on data left from there.
    ASSERT_EQ(RLYDownloadMemory(h, "D9000", file.c_str(), nullptr, 6, 5001, progressProc, to(fromFile)),
              0x0800);
    ASSERT_TRUE(wait(fromFile));
    std::vector<uint8_t> copy(5001);
    ASSERT_EQ(RLYUploadMemory(h, "D9000", nullptr, copy.data(), 0, 5001, progressProc, to(again)), 0x0800);
    ASSERT_TRUE(wait(again));
    EXPECT_EQ(copy, data);
}

TEST_F(TransferProcess, ProgramsGoToThePlcAndComeBackUpToTheirEndMark) {
    const uint16_t h = open("Press");
    std::vector<uint8_t> program = pattern(10000, 9);
    // Neighbouring bytes of the pattern rise by 7 or 8 modulo 256, so FF EE cannot occur in it
    // before the real mark at byte 10000.
    const uint8_t mask[] = {0xFF, 0xEE};
    std::vector<uint8_t> file = program;
    file.insert(file.end(), std::begin(mask), std::end(mask));
    // The end mark belongs to the program: 10002 bytes are expected to be sent and stored, out of
    // a file of 10102.
    program = file;
    file.insert(file.end(), 100, 0x77);  // after the end mark: not the program's
    const fs::path source = folder / "main.prg";
    writeFile(source, file);

    Progress down;
    ASSERT_EQ(
        RLYDownloadProgram(h, source.c_str(), nullptr, const_cast<uint8_t*>(mask), 2, progressProc, to(down)),
        0x0800);
    ASSERT_TRUE(wait(down));
    EXPECT_EQ(down.last(), finished(10002));
    EXPECT_EQ(storedProgram(h), program);

    // A program of its own name, whole, and one the PLC does not hold.
    Progress named, back, missing;
    // Without a mask nothing marks an end, so all 10102 bytes go, including those after FF EE.
    ASSERT_EQ(RLYDownloadProgram(h, source.c_str(), "AUX", nullptr, 0, progressProc, to(named)), 0x0800);
    ASSERT_TRUE(wait(named));
    const fs::path copy = folder / "aux.prg";
    ASSERT_EQ(RLYUploadProgram(h, "AUX", copy.c_str(), nullptr, 0, progressProc, to(back)), 0x0800);
    ASSERT_TRUE(wait(back));
    EXPECT_EQ(back.last(), finished(10102));
    EXPECT_EQ(readFile(copy), file);
    const fs::path none = folder / "none.prg";
    // The call itself is accepted. That the PLC lacks the program becomes known later, as an error
    // word, and no target file may remain.
    ASSERT_EQ(RLYUploadProgram(h, "NONE", none.c_str(), nullptr, 0, progressProc, to(missing)), 0x0800);
    ASSERT_TRUE(wait(missing));
    EXPECT_EQ(missing.last(), failed(0x8A0C)) << "no such program";
    EXPECT_FALSE(fs::exists(none));
}

TEST_F(TransferProcess, AStoppedTransferLeavesNothingHalfWritten) {
    const uint16_t h = open("Press");
    const fs::path second = storeFirstProgram(h);
    ASSERT_FALSE(second.empty());

    Progress stopped;
    // The first working word is answered with 0, when part of the 20000 bytes may already be under
    // way.
    stopped.stopAtWorking = 1;
    ASSERT_EQ(RLYDownloadProgram(h, second.c_str(), nullptr, nullptr, 0, progressProc, to(stopped)), 0x0800);
    ASSERT_TRUE(wait(stopped));
    EXPECT_EQ(stopped.last(), failed(0x881C)) << "stopped, never finished";
    EXPECT_EQ(stopped.count(kFinish), 0);
    EXPECT_EQ(storedProgram(h), pattern(3000, 1)) << "the PLC keeps the program it had";

    const fs::path kept = folder / "kept.bin", fresh = folder / "fresh.bin";
    writeFile(kept, {'k', 'e', 'e', 'p'});
    // One target exists beforehand and one does not: the first has to keep its old contents, the
    // second must not appear. 10000 bytes are five pieces of 2048 or less, so stopping at the
    // second falls inside the transfer.
    for (const fs::path& target : {kept, fresh}) {
        Progress up;
        up.stopAtWorking = 2;
        ASSERT_EQ(RLYUploadMemory(h, "D0", target.c_str(), nullptr, 0, 10000, progressProc, to(up)), 0x0800);
        ASSERT_TRUE(wait(up));
        EXPECT_EQ(up.last(), failed(0x881C)) << target;
    }
    EXPECT_EQ(readFile(kept), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(fs::exists(fresh));
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "left behind: " << entry.path();
}

TEST_F(TransferProcess, APlcThatStopsAnsweringHalfWayFailsTheTransfer) {
    const uint16_t h = open("Press");
    const fs::path second = storeFirstProgram(h);
    ASSERT_FALSE(second.empty());

    Progress broken;
    // The transfer runs over the breaking line while h stays open on the sound one, so the stored
    // program can still be read afterwards.
    ASSERT_EQ(RLYDownloadProgram(open("PressBreaking"), second.c_str(), nullptr, nullptr, 0, progressProc,
                                 to(broken)),
              0x0800);
    ASSERT_TRUE(wait(broken));
    EXPECT_EQ(broken.last(), failed(0x891B)) << "the PLC's time-out";
    EXPECT_EQ(broken.count(kWorking), 3);
    EXPECT_EQ(broken.count(kFinish), 0);
    EXPECT_EQ(storedProgram(h), pattern(3000, 1));

    const fs::path target = folder / "dm.bin";
    Progress up;
    // 20000 bytes make ten pieces of up to 2048, so the line fails well before the end.
    ASSERT_EQ(
        RLYUploadMemory(open("PressBreaking"), "D0", target.c_str(), nullptr, 0, 20000, progressProc, to(up)),
        0x0800);
    ASSERT_TRUE(wait(up));
    EXPECT_EQ(up.last(), failed(0x891B));
    EXPECT_FALSE(fs::exists(target));
}

// Each thread's memory transfer asks its own PLC how many expansion banks it
// has, at the same time, and each is checked against its own answer.
TEST_F(TransferProcess, ExpansionMemoryIsAskedOfEachPlcForItsOwnTransfer) {
    // Each bank adds 1000 words from DM7000. One bank ends at DM7999, so DM7500 fits and DM8500
    // does not; the three banks of Large end at DM9999. Were the answers exchanged, DM8500 would
    // be accepted and DM9500 refused.
    add("Small",
        "[DEV]DEV:K20HX;CPU:CPU42;[NET]NET:VEXLINK;TMO:2000;[ADDRESS]DA1:1;[DRVR]PORT:VIRTUAL2;"
        "[VPLC]EM:1;DELAY:100;");
    add("Large",
        "[DEV]DEV:K20HX;CPU:CPU42;[NET]NET:VEXLINK;TMO:2000;[ADDRESS]DA1:2;[DRVR]PORT:VIRTUAL2;"
        "[VPLC]EM:3;DELAY:100;");
    struct Case {
        const char* plc;
        const char* address;
        uint16_t result;
    };
    const std::vector<Case> oneBank = {{"Small", "DM7500", 0x0800}, {"Small", "DM8500", 0x8808}};
    const std::vector<Case> threeBanks = {{"Large", "DM9500", 0x0800}, {"Large", "DM10500", 0x8808}};
    auto run = [this](const std::vector<Case>& cases) {
        // A client instance belongs to its thread, so the one made in SetUp does not serve here.
        // It is given up last, after the PLC is closed.
        RLYInitialize();
        const uint16_t h = open(cases.front().plc);
        for (const Case& c : cases) {
            std::vector<uint8_t> buffer(100);
            Progress p;
            const uint16_t r =
                RLYUploadMemory(h, c.address, nullptr, buffer.data(), 0, 100, progressProc, to(p));
            // A refused transfer sends no progress, so waiting for it would just run into the time
            // limit.
            if (r == 0x0800) {
                EXPECT_TRUE(wait(p) && p.last() == finished(100)) << c.address;
            }
            EXPECT_EQ(r, c.result) << c.plc << " " << c.address;
        }
        EXPECT_EQ(RLYClosePLC(h), 0x0800);
        RLYUninitialize();
    };
    // The threads refer to the vectors and to run, which is why both are joined before the test
    // returns.
    std::thread one(run, std::cref(oneBank));
    std::thread two(run, std::cref(threeBanks));
    one.join();
    two.join();
}

// A program without a message loop hears of its replies only while it waits
// inside the library. When the server dies, the next waiting call tells its
// transfer of the failure, as for any transfer that failed.
TEST_F(TransferProcess, ServerDeathReachesTheTransferOfAProgramThatOnlyWaitsInTheLibrary) {
    // The 2000 ms delay keeps the transfer unanswered when the server is killed, and the longer
    // time-out of 5000 ms keeps a PLC time-out from being the cause.
    add("Slow",
        "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:5000;[ADDRESS]DA1:1;[DRVR]PORT:VIRTUAL1;"
        "[VPLC]DELAY:2000;");
    const uint16_t h = open("Slow");
    std::vector<uint8_t> data = pattern(5001, 3);
    Progress down;
    ASSERT_EQ(RLYDownloadMemory(h, "D100", nullptr, data.data(), 0, 5001, progressProc, to(down)), 0x0800);
    const auto servers = rlytest::serverPids();
    ASSERT_EQ(servers.size(), 1u);
    ::kill(servers[0], SIGKILL);
    // The server has to be gone before the next call, or that call might still reach it.
    ASSERT_TRUE(rlytest::waitForNoServer());

    RLYPARAMETERBLOCK* reply = nullptr;
    // The test does not pump after the kill, so the transfer's error word can arrive only from
    // within this call.
    EXPECT_EQ(RLYPLCCommandEx(h, 212, nullptr, &reply), 0x8107);
    EXPECT_TRUE(down.ended()) << "inside the waiting call, without a pump of the caller's";
    EXPECT_EQ(down.last(), failed(0x8107));
    EXPECT_EQ(RLYCloseProject(project), 0x0500) << "its PLCs went with the server";
}
