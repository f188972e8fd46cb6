// The library's frame against the recording fake: client instances, the
// mapping of server answers, the system exports, projects and their events.

#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/config/ConfigString.h"
#include "middleware/server/Results.h"
#include "platform/com/Result.h"
#include "platform/modal/FileDialogs.h"
#include "platform/places/Places.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "rlyapi/tests/FrameFixture.h"
#include "testing/PumpUntil.h"

namespace com = platform::com;
using rlytest::FrameFixture;

namespace {

// Two situations end in this one code: a call on a thread that has no instance, and a server's
// answer that carries no result of the interface.
constexpr uint16_t kNoInstance = 0x8107;

// Wraps a result as an HRESULT of the interface's facility, the one kind of answer whose code the
// library hands on. Tests script the fake with it and compare what the server's objects answer
// directly.
com::HRESULT itf(RLYRESULT r) {
    return middleware::answer(r);
}

// A global because the project procedure is a plain function that can capture nothing. It outlives
// a test, so a test that reads it clears it first.
std::vector<std::string> keysAdded;

// lParam carries the address of the test's int counter, which must stay alive as long as the
// project can still report an item.
void projectProc(const char* key, intptr_t lParam) {
    keysAdded.push_back(key);
    *reinterpret_cast<int*>(lParam) += 1;
}

using Frame = FrameFixture;

}  // namespace

TEST_F(Frame, InstanceIsCountedPerThread) {
    EXPECT_EQ(RLYInitialize(), 0);
    EXPECT_EQ(RLYInitialize(), 0);
    // The second RLYInitialize only raises the count. Had it made another instance, a second
    // callback would be registered here.
    EXPECT_EQ(fake->callsOf("Comms.RegisterCallback").size(), 1u);
    EXPECT_EQ(fake->callsOf("Data.RegisterTypes"), std::vector<std::string>{"Data.RegisterTypes(1, V1_2)"});
    EXPECT_EQ(RLYUninitialize(), 0);
    // The count went from 2 to 1, so system calls still answer. The next RLYUninitialize takes it
    // to 0, and one more finds nothing to end.
    uint32_t value = 0;
    EXPECT_EQ(RLYGetSystemConfig(3, &value), 0x0500) << "still there after one of two";
    EXPECT_EQ(RLYUninitialize(), 0);
    // This answer other than 0 is also what ends the fixture's loop in TearDown, which
    // uninitializes until it is refused.
    EXPECT_EQ(RLYUninitialize(), 0x8007);
    EXPECT_EQ(RLYGetSystemConfig(3, &value), kNoInstance);
}

// Code of the program that runs inside a call (here while the server
// answers one of its requests, as in a wait) may count the thread's
// instance up and down, but not end it under the call: that answers 0x8007
// and changes nothing, and the instance ends once the call has returned.
TEST_F(Frame, AnInstanceIsNotEndedUnderACallOfItsThread) {
    ASSERT_EQ(RLYInitialize(), 0);
    std::vector<RLYRESULT> inside;
    // The fake runs this code when the request reaches it, that is, while RLYGetSystemConfig below
    // is still on the stack.
    fake->interrupt("Dbms.GetSystemConfig", [&] {
        // A braced list is evaluated from left to right, so the order is certain: the count goes
        // from 1 to 2, back to 1, and the last call, which would take it to 0, is refused.
        inside = {RLYInitialize(), RLYUninitialize(), RLYUninitialize()};
    });
    uint32_t value = 0;
    EXPECT_EQ(RLYGetSystemConfig(3, &value), 0x0500);
    EXPECT_EQ(inside, (std::vector<RLYRESULT>{0, 0, 0x8007}));
    // The refused call left the count at 1, so a single RLYUninitialize now ends the instance.
    EXPECT_EQ(RLYUninitialize(), 0);
    EXPECT_EQ(RLYGetSystemConfig(3, &value), kNoInstance);
}

