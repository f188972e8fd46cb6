#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "platform/files/FileLock.h"
#include "platform/files/Files.h"
#include "platform/ipc/ProcessIdentity.h"
#include "platform/places/Places.h"

namespace fs = std::filesystem;
using namespace platform::files;

TEST(Files, AtomicWriteReplacesAndKeepsPermissions) {
    const fs::path f = platform::places::tempDir() / "atomic.txt";
    std::error_code ec;
    ASSERT_TRUE(writeFileAtomic(f, "first", ec)) << ec.message();
    ::chmod(f.c_str(), 0600);
    ASSERT_TRUE(writeFileAtomic(f, std::string(100000, 'x'), ec));
    EXPECT_EQ(readFile(f)->size(), 100000u);
    EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // No temporary file is left behind.
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(f.parent_path())) ++entries;
    EXPECT_EQ(entries, 1);
}

// A file made whole beside another to take its place takes that file's
// permissions first, through a link too; its group where it may be set.
TEST(Files, AReplacementKeepsThePermissionsOfTheFileItReplaces) {
    const fs::path folder = platform::places::tempDir() / "replacement";
    fs::create_directories(folder);
    const fs::path old = folder / "old.rly", link = folder / "link.rly", made = folder / "made.rly";
    std::error_code ec;
    ASSERT_TRUE(writeFileAtomic(old, "old", ec));
    fs::create_symlink("old.rly", link);
    for (const fs::perms mode : {fs::perms(0640), fs::perms(0644), fs::perms(0604)}) {
        fs::permissions(old, mode);
        fs::remove(made);
        ASSERT_TRUE(writeFileAtomic(made, "made", ec, 0600));
        EXPECT_TRUE(keepPermissions(link, made));
        EXPECT_EQ(fs::status(made).permissions(), mode);
    }
    // Root may give the file any group: the old file's is kept.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(old.c_str(), static_cast<uid_t>(-1), 4321), 0);
        EXPECT_TRUE(keepPermissions(old, made));
        struct stat st {};
        ASSERT_EQ(::stat(made.c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, 4321u);
    }
    EXPECT_FALSE(keepPermissions(folder / "missing.rly", made));
    fs::remove_all(folder);
}

namespace {

std::set<std::string> othersIn(const fs::path& folder, const std::string& except) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename() != except) names.insert(e.path().filename().string());
    return names;
}

// A process that saves `file` over and over, each save long enough to be caught half way.
pid_t startSaving(const fs::path& file) {
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string bytes(8 << 20, 'b');
        for (;;) {
            std::error_code ec;
            writeFileAtomic(file, bytes, ec);
        }
    }
    return child;
}

// The temporary file the saver has open, not one of `known`; empty when none showed in time.
std::string catchTemporary(const fs::path& file, const std::set<std::string>& known) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const std::string& name : othersIn(file.parent_path(), file.filename()))
            if (!known.count(name)) return name;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return {};
}

}  // namespace

TEST(Files, TheNextWriterRemovesTemporaryFilesOfDeadWriters) {
    const fs::path folder = platform::places::tempDir() / "interrupted";
    fs::create_directory(folder);
    const fs::path file = folder / "big.bin";

    // A save killed half way leaves its temporary file behind.
    std::string stale;
    for (int attempt = 0; attempt < 20 && stale.empty(); ++attempt) {
        const pid_t saver = startSaving(file);
        const std::string caught = catchTemporary(file, {});
        ::kill(saver, SIGKILL);
        ::waitpid(saver, nullptr, 0);
        if (!caught.empty() && fs::exists(folder / caught))
            stale = caught;
        else
            for (const std::string& name : othersIn(folder, "big.bin")) stale = name;
    }
    ASSERT_FALSE(stale.empty());

    // A save that is still going on keeps its file, however long it takes.
    const pid_t stopped = startSaving(file);
    std::string live;
    for (int attempt = 0; attempt < 20 && live.empty(); ++attempt) {
        ::kill(stopped, SIGCONT);
        catchTemporary(file, {stale});
        ::kill(stopped, SIGSTOP);
        ::waitpid(stopped, nullptr, WUNTRACED);
        for (const std::string& name : othersIn(folder, "big.bin"))
            if (name != stale) live = name;
    }
    ASSERT_FALSE(live.empty());

    std::error_code ec;
    ASSERT_TRUE(writeFileAtomic(file, "x", ec));
    EXPECT_EQ(readFile(file), "x");
    const std::set<std::string> left = othersIn(folder, "big.bin");
    EXPECT_FALSE(left.count(stale)) << stale;
    EXPECT_TRUE(left.count(live)) << live;

    ::kill(stopped, SIGKILL);
    ::waitpid(stopped, nullptr, 0);
    ASSERT_TRUE(writeFileAtomic(file, "y", ec));
    EXPECT_EQ(othersIn(folder, "big.bin"), std::set<std::string>{});
}

