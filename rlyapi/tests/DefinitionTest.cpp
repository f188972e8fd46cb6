// PLC and device definitions, information and validation against the
// recording fake.

#include <stdlib.h>
#include <cstring>

#include <thread>

#include "common/config/ConfigString.h"
#include "middleware/server/Installation.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "rlyapi/tests/PlcFixture.h"
#include "testing/PumpUntil.h"
#include "testing/TestRoot.h"

using rlytest::itf;

namespace {

// A complete configuration already in the component's own spelling, so it reads back exactly as it
// was added.
const std::string kMx = "[DEV]DEV:MX7G-H;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL1;";

class Definitions : public rlytest::PlcFixture {
protected:
    // The recorded calls of the PLC dialog, each with its arguments, so a test can check both that
    // the dialog opened and what it was asked to fill in.
    std::vector<std::string> dialogCalls() { return fake->callsOf("Config.ConfigurePLC"); }
};

}  // namespace

TEST_F(Definitions, AddWritesTheComponentsFormAndReturnsTheKey) {
    char name[] = "Line1";
    // The configuration is input and output: the call writes the normalised text back over it,
    // hence the full-size buffer instead of a literal.
    char config[4097] = "[DEV]DEV:mx7g-h;[NET]NET:SPMA;";
    char comment[] = "Press line";
    char key[8] = {};
    // Drops what the fixture's setup recorded, so that the call counts below belong to this test.
    fake->clearCalls();
    EXPECT_EQ(RLYAddPLC(project, name, config, comment, key), 0x0500);
    EXPECT_EQ(std::string(config), "[DEV]DEV:MX7G-H;[NET]NET:SPMA;") << "the component's form";
    EXPECT_EQ(std::string(key), "!00001");
    // The key, between the two colons, is still empty in the request: it is assigned while adding
    // and returned through the last argument.
    EXPECT_EQ(fake->callsOf("Project.AddItem"), std::vector<std::string>{"Project.AddItem(1::Line1)"});
    EXPECT_EQ(fake->callsOf("Item.GetConfiguration").size(), 1u);

    // A device that the component does not know is refused before anything reaches the project, so
    // the count of AddItem stays at 1.
    char unknown[4097] = "[DEV]DEV:NoSuchPLC;";
    char name2[] = "Line2";
    EXPECT_EQ(RLYAddPLC(project, name2, unknown, comment, key), 0x800D);
    EXPECT_EQ(fake->callsOf("Project.AddItem").size(), 1u) << "nothing added";
    EXPECT_EQ(RLYAddPLC(project, nullptr, config, comment, key), 0x810C);
}

TEST_F(Definitions, AnEmptyFieldGoesToTheConfigurationDialog) {
    char name[] = "Line1";
    char config[4097] = "[DEV]DEV:MX7G-H;";
    // An empty comment asks for the dialog, which is answered here as cancelled (0x0601). The key
    // buffer holds a marker, so that a write on this path would show.
    char comment[255] = "";
    char key[8] = "kept";
    fake->script("Config.ConfigurePLC", itf(0x0601));
    EXPECT_EQ(RLYAddPLC(project, name, config, comment, key), 0x0601);
    EXPECT_EQ(dialogCalls(), std::vector<std::string>{"Config.ConfigurePLC(0001, 40000, 0::Line1)"})
        << "mode 1, only the comment to fill in";
    EXPECT_EQ(std::string(key), "kept") << "a cancelled dialog writes nothing";
    EXPECT_EQ(std::string(config), "[DEV]DEV:MX7G-H;");
}

