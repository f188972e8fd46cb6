/*
 * Runs PointPlcAtPort and PointSeededPlcAtPort on real project files and checks three things each
 * time: the outcome, the port reported and the bytes left on disk. Project and Plc build the file
 * text, so an expected result is the same builder call with another config string, and a byte
 * comparison also catches a changed header, line end or neighbouring item. The two table tests
 * share the Case type and go row by row through one project file. The others cover a project under
 * a lock and the copy made in the home directory.
 */
#include "simulators/plc/setup/PortSetup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "middleware/server/ProjectFile.h"
#include "platform/files/FileLock.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "testing/TestRoot.h"

namespace vplc {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    // A file that can't be read yields a text no project built here equals, so a lost project
    // fails the comparison instead of passing for an empty one.
    return platform::files::readFile(file).value_or("<missing>");
}

void Write(const fs::path& file, const std::string& bytes) {
    std::error_code ec;
    // A failed ASSERT leaves just this function: the calling test is marked as failed but runs on.
    ASSERT_TRUE(platform::files::writeFileAtomic(file, bytes, ec)) << ec.message();
}

std::string Project(const std::string& items) {
    return "[Project]\r\nFormat=1\r\nNextKey=9\r\n" + items;
}

std::string Plc(const std::string& key, const std::string& name, const std::string& config) {
    // The config goes in as it stands, so a caller has to pass special characters already escaped.
    // The closing line end lets items be joined with +.
    return "[Item]\r\nType=1\r\nKey=" + key + "\r\nName=" + name + "\r\nConfig=" + config +
           "\r\nComment=.\r\n";
}

// The shipped gateway PLC, and its line as a user may leave or change it.
constexpr const char* kShipped = "[DEV]DEV:MX7G-H;[DRVR]DETECT:1;PORT:COM1,9600,None,8,1;[NET]NET:SPMA;";
// Differs from kShipped in the PORT value alone: COM1,9600,None,8,1 becomes VIRTUAL1.
constexpr const char* kVirtual = "[DEV]DEV:MX7G-H;[DRVR]DETECT:1;PORT:VIRTUAL1;[NET]NET:SPMA;";

// One table row: the file before the call, the result expected and the file after it.
struct Case {
    const char* name;
    std::string project;
    PortSetupOutcome outcome;
    // The new port on Set, the port found on UsersOwn, and empty when the PLC has no PORT entry or
    // the call finds no PLC.
    std::string port;
    std::optional<std::string> after;  // the project's new bytes; nullopt: left as it was
};

TEST(PortSetupTest, ChangesOnlyTheShippedPortOfThePlcItNames) {
    const fs::path shipped = kivo::testing::testRoot() / "shipped.rly";
    const fs::path project = kivo::testing::testRoot() / "project.rly";
    Write(shipped, Project(Plc("!00001", "Default", kShipped)));
    // Holds the same shipped port under another name, so a change made by port text instead of PLC
    // name would show up here.
    const std::string other = Plc("!00002", "Line2", kShipped);
    // In the look-alike row a slash stands before each bracket and inner colon, so
    // /[DRVR/]PORT/:COM1 is all part of the NOTE value; a plain text search would meet it before
    // the real PORT entry. A removed port counts as the user's choice just like COM3 does, and the
    // DEFAULT row expects the name to match without its spelling being changed.
    const Case cases[] = {
        {"the shipped port, beside another PLC that keeps it",
         Project(Plc("!00001", "Default", kShipped) + other), PortSetupOutcome::Set, "VIRTUAL1",
         Project(Plc("!00001", "Default", kVirtual) + other)},
        {"the name in another case", Project(Plc("!00001", "DEFAULT", kShipped)), PortSetupOutcome::Set,
         "VIRTUAL1", Project(Plc("!00001", "DEFAULT", kVirtual))},
        {"the port entry's look-alike in an escaped value",
         Project(Plc("!00001", "Default", std::string("[DEV]NOTE:/[DRVR/]PORT/:COM1;") + kShipped)),
         PortSetupOutcome::Set, "VIRTUAL1",
         Project(Plc("!00001", "Default", std::string("[DEV]NOTE:/[DRVR/]PORT/:COM1;") + kVirtual))},
        {"a port the user chose",
         Project(Plc("!00001", "Default", "[DEV]DEV:MX7G-H;[DRVR]DETECT:1;PORT:COM3,19200,Even,7,2;")),
         PortSetupOutcome::UsersOwn, "COM3,19200,Even,7,2", std::nullopt},
        {"a port the user removed", Project(Plc("!00001", "Default", "[DEV]DEV:MX7G-H;[DRVR]DETECT:1;")),
         PortSetupOutcome::UsersOwn, "", std::nullopt},
        {"the virtual port already", Project(Plc("!00001", "Default", kVirtual)),
         PortSetupOutcome::AlreadyThere, "VIRTUAL1", std::nullopt},
        {"no such PLC", Project(Plc("!00001", "Other", kShipped)), PortSetupOutcome::NoSuchPlc, "",
         std::nullopt},
        {"no project file", "Config=[DRVR]PORT:COM1,9600,None,8,1;\n", PortSetupOutcome::Unreadable, "",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each row, so that no row starts from what the one before it left.
        Write(project, c.project);
        const PortSetupResult result = PointPlcAtPort(project, shipped, "Default", "VIRTUAL1");
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.port, c.port);
        // Rows without `after` are compared with their own input, which must survive byte for
        // byte.
        EXPECT_EQ(Read(project), c.after.value_or(c.project));
    }
}