// The thread's first RLYInitialize waits for the server's start, and code
// run meanwhile may initialise the library on the thread too: one
// instance serves both, counted twice.
TEST_F(Frame, AnInstanceMadeWhileTheServerStartsServesBothInitializations) {
    // Stays empty if the fake never runs the code, which tells a missed interruption from a result
    // of 0.
    std::optional<RLYRESULT> inner;
    fake->interrupt("Data.RegisterTypes", [&] { inner = RLYInitialize(); });
    ASSERT_EQ(RLYInitialize(), 0);
    EXPECT_EQ(inner, RLYRESULT(0));
    // The outer and the inner call make a count of 2, so this one leaves the instance in place and
    // the second one below ends it.
    EXPECT_EQ(RLYUninitialize(), 0);
    uint32_t value = 0;
    EXPECT_EQ(RLYGetSystemConfig(3, &value), 0x0500) << "counted once more";
    EXPECT_EQ(RLYUninitialize(), 0);
    EXPECT_EQ(RLYUninitialize(), 0x8007);
}

TEST_F(Frame, ServerAnswersAreMappedByTheirFacility) {
    ASSERT_EQ(RLYInitialize(), 0);
    // Pairs a raw answer of the server with the RLYRESULT the caller must get for it. Only the
    // facility decides whether the code is handed on, not whether the answer is a success.
    struct Case {
        com::HRESULT answer;
        RLYRESULT mapped;
    } cases[] = {
        {com::S_OK, kNoInstance},                // a success of another facility carries no result
        {com::E_FAIL, kNoInstance},              // nor does a failure
        {itf(0x0500), 0x0500},                   // success in the interface facility
        {itf(0x8523), 0x8523},                   // failure in it
        {com::RPC_E_DISCONNECTED, kNoInstance},  // the server went
    };
    for (const Case& c : cases) {
        // Scripted anew in each round, so that the one call below gets this case's answer.
        fake->script("Dbms.GetSystemConfig", c.answer);
        uint32_t value = 0;
        EXPECT_EQ(RLYGetSystemConfig(4, &value), c.mapped) << std::hex << c.answer;
    }
}

TEST_F(Frame, SystemConfigIndexes) {
    ASSERT_EQ(RLYInitialize(), 0);
    // Starts at a value that is not expected, so that the 0 of index 1 is seen to be written.
    uint32_t value = 99;
    EXPECT_EQ(RLYGetSystemConfig(1, &value), 0x0500);
    EXPECT_EQ(value, 0u);
    // Index 1 is answered by the library itself; the server is not asked.
    EXPECT_TRUE(fake->callsOf("Dbms").empty());
    // The exported indexes are not the server's: 3, 4 and 5 are passed on as 4, 2 and 3, in the
    // order expected below.
    for (uint16_t index : {3, 4, 5}) RLYGetSystemConfig(index, &value);
    EXPECT_EQ(fake->callsOf("Dbms.GetSystemConfig"),
              (std::vector<std::string>{"Dbms.GetSystemConfig(4)", "Dbms.GetSystemConfig(2)",
                                        "Dbms.GetSystemConfig(3)"}));
    // An index past the known ones and a missing place for the value give the same error.
    EXPECT_EQ(RLYGetSystemConfig(6, &value), 0x850D);
    EXPECT_EQ(RLYGetSystemConfig(3, nullptr), 0x850D);
}