TEST_F(Definitions, ChangeChecksNamesKeysAndOpenPlcs) {
    const std::string a = addPlc("Alpha", kMx);
    addPlc("Beta", kMx);
    char other[] = "Beta";
    // Null for a field means leave it as it is, unlike an empty text, which asks for the dialog.
    // The name of another PLC is refused with 0x8005.
    EXPECT_EQ(RLYChangePLC(project, a.c_str(), other, nullptr, nullptr), 0x8005);
    // Names are compared without regard to case, but the PLC's own record does not count as a
    // clash. The new spelling is stored, so the calls below show ALPHA.
    char same[] = "ALPHA";
    EXPECT_EQ(RLYChangePLC(project, a.c_str(), same, nullptr, nullptr), 0x0500) << "its own name is allowed";
    EXPECT_EQ(RLYChangePLC(project, "", nullptr, nullptr, nullptr), 0x8011);
    EXPECT_EQ(RLYChangePLC(project, "!09999", nullptr, nullptr, nullptr), 0x8011);
    char badConfig[] = "[DEV]DEV:NoSuchPLC;";
    EXPECT_EQ(RLYChangePLC(project, a.c_str(), nullptr, badConfig, nullptr), 0x800D);

    fake->clearCalls();
    EXPECT_EQ(RLYChangePLC(project, a.c_str(), nullptr, nullptr, nullptr), 0x0500);
    EXPECT_EQ(fake->callsOf("Project.WriteItem").back(), "Project.WriteItem(1:" + a + ":ALPHA, 0000)")
        << "written back unchanged, no field named";

    // While the PLC is open, a direct change is refused with 0x8018, even one that touches just
    // the comment.
    const uint16_t h = open(a);
    char comment[] = "moved";
    EXPECT_EQ(RLYChangePLC(project, a.c_str(), nullptr, nullptr, comment), 0x8018);
    fake->clearCalls();
    fake->script("Config.ConfigurePLC", itf(0x0601));
    // The empty comment leads to the dialog even though the PLC is open, but the second argument,
    // the fields to fill in, is 0000 where the add above had 40000.
    char empty[255] = "";
    EXPECT_EQ(RLYChangePLCEx(project, a.c_str(), nullptr, nullptr, empty, 0x40), 0x0601);
    EXPECT_EQ(dialogCalls(), std::vector<std::string>{"Config.ConfigurePLC(0002, 0000, 1:" + a + ":ALPHA)"})
        << "an open PLC: the dialog with nothing to fill in";
    RLYClosePLC(h);
}

TEST_F(Definitions, DeleteByKeyOrNameAndAnOpenPlcLeavesNoDanglingRecord) {
    const std::string a = addPlc("Alpha", kMx);
    const std::string b = addPlc("Beta", kMx);
    EXPECT_EQ(RLYDeletePLC(project, a.c_str()), 0x0500);
    const uint16_t h = open("Beta");
    EXPECT_EQ(RLYDeletePLC(project, "Beta"), 0x0500) << "an open PLC does not stop the deletion";
    // Runs what is waiting in this thread's queue before the handle is tried again.
    platform::queue::MessageQueue::current().pumpPending();
    uint32_t mode = 0;
    // The handle from before the deletion must be recognised as stale. Reading and setting the
    // mode both fail with 0x880E, while closing still reports success, so a caller's usual cleanup
    // works.
    EXPECT_EQ(RLYGetPLCMode(h, &mode, nullptr, 0), 0x880E) << "its record went with the definition";
    EXPECT_EQ(RLYSetPLCMode(h, 0), 0x880E);
    EXPECT_EQ(RLYClosePLC(h), 0x0800) << "and the close finds nothing to write through";
    // Starts at 1, so the 0 expected below has to be written by the call: no PLC is counted as
    // open any more.
    uint32_t open = 1;
    EXPECT_EQ(RLYGetSystemConfig(4, &open), 0x0500);
    EXPECT_EQ(open, 0u);
}

TEST_F(Definitions, TypeListsAreTheServersAndTheLoadingThreadsBecomeTheDefault) {
    // The list is edited in place: pkc takes the server's spelling, NoSuch disappears, V1_2 stays.
    // If no name is left, the call fails with 0x810D, as it does for null, and the list registered
    // before stays in force.
    char list[] = "pkc,NoSuch,V1_2";
    EXPECT_EQ(RLYRegisterDeviceTypes(list), 0);
    EXPECT_EQ(std::string(list), "PKC,V1_2") << "unknown names dropped, the server's spelling";
    char none[] = "NoSuch";
    EXPECT_EQ(RLYRegisterDeviceTypes(none), 0x810D);
    EXPECT_EQ(RLYRegisterDeviceTypes(nullptr), 0x810D);
    // Each thread that initialises the library has settings of its own. K50 is registered in this
    // one and must not replace the default that the loading thread set.
    std::thread other([] {
        RLYInitialize();
        char mine[] = "K50";
        RLYRegisterDeviceTypes(mine);
        RLYUninitialize();
    });
    other.join();
    EXPECT_EQ(CRlyapiApp::Get().m_strDeviceTypes, "PKC,V1_2") << "another thread changed only its own";
    char networks[] = "vexlink";
    EXPECT_EQ(RLYRegisterNetworkTypes(networks), 0);
    EXPECT_EQ(CRlyapiApp::Get().GetInstance()->m_strNetworkTypes, "VEXLINK");
    fake->script("Config.ConfigureDeviceProject", itf(0x8601));
    EXPECT_EQ(RLYConfigDeviceProject(project, 0), 0) << "the server's answer is not used";
}

