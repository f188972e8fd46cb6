// Groups, points, item names, enumerations and data exchange against the
// recording fake.

#include <cstring>
#include <stdexcept>

#include "middleware/server/Installation.h"
#include "rlyapi/tests/PlcFixture.h"
#include "testing/PumpUntil.h"
#include "testing/TestRoot.h"

using rlytest::itf;

namespace {

// A device on a virtual port. The tests rely on its address rules: D addresses are accepted and X
// addresses are refused.
const std::string kMx = "[DEV]DEV:MX7G-H;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL1;";

class Items : public rlytest::PlcFixture {
protected:
    // Adds a point and returns its key, or an empty string if the call failed, as the key's buffer
    // starts zeroed. Name and address are copied into writable buffers of the call's own.
    std::string addPoint(const std::string& name, const std::string& address) {
        std::string n = name, a = address;
        a.resize(1024);
        char comment[] = "c";
        char key[8] = {};
        EXPECT_EQ(RLYAddPoint(project, n.data(), a.data(), comment, nullptr, key), 0x0500) << name;
        return key;
    }
};

// What the procedures below were called with, in order. It is shared by all of them, so it is
// cleared before each enumeration that is checked.
std::vector<std::string> seen;

// Answers 2 at the call whose number is stopAt, and 1 until then. With 2 it sees two PLCs and
// stops; with 0 it would never stop.
int32_t plcProc(const char*, const char* name, const char*, const char*, intptr_t stopAt) {
    seen.push_back(name);
    return static_cast<int>(seen.size()) == stopAt ? 2 : 1;
}

int32_t nameProc(const char* name, const char* description, intptr_t) {
    seen.push_back(std::string(name) + "=" + description);
    return 2;  // anything but 0 goes on
}

int32_t modeEnumProc(uint16_t mode, const char* description, intptr_t) {
    seen.push_back(std::to_string(mode) + "=" + description);
    return 1;
}

// Throws through the library's call, to see that the exception does not reach the caller.
int32_t throwingTypeProc(const char*, uint16_t, const char*, intptr_t) {
    throw std::runtime_error("from the caller");
}

}  // namespace

TEST_F(Items, PointsAreValidatedAddedAndDeletedOneByOne) {
    addPlc("Line1", kMx);
    // Written with a small d, so that the stored form below can be told from the text that was
    // given.
    const std::string p1 = addPoint("Speed", "Line1/d100/1");
    char info[1024] = {};
    EXPECT_EQ(RLYGetPointInfo(project, p1.c_str(), nullptr, info, nullptr, nullptr), 0x0500);
    EXPECT_EQ(std::string(info), "Line1/D100/1") << "stored in its device's form";
    char name[] = "Bad";
    char bad[1024] = "Line1/X9/1";
    char key[8];
    // The device has no such address, so the point is refused when it is added, not when it is
    // first read.
    EXPECT_EQ(RLYAddPoint(project, name, bad, nullptr, nullptr, key), 0x8008);
    addPoint("Torque", "Line1/D101/1");
    addPoint("Limit", "Line1/D102/1");

    // The middle one cannot go (it is asked for by a key that is no point's):
    // every deletion is asked, the first failure is the result and the list
    // keeps what did not go.
    char list[64] = "Speed,!09999,Limit";
    EXPECT_EQ(RLYDeletePoint(project, list), 0x8511);
    EXPECT_EQ(std::string(list), "!09999");
    // The failure in the middle did not end the work: Limit was asked for after it.
    EXPECT_EQ(fake->callsOf("Project.DeleteItem").size(), 3u);
    char rest[64] = "Torque";
    EXPECT_EQ(RLYDeletePoint(project, rest), 0x0500);
    EXPECT_EQ(std::string(rest), "");
}