TEST_F(Frame, SystemPathGetsItsSlashAndMustFit) {
    ASSERT_EQ(RLYInitialize(), 0);
    char buffer[32] = "untouched";
    // With no path registered the answer is an empty string and still a success, and one byte is
    // enough for its NUL.
    EXPECT_EQ(RLYGetSystemPath(buffer, 1), 0x0500);
    EXPECT_STREQ(buffer, "") << "not installed";
    using platform::registry::Hive;
    platform::registry::setValue(Hive::LocalMachine, "SOFTWARE\\Vantrel\\RLY20\\SYSTEM", "PATH",
                                 std::string("/opt/kivo/middleware"));  // 20 characters
    // The value is stored without a slash at its end: 20 characters, the slash added and the NUL
    // make 22 bytes, the smallest buffer that will do.
    EXPECT_EQ(RLYGetSystemPath(buffer, 22), 0x0500);
    EXPECT_STREQ(buffer, "/opt/kivo/middleware/");
    // Filled again because the call before wrote to it; otherwise the check below could not tell a
    // refused call from one that wrote.
    std::strcpy(buffer, "untouched");
    // One byte short: the slash and the NUL both count, and the path is not cut to fit.
    EXPECT_EQ(RLYGetSystemPath(buffer, 21), 0x8004);
    EXPECT_STREQ(buffer, "untouched");
}

// A project the server opened but cannot number (it stopped answering
// meanwhile) is not open: its failure is answered, with no handle, and the
// project closes with the library's reference to it.
TEST_F(Frame, AProjectTheServerCannotNumberIsNotOpened) {
    ASSERT_EQ(RLYInitialize(), 0);
    // The first failure is of another facility and becomes the general code; the second is one of
    // the interface's and comes through as it is.
    const struct {
        com::HRESULT numbered;
        RLYRESULT answer;
    } cases[] = {{com::RPC_E_DISCONNECTED, kNoInstance}, {itf(0x850D), 0x850D}};
    for (const auto& c : cases) {
        fake->script("Project.GetHandle", c.numbered);
        std::string name = path("Numberless.rly");
        name.resize(1025);
        // A mark that shows the caller's handle is not written when the opening fails.
        uint16_t h = 77;
        EXPECT_EQ(RLYOpenProject(0, nullptr, name.data(), 5, &h), c.answer);
        EXPECT_EQ(h, 77);
        uint32_t open = 9;
        // Index 3 gives the number of projects the server has open, so a reference left behind by
        // the failed opening would show as 1.
        EXPECT_EQ(RLYGetSystemConfig(3, &open), 0x0500);
        EXPECT_EQ(open, 0u) << "at the server";
        // A project is recorded both for the whole library and in the instance of the thread that
        // opened it; neither may keep an entry.
        EXPECT_TRUE(CRlyapiApp::Get().m_mapProjects.empty());
        EXPECT_TRUE(CRlyapiApp::Get().FindInstance()->m_setProjects.empty());
    }
}

TEST_F(Frame, OpenModesAndNameLimitsAreCheckedBeforeTheServerIsAsked) {
    uint16_t h = 77;
    char name[1100] = "";
    // The missing instance is found first, before the mode is looked at or a dialog is shown for
    // the empty name.
    EXPECT_EQ(RLYOpenProject(0, nullptr, name, 1, &h), kNoInstance);
    ASSERT_EQ(RLYInitialize(), 0);
    fake->clearCalls();
    // The name is still empty, so these answers also show that a bad mode is refused before anyone
    // is asked for a file.
    EXPECT_EQ(RLYOpenProject(0, nullptr, name, 0, &h), 0x820D);
    EXPECT_EQ(RLYOpenProject(0, nullptr, name, 3, &h), 0x820D);
    // The limit counts the file's name without its folder and ending: 34 letters are one too many,
    // and the 33 below pass.
    std::strcpy(name, path(std::string(34, 'T') + ".rly").c_str());  // a title of 34 characters
    EXPECT_EQ(RLYOpenProject(0, nullptr, name, 5, &h), 0x850C);
    std::strcpy(name, path(std::string(33, 'T') + ".rly").c_str());
    EXPECT_EQ(RLYOpenProject(0, nullptr, name, 5, &h), 0x0500) << "33 are allowed";
    EXPECT_EQ(RLYCloseProject(h), 0x0500);
    // The opening that succeeded has asked the server, so its calls are dropped before the check
    // that the next one asks nothing.
    fake->clearCalls();
    h = 77;
    // 1025 characters and a NUL need 1026 bytes, one more than a project name's buffer has.
    std::memset(name, 'a', 1025);
    name[1025] = '\0';
    EXPECT_EQ(RLYOpenProject(0, nullptr, name, 5, &h), 0x820C);
    EXPECT_TRUE(fake->callsOf("Dbms").empty());
    EXPECT_EQ(h, 77);

    // No name and nobody to ask: the dialog counts as cancelled.
    name[0] = '\0';
    // A cancelled dialog has a code of its own, apart from the errors above, and leaves the handle
    // alone too.
    EXPECT_EQ(RLYOpenProject(0, nullptr, name, 1, &h), 0x0601);
    EXPECT_EQ(h, 77);
    // 0x101: in memory, whatever the name says.
    std::strcpy(name, "ignored.rly");
    EXPECT_EQ(RLYOpenProject(0, nullptr, name, 0x101, &h), 0x0500);
    // The project is made by NewProject, and the name in the buffer plays no part.
    EXPECT_EQ(fake->callsOf("Dbms.NewProject").size(), 1u);
    EXPECT_NE(h, 77);
}