TEST_F(Definitions, InformationOfDefinitionsAndOpenPlcs) {
    const std::string key = addPlc("Line1", kMx, "first");
    char config[4097] = {};
    // Null skips an output that the caller does not want.
    EXPECT_EQ(RLYGetPLCInfo(project, key.c_str(), nullptr, config, nullptr), 0x0500);
    EXPECT_EQ(std::string(config), kMx);
    EXPECT_EQ(RLYGetPLCInfo(project, "!0000001", nullptr, config, nullptr), 0x8011) << "a key too long";
    // The 9 is a marker: a failed lookup must leave the caller's status alone.
    uint16_t status = 9;
    EXPECT_EQ(RLYGetPLCStatus(project, "Nobody", &status), 0x800E);
    EXPECT_EQ(status, 9);
    uint16_t hProject = 0;
    char openKey[8];
    EXPECT_EQ(RLYGetOpenPLCInfo(77, &hProject, openKey), 0x8814);
    // The missing output is reported (0x800D) ahead of the unknown handle 77, which alone gives
    // 0x8814.
    EXPECT_EQ(RLYGetOpenPLCInfo(77, nullptr, openKey), 0x800D);

    // A server text longer than the buffer the caller was told to pass is cut, never overrun.
    std::string longComment;
    for (int i = 0; i < 200; ++i) longComment += "\xc3\xa9";  // 200 characters of 2 bytes
    const std::string k2 = addPlc("Line2", kMx, longComment);
    // A heap buffer of exactly the promised 255 bytes, so a memory checker reports any write past
    // it. The 400 bytes of text are cut to 254 and a NUL; 254 is even, so the cut falls between
    // two characters.
    auto* comment = new char[255];
    EXPECT_EQ(RLYGetPLCInfo(project, k2.c_str(), nullptr, nullptr, comment), 0x0500);
    EXPECT_EQ(std::strlen(comment), 254u);
    EXPECT_EQ(std::string(comment), longComment.substr(0, 254));
    delete[] comment;
}

TEST_F(Definitions, AddressesAreValidatedByTheirDevice) {
    middleware::install(kivo::testing::binDir() / "kivo-middleware");  // the registered components
    // The address is rewritten in place: letters become capitals and leading zeros go, so d0100.3
    // turns into D100.3 and 02 into 2.
    char address[1049] = "MX7G-H/b:d0100.3/02/int";
    EXPECT_EQ(RLYValidateAddress(0, address), 0);
    EXPECT_EQ(std::string(address), "MX7G-H/B:D100.3/2/INT") << "the device's own form";
    // Three outcomes are kept apart: 0 for a valid address, 2 for one that parses but lies outside
    // the device, and 0x8013 for one that does not parse.
    char outside[1049] = "MX7G-H/D40000/1";
    EXPECT_EQ(RLYValidateAddress(0, outside), 2) << "parsed, but not a location of the device";
    char nonsense[1049] = "MX7G-H/BB:D1";
    EXPECT_EQ(RLYValidateAddress(0, nonsense), 0x8013);
    addPlc("Line1", "[DEV]DEV:K20HX;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL1;");
    // Here the first part is the name of a PLC in the project, not a device. The name keeps its
    // spelling while the location takes the device's form.
    char byName[1049] = "Line1/dm10/4";
    EXPECT_EQ(RLYValidateAddress(project, byName), 0);
    EXPECT_EQ(std::string(byName), "Line1/DM10/4");
    EXPECT_EQ(RLYValidateAddress(99, byName), 0x800F);

    const uint16_t h = open("Line1");
    // An open handle is needed, and the answer depends on its device: 0x0800 for a command it has,
    // 0x0802 for one it lacks, 0x810E when the handle is unknown.
    EXPECT_EQ(RLYValidateCommand(h, 19, nullptr, 0), 0x0800);
    EXPECT_EQ(RLYValidateCommand(h, 423, nullptr, 0), 0x0802) << "firmware versions are for the MX series";
    EXPECT_EQ(RLYValidateCommand(99, 19, nullptr, 0), 0x810E);
    EXPECT_EQ(RLYValidateLogical(project, "Line1", 1), 0x8505) << "a PLC of that name exists";
    EXPECT_EQ(RLYValidateLogical(project, "Line1", 0), 0) << "free as a point name";
}

