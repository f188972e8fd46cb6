/*
 * Checks what profile writes leave on disk, byte for byte. A test puts down a file with putFile or
 * starts without one, changes it through the public write functions and compares the whole file
 * through bytesOf, which reads it without the profile code; some tests also read values back.
 * Counting the folder's entries shows whether a write leaves anything beside the file. Two tests
 * let processes or threads change one file at the same time and look for lost changes, which shows
 * whether each read-modify-write runs undivided.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/profile/Profile.h"
#include "platform/profile/tests/ProfileTestFiles.h"

using namespace platform::profile;
using namespace std::string_literals;
using profile_test::bytesOf;
using profile_test::putFile;
namespace fs = std::filesystem;

namespace {

// Counts what lies directly in the folder, not below it. The numbers expected by the callers hold
// only if the test's folder was empty at the start. A folder that does not exist makes the
// iterator throw.
int entriesIn(const fs::path& folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

}  // namespace

// The steps run in order on one file, each from the bytes the one before it left, so adding or
// moving a step changes the expected bytes of those after it. The fixture ends its lines in LF,
// and the first write turns all of them into CR LF. It holds two port keys and two [General]
// sections to show which one an edit reaches.
TEST(ProfileWrite, ChangesKeepEveryOtherLine) {
    const fs::path file = putFile("KDR.INI",
                                  "; settings\n"
                                  "\n"
                                  "[LineSetting]\n"
                                  "Port = 1\n"
                                  "BaudRate=19200\n"
                                  "port=9\n"
                                  "\n"
                                  "[General]\n"
                                  "; language code\n"
                                  "Language=ENG\n"
                                  "Echo=Yes\n"
                                  "\n"
                                  "\n"
                                  "[Empty]\n"
                                  "[General]\n"
                                  "Language=GER\n");
    struct Step {
        const char* what;
        // Building the table changes no file; the loop below makes the calls one by one. The
        // lambdas hold a reference to the path, which is declared before the table and so outlives
        // it.
        std::function<bool()> change;
        std::string bytes;
    };
    const std::vector<Step> steps = {
        {"the first of duplicate keys changes, keeping its stored name",
         [&] { return writeString(file, "LineSetting", "PORT", "3"); },
         "; settings\r\n\r\n[LineSetting]\r\nPort=3\r\nBaudRate=19200\r\nport=9\r\n\r\n[General]\r\n"
         "; language code\r\nLanguage=ENG\r\nEcho=Yes\r\n\r\n\r\n[Empty]\r\n[General]\r\nLanguage=GER\r\n"},
        {"a new key follows the section's last non-blank line",
         [&] { return writeString(file, "general", "Protocol", " No "); },
         "; settings\r\n\r\n[LineSetting]\r\nPort=3\r\nBaudRate=19200\r\nport=9\r\n\r\n[General]\r\n"
         "; language code\r\nLanguage=ENG\r\nEcho=Yes\r\nProtocol=No\r\n\r\n\r\n[Empty]\r\n[General]\r\n"
         "Language=GER\r\n"},
        {"a null value deletes the first of duplicate keys",
         [&] { return writeString(file, "LineSetting", "Port", nullptr); },
         "; settings\r\n\r\n[LineSetting]\r\nBaudRate=19200\r\nport=9\r\n\r\n[General]\r\n"
         "; language code\r\nLanguage=ENG\r\nEcho=Yes\r\nProtocol=No\r\n\r\n\r\n[Empty]\r\n[General]\r\n"
         "Language=GER\r\n"},
        {"a key into a section without keys", [&] { return writeString(file, "Empty", "Debug", "1"); },
         "; settings\r\n\r\n[LineSetting]\r\nBaudRate=19200\r\nport=9\r\n\r\n[General]\r\n"
         "; language code\r\nLanguage=ENG\r\nEcho=Yes\r\nProtocol=No\r\n\r\n\r\n[Empty]\r\nDebug=1\r\n"
         "[General]\r\nLanguage=GER\r\n"},
        {"a missing section is added at the end", [&] { return writeString(file, "NETWORK", "REMOTE", "0"); },
         "; settings\r\n\r\n[LineSetting]\r\nBaudRate=19200\r\nport=9\r\n\r\n[General]\r\n"
         "; language code\r\nLanguage=ENG\r\nEcho=Yes\r\nProtocol=No\r\n\r\n\r\n[Empty]\r\nDebug=1\r\n"
         "[General]\r\nLanguage=GER\r\n[NETWORK]\r\nREMOTE=0\r\n"},
        {"a null key deletes the first of duplicate sections with its comments",
         [&] { return writeString(file, "General", nullptr, nullptr); },
         "; settings\r\n\r\n[LineSetting]\r\nBaudRate=19200\r\nport=9\r\n\r\n[Empty]\r\nDebug=1\r\n"
         "[General]\r\nLanguage=GER\r\n[NETWORK]\r\nREMOTE=0\r\n"},
        {"a section write replaces the entries and keeps the blank line after them",
         [&] { return writeSection(file, "LineSetting", "BaudRate=9600\0 Parity = EVEN \0junk\0"); },
         "; settings\r\n\r\n[LineSetting]\r\nBaudRate=9600\r\nParity=EVEN\r\n\r\n[Empty]\r\nDebug=1\r\n"
         "[General]\r\nLanguage=GER\r\n[NETWORK]\r\nREMOTE=0\r\n"},
        {"a section write adds a missing section",
         [&] {
             // The list is split into two literals on purpose: in a single one, \0 followed by the
             // digit 2 would be read as one octal escape, not as a NUL and a 2. The NUL that the
             // compiler adds at the end closes the list.
             return writeSection(file, "Program",
                                 "1=MOVE,10\0"
                                 "2=WAIT\0");
         },
         "; settings\r\n\r\n[LineSetting]\r\nBaudRate=9600\r\nParity=EVEN\r\n\r\n[Empty]\r\nDebug=1\r\n"
         "[General]\r\nLanguage=GER\r\n[NETWORK]\r\nREMOTE=0\r\n[Program]\r\n1=MOVE,10\r\n2=WAIT\r\n"},
        {"a null section write deletes the section", [&] { return writeSection(file, "EMPTY", nullptr); },
         "; settings\r\n\r\n[LineSetting]\r\nBaudRate=9600\r\nParity=EVEN\r\n\r\n"
         "[General]\r\nLanguage=GER\r\n[NETWORK]\r\nREMOTE=0\r\n[Program]\r\n1=MOVE,10\r\n2=WAIT\r\n"},
        {"line breaks in a value cannot start new lines",
         [&] { return writeString(file, "General", "Note", "two\r\n[lines]"); },
         "; settings\r\n\r\n[LineSetting]\r\nBaudRate=9600\r\nParity=EVEN\r\n\r\n"
         "[General]\r\nLanguage=GER\r\nNote=two  [lines]\r\n[NETWORK]\r\nREMOTE=0\r\n[Program]\r\n"
         "1=MOVE,10\r\n2=WAIT\r\n"},
        {"deleting what is not there changes nothing",
         [&] {
             // Deleting from a missing section and deleting a missing key both count as success,
             // since the wanted state is already there.
             return writeString(file, "Nowhere", nullptr, nullptr) &&
                    writeString(file, "General", "x", nullptr);
         },
         "; settings\r\n\r\n[LineSetting]\r\nBaudRate=9600\r\nParity=EVEN\r\n\r\n"
         "[General]\r\nLanguage=GER\r\nNote=two  [lines]\r\n[NETWORK]\r\nREMOTE=0\r\n[Program]\r\n"
         "1=MOVE,10\r\n2=WAIT\r\n"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // With EXPECT the later steps still run after a failure, but they then start from
        // unexpected bytes and may fail too; the first step reported is the one to look at.
        EXPECT_TRUE(step.change());
        EXPECT_EQ(bytesOf(file), step.bytes);
    }
    // Neither port key is left: the third step deleted the first one, and the section write then
    // replaced all entries, the second one among them.
    EXPECT_EQ(readString(file, "LineSetting", "Port"), "");
    // The first [General], with ENG, was deleted, so the one that used to be hidden behind it now
    // answers.
    EXPECT_EQ(readString(file, "General", "Language"), "GER");
    // CR and LF each became a space, hence the two blanks; left as they were, they would have made
    // [lines] a header of its own.
    EXPECT_EQ(readString(file, "general", "note"), "two  [lines]");
    EXPECT_EQ(entriesIn(file.parent_path()), 1);  // no temporary file left behind
}

// Each deletion takes away one line and so uncovers the next: k goes from 1 to 2 and then to the
// fallback, although a second section of the same name still holds k=3. The reads between the
// writes also check that a read never answers from the content before the last write.
TEST(ProfileWrite, DuplicateKeysAfterDeletionAndReads) {
    const fs::path file = putFile("dups.ini", "[S]\r\nk=1\r\nK=2\r\n[s]\r\nk=3\r\n");
    EXPECT_EQ(readString(file, "S", "k"), "1");
    ASSERT_TRUE(writeString(file, "S", "k", nullptr));
    EXPECT_EQ(readString(file, "S", "k"), "2");
    ASSERT_TRUE(writeString(file, "S", "k", nullptr));
    EXPECT_EQ(readString(file, "S", "k", "none"), "none");  // the second [S] never counts
    // Only with the whole first section gone does the second one count. Its header keeps the lower
    // case spelling it has in the file.
    ASSERT_TRUE(writeString(file, "S", nullptr, nullptr));
    EXPECT_EQ(readString(file, "S", "k"), "3");
    EXPECT_EQ(bytesOf(file), "[s]\r\nk=3\r\n");
}

TEST(ProfileWrite, CreatesFilesButNotFolders) {
    const fs::path folder = platform::places::tempDir();
    const fs::path file = folder / "new.ini";
    EXPECT_TRUE(writeString(file, "S", "k", nullptr));  // nothing to delete: no file made
    EXPECT_FALSE(fs::exists(file));
    // The first value makes both the file and the section, and the header comes without a blank
    // line before it.
    EXPECT_TRUE(writeString(file, "S", "k", "v"));
    EXPECT_EQ(bytesOf(file), "[S]\r\nk=v\r\n");

    const fs::path empty = folder / "empty.ini";
    // An empty list is not a null one: it writes the section with no entries, where null would
    // delete the section.
    EXPECT_TRUE(writeSection(empty, "S", "\0"));
    EXPECT_EQ(bytesOf(empty), "[S]\r\n");

    const fs::path lost = folder / "no" / "such" / "x.ini";
    // The write fails and makes none of the missing folders, while a read of the same path quietly
    // gives the fallback.
    EXPECT_FALSE(writeString(lost, "S", "k", "v"));
    EXPECT_FALSE(writeSection(lost, "S", "k=v\0"));
    EXPECT_FALSE(fs::exists(folder / "no"));
    EXPECT_EQ(readString(lost, "S", "k", "fb"), "fb");

    // A key without a section has no place to go and is refused; with all three null there is
    // nothing to do, and that succeeds.
    EXPECT_FALSE(writeString(file, nullptr, "k", "v"));
    EXPECT_TRUE(writeString(file, nullptr, nullptr, nullptr));
    // The two entries are new.ini and empty.ini; the refused and the empty calls added nothing.
    EXPECT_EQ(entriesIn(folder), 2);
}

TEST(ProfileWrite, FileThatCannotBeReadIsNotReplaced) {
    const fs::path folder = platform::places::tempDir() / "looks-like-a-file.ini";
    fs::create_directory(folder);
    // Reads take a folder for a missing file, but a write must not, or it would try to put a new
    // file in its place.
    EXPECT_FALSE(writeString(folder, "S", "k", "v"));
    EXPECT_TRUE(fs::is_directory(folder));

    if (geteuid() != 0) {  // root reads any file
        const fs::path locked = putFile("locked.ini", "[S]\r\nold=1\r\n");
        ::chmod(locked.c_str(), 0);
        // Replacing a file by a rename asks for rights on the folder, not on the file, so the mode
        // alone would not stop it. If unreadable were treated as empty, old=1 would be lost.
        EXPECT_FALSE(writeString(locked, "S", "k", "v"));
        ::chmod(locked.c_str(), 0600);
        // Compared only after the mode is back at 0600, since bytesOf has to open the file itself
        // and would otherwise give "<missing>".
        EXPECT_EQ(bytesOf(locked), "[S]\r\nold=1\r\n");
    }
}

TEST(ProfileWrite, OldEncodingsAreWrittenBackAsUtf8) {
    const fs::path old = putFile("old.ini", "[Motor]\nName=Moteur \xE9lectrique \x80\n");
    ASSERT_TRUE(writeString(old, "Motor", "Speed", "3000"));
    // The whole file changes its encoding, not just the added line: the untouched Name line now
    // holds C3 A9 for E9 and E2 82 AC for 80.
    EXPECT_EQ(bytesOf(old), "[Motor]\r\nName=Moteur \xC3\xA9lectrique \xE2\x82\xAC\r\nSpeed=3000\r\n");

    const fs::path bom = putFile("bom.ini", "\xEF\xBB\xBF[S]\nk=v\n");
    ASSERT_TRUE(writeString(bom, "S", "k2", "w"));
    // The byte order mark is not written back; the file now starts with the header.
    EXPECT_EQ(bytesOf(bom), "[S]\r\nk=v\r\nk2=w\r\n");
}

TEST(ProfileWrite, NamesThatWouldNotReadBackAreRefused) {
    const std::string original = "[S]\r\nk=v\r\n[T]\r\nx=1\r\n";
    const fs::path file = putFile("names.ini", original);
    // A section and key that must be refused together; in each pair at least one of the two is at
    // fault.
    struct Refused {
        const char* section;
        const char* key;
    };
    // Each would hide a section, start a comment, or split at the wrong '='.
    const Refused refused[] = {
        {"S", "[T]"}, {"S", "[T"},  {"S", "  [x"}, {"S", ";k"},
        {"S", " ;k"}, {"S", "a=b"}, {"S]x", "k"},  {"T] [S", "k"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(std::string(r.section) + "/" + r.key);
        EXPECT_FALSE(writeString(file, r.section, r.key, "1"));
        // A deletion is refused for the same names, though it would put no text into the file. A
        // key such as a=b could never be found anyway: the line a=b=1 reads as key a with the
        // value b=1.
        EXPECT_FALSE(writeString(file, r.section, r.key, nullptr));
        EXPECT_EQ(bytesOf(file), original);
    }
    EXPECT_FALSE(writeSection(file, "S]x", "k=1\0"));
    // One bad entry makes the whole section write fail, so the entries already in [S] must still
    // be there afterwards.
    EXPECT_FALSE(writeSection(file, "S", "[T]=1\0"));
    EXPECT_FALSE(writeString(file, "S]x", nullptr, nullptr));
    EXPECT_EQ(bytesOf(file), original);

    // Brackets and semicolons elsewhere in a name are ordinary.
    ASSERT_TRUE(writeString(file, "a[b", "k]x;y", "v"));
    // The bracket and the semicolon matter at the start of a key; further in, they are read back
    // unchanged.
    EXPECT_EQ(readString(file, "a[b", "k]x;y"), "v");
}

TEST(ProfileWrite, TextThatIsNotUtf8IsWrittenAsUtf8) {
    // One raw byte would make every reader take the whole file for Windows-1252.
    const fs::path file = putFile("mixed.ini", "[S]\r\nU=\xC3\x84\r\n");
    // Key and value are converted before they join the file, each E9 becoming C3 A9, so they match
    // the encoding of the line already there.
    ASSERT_TRUE(writeString(file, "S", "k\xE9", "Moteur \xE9lectrique"));
    ASSERT_TRUE(writeString(file, "\xC4", "k", "v"));
    EXPECT_EQ(bytesOf(file),
              "[S]\r\nU=\xC3\x84\r\nk\xC3\xA9=Moteur \xC3\xA9lectrique\r\n[\xC3\x84]\r\nk=v\r\n");
    // With a raw E9 in the file, the two bytes of this value would have been read as two separate
    // Windows-1252 characters.
    EXPECT_EQ(readString(file, "S", "U"), "\xC3\x84");
    EXPECT_EQ(readString(file, "\xC3\x84", "k"), "v");
}

TEST(ProfileWrite, ProcessesWritingOneFileLoseNothing) {
    const fs::path file = platform::places::tempDir() / "shared.ini";
    // That makes 450 rewrites of one file, which does not exist at first, so the processes also
    // compete to create it.
    constexpr int kProcesses = 3, kWrites = 150;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = ::fork();
        if (child == 0) {
            const std::string key = "p" + std::to_string(p);
            bool ok = true;
            // The write stands before the && so that it is made even after an earlier failure; ok
            // then carries any failure into the exit code.
            for (int i = 1; i <= kWrites; ++i)
                ok = writeString(file, "S", key.c_str(), std::to_string(i).c_str()) && ok;
            // _exit ends the child here, before it goes on with the fork loop or runs the rest of
            // the test program a second time.
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        // All children must have ended before the values are read, or a key could still be on its
        // way to 150.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Each process has its own key, and its last value must stand. Had one process written back a
    // copy read before another's last write, that other key would show an older number, such as
    // 149.
    for (int p = 0; p < kProcesses; ++p)
        EXPECT_EQ(readString(file, "S", "p" + std::to_string(p)), std::to_string(kWrites)) << p;
    // Neither a lock file nor a temporary file may remain beside the profile.
    EXPECT_EQ(entriesIn(file.parent_path()), 1);
}

TEST(ProfileWrite, GarbageLinesSurviveAWrite) {
    // The s suffix keeps the NUL in the junk line; without it the fixture would end there.
    std::string bytes = "[S]\r\nk=v\r\n\x01\x02\0\x03 junk\r\n[NoClose\r\n=empty key\r\n"s;
    bytes += std::string(1 << 20, 'x') + "\r\n[T]\r\nlast=1";
    const fs::path file = putFile("junk.ini", bytes);
    ASSERT_TRUE(writeString(file, "T", "next", "2"));
    std::string expected = "[S]\r\nk=v\r\n\x01\x02\0\x03 junk\r\n[NoClose\r\n=empty key\r\n"s;
    // The untouched lines come back byte for byte, including the one of 1 << 20 characters. The
    // last line, which had no end, gets CR LF so that the new key starts on its own line.
    expected += std::string(1 << 20, 'x') + "\r\n[T]\r\nlast=1\r\nnext=2\r\n";
    EXPECT_EQ(bytesOf(file), expected);
    EXPECT_EQ(readString(file, "S", ""), "empty key");  // "[NoClose" is no header
}

TEST(ProfileWrite, ThreadsDoNotLoseEachOthersChanges) {
    const fs::path file = platform::places::tempDir() / "threads.ini";
    // The 4 x 10 = 40 keys all differ, so a change overwritten by another thread shows as a
    // missing name.
    constexpr int kThreads = 4, kKeys = 10;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs; file
        // can be a reference since the threads are joined before it goes.
        threads.emplace_back([&, t] {
            for (int k = 0; k < kKeys; ++k) {
                const std::string key = "t" + std::to_string(t) + "k" + std::to_string(k);
                // The result is not checked here; a failed write shows in the count of names
                // below.
                writeString(file, "S", key.c_str(), key.c_str());
            }
        });
    }
    // Needed before the reads, and also because destroying a thread that is still joinable ends
    // the program.
    for (auto& th : threads) th.join();
    EXPECT_EQ(readKeyNames(file, "S").size(), static_cast<std::size_t>(kThreads * kKeys));
    EXPECT_EQ(readString(file, "S", "t3k9"), "t3k9");
}

// A group of values in one rewrite of the file: the same edits as one by
// one, comments and other lines kept; values already there write nothing.
TEST(ProfileWrite, GroupOfValuesInOneWrite) {
    const fs::path file = putFile("KDR.INI", "; settings\n[General]\nLanguage=ENG\n");
    // The rows alternate between the two sections on purpose: [LineSetting] is missing and must be
    // made once, taking both of its keys in the order given, while "general" must find the
    // existing [General].
    ASSERT_TRUE(writeValues(file, {{"LineSetting", "Port", "1"},
                                   {"general", "PollingInterval", "1000"},
                                   {"LineSetting", "BaudRate", "19200"},
                                   {"General", "Language", "DEU"}}));
    EXPECT_EQ(bytesOf(file),
              "; settings\r\n[General]\r\nLanguage=DEU\r\nPollingInterval=1000\r\n"
              "[LineSetting]\r\nPort=1\r\nBaudRate=19200\r\n");
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    // Both values are already there; a key spelled in another case is no difference worth a write.
    ASSERT_TRUE(writeValues(file, {{"LineSetting", "port", "1"}, {"General", "Language", "DEU"}}));
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // Replacing the file atomically puts a new file under the old name, so the same inode number
    // shows that no replacement took place.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(entriesIn(file.parent_path()), 1);
}