TEST_F(Frame, FileDialogChoosesTheProjectWhenNoNameIsGiven) {
    ASSERT_EQ(RLYInitialize(), 0);
    platform::modal::FileDialogRequest asked;
    // Stands in for the user: it notes what the library asks for and answers with a file at once.
    platform::modal::setFileDialogProvider([&](const platform::modal::FileDialogRequest& r) {
        asked = r;
        return std::optional<std::string>(path("Chosen.rly"));
    });
    char name[1025] = "";
    uint16_t h = 0;
    EXPECT_EQ(RLYOpenProject(0, nullptr, name, 5, &h), 0x0500);
    // The provider refers to this test's local variables, so it must be gone before they are.
    platform::modal::setFileDialogProvider(nullptr);
    EXPECT_FALSE(asked.open) << "the create bit asks where to make it";
    EXPECT_EQ(asked.title, "Create Project");
    EXPECT_EQ(asked.filter, "QF-Server Projects (*.rly)|*.rly|All Files (*.*)|*.*||");
    // The chosen path comes back in the caller's buffer, which is why even an empty name needs the
    // full 1025 bytes.
    EXPECT_EQ(std::string(name), path("Chosen.rly"));
    char title[256];
    EXPECT_EQ(RLYGetProjectName(h, title), 0x0500);
    EXPECT_STREQ(title, "Chosen.rly");
    EXPECT_EQ(RLYGetProjectName(h, nullptr), 0x800D);
}

TEST_F(Frame, RefusedDefinitionClosesTheProjectAgain) {
    ASSERT_EQ(RLYInitialize(), 0);
    const uint16_t h = openProject("Plant.rly");
    RLYITEM plc{};
    plc.dwType = 1;
    middleware::setField(plc.szName, u"Old");
    middleware::setField(plc.szConfig, u"[DEV]DEV:REJECTED;");
    com::ComPtr<middleware::IRLYProject> project;
    ASSERT_EQ(CRlyapiApp::Get().GetDbms()->GetProject(h, project.put()), itf(0x0500));
    // Added through the server's own object, so the definition is in the project before the fake
    // is told to refuse it.
    project->AddItem(&plc);
    // The test's own reference goes before the close, so that it cannot keep the server's project
    // alive.
    project.reset();
    ASSERT_EQ(RLYCloseProject(h), 0x0500);

    fake->refuseDefinitionsWith("REJECTED");
    std::string name = path("Plant.rly");
    name.resize(1025);
    uint16_t again = 0;
    // The file opens at the server, but one of its definitions is refused. The whole opening then
    // fails, with no handle given and no entry left in the table.
    EXPECT_EQ(RLYOpenProject(0, nullptr, name.data(), 1, &again), 0x860E);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(CRlyapiApp::Get().m_mapProjects.size(), 0u);
}