TEST_F(Items, PhysicalAddressesOfAListFitOrNothingIsWritten) {
    addPlc("Line1", kMx);
    addPoint("A", "Line1/D1/1");
    addPoint("B", "Line1/D2/1");
    char list[16] = "A,B";
    char out[32] = "untouched";
    // The answer would be two addresses of 10 characters and a comma, 21 in all, so with the NUL
    // it takes 22 bytes.
    EXPECT_EQ(RLYGetPhysicalAddress(project, list, out, 21), 0x8004)
        << "21 bytes do not hold 21 characters and a NUL";
    EXPECT_EQ(std::string(out), "untouched");
    EXPECT_EQ(RLYGetPhysicalAddress(project, list, out, sizeof out), 0x0500);
    EXPECT_EQ(std::string(out), "Line1/D1/1,Line1/D2/1");
    // As with RLYDeletePoint, the list is used up: once every point has its address, nothing is
    // left in it.
    EXPECT_EQ(std::string(list), "");
}

TEST_F(Items, GroupsAndNamesChange) {
    char group[1024] = "Motors";
    char key[8] = {};
    EXPECT_EQ(RLYAddGroup(project, group, key), 0x0500);
    char renamed[1024] = "Drives";
    EXPECT_EQ(RLYChangeGroup(project, "Motors", renamed), 0x0500);
    // The group is found under its new name, which shows that the change reached the project.
    EXPECT_EQ(RLYSelectGroup(project, renamed, 1), 0x0500);
    EXPECT_EQ(RLYAddGroup(project, nullptr, key), 0x810C);
    char newName[1024] = "Axes";
    EXPECT_EQ(RLYChangeName(project, key, newName), 0x0500);
    // The server's answers are mapped like everywhere else: one of another
    // facility is the session's "no answer".
    fake->script("Project.ReadItem", 0x80004005);
    EXPECT_EQ(RLYChangeName(project, key, newName), 0x8107);
}

TEST_F(Items, EnumerationsWalkAndStopAsTheirProceduresSay) {
    addPlc("A", kMx);
    addPlc("B", kMx);
    addPlc("C", kMx);
    seen.clear();
    // The result is the stop's own code rather than 0, and C is never reached.
    EXPECT_EQ(RLYEnumPLCs(project, plcProc, 2), 0x0003) << "a procedure answering 2 stops the PLCs";
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));
    seen.clear();
    EXPECT_EQ(RLYEnumNetworkTypes(nameProc, 0, "[DEV]DEV:RV50;"), 0);
    EXPECT_EQ(seen.size(), 9u) << "2 goes on here; the networks RV50 is reached on";
    EXPECT_EQ(seen.front(), "VEXLINK=VEXTOR LINK");
    char networks[] = "VEXNET,SPMA";
    // The registration limits the enumerations after it, even one that names no device.
    RLYRegisterNetworkTypes(networks);
    seen.clear();
    EXPECT_EQ(RLYEnumNetworkTypes(nameProc, 0, nullptr), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"VEXNET=VEXTOR NET", "SPMA=Serial multi-access"}))
        << "only the registered ones";

    seen.clear();
    fake->clearCalls();
    // The modes come in the device's own order, not sorted by number.
    EXPECT_EQ(RLYEnumPLCModes(modeEnumProc, 0, "RV50"), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"0=Program", "2=Monitor", "1=Run", "3=Debug"}));
    EXPECT_EQ(fake->callsOf("Item.SetDeviceType"), std::vector<std::string>{"Item.SetDeviceType(0, RV50)"})
        << "a legacy device type is handed to a component";
    // From here on components are registered, which changes how the next enumeration gets its
    // item.
    middleware::install(kivo::testing::binDir() / "kivo-middleware");
    fake->clearCalls();
    EXPECT_EQ(RLYEnumPLCModes(modeEnumProc, 0, "MX7G-H"), 0);
    EXPECT_EQ(fake->callsOf("ItemFactory.CreateItem").back(), "ItemFactory.CreateItem([DEV]DEV:MX7G-H;)")
        << "a registered component is made for its configuration string";

    // The same unknown PLC has a different error in each of these two calls. It is found before
    // the missing procedure matters.
    EXPECT_EQ(RLYEnumDataTypes(project, "Nobody", "D100", nullptr, 0), 0x8014);
    EXPECT_EQ(RLYEnumModifiers(project, "Nobody", "D100", nullptr, 0), 0x800E);
    // The exception is caught inside the library and becomes a result.
    EXPECT_EQ(RLYEnumDataTypes(project, "A", "D100", throwingTypeProc, 0), 0x8007);
    EXPECT_EQ(RLYEnumDataTypes(project, "A", "X1", nullptr, 0), 0x8008);
    EXPECT_EQ(RLYEnumDeviceData(0, "RV50", nullptr, 8, nullptr, 0), 0x800D);
    EXPECT_EQ(RLYEnumDeviceData(0, "", nullptr, 1, nullptr, 0), 0x880E);
}

