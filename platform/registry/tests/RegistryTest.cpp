/*
 * Exercises the registry calls against real hive files: typed values, path spellings, listing
 * order, file modes, writers at work together, and hives that are damaged or cannot be written. A
 * test goes through the public calls and then looks at the file behind them, or changes that file
 * directly and expects the next call to notice. Several tests compare whole listings, so they need
 * a hive without leftovers from another test.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "platform/registry/HiveText.h"
#include "platform/registry/Registry.h"

namespace fs = std::filesystem;
using namespace platform::registry;
using namespace std::string_literals;

namespace {

constexpr Hive HKLM = Hive::LocalMachine;
constexpr Hive HKCU = Hive::CurrentUser;
constexpr const char* kSystem = "SOFTWARE\\Vantrel\\RLY20\\SYSTEM";

fs::path machineFile() {
    return platform::places::registryDir() / "HKEY_LOCAL_MACHINE.hive";
}

// ASSERT_TRUE returns from this helper only: a failed write marks the test as failed, but the
// caller goes on.
void replaceFile(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    ASSERT_TRUE(platform::files::writeFileAtomic(path, bytes, ec)) << ec.message();
}

// A file that cannot be read gives a marker text, so the comparison fails with something readable.
std::string fileText(const fs::path& path) {
    return platform::files::readFile(path).value_or("<missing>");
}

}  // namespace

TEST(Registry, KeysAndTypedValues) {
    // The argument's type picks the stored type: the s suffix gives a std::string, 3u a uint32_t.
    // The typed getters below answer only for a matching type.
    EXPECT_EQ(setValue(HKLM, kSystem, "PATH", "/opt/rly20"s), Status::Ok);
    EXPECT_EQ(setValue(HKLM, kSystem, "Port", 3u), Status::Ok);
    EXPECT_EQ(setValue(HKLM, kSystem, "Mask", Binary{1, 2, 3}), Status::Ok);
    EXPECT_TRUE(keyExists(HKLM, "SOFTWARE\\Vantrel"));  // parents are made on the way
    EXPECT_EQ(getString(HKLM, kSystem, "PATH"), "/opt/rly20");
    EXPECT_EQ(getDword(HKLM, kSystem, "Port"), 3u);
    EXPECT_EQ(getBinary(HKLM, kSystem, "Mask"), (Binary{1, 2, 3}));
    EXPECT_FALSE(getDword(HKLM, kSystem, "PATH"));  // of another type
    EXPECT_FALSE(getString(HKLM, kSystem, "Port"));

    EXPECT_EQ(setValue(HKLM, kSystem, "Port", "COM4"s), Status::Ok);  // a value may change its type
    EXPECT_EQ(getString(HKLM, kSystem, "Port"), "COM4");
    EXPECT_EQ(deleteValue(HKLM, kSystem, "Mask"), Status::Ok);
    // PATH, Port and Mask were set in that order. Port keeps its second place although its type
    // changed, and the deleted Mask leaves no trace.
    EXPECT_EQ(values(HKLM, kSystem), (std::vector<NamedValue>{{"PATH", "/opt/rly20"s}, {"Port", "COM4"s}}));

    EXPECT_EQ(createKey(HKLM, "SOFTWARE\\Vantrel\\RLY20\\DEBUG\\FONT"), Status::Ok);
    EXPECT_EQ(createKey(HKLM, "SOFTWARE\\Vantrel\\RLY20\\DEBUG"), Status::Ok);  // already there
    // Only direct children are listed, so FONT is absent, and creating DEBUG a second time neither
    // repeats nor moves it.
    EXPECT_EQ(subKeys(HKLM, "SOFTWARE\\Vantrel\\RLY20"), (std::vector<std::string>{"SYSTEM", "DEBUG"}));
    EXPECT_EQ(deleteKey(HKLM, "SOFTWARE\\Vantrel\\RLY20"), Status::Ok);  // with everything below
    EXPECT_FALSE(keyExists(HKLM, kSystem));
    EXPECT_FALSE(getString(HKLM, kSystem, "PATH"));
    EXPECT_EQ(subKeys(HKLM, "SOFTWARE\\Vantrel"), std::vector<std::string>{});

    // The two hives are apart.
    EXPECT_EQ(setValue(HKCU, "Software\\Tqt\\KivoStudio\\Recent File List", "File1", "/a.kdr"s), Status::Ok);
    // Names ignore case, so this would find a SOFTWARE\Tqt as well; the key is absent because it
    // went into the other hive.
    EXPECT_FALSE(keyExists(HKLM, "Software\\Tqt"));
    EXPECT_TRUE(fs::exists(platform::places::registryDir() / "HKEY_CURRENT_USER.hive"));
}

// The user's settings (the middleware's among them) are no one else's to read.
TEST(Registry, HivesAndTheirFolderAreTheUsersAlone) {
    ASSERT_EQ(setValue(HKLM, kSystem, "PATH", "/opt/rly20"s), Status::Ok);
    struct stat st {};
    ASSERT_EQ(::stat(machineFile().c_str(), &st), 0);
    // The mask drops the file type bits. What remains is reading and writing for the owner; the
    // folder below also needs the search bit to be entered, hence 0700.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(platform::places::registryDir().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Registry, ValuesWrittenTogetherReplaceTheHiveOnce) {
    ASSERT_EQ(setValue(HKLM, kSystem, "Before", "x"s), Status::Ok);
    // Set up after the first write, so that only the batch is counted. Non-blocking, because the
    // read loop below ends when the queue is empty instead of waiting for another event.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The folder is watched, not the file: a hive is replaced by renaming a new file over it, and
    // a watch on the old file would stay with the old inode.
    ASSERT_GE(::inotify_add_watch(watch, platform::places::registryDir().c_str(), IN_MOVED_TO), 0);
    EXPECT_EQ(setValues(HKLM, {{"SOFTWARE\\Classes\\A", "", "name"s},
                               {"SOFTWARE\\Classes\\A\\Server", "ThreadingModel", "Apartment"s},
                               {kSystem, "Count", uint32_t{7}}}),
              Status::Ok);
    int replaced = 0;
    // One read can return several events of different lengths, and the buffer is read through
    // inotify_event pointers, hence the alignment.
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
        for (const char* p = events; p < events + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            // An event without a name has len 0, and other files moved into the folder do not
            // count.
            replaced += event->len && machineFile().filename() == event->name;
            // len includes the padding after the name, so this lands exactly on the next event.
            p += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(getString(HKLM, "SOFTWARE\\Classes\\A", ""), "name");
    EXPECT_EQ(getString(HKLM, "SOFTWARE\\Classes\\A\\Server", "ThreadingModel"), "Apartment");
    EXPECT_EQ(getDword(HKLM, kSystem, "Count"), 7u);

    // All or none: one bad path, and nothing is written.
    EXPECT_EQ(setValues(HKLM, {{"SOFTWARE\\C", "", "c"s}, {"\\", "x", "y"s}}), Status::BadKey);
    // The first entry is sound on its own; the second names the hive itself, which takes no
    // values, and that refuses the whole batch.
    EXPECT_FALSE(keyExists(HKLM, "SOFTWARE\\C"));
}

TEST(Registry, MissingKeysAndValues) {
    ASSERT_EQ(setValue(HKLM, "A\\B", "v", 1u), Status::Ok);
    // The calls run while the table is being filled, from top to bottom; the loop below only
    // compares the stored results.
    const struct {
        const char* what;
        Status got;
        Status expected;
    } cases[] = {
        {"delete a missing key", deleteKey(HKLM, "A\\C"), Status::NotFound},
        {"delete below a missing key", deleteKey(HKLM, "X\\Y"), Status::NotFound},
        {"delete a missing value", deleteValue(HKLM, "A\\B", "w"), Status::NotFound},
        {"delete a value of a missing key", deleteValue(HKLM, "A\\C", "v"), Status::NotFound},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    EXPECT_TRUE(values(HKLM, "A\\C").empty());
    EXPECT_TRUE(subKeys(HKLM, "A\\C").empty());
    EXPECT_FALSE(getValue(HKLM, "A\\C", "v"));
    EXPECT_FALSE(keyExists(HKCU, "A"));
    EXPECT_EQ(getDword(HKLM, "A\\B", "v"), 1u);  // nothing else was touched
}

TEST(Registry, PathSpellings) {
    ASSERT_EQ(setValue(HKLM, kSystem, "PATH", "/opt"s), Status::Ok);
    for (const char* spelling : {"\\SOFTWARE\\Vantrel\\RLY20\\SYSTEM\\", "software\\\\vantrel\\rly20\\system",
                                 "SOFTWARE\\Vantrel\\\\\\RLY20\\SYSTEM\\\\"}) {
        SCOPED_TRACE(spelling);
        EXPECT_EQ(getString(HKLM, spelling, "path"), "/opt");
        EXPECT_EQ(setValue(HKLM, spelling, "Other", 1u), Status::Ok);
    }
    // A spelling taken for a different key would show up here as a second name.
    EXPECT_EQ(subKeys(HKLM, "SOFTWARE\\Vantrel\\RLY20"), std::vector<std::string>{"SYSTEM"});
    // Three rounds wrote Other, yet it is one value beside PATH.
    EXPECT_EQ(values(HKLM, kSystem).size(), 2u);

    // The empty path is the hive itself: readable, not writable.
    for (const char* empty : {"", "\\", "\\\\"}) {
        SCOPED_TRACE(empty);
        EXPECT_EQ(createKey(HKLM, empty), Status::BadKey);
        EXPECT_EQ(deleteKey(HKLM, empty), Status::BadKey);
        EXPECT_EQ(setValue(HKLM, empty, "v", 1u), Status::BadKey);
        EXPECT_EQ(deleteValue(HKLM, empty, "v"), Status::BadKey);
        EXPECT_TRUE(keyExists(HKLM, empty));
        // SOFTWARE alone at the top also shows that the refused calls left nothing behind.
        EXPECT_EQ(subKeys(HKLM, empty), std::vector<std::string>{"SOFTWARE"});
        EXPECT_TRUE(values(HKLM, empty).empty());
    }
}

TEST(Registry, NamesIgnoreCaseAndKeepTheirs) {
    // Umlauts take several bytes in UTF-8, so folding case byte by byte for ASCII would not match
    // the spellings below.
    ASSERT_EQ(createKey(HKCU, "Software\\Größe\\Ärger"), Status::Ok);
    ASSERT_EQ(setValue(HKCU, "Software\\Größe\\Ärger", "Wert", 1u), Status::Ok);
    EXPECT_EQ(setValue(HKCU, "SOFTWARE\\GRÖßE\\ärger", "WERT", 2u), Status::Ok);
    EXPECT_EQ(getDword(HKCU, "software\\größe\\ÄRGER", "wert"), 2u);
    // The second write replaced 1 with 2, but the name stays as it was first written, not WERT.
    EXPECT_EQ(values(HKCU, "Software\\Größe\\Ärger"), (std::vector<NamedValue>{{"Wert", 2u}}));
    EXPECT_EQ(subKeys(HKCU, "software\\GRÖßE"), std::vector<std::string>{"Ärger"});
    EXPECT_EQ(subKeys(HKCU, ""), std::vector<std::string>{"Software"});
    EXPECT_EQ(deleteValue(HKCU, "Software\\größe\\ärger", "wERT"), Status::Ok);
    EXPECT_EQ(deleteKey(HKCU, "SOFTWARE\\GRÖßE"), Status::Ok);
    EXPECT_FALSE(keyExists(HKCU, "Software\\Größe"));
}

TEST(Registry, EnumerationKeepsCreationOrder) {
    // Neither in text order nor in number order, so a listing that sorts its names would fail.
    for (const char* name : {"COM3", "COM10", "COM1", "com2"}) {
        ASSERT_EQ(
            setValue(HKLM, "HARDWARE\\DEVICEMAP\\SERIALCOMM", "/dev/" + std::string(name), std::string(name)),
            Status::Ok);
        ASSERT_EQ(createKey(HKLM, "HARDWARE\\" + std::string(name)), Status::Ok);
    }
    ASSERT_EQ(setValue(HKLM, "HARDWARE\\DEVICEMAP\\SERIALCOMM", "/dev/COM10", "COM11"s), Status::Ok);
    std::vector<std::string> ports;
    for (const NamedValue& v : values(HKLM, "HARDWARE\\DEVICEMAP\\SERIALCOMM"))
        ports.push_back(std::get<std::string>(v.value));
    EXPECT_EQ(ports,
              (std::vector<std::string>{"COM3", "COM11", "COM1", "com2"}));  // rewriting keeps the place
    // DEVICEMAP comes first because the first setValue() made it as a parent before COM3 was
    // created.
    EXPECT_EQ(subKeys(HKLM, "HARDWARE"),
              (std::vector<std::string>{"DEVICEMAP", "COM3", "COM10", "COM1", "com2"}));
}

TEST(Registry, SeesAnotherWritersVersionOfTheSameSizeAndTime) {
    ASSERT_EQ(setValue(HKLM, "K", "v", 1u), Status::Ok);
    struct stat cached {};
    ASSERT_EQ(::stat(machineFile().c_str(), &cached), 0);
    // Quick versions from another writer: same size, same clock tick, and the
    // file system handing the cached version's inode out again if it can.
    std::string changed = fileText(machineFile());
    // Both numbers are ten characters long, so the file keeps its size. replace() throws if the
    // old text is not found.
    changed.replace(changed.find("0x00000001"), 10, "0x00000002");
    for (int tries = 0; tries < 20; ++tries) {
        replaceFile(machineFile(), changed);
        struct stat now {};
        if (::stat(machineFile().c_str(), &now) == 0 && now.st_ino == cached.st_ino) break;
    }
    // Access time first, then modification time, as utimensat() expects. This has to follow the
    // last replacement, which brings fresh times of its own.
    const timespec times[2] = {cached.st_atim, cached.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, machineFile().c_str(), times, 0), 0);
    EXPECT_EQ(getDword(HKLM, "K", "v"), 2u);
}

TEST(Registry, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int kChildren = 2;
    constexpr uint32_t kEach = 100;
    // The pipe is a starting gate: the children block in read() until no write end is open any
    // more.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t children[kChildren];
    for (int c = 0; c < kChildren; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            // Without this the child would hold a write end itself and its own read() would never
            // end.
            close(go[1]);
            char byte;
            (void)!read(go[0], &byte, 1);  // starts when the parent lets both go
            bool ok = true;
            for (uint32_t i = 0; i < kEach; ++i) {
                const std::string name = "p" + std::to_string(c) + "-" + std::to_string(i);
                // Unlike &&, &= still makes the call after an earlier failure, so each child tries
                // all its writes.
                ok &= setValue(HKLM, "SOFTWARE\\Stress", name, i) == Status::Ok;
                ok &= createKey(HKLM, "SOFTWARE\\Stress\\" + name) == Status::Ok;
            }
            // _exit() keeps the child from going on with the parent's loop and checks, and skips
            // the exit handlers it inherited.
            _exit(ok ? 0 : 1);
        }
    }
    close(go[0]);
    close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // 2 children with 100 names each make 200 values and 200 keys. If both changed the same old
    // version, the later replacement would drop the other's entry and the count would fall short.
    EXPECT_EQ(values(HKLM, "SOFTWARE\\Stress").size(), kChildren * kEach);
    EXPECT_EQ(subKeys(HKLM, "SOFTWARE\\Stress").size(), kChildren * kEach);
    for (int c = 0; c < kChildren; ++c)
        for (uint32_t i = 0; i < kEach; ++i)
            EXPECT_EQ(getDword(HKLM, "SOFTWARE\\Stress", "p" + std::to_string(c) + "-" + std::to_string(i)),
                      i);
}

TEST(Registry, ThreadsWritingAndReadingAtOnceLoseNothing) {
    constexpr int kWriters = 3, kEach = 50;
    std::atomic<int> writing{kWriters};
    std::vector<std::thread> threads;
    for (int t = 0; t < kWriters; ++t)
        threads.emplace_back([t, &writing] {
            // The statuses are not looked at here; a write that failed shows as a missing value in
            // the final counts.
            for (int i = 0; i < kEach; ++i)
                setValue(HKCU, "Software\\T" + std::to_string(t), "v" + std::to_string(i),
                         static_cast<uint32_t>(i));
            // Counted down after the last write, so the readers keep going as long as any writer
            // is busy.
            --writing;
        });
    // Readers keep picking up the writers' new versions meanwhile.
    for (int r = 0; r < 2; ++r)
        threads.emplace_back([&writing] {
            while (writing > 0)
                for (const std::string& key : subKeys(HKCU, "Software"))
                    (void)values(HKCU, "Software\\" + key);
        });
    for (std::thread& t : threads) t.join();
    // The writers use separate keys but share one hive file, so they still compete for it; each
    // key must end up with its 50 values.
    for (int t = 0; t < kWriters; ++t)
        EXPECT_EQ(values(HKCU, "Software\\T" + std::to_string(t)).size(), size_t{kEach});
}

TEST(Registry, DamagedHiveKeepsWhatParsesAndIsMovedAside) {
    const std::string good = "[SOFTWARE\\Vantrel]\n\"PATH\" = string \"/opt\"\n";
    // Each case is the sound text plus damage: a value after an unreadable line, a string cut off
    // in the middle, and raw bytes whose embedded zeros the s suffix preserves.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"garbage", good + "@@@ garbage @@@\n\"LOST\" = string \"no key to go to\"\n"},
        {"truncated", good + "\"HELP\" = string \"/opt/he"},
        {"binary bytes", good + "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        replaceFile(machineFile(), c.bytes);
        // Capturing starts before the first call that reads the damaged file and spans the write
        // too, so a second report would be caught.
        testing::internal::CaptureStderr();
        EXPECT_EQ(getString(HKLM, "SOFTWARE\\Vantrel", "PATH"), "/opt");
        EXPECT_EQ(subKeys(HKLM, "SOFTWARE"), std::vector<std::string>{"Vantrel"});
        EXPECT_EQ(setValue(HKLM, "SOFTWARE\\Vantrel", "HELP", "/doc"s), Status::Ok);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("HKEY_LOCAL_MACHINE.hive"), std::string::npos) << said;
        // The first line break must be the last character, which means exactly one line. An empty
        // text would pass as well, since npos equals 0 - 1, but the check above rules that out.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "reported once: " << said;

        // += appends to the file name, where / would look for a file inside a folder of that name.
        EXPECT_EQ(fileText(fs::path(machineFile()) += ".corrupt"), c.bytes);  // the newest damage is kept
        const ParsedHive now = hiveFromText(fileText(machineFile()));
        EXPECT_TRUE(now.complete);
        // The two values are PATH and the new HELP, so LOST was not put under the last good key.
        EXPECT_EQ(now.hive.find(std::vector<std::string>{"SOFTWARE", "Vantrel"})->values.size(), 2u);
    }
}

TEST(Registry, HiveThatCannotBeWrittenStaysAsItWas) {
    ASSERT_EQ(setValue(HKLM, kSystem, "PATH", "/opt"s), Status::Ok);
    const std::string before = fileText(machineFile());
    ::chmod(machineFile().c_str(), 0444);
    // Renaming over a file needs rights to the folder only, so the file's own read-only mode does
    // not stop the replacement by itself; the refusal has to come from a check.
    EXPECT_EQ(setValue(HKLM, kSystem, "PATH", "/elsewhere"s), Status::AccessDenied);
    EXPECT_EQ(createKey(HKLM, "SOFTWARE\\New"), Status::AccessDenied);
    EXPECT_EQ(deleteKey(HKLM, kSystem), Status::AccessDenied);
    EXPECT_EQ(createKey(HKLM, kSystem), Status::Ok);  // nothing to save
    EXPECT_EQ(getString(HKLM, kSystem, "PATH"), "/opt");
    EXPECT_FALSE(keyExists(HKLM, "SOFTWARE\\New"));
    EXPECT_EQ(fileText(machineFile()), before);
    ::chmod(machineFile().c_str(), 0644);

    // A hive that cannot be read is never overwritten with what little we know.
    fs::remove(machineFile());
    // A folder in the hive's place is something that exists but cannot be read as a file, unlike a
    // missing hive, which a write simply creates.
    fs::create_directory(machineFile());
    // PATH was stored under this key before, so an answer from the earlier version would show
    // here.
    EXPECT_FALSE(keyExists(HKLM, kSystem));
    EXPECT_EQ(setValue(HKLM, kSystem, "PATH", "/opt"s), Status::AccessDenied);
    EXPECT_TRUE(fs::is_directory(machineFile()));
}
