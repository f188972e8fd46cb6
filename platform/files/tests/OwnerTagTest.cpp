// Files named after the process that made them: the name's process id and
// start time, and the removal of what ended processes left.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/OwnerTag.h"
#include "platform/places/Places.h"

namespace fs = std::filesystem;
using namespace platform::files;
using platform::ipc::ProcessIdentity;

// The expected name is built by hand, so the written format is pinned apart from the reader:
// prefix, process id, '-', start time, suffix.
TEST(OwnerTag, NamesCarryTheOwnersProcessIdAndStartTime) {
    const ProcessIdentity self = ProcessIdentity::current();
    ASSERT_GT(self.startTime, 0u);
    EXPECT_EQ(ownerTaggedName("save.", ".tmp"),
              "save." + std::to_string(self.pid) + "-" + std::to_string(self.startTime) + ".tmp");
    // A tag needs two plain digit runs joined by '-', with no sign and a process id above 0 that
    // fits; the start time may be 0. The tail is what follows the second run: "head-42-7.abc.tmp"
    // gives 42, 7 and ".abc.tmp".
    const struct {
        const char* name;
        int32_t owner;  // 0: no tag
        uint64_t startTime;
        const char* tail;
    } cases[] = {
        {"head-42-7.abc.tmp", 42, 7, ".abc.tmp"},
        {"head-7-0", 7, 0, ""},
        {"head-7", 0, 0, ""},
        {"head-7-", 0, 0, ""},
        {"head-7-x", 0, 0, ""},
        {"head-7--1", 0, 0, ""},
        {"head-7+1", 0, 0, ""},
        {"head-0-1-x", 0, 0, ""},
        {"head--5-1-x", 0, 0, ""},
        {"head-+5-1-x", 0, 0, ""},
        {"head-x5-1", 0, 0, ""},
        {"head-", 0, 0, ""},
        {"other-42-1-x", 0, 0, ""},
        {"head-99999999999999-1-x", 0, 0, ""},
    };
    for (const auto& c : cases) {
        const auto tag = readOwnerTag(c.name, "head-");
        // No tag reads as 0, 0 and an empty tail here, so one table serves accepted and refused
        // names.
        EXPECT_EQ(tag ? tag->owner.pid : 0, c.owner) << c.name;
        EXPECT_EQ(tag ? tag->owner.startTime : 0, c.startTime) << c.name;
        EXPECT_EQ(tag ? tag->tail : std::string_view(), c.tail) << c.name;
    }
}

// A file goes when its maker has ended, also when its maker's process id
// now belongs to another process (here this one, which started later).
TEST(OwnerTag, FilesOfEndedOwnersGoAndNothingElse) {
    const fs::path folder = platform::places::tempDir() / "owned";
    fs::create_directories(folder);
    // The child leaves by _exit, so it runs none of the test program's exit handlers. waitpid then
    // reaps it; until then its id would still be taken by a zombie.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_TRUE(child > 0 && ::waitpid(child, nullptr, 0) == child);
    const ProcessIdentity self = ProcessIdentity::current();
    const std::string ended = std::to_string(child) + "-1";
    const std::string own = std::to_string(self.pid) + "-" + std::to_string(self.startTime);
    // The id is live but the start time is one too small: process 42 started at 700 gives
    // "42-699", an owner that no longer exists.
    const std::string ownIdEarlier = std::to_string(self.pid) + "-" + std::to_string(self.startTime - 1);
    const std::vector<std::string> gone = {"f." + ended + ".x", "f." + ended + ".y",
                                           "f." + ownIdEarlier + ".x"};
    // In order: the owner still runs, the prefix differs, the callback declines ".z", and the
    // start time is missing, so there is no tag.
    const std::vector<std::string> kept = {"f." + own + ".x", "g." + ended + ".x", "f." + ended + ".z",
                                           "f." + std::to_string(child) + ".x"};
    for (const auto& name : gone) std::ofstream(folder / name) << "left";
    for (const auto& name : kept) std::ofstream(folder / name) << "kept";
    fs::create_directory(folder / ("f." + ended + ".d"));  // a folder is never removed
    // The callback only says whose file it is; nullopt leaves the file alone whatever its name
    // holds.
    removeFilesOfEndedOwners(folder, [](std::string_view name) -> std::optional<ProcessIdentity> {
        const auto tag = readOwnerTag(name, "f.");
        if (!tag || tag->tail == ".z") return std::nullopt;
        return tag->owner;
    });
    for (const auto& name : gone) EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
    // The callback names an ended owner for this entry too, so only its being a folder keeps it.
    EXPECT_TRUE(fs::is_directory(folder / ("f." + ended + ".d")));
    // A folder that is not there is no fault.
    removeFilesOfEndedOwners(folder / "none", [](std::string_view) {
        return std::optional<ProcessIdentity>(ProcessIdentity{1, 1});
    });
}