TEST_F(Items, PointsAreWrittenAndReadThroughTheirPlc) {
    addPlc("Line1", kMx);
    addPoint("Speed", "Line1/D100/2");
    uint16_t values[2] = {1234, 5678};
    // Two elements, matching the /2 of the point's address; the last member links to the next
    // entry of a list.
    RLYDATA write{"Speed", 2, 2, 0, values, 0, nullptr};
    EXPECT_EQ(RLYSetData(project, &write, nullptr, 0), 0x0800);
    struct Read {
        int calls = 0;
        std::vector<uint16_t> words;
        std::string name;
    } read;
    // It captures nothing, so it can be passed as a plain function; its state comes in through
    // lParam. The words are copied during the call, and only if there is data.
    auto proc = [](RLYDATA* d, intptr_t lParam) -> int32_t {
        auto& r = *reinterpret_cast<Read*>(lParam);
        ++r.calls;
        r.name = d->lpszName ? d->lpszName : "";
        if (d->lpData)
            r.words.assign(static_cast<uint16_t*>(d->lpData), static_cast<uint16_t*>(d->lpData) + 2);
        return 1;
    };
    // Drops the first write, so that the count of SetData calls further down starts from here.
    fake->clearCalls();
    EXPECT_EQ(RLYGetData(project, "Speed", 3, 0, proc, reinterpret_cast<intptr_t>(&read)), 0x0800);
    EXPECT_NE(fake->callsOf("Comms.GetData").back().find(", 10, 0000)"), std::string::npos)
        << "a read once gets the shortest interval";
    // The call only starts the read; the procedure runs once this thread pumps.
    ASSERT_TRUE(kivo::testing::pumpUntil([&] { return read.calls == 1; }));
    EXPECT_EQ(read.words, (std::vector<uint16_t>{1234, 5678}));
    EXPECT_EQ(read.name, "Speed");
    EXPECT_EQ(RLYGetData(project, "Speed", 5, 0x20, nullptr, 0), 0x810D) << "neither procedure nor lParam";
    EXPECT_EQ(RLYGetData(project, "", 0, 0x80, nullptr, 0), 0x0800) << "stop everything";
    EXPECT_EQ(fake->callsOf("Comms.StopData").size(), 1u);

    // The first failure of a list is its result, whatever comes after.
    RLYDATA third{"Speed", 1, 2, 0, values, 0, nullptr};
    // No point has this name. The list is built from its end, so that each entry can point to the
    // one after it.
    RLYDATA second{"Nothing", 1, 2, 0, values, 0, &third};
    RLYDATA first{"Speed", 1, 2, 0, values, 0, &second};
    EXPECT_EQ(RLYSetData(project, &first, nullptr, 0), 0x8013);
    EXPECT_EQ(fake->callsOf("Comms.SetData").size(), 2u) << "the first and the third are written";
    // The third member is 8 here and 2 in the entries that were written; the call is refused for
    // it.
    RLYDATA typeless{"Speed", 1, 8, 0, values, 0, nullptr};
    EXPECT_EQ(RLYSetData(project, &typeless, nullptr, 0), 0x810D);
}