TEST_F(Definitions, AddressesAreMadeAndSplitByTheDataObject) {
    char address[1049] = {};
    // A count of 0 comes out as 1, and type 4 is written as INT.
    EXPECT_EQ(RLYMakePhysicalAddress("PLC1", "B", "D100", 0, 4, address), 0);
    EXPECT_EQ(std::string(address), "PLC1/B:D100/1/INT");
    EXPECT_EQ(RLYMakePhysicalAddress("PLC1", "BBB", "D100", 1, 0, address), 0x800D);
    char plc[1001], modifier[3], location[35];
    uint16_t count = 0, internal = 0, external = 0;
    EXPECT_EQ(
        RLYSplitPhysicalAddress("PLC1/W:D7/12/DINT", plc, modifier, location, &count, &internal, &external),
        0);
    EXPECT_EQ(std::string(plc) + "|" + modifier + "|" + location, "PLC1|W|D7");
    EXPECT_EQ(count, 12);
    // DINT comes back as type 5, in the same numbering in which INT is 4 above.
    EXPECT_EQ(internal, 5);
    EXPECT_EQ(RLYSplitPhysicalAddress("PLC1", plc, modifier, location, &count, &internal, &external), 0x800D);
}

TEST_F(Definitions, WhatTheUserEntersInTheServersDialogsIsStored) {
    const auto script = platform::places::homeDir() / "dialogs.txt";
    std::error_code ec;
    // One line answers one dialog, in the order the test opens them: the add, the project's
    // configuration, then the change.
    platform::files::writeFileAtomic(script,
                                     "plc ok config=[DEV]DEV:RV50;[NET]NET:SPMA; comment=by hand\n"
                                     "project ok name=Oven config=[DEV]DEV:K50; comment=added\n"
                                     "plc ok comment=changed\n",
                                     ec);
    setenv("KIVO_MIDDLEWARE_DIALOGS", script.c_str(), 1);
    // The name is given, while the empty configuration and comment are left to the dialog. The
    // result is 0x0600 instead of the 0x0500 of an add without a dialog, and the entered texts
    // come back in the caller's buffers.
    char name[] = "Press";
    char config[4097] = "";
    char comment[255] = "";
    char key[8] = {};
    EXPECT_EQ(RLYAddPLC(project, name, config, comment, key), 0x0600);
    EXPECT_STREQ(key, "!00001") << "the server added what the user entered";
    EXPECT_STREQ(config, "[DEV]DEV:RV50;[NET]NET:SPMA;");
    EXPECT_STREQ(comment, "by hand");
    // The project dialog reports no key, so the PLC entered there is looked up under the next one,
    // !00002.
    EXPECT_EQ(RLYConfigProject(project, 4), 0);
    char oven[4097] = {};
    EXPECT_EQ(RLYGetPLCInfo(project, "!00002", nullptr, oven, nullptr), 0x0500);
    EXPECT_STREQ(oven, "[DEV]DEV:K50;");
    char changed[255] = "";
    EXPECT_EQ(RLYChangePLC(project, key, nullptr, nullptr, changed), 0x0600);
    EXPECT_STREQ(changed, "changed");
    // The variable belongs to the whole process and would answer the dialogs of later tests. The
    // checks above are all EXPECT, so a failed one does not skip this line.
    unsetenv("KIVO_MIDDLEWARE_DIALOGS");
}