TEST_F(Frame, ProjectProcedureHearsOfEveryAddedItemAndTablesFollowTheEvents) {
    ASSERT_EQ(RLYInitialize(), 0);
    int added = 0;
    keysAdded.clear();
    std::string name = path("Plant.rly");
    name.resize(1025);
    uint16_t h = 0;
    // The address of the counter travels as lParam and comes back to projectProc with each key.
    ASSERT_EQ(RLYOpenProjectEx(nullptr, name.data(), 5, &h, &projectProc, reinterpret_cast<intptr_t>(&added)),
              0x0500);
    com::ComPtr<middleware::IRLYProject> project;
    CRlyapiApp::Get().GetDbms()->GetProject(h, project.put());
    RLYITEM plc{};
    plc.dwType = 1;
    middleware::setField(plc.szName, u"PLC1");
    middleware::setField(plc.szConfig, u"[DRVR]PORT:VIRTUAL1;");
    ASSERT_EQ(project->AddItem(&plc), itf(0x0500));
    EXPECT_EQ(added, 0) << "only when this thread pumps";
    // The news of the item waits in this thread's queue, so the procedure runs on the thread that
    // opened the project and only while it pumps.
    EXPECT_TRUE(kivo::testing::pumpUntil([&] { return added == 1; }));
    EXPECT_EQ(keysAdded, std::vector<std::string>{"!00001"});
    CRlyapiApp& app = CRlyapiApp::Get();
    const std::optional<CProjectItem> item = app.DeviceDefinition(*project, h, "PLC1");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->strKey, "!00001");
    // A definition whose PLC is not open has the mode -1; an open one has the mode it was opened
    // with.
    EXPECT_EQ(item->nMode, -1);

    // A change whose flags name neither the name nor the configuration
    // leaves the tables as they are.
    RLYITEM changed = plc;
    middleware::setField(changed.szName, u"Renamed");
    changed.dwFlags = 0;
    {
        // The test reaches into the project tables directly, so it takes the lock that guards them
        // itself.
        std::lock_guard lock(app.m_lock);
        app.FindProject(h)->ChangeItem(changed);
    }
    // Looked up by its key, which stays the same when the name changes.
    EXPECT_EQ(app.DeviceDefinition(*project, h, "!00001")->strName, "PLC1");
    changed.dwFlags = middleware::kItemNameChanged;
    // This time the change goes through the server with the name's flag set, and the new name is
    // found without the test pumping in between.
    ASSERT_EQ(project->WriteItem(&changed), itf(0x0500));
    EXPECT_EQ(app.DeviceDefinition(*project, h, "!00001")->strName, "Renamed");
}

TEST_F(Frame, ProjectWithAPlcThatRefusesToCloseStaysOpen) {
    ASSERT_EQ(RLYInitialize(), 0);
    const uint16_t h = openProject("Plant.rly");
    addPlc(h, u"PLC1");
    // Only the library's tables learn of handle 42; no PLC was opened at the fake, which answers
    // its closing as scripted below.
    ASSERT_TRUE(recordOpenPlc(h, 42, "PLC1"));
    EXPECT_EQ(CRlyapiApp::Get().GetDevice(42)->nMode, 5);

    fake->script("Comms.ClosePLC", itf(0x8823));
    // The PLC's refusal becomes the result of closing the project, and the project stays in the
    // table, so the caller can try again with the same handle.
    EXPECT_EQ(RLYCloseProject(h), 0x8823);
    EXPECT_NE(CRlyapiApp::Get().FindProject(h), nullptr);
    fake->script("Comms.ClosePLC", itf(0x0800));
    EXPECT_EQ(RLYCloseProject(h), 0x0500);
    // One write for two attempts: the refused close wrote nothing, and the PLC's item was written
    // once, by the close that succeeded.
    EXPECT_EQ(fake->callsOf("Project.WriteItem"),
              std::vector<std::string>{"Project.WriteItem(1:!00001:, 180000)"});
    EXPECT_EQ(RLYCloseProject(h), 0x800F);
}