// A replacement made by a process that died before its rename is removed by
// the next one asked for in its folder; a living process's stays.
TEST(Files, ReplacementPathsOfDeadProcessesAreRemoved) {
    const fs::path folder = platform::places::tempDir() / "replaced";
    fs::create_directory(folder);
    const fs::path file = folder / "A project with a long name.rly";
    std::error_code ec;
    ASSERT_TRUE(writeFileAtomic(file, "old", ec));

    const auto makeReplacement = [&] {
        const fs::path made = replacementPath(file);
        const bool fits = made.parent_path() == folder && made.extension() == ".rly" &&
                          made.stem().string().size() < 30 && made.filename().string().starts_with(".");
        return fits && !fs::exists(made) && writeFileAtomic(made, "new", ec) ? made : fs::path();
    };
    const pid_t child = ::fork();
    if (child == 0) _exit(makeReplacement().empty() ? 1 : 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(othersIn(folder, file.filename()).size(), 1u);

    const fs::path mine = makeReplacement();
    ASSERT_FALSE(mine.empty());
    EXPECT_EQ(othersIn(folder, file.filename()), std::set<std::string>{mine.filename().string()});
    EXPECT_NE(replacementPath(file), mine);
    EXPECT_TRUE(fs::exists(mine));
    fs::rename(mine, file);
    EXPECT_EQ(readFile(file), "new");
}

TEST(Files, AtomicWriteIntoMissingFolderFails) {
    std::error_code ec;
    EXPECT_FALSE(writeFileAtomic(platform::places::tempDir() / "no" / "such" / "f", "x", ec));
    EXPECT_TRUE(ec);
}

TEST(Files, ExistsAndReadOfMissingFiles) {
    EXPECT_FALSE(fileExists(platform::places::tempDir() / "missing"));
    EXPECT_FALSE(fileExists(platform::places::tempDir()));  // a folder is no file
    EXPECT_FALSE(readFile(platform::places::tempDir() / "missing").has_value());
    EXPECT_FALSE(isFileInUse(platform::places::tempDir() / "missing"));
}

TEST(Files, LockedFileIsInUseForOtherProcesses) {
    const fs::path f = platform::places::tempDir() / "locked.bin";
    std::error_code ec;
    ASSERT_TRUE(writeFileAtomic(f, "data", ec));
    EXPECT_FALSE(isFileInUse(f));
    {
        auto lock = FileLock::acquire(f, FileLock::Mode::Exclusive);
        ASSERT_TRUE(lock);
        EXPECT_TRUE(isFileInUse(f));
        const pid_t child = fork();
        if (child == 0) _exit(isFileInUse(f) && !FileLock::tryAcquire(f, FileLock::Mode::Shared) ? 0 : 1);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_FALSE(isFileInUse(f));
}

// A lock is its taker's: a forked child's copy of it (the child shares the
// open file) neither ends it as the child lets go of it nor keeps it once
// its parent has let go.
TEST(Files, AForkedChildsCopyOfALockIsItsParents) {
    const fs::path f = platform::places::tempDir() / "forked.lock";
    auto lock = FileLock::acquire(f, FileLock::Mode::Exclusive);
    ASSERT_TRUE(lock);
    const pid_t letsGo = fork();
    if (letsGo == 0) {
        lock.reset();
        _exit(0);
    }
    ASSERT_EQ(waitpid(letsGo, nullptr, 0), letsGo);
    EXPECT_FALSE(FileLock::tryAcquire(f, FileLock::Mode::Shared)) << "the child ended its parent's lock";

    int told[2];
    ASSERT_EQ(pipe(told), 0);
    const pid_t keeps = fork();
    if (keeps == 0) {
        close(told[1]);
        char c;
        _exit(read(told[0], &c, 1) == 0 ? 0 : 1);  // until its parent has looked
    }
    close(told[0]);
    lock.reset();
    EXPECT_TRUE(FileLock::tryAcquire(f, FileLock::Mode::Exclusive)) << "the child kept its parent's lock";
    close(told[1]);
    ASSERT_EQ(waitpid(keeps, nullptr, 0), keeps);
}

TEST(Files, SharedLocksCoexist) {
    const fs::path f = platform::places::tempDir() / "shared.lock";
    auto a = FileLock::acquire(f, FileLock::Mode::Shared);
    auto b = FileLock::tryAcquire(f, FileLock::Mode::Shared);
    EXPECT_TRUE(a && b);
    EXPECT_FALSE(FileLock::tryAcquire(f, FileLock::Mode::Exclusive));
}

// Files that pass something to another program in a shared place: nobody can
// know their names beforehand to plant or read them, and those a killed
// process left go with the next.
TEST(Files, PrivateFilesAreNewUnguessableAndThoseOfEndedProcessesGo) {
    const fs::path folder = platform::places::tempDir() / "private";
    fs::create_directory(folder);
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const auto self = platform::ipc::ProcessIdentity::current();
    const std::string left = "dialog." + std::to_string(ended) + "-1.a1b2c3.request";
    const std::string held =
        "dialog." + std::to_string(self.pid) + "-" + std::to_string(self.startTime) + ".d4e5f6.request";
    for (const std::string& name :
         {left, held, std::string("dialog.request"), std::string("other.1-1.a1b2c3.request")})
        std::ofstream(folder / name) << "old";

    std::error_code ec;
    const auto first = createPrivateFile(folder, "dialog", ".request", "what is asked", ec);
    const auto second = createPrivateFile(folder, "dialog", ".request", "", ec);
    ASSERT_TRUE(first && second) << ec.message();
    EXPECT_NE(*first, *second);
    const std::string name = first->filename().string();
    EXPECT_TRUE(name.starts_with("dialog." + std::to_string(self.pid) + "-") && name.ends_with(".request"))
        << name;
    EXPECT_EQ(readFile(*first), "what is asked");
    EXPECT_EQ(readFile(*second), "");
    EXPECT_EQ(fs::status(*first).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(folder / left)) << "its process has ended";
    for (const std::string& kept :
         {held, std::string("dialog.request"), std::string("other.1-1.a1b2c3.request")})
        EXPECT_TRUE(fs::exists(folder / kept)) << kept;

    EXPECT_FALSE(createPrivateFile(folder / "missing", "dialog", ".request", "", ec));
    EXPECT_TRUE(ec);
}
