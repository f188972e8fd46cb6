// The folder the local servers' sockets lie in: made for the user alone, and
// refused when another user owns it or may change it, rather than used.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/com/remote/Endpoint.h"
#include "platform/places/Places.h"

namespace fs = std::filesystem;
namespace remote = platform::com::remote;

namespace {

// lstat does not follow a link, so a link would show its own mode. The mask drops the file type
// and keeps the permission, set-id and sticky bits.
mode_t modeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

class SocketFolder : public ::testing::Test {
protected:
    // The mode of the runtime folder goes back first, since a test may have changed it. The error
    // code keeps remove_all from throwing during clean-up.
    void TearDown() override {
        ::chmod(runtime.c_str(), 0700);
        std::error_code ec;
        fs::remove_all(runtime / "com", ec);
    }
    const fs::path runtime = platform::places::runtimeDir();
};

}  // namespace

TEST_F(SocketFolder, IsTheUsersAloneAndOneOfOursLeftOpenIsClosed) {
    const auto folder = remote::socketFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, runtime / "com");
    EXPECT_EQ(modeOf(*folder), 0700u);

    // Both folders still belong to the user, so the second call mends them instead of refusing:
    // the inner one returns to exactly 0700, and the outer one must at least lose write access for
    // group and others.
    ASSERT_EQ(::chmod(folder->c_str(), 0777), 0);
    ASSERT_EQ(::chmod(runtime.c_str(), 0777), 0);
    ASSERT_TRUE(remote::socketFolder());
    EXPECT_EQ(modeOf(*folder), 0700u);
    EXPECT_EQ(modeOf(runtime) & 022, 0u);
}

TEST_F(SocketFolder, ThatIsNoFolderOrAnotherUsersIsRefused) {
    fs::create_symlink("/tmp", runtime / "com");
    EXPECT_FALSE(remote::socketFolder()) << "a link, wherever it points";
    EXPECT_FALSE(remote::sharedEndpoint("/usr/bin/true"));
    fs::remove(runtime / "com");

    // The link cases above need no rights and have already run by the time this skips.
    if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user needs root to make";
    ASSERT_TRUE(fs::create_directory(runtime / "com"));
    ASSERT_EQ(::chmod((runtime / "com").c_str(), 0777), 0);
    ASSERT_EQ(::chown((runtime / "com").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(remote::socketFolder());
    EXPECT_EQ(modeOf(runtime / "com"), 0777u) << "left as it is";
    fs::remove(runtime / "com");
    ASSERT_EQ(::chown(runtime.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(remote::socketFolder()) << "the folder holding it";
    // TearDown restores the mode but not the owner, so the owner is put back here.
    ASSERT_EQ(::chown(runtime.c_str(), ::geteuid(), ::getegid()), 0);
}
