/*
 * Checks where the folders lie, who may enter them, and how shipped files are seeded into the home
 * folder. The tests share one root through KIVO_ROOT, so each one that changes the environment, a
 * folder's mode or its owner puts it back for those that follow.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/places/Places.h"
#include "testing/TestRoot.h"

namespace fs = std::filesystem;
using namespace platform::places;

TEST(Places, EverythingLivesUnderTheTestRoot) {
    const fs::path root = kivo::testing::testRoot();
    EXPECT_EQ(homeDir(), root / "home");
    EXPECT_EQ(registryDir(), root / "registry");
    EXPECT_EQ(tempDir(), root / "tmp");
    EXPECT_EQ(runtimeDir(), root / "run");
    EXPECT_TRUE(fs::is_directory(homeDir()));
    EXPECT_EQ(installDir(), kivo::testing::binDir());
}

// Another user could otherwise read what goes through the temporary folder,
// or plant files there under the names a program will use.
TEST(Places, TemporaryFolderIsTheUsersAloneOrRefused) {
    const fs::path temp = kivo::testing::testRoot() / "tmp";
    const auto mode = [&] { return fs::status(temp).permissions() & fs::perms::all; };
    ASSERT_EQ(tempDir(), temp);
    EXPECT_EQ(mode(), fs::perms::owner_all);
    // Opened to 0777; the next tempDir() clears the bits 077 and leaves 0700.
    fs::permissions(temp, fs::perms::all);
    ASSERT_EQ(tempDir(), temp);
    EXPECT_EQ(mode(), fs::perms::owner_all) << "one of ours opened wider is closed";

    const fs::path moved = kivo::testing::testRoot() / "tmp-moved";
    fs::rename(temp, moved);
    // mkdir() finds the name taken and lstat() sees the link itself, not the folder behind it, so
    // the folder is refused.
    fs::create_directory_symlink(moved, temp);
    EXPECT_EQ(tempDir(), fs::path()) << "a link, even to a folder of ours";
    fs::remove(temp);
    fs::rename(moved, temp);

    // The link is already undone here, so skipping leaves the folder in place.
    if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user needs root to make";
    fs::permissions(temp, fs::perms::all);
    ASSERT_EQ(::chown(temp.c_str(), 65534, 65534), 0);
    EXPECT_EQ(tempDir(), fs::path());
    // The owner is checked before the mode is touched, so a refused folder keeps its 0777.
    EXPECT_EQ(mode(), fs::perms::all) << "left as it is";
    ASSERT_EQ(::chown(temp.c_str(), ::geteuid(), ::getegid()), 0);
    EXPECT_EQ(tempDir(), temp);
}

TEST(Places, ExplicitHomeWinsOverRoot) {
    const fs::path mine = kivo::testing::testRoot() / "elsewhere";
    setenv("KIVO_HOME", mine.c_str(), 1);
    EXPECT_EQ(homeDir(), mine);
    unsetenv("KIVO_HOME");
}

TEST(Places, ObjectPrefixDependsOnRootAndUser) {
    const std::string a = objectPrefix();
    EXPECT_EQ(a.rfind("/kivo.", 0), 0u);
    const std::string saved = std::getenv("KIVO_ROOT");
    setenv("KIVO_ROOT", (saved + "/other").c_str(), 1);
    const std::string b = objectPrefix();
    setenv("KIVO_ROOT", saved.c_str(), 1);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, objectPrefix());
    // The longest prefix has 33 characters: 6 for "/kivo.", up to 10 digits of user id, a dot and
    // 16 hex digits. That leaves room for an object's own name.
    EXPECT_LT(a.size(), 64u);
}

TEST(Places, SeedHomeCopiesMissingItemsOnlyAndMakesThemWritable) {
    // installDir() is the bin folder; seed from a scratch item placed there.
    const fs::path item = fs::path("seedtest-") += std::to_string(getpid());
    const fs::path shipped = installDir() / item;
    fs::create_directories(shipped);
    std::ofstream(shipped / "a.ini") << "[S]\nk=1\n";
    // The copy takes over the read-only mode, so it is writable only if seedHome() adds the
    // permission.
    fs::permissions(shipped / "a.ini", fs::perms::owner_read);

    const fs::path items[] = {item, fs::path("no-such-shipped-file")};
    EXPECT_FALSE(seedHome(items));  // the missing one is reported
    const fs::path copy = homeDir() / item / "a.ini";
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_NE(fs::status(copy).permissions() & fs::perms::owner_write, fs::perms::none);

    std::ofstream(copy) << "changed";
    // Still false because of the missing item; the copy already there is no failure.
    EXPECT_FALSE(seedHome(items));
    std::ifstream in(copy);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "changed");  // a user's copy is never overwritten
    fs::permissions(shipped / "a.ini", fs::perms::owner_all);
    fs::remove_all(shipped);
}

TEST(Places, FollowInstallReplacesACopyOnlyWhenTheInstalledFileChanged) {
    const fs::path item = fs::path("follow-") += std::to_string(getpid());
    const fs::path shipped = installDir() / item;
    const auto readAll = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    std::ofstream(shipped) << "v1";
    const fs::path items[] = {item};
    ASSERT_TRUE(seedHome(items, SeedPolicy::FollowInstall));
    const fs::path copy = homeDir() / item;
    EXPECT_EQ(readAll(copy), "v1");

    // The stamp records the installed file's size and time, not the copy's, so editing the copy
    // does not make it look out of date.
    std::ofstream(copy) << "changed by the program";
    EXPECT_TRUE(seedHome(items, SeedPolicy::FollowInstall));
    EXPECT_EQ(readAll(copy), "changed by the program");  // same installation: kept

    // The size goes from 2 to 24 bytes, so the stamp differs even if both writes fall on the same
    // file time.
    std::ofstream(shipped) << "v2, a newer installation";
    EXPECT_TRUE(seedHome(items, SeedPolicy::FollowInstall));
    EXPECT_EQ(readAll(copy), "v2, a newer installation");
    fs::remove(shipped);
}
