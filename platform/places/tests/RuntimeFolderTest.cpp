// What the programs keep in the runtime folder (events' FIFOs, the table of
// registered messages, the main windows' records, the serial ports' lock)
// is made and opened in a folder of the user's own alone, and never
// through a link planted at its name. A refusal of the folder is said once.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ipc/Event.h"
#include "platform/message/RegisteredMessage.h"
#include "platform/places/Places.h"
#include "platform/process/MainWindow.h"
#include "platform/serial/PortMap.h"
#include "testing/TestRoot.h"

namespace fs = std::filesystem;
using platform::ipc::Event;

namespace {

struct Use {
    const char* what;
    const char* name;            // what it makes in the runtime folder
    const char* target;          // where a link planted there points, in a folder of the victim's
    std::function<void()> make;  // what makes it before the link takes its place (or nothing)
    std::function<void()> use;
};

std::optional<Event> held;

const fs::path& scratch() {
    static const fs::path folder = kivo::testing::testRoot() / "scratch";
    return folder;
}

const Use kUses[] = {
    {"a named event", "event.Planted", "kept",
     [] { held.emplace().create("Planted", Event::Reset::Manual, true); }, [] { Event().open("Planted"); }},
    {"the registered messages",
     "registered-messages",
     "kept",
     {},
     [] { platform::message::registerMessage("WM_PLANTED"); }},
    {"the main windows' records",
     "windows",
     "",
     {},
     [] { platform::process::announceMainWindow("Planted", "PlantedWindow"); }},
    {"the serial ports' lock",
     "serial-ports.lock",
     "made",
     {},
     [] { platform::serial::PortMap(scratch() / "dev", scratch() / "sys").refresh(); }},
};

// Every file of `folder` with its bytes.
std::map<std::string, std::string> contentOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

class RuntimeFolder : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sub : {"dev", "sys"}) fs::create_directories(scratch() / sub);
        ASSERT_EQ(platform::places::runtimeDir(), runtime);
    }
    // A folder of someone else's with one file in it, as it is now.
    static std::map<std::string, std::string> victim() {
        fs::remove_all(scratch() / "victim");
        fs::create_directories(scratch() / "victim");
        std::ofstream(scratch() / "victim" / "kept") << "the victim's own\n";
        return contentOf(scratch() / "victim");
    }
    void TearDown() override {
        held.reset();
        if (::geteuid() == 0) {
            EXPECT_EQ(::chown(runtime.c_str(), ::geteuid(), ::getegid()), 0);
        }
        EXPECT_EQ(::chmod(runtime.c_str(), 0700), 0);
        for (const auto& entry : fs::directory_iterator(runtime)) fs::remove_all(entry.path());
        fs::remove_all(scratch());
    }

    const fs::path runtime = kivo::testing::testRoot() / "run";
};

}  // namespace

TEST_F(RuntimeFolder, ThatAnotherUserMadeIsLeftAlone) {
    if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user needs root to make";
    ASSERT_EQ(::chmod(runtime.c_str(), 0777), 0);
    ASSERT_EQ(::chown(runtime.c_str(), 65534, 65534), 0);
    EXPECT_EQ(platform::places::runtimeDir(), fs::path());
    for (const Use& use : kUses) {
        if (use.make) use.make();
        use.use();
        EXPECT_TRUE(fs::is_empty(runtime)) << use.what;
        held.reset();
        for (const auto& entry : fs::directory_iterator(runtime)) fs::remove_all(entry.path());
    }
}

TEST_F(RuntimeFolder, LinkPlantedInItIsNeverFollowed) {
    for (const Use& use : kUses) {
        const auto before = victim();
        const fs::path planted = runtime / use.name;
        if (use.make) use.make();
        fs::remove(planted);
        fs::create_symlink(scratch() / "victim" / use.target, planted);
        use.use();
        EXPECT_EQ(contentOf(scratch() / "victim"), before) << use.what;
        held.reset();
        fs::remove(planted);
    }
}

// Every event, lock and registered message asks for the folder, from any
// thread: a refusal is said once, and stands until the folder changes.
TEST_F(RuntimeFolder, RefusalIsSaidOnceAndStandsUntilTheFolderChanges) {
    const fs::path other = scratch() / "other";
    fs::create_directories(other / "elsewhere");
    fs::create_directory_symlink(other / "elsewhere", other / "run");
    const std::string saved = std::getenv("KIVO_ROOT");
    ::setenv("KIVO_ROOT", other.c_str(), 1);
    ::testing::internal::CaptureStderr();
    std::vector<std::thread> users;
    for (int t = 0; t < 4; ++t)
        users.emplace_back([] {
            for (int i = 0; i < 20; ++i) EXPECT_EQ(platform::places::runtimeDir(), fs::path());
        });
    for (std::thread& user : users) user.join();
    fs::remove(other / "run");
    fs::create_directory(other / "run");
    EXPECT_EQ(platform::places::runtimeDir(), other / "run") << "a folder of ours in its place";
    const std::string said = ::testing::internal::GetCapturedStderr();
    ::setenv("KIVO_ROOT", saved.c_str(), 1);
    const std::size_t first = said.find("kivo: the folder");
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find("kivo: the folder", first + 1), std::string::npos) << said;
}