// The drive simulator's line behind the virtual PLC's serial unit: given
// with the port, put in place of another line, and never to a PLC that
// keeps its user's port.
TEST(PortSetupTest, PutsTheSerialLineBehindTheVirtualPlcsUnit) {
    const fs::path shipped = kivo::testing::testRoot() / "shipped.rly";
    const fs::path project = kivo::testing::testRoot() / "lined.rly";
    Write(shipped, Project(Plc("!00001", "Default", kShipped)));
    // The key is SERIAL followed by the unit number passed below, 128, and its section comes after
    // the existing ones.
    const std::string lined = std::string(kVirtual) + "[VPLC]SERIAL128:COM3,9600,Even,7,1;";
    // Names COM3 like the requested serial line, but as the PLC's own port, so no [VPLC] section
    // may be added.
    const std::string users = "[DEV]DEV:MX7G-H;[DRVR]DETECT:1;PORT:COM3,19200,Even,7,2;";
    // With a line requested, the right port alone is not enough for AlreadyThere: the second row
    // has VIRTUAL1 and still expects Set. In the third row the COM1 line is replaced, not joined
    // by a second SERIAL128 entry.
    const Case cases[] = {
        {"the shipped port", Project(Plc("!00001", "Default", kShipped)), PortSetupOutcome::Set, "VIRTUAL1",
         Project(Plc("!00001", "Default", lined))},
        {"the virtual port without a line", Project(Plc("!00001", "Default", kVirtual)),
         PortSetupOutcome::Set, "VIRTUAL1", Project(Plc("!00001", "Default", lined))},
        {"another line",
         Project(Plc("!00001", "Default", std::string(kVirtual) + "[VPLC]SERIAL128:COM1,9600,Even,7,1;")),
         PortSetupOutcome::Set, "VIRTUAL1", Project(Plc("!00001", "Default", lined))},
        {"the line already", Project(Plc("!00001", "Default", lined)), PortSetupOutcome::AlreadyThere,
         "VIRTUAL1", std::nullopt},
        {"a port the user chose", Project(Plc("!00001", "Default", users)), PortSetupOutcome::UsersOwn,
         "COM3,19200,Even,7,2", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(project, c.project);
        const PortSetupResult result = PointPlcAtPort(project, shipped, "Default", "VIRTUAL1",
                                                      SerialUnitLine{128, "COM3,9600,Even,7,1"});
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.port, c.port);
        EXPECT_EQ(Read(project), c.after.value_or(c.project));
    }
}

TEST(PortSetupTest, LeavesAProjectAnotherProgramHoldsOpen) {
    const fs::path project = kivo::testing::testRoot() / "held.rly";
    const std::string bytes = Project(Plc("!00001", "Default", kShipped));
    Write(project, bytes);
    // Even a shared lock has to stop the change. `held` stays in scope to the end of the test, so
    // the lock is there during the call.
    const auto held = platform::files::FileLock::tryAcquire(project, platform::files::FileLock::Mode::Shared);
    ASSERT_TRUE(held);
    // The project doubles as the shipped file, so its port counts as unchanged and the lock is
    // what stands between this call and Set.
    EXPECT_EQ(PointPlcAtPort(project, project, "Default", "VIRTUAL1").outcome, PortSetupOutcome::InUse);
    EXPECT_EQ(Read(project), bytes);
}

// KivoStudio's remote project as shipped: the user's copy is made, its
// gateway PLC is set as the middleware's PLC dialog sets a port, and a second
// set-up finds it done.
TEST(PortSetupTest, SeedsTheUsersCopyOfTheShippedProject) {
    const fs::path copy = platform::places::homeDir() / "KDREMOTE.rly";
    // A copy left from before would hide whether the call below makes one.
    ASSERT_FALSE(fs::exists(copy));
    const PortSetupResult first = PointSeededPlcAtPort("KDREMOTE.rly", "Default", "VIRTUAL1");
    EXPECT_EQ(first.outcome, PortSetupOutcome::Set);
    const auto content = middleware::readProjectFile(copy);
    ASSERT_TRUE(content);
    // Fatal on purpose, since the next check reads items[0].
    ASSERT_EQ(content->items.size(), 1u);
    // Comparing the whole config shows that the other settings came through along with the new
    // port.
    EXPECT_EQ(content->items[0].config,
              "[ADDRESS]DA1:1;[DEV]CLOCK:TRUE;CPU:CPU42;DEV:MX7G-H;EM:E,0,32768,WORD,RW,1,RAM;GATE:TRUE;"
              "REMOTE:TRUE;UM:UM,0,22528,WORD,RW,1,RAM;[DRVR]DETECT:1;PORT:VIRTUAL1;[NET]FRAME:1004;NET:SPMA;"
              "TMO:2000;");
    // Kept to show that the second call leaves the file's bytes alone.
    const std::string made = Read(copy);
    EXPECT_EQ(PointSeededPlcAtPort("KDREMOTE.rly", "Default", "VIRTUAL1").outcome,
              PortSetupOutcome::AlreadyThere);
    EXPECT_EQ(Read(copy), made);
}

}  // namespace
}  // namespace vplc