TEST_F(Frame, KeyTranslateFillsTheOtherBuffer) {
    ASSERT_EQ(RLYInitialize(), 0);
    const uint16_t h = openProject("Plant.rly");
    addPlc(h, u"DIRECT");

    // The empty buffer is the one to fill. The name is found whatever its case, and its own buffer
    // is corrected to the stored spelling.
    char key[7] = "", name[34] = "direct";
    EXPECT_EQ(RLYKeyTranslate(h, key, name, 7, 0), 0x0500);
    EXPECT_STREQ(key, "!00001");
    EXPECT_STREQ(name, "DIRECT") << "as the project spells it";
    char both[7] = "!00001";
    // With both buffers filled there is nothing to look up, and with both empty, as below, nothing
    // to look up by. Both are refused alike.
    EXPECT_EQ(RLYKeyTranslate(h, both, name, 7, 0), 0x850D);
    char none[7] = "";
    char empty[34] = "";
    EXPECT_EQ(RLYKeyTranslate(h, none, empty, 7, 0), 0x850D);
    char small[34] = "x";
    std::strcpy(key, "!00001");
    small[0] = '\0';
    // DIRECT has 6 characters and needs 7 bytes with its NUL, so a size of 6 is refused and both
    // buffers stay as they were.
    EXPECT_EQ(RLYKeyTranslate(h, key, small, 6, 0), 0x8004);
    EXPECT_STREQ(small, "");
    EXPECT_STREQ(key, "!00001");
    EXPECT_EQ(RLYKeyTranslate(9999, key, small, 7, 0), 0x850F);
}

TEST_F(Frame, PointsListKeepsEachModifierWithItsPoint) {
    ASSERT_EQ(RLYInitialize(), 0);
    const uint16_t h = openProject("Plant.rly");
    com::ComPtr<middleware::IRLYProject> project;
    CRlyapiApp::Get().GetDbms()->GetProject(h, project.put());
    auto add = [&](uint32_t type, const char16_t* name, const char16_t* config) {
        RLYITEM r{};
        r.dwType = type;
        middleware::setField(r.szName, name);
        middleware::setField(r.szConfig, config);
        project->AddItem(&r);
    };
    // Keys are given in the order of adding: PLC1 is !00001, Speed !00002 and Torque !00003.
    add(1, u"PLC1", u"[DRVR]PORT:VIRTUAL1;");
    add(3, u"Speed", u"PLC1/100");
    add(3, u"Torque", u"PLC1/102");

    RLYPOINTENTRY* entries = nullptr;
    // The list names one point by name and one by key, each with its modifier in front, and has a
    // blank after the comma.
    ASSERT_EQ(CRlyapiApp::Get().BuildPointsList(h, "M:Speed, K:!00003", &entries), 2);
    using platform::text::toUtf8;
    auto entry = [&](int i, const char* section, const char* key) {
        return rly::GetConfigEntryString(toUtf8(entries[i].pszConfig).c_str(), section, key);
    };
    // The entries come in the reverse order of the list, Torque first, so a modifier matched by
    // position would land on the wrong point.
    EXPECT_EQ(toUtf8(entries[0].pszPoint), "!00003");
    EXPECT_EQ(entry(0, "POINT", "MOD"), "K");
    EXPECT_EQ(entry(0, "POINT", "ADDRESS"), "102");
    EXPECT_EQ(entry(0, "DRVR", "PORT"), "VIRTUAL1") << "the configuration of a PLC that is not open";
    EXPECT_EQ(toUtf8(entries[1].pszPoint), "!00002");
    EXPECT_EQ(entry(1, "POINT", "MOD"), "M");
    EXPECT_EQ(entry(1, "POINT", "ADDRESS"), "100");
    CRlyapiApp::Get().DeletePointsList(2, entries);

    // An address written out instead of a point: there is no key, so the entry keeps the text
    // itself, split into the modifier D and the address 100/2.
    ASSERT_EQ(CRlyapiApp::Get().BuildPointsList(h, "PLC1/D:100/2", &entries), 1);
    EXPECT_EQ(toUtf8(entries[0].pszPoint), "PLC1/D:100/2");
    EXPECT_EQ(entry(0, "POINT", "MOD"), "D");
    EXPECT_EQ(entry(0, "POINT", "ADDRESS"), "100/2");
    EXPECT_EQ(entries[0].hProject, h);
    // The PLC is not open, so the entry has no handle for it.
    EXPECT_EQ(entries[0].hPLC, 0u);
    CRlyapiApp::Get().DeletePointsList(1, entries);
    // An empty list may be deleted too.
    CRlyapiApp::Get().DeletePointsList(0, nullptr);
}

