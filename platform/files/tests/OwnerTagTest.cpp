// Files named after the process that made them: the name's process id, and
// the removal of what ended processes left.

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

TEST(OwnerTag, NamesCarryTheOwnersProcessId) {
    EXPECT_EQ(ownerTaggedName("save.", ".tmp"), "save." + std::to_string(::getpid()) + ".tmp");
    const struct {
        const char* name;
        pid_t owner;  // 0: no tag
        const char* tail;
    } cases[] = {
        {"head-42-abc.tmp", 42, "-abc.tmp"},
        {"head-7", 7, ""},
        {"head-0-x", 0, ""},
        {"head--5-x", 0, ""},
        {"head-+5-x", 0, ""},
        {"head-x5", 0, ""},
        {"head-", 0, ""},
        {"other-42-x", 0, ""},
        {"head-99999999999999-x", 0, ""},
    };
    for (const auto& c : cases) {
        const auto tag = readOwnerTag(c.name, "head-");
        EXPECT_EQ(tag ? tag->owner : 0, c.owner) << c.name;
        EXPECT_EQ(tag ? tag->tail : std::string_view(), c.tail) << c.name;
    }
}

TEST(OwnerTag, FilesOfEndedOwnersGoAndNothingElse) {
    const fs::path folder = platform::places::tempDir() / "owned";
    fs::create_directories(folder);
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_TRUE(child > 0 && ::waitpid(child, nullptr, 0) == child);
    const std::string ended = std::to_string(child);
    const std::string own = std::to_string(::getpid());
    const std::vector<std::string> gone = {"f." + ended + ".x", "f." + ended + ".y"};
    const std::vector<std::string> kept = {"f." + own + ".x", "f.1.x", "g." + ended + ".x",
                                           "f." + ended + ".z"};
    for (const auto& name : gone) std::ofstream(folder / name) << "left";
    for (const auto& name : kept) std::ofstream(folder / name) << "kept";
    fs::create_directory(folder / ("f." + ended + ".d"));  // a folder is never removed
    removeFilesOfEndedOwners(folder, [](std::string_view name) -> std::optional<pid_t> {
        const auto tag = readOwnerTag(name, "f.");
        if (!tag || tag->tail == ".z") return std::nullopt;
        return tag->owner;
    });
    for (const auto& name : gone) EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::is_directory(folder / ("f." + ended + ".d")));
    // A folder that is not there is no fault.
    removeFilesOfEndedOwners(folder / "none", [](std::string_view) { return std::optional<pid_t>(1); });
}