// The header gives a project name's buffer as 1025 bytes, and the full path
// comes back in it: a path that would not fit (a folder of non-ASCII names
// takes two bytes a character) is refused before anything is opened or
// saved; one that just fits comes back whole.
TEST_F(Frame, ProjectNameBufferOfTheHeaderIsNeverOverrun) {
    namespace fs = std::filesystem;
    ASSERT_EQ(RLYInitialize(), 0);
    std::string folder = platform::places::homeDir().string();
    std::string wide;
    for (int i = 0; i < 100; ++i) wide += "\xC3\x84";  // 100 characters, 200 bytes
    while (folder.size() + 1 + wide.size() + std::strlen("/d/P.rly") <= 1024) folder += "/" + wide;
    // Fills the folder up to 1018 bytes. With the 6 of "/P.rly" the path has 1024, and its NUL
    // takes the last of the 1025. The loop above stops early enough to leave this last name at
    // least one letter.
    folder += "/" + std::string(1024 - std::strlen("/P.rly") - 1 - folder.size(), 'd');
    ASSERT_TRUE(fs::create_directories(folder));
    // The names below are relative, so the process has to work in the long folder. The old one is
    // noted before the constructor's body changes it, and is restored even when an ASSERT leaves
    // the test early.
    struct WorkingFolder {
        fs::path before = fs::current_path();
        explicit WorkingFolder(const fs::path& folder) { fs::current_path(folder); }
        ~WorkingFolder() { fs::current_path(before); }
    } working(folder);

    // Heap buffers of exactly the size the header gives: a byte past one is caught.
    auto name = std::make_unique<char[]>(1025);
    std::strcpy(name.get(), "PP.rly");
    uint16_t h = 77;
    // One letter more makes a path of 1025 characters, whose NUL would be byte 1026.
    EXPECT_EQ(RLYOpenProject(0, nullptr, name.get(), 5, &h), 0x820C);
    EXPECT_EQ(h, 77);
    EXPECT_TRUE(fake->callsOf("Dbms.OpenFile").empty());

    std::strcpy(name.get(), "P.rly");
    ASSERT_EQ(RLYOpenProject(0, nullptr, name.get(), 5, &h), 0x0500);
    EXPECT_EQ(std::string(name.get()), folder + "/P.rly");
    EXPECT_EQ(std::strlen(name.get()), 1024u);

    // Saving under a new name has the same limit, and the refusal comes before a file is made.
    std::strcpy(name.get(), "PP.rly");
    EXPECT_EQ(RLYSaveProjectAs(h, nullptr, name.get()), 0x820C);
    EXPECT_FALSE(fs::exists(folder + "/PP.rly"));
    // Just as long as P.rly, so it fits to the last byte.
    std::strcpy(name.get(), "Q.rly");
    EXPECT_EQ(RLYSaveProjectAs(h, nullptr, name.get()), 0x0500);
    EXPECT_EQ(std::string(name.get()), folder + "/Q.rly");
    EXPECT_EQ(RLYCloseProject(h), 0x0500);
}
