// The PLC command path: reply blocks read within their lengths, the sender's
// life while commands are in flight, the node table of an Ethernet unit and
// the configurations that point a PLC at another node; against the
// middleware server and its virtual PLCs.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/config/ConfigString.h"
#include "platform/com/remote/Activation.h"
#include "platform/places/Places.h"
#include "plc/CallbackHelper.h"
#include "plc/ReplyBlock.h"
#include "rlyapi.h"
#include "rlyapi/tests/ServerProcess.h"
#include "support/NetStrings.h"
#include "testing/PumpUntil.h"

namespace {

// A block written out byte by byte: marker, length, then the sub-blocks.
std::vector<uint8_t> Block(std::initializer_list<std::pair<uint16_t, std::vector<uint8_t>>> subs,
                           int extraLength = 0) {
    // The sub-blocks are put together first, as the block's length comes ahead of them. Each is
    // its type, its data length, both low byte first, and the data.
    std::vector<uint8_t> body;
    for (const auto& [type, data] : subs) {
        body.push_back(type & 0xFF);
        body.push_back(type >> 8);
        body.push_back(data.size() & 0xFF);
        body.push_back(data.size() >> 8);
        body.insert(body.end(), data.begin(), data.end());
    }
    // extraLength changes only the length the block states, not its bytes. One sub-block with 4
    // data bytes takes 8 bytes; with -2 the block claims 6.
    const std::size_t length = body.size() + extraLength;
    std::vector<uint8_t> block = {0xFF, 0xFF, static_cast<uint8_t>(length & 0xFF),
                                  static_cast<uint8_t>(length >> 8)};
    block.insert(block.end(), body.begin(), body.end());
    return block;
}

// Stands for a sender's owner and records what reaches it. It must outlive the replies still to
// come, unless Cancel() has cut it off from them.
struct Owner {
    int replies = 0;
    uint16_t command = 0;
};

// lParam is the owner pointer given to the CCallbackHelper constructor together with this
// function.
int32_t OwnerProc(uint16_t, uint16_t command, void*, uint16_t, intptr_t lParam) {
    auto* owner = reinterpret_cast<Owner*>(lParam);
    ++owner->replies;
    owner->command = command;
    return 1;
}

// Each test gets a fresh server and an open project, and must leave no server process behind.
class CommandPath : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterNetStrings();
        rlytest::installServer();
        ASSERT_EQ(RLYInitialize(), 0);
        std::string name = (platform::places::homeDir() / "Path.rly").string();
        // The library takes a writable buffer, so the name is padded with NULs to 1025 bytes.
        name.resize(1025);
        ASSERT_EQ(RLYOpenProject(0, nullptr, name.data(), 5, &project), 0x0500);
    }
    void TearDown() override {
        RLYCloseProject(project);
        // Repeated until it no longer returns 0, so that more than one RLYInitialize() is undone
        // as well.
        while (RLYUninitialize() == 0) {
        }
        // The shared connections are dropped before the wait, which expects the server process to
        // end.
        platform::com::remote::disconnectSharedServers();
        EXPECT_TRUE(rlytest::waitForNoServer());
    }
    // Adds a PLC with this configuration to the project and opens it. The checks are EXPECTs
    // because an ASSERT cannot be used in a function that returns a value.
    uint16_t Open(const std::string& plc, const std::string& config) {
        std::string name = plc, c = config, comment = ".";
        c.resize(4097);
        char key[8] = {};
        EXPECT_EQ(RLYAddPLC(project, name.data(), c.data(), comment.data(), key), 0x0500);
        uint16_t h = 0;
        EXPECT_EQ(RLYOpenPLC(project, name.data(), 5, &h), 0x0800);
        return h;
    }
    // Sends command 19 without data. The return value tells only whether it went out; its reply
    // comes later, through the owner's callback.
    static RLYRESULT Status(CCallbackHelper& helper, uint16_t h) {
        return helper.SendCommand(h, 19, nullptr);
    }

    uint16_t project = 0;
};

const std::string kEthernet =
    "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:ETHERNET;[ADDRESS]DNA:1;SNA:1;IPADDR:10.0.0.5;";

}  // namespace

TEST(ReplyBlocks, FieldsAreReadOnlyWithinTheLengths) {
    const auto valid = Block({{221, {1, 0, 2, 0}}, {14, {'A', 'B', 'C'}}});
    auto block = CReplyBlock::Read(valid.data());
    // Asserted, because the checks that follow dereference the block.
    ASSERT_TRUE(block);
    EXPECT_EQ(block->Sub(0)->type, 221);
    EXPECT_EQ(block->Sub(0)->Word(2), 2);
    // A word at 3 would need bytes 3 and 4, but the data ends at byte 3.
    EXPECT_FALSE(block->Sub(0)->Word(3)) << "a word past the data";
    EXPECT_EQ(block->Sub(1)->Text(), "ABC") << "a text without its NUL is cut at its length";
    EXPECT_FALSE(block->Sub(2));

    auto overrun = Block({{221, {1, 0}}});
    overrun[6] = 40;  // the sub-block claims more data than the block holds
    // Byte 6 is the low byte of the sub-block's data length, after four bytes of block header and
    // two of type. Read() still takes the block; it is Sub() that refuses the sub-block.
    EXPECT_FALSE(CReplyBlock::Read(overrun.data())->Sub(0));
    const auto claimedShort = Block({{221, {1, 0, 2, 0}}}, -2);
    EXPECT_FALSE(CReplyBlock::Read(claimedShort.data())->Sub(0)) << "the block's own length counts";
    auto garbled = valid;
    // A wrong marker makes Read() itself fail, as does a null pointer, unlike the wrong lengths
    // above.
    garbled[0] = 0xFE;
    EXPECT_FALSE(CReplyBlock::Read(garbled.data()));
    EXPECT_FALSE(CReplyBlock::Read(nullptr));
}

TEST_F(CommandPath, SenderLivesWhileCommandsAreInFlight) {
    // The delay keeps the first command in flight long enough for the counts to be checked and its
    // sender to be cancelled.
    const uint16_t h = Open("Slow", "[DEV]DEV:MX7G-H;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL1;[VPLC]DELAY:200;");
    Owner owner;
    // Made with new and never deleted here: the helper counts its references and goes when the
    // last one is given up.
    auto* helper = new CCallbackHelper(&owner, &OwnerProc);
    EXPECT_EQ(RLY_CODE(Status(*helper, h)), 0);
    // One reference is the owner's, the other belongs to the command in flight.
    EXPECT_EQ(helper->GetReferenceCount(), 2);
    EXPECT_NE(RLY_CODE(Status(*helper, 4711)), 0) << "an unknown PLC";
    EXPECT_EQ(helper->GetReferenceCount(), 2) << "a refused command holds nothing";
    helper->Cancel();
    // Its reply comes to a sender whose owner has gone: it reaches nobody,
    // and the sender goes with it (ASan and LSan watch both). A second
    // sender's command on the same PLC is answered after it.
    auto* kept = new CCallbackHelper(&owner, &OwnerProc);
    EXPECT_EQ(RLY_CODE(Status(*kept, h)), 0);
    // The second command is answered after the first, so once one reply is counted the cancelled
    // sender's reply has already passed without reaching the owner.
    ASSERT_TRUE(kivo::testing::pumpUntil([&] { return owner.replies == 1; }));
    EXPECT_EQ(owner.command, 19) << "only the second sender's reply reached the owner";
    EXPECT_EQ(kept->GetReferenceCount(), 1);
    // An idle sender goes at once.
    kept->Cancel();
    RLYClosePLC(h);
}

// A reply that never comes before the client library ends: the sender
// whose owner went stays for it until then, and goes with the library's end
// (LSan watches).
TEST_F(CommandPath, SenderWaitingAtTheEndGoesWithTheLibrary) {
    // With a delay this long no reply comes within the test, so the sender's reference is still
    // held when the library ends.
    const uint16_t h = Open("Late", "[DEV]DEV:MX7G-H;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL1;[VPLC]DELAY:60000;");
    Owner owner;
    auto* helper = new CCallbackHelper(&owner, &OwnerProc);
    EXPECT_EQ(RLY_CODE(Status(*helper, h)), 0);
    helper->Cancel();
    RLYClosePLC(h);
    RLYCloseProject(project);
    while (RLYUninitialize() == 0) {
    }
    // Called only after the library has ended, when no reply can come any more for the senders
    // still held.
    CCallbackHelper::FreeOrphans();
    EXPECT_EQ(owner.replies, 0);
    ASSERT_EQ(RLYInitialize(), 0);  // for TearDown
}

TEST_F(CommandPath, NodeTableOfAnEthernetUnit) {
    Owner owner;
    auto* helper = new CCallbackHelper(&owner, &OwnerProc);
    std::string address = "10.0.0.5";
    EXPECT_TRUE(helper->NodeAddress(0, address));
    EXPECT_EQ(address, "10.0.0.0") << "a fresh table: 32 zero entries, node 0 is in it";
    address = "10.0.0.5";
    // NodeAddress() rewrites the string in place, so the address is set anew before each call.
    // Node 7 is not in the table and becomes the host number itself.
    helper->NodeAddress(7, address);
    EXPECT_EQ(address, "10.0.0.7");

    const uint16_t unit = Open("Unit", kEthernet + "[VPLC]NODES:1-3;[DRVR]PORT:VIRTUAL2;");
    EXPECT_TRUE(helper->RequestNodeTable(unit));
    ASSERT_TRUE(kivo::testing::pumpUntil([&] { return owner.replies == 1; }));
    EXPECT_EQ(owner.command, 84);
    EXPECT_EQ(helper->GetNodeCount(), 3);
    address = "10.0.0.5";
    helper->NodeAddress(2, address);
    EXPECT_EQ(address, "10.0.0.102") << "the node's host number";
    address = "10.0.0.5";
    helper->NodeAddress(9, address);
    EXPECT_EQ(address, "10.0.0.9") << "a node the table does not hold keeps its own number";
    address = "not an address";
    helper->NodeAddress(2, address);
    EXPECT_EQ(address, "not an address");

    const uint16_t cut = Open("Cut", kEthernet + "[VPLC]NODETABLE:SHORT;[DRVR]PORT:VIRTUAL3;");
    helper->RequestNodeTable(cut);
    // The reference count is watched here because a short table never reaches the owner; the count
    // falls to 1 when the reply has been dealt with.
    ASSERT_TRUE(kivo::testing::pumpUntil([&] { return helper->GetReferenceCount() == 1; }));
    EXPECT_EQ(owner.replies, 1) << "a short table is no reply for the owner";
    EXPECT_EQ(helper->GetNodeCount(), 3) << "and leaves the table as it was";

    const uint16_t none = Open("None", kEthernet + "[VPLC]NODETABLE:1;[DRVR]PORT:VIRTUAL4;");
    helper->RequestNodeTable(none);
    ASSERT_TRUE(kivo::testing::pumpUntil([&] { return owner.replies == 2; }));
    EXPECT_EQ(helper->GetNodeCount(), 0) << "mode 1 empties the table";
    address = "10.0.0.5";
    // With the table empty, node 2 gets its own number again instead of the 102 it had before.
    helper->NodeAddress(2, address);
    EXPECT_EQ(address, "10.0.0.2");
    for (uint16_t h : {unit, cut, none}) RLYClosePLC(h);
    helper->Cancel();
}

TEST_F(CommandPath, TargetConfigurationsOfAnotherNode) {
    Owner owner;
    auto* helper = new CCallbackHelper(&owner, &OwnerProc);
    uint32_t address = 0;
    // With SNA 1 and DNA 2 no address is given and the result is set to all ones. The same DNA
    // without an SNA is accepted below.
    EXPECT_FALSE(helper->NodeAddressFromConfig(4, "[ADDRESS]SNA:1;DNA:2;IPADDR:10.0.0.5;", address));
    EXPECT_EQ(address, 0xFFFFFFFFu);
    EXPECT_TRUE(helper->NodeAddressFromConfig(4, "[ADDRESS]DNA:2;IPADDR:10.0.0.5;", address));
    const uint8_t expected[4] = {10, 0, 0, 4};
    // Compared byte by byte, as the address is kept in network order; its value as a number would
    // depend on the machine.
    EXPECT_EQ(std::memcmp(&address, expected, 4), 0);
    EXPECT_FALSE(helper->NodeAddressFromConfig(4, "[ADDRESS]DNA:2;", address)) << "no address";

    const std::string target =
        helper->BuildTargetConfig(4, 1, -1, 1, true,
                                  "[DEV]DEV:MX7G-H;CPU:CPU67;UM:1;EM:E2;FM:3;CLOCK:1;[ADDRESS]SA1:9;IPADDR:"
                                  "10.0.0.5;[PROJECT]HANDLE:3;KEY:!1;");
    const char* t = target.c_str();
    EXPECT_EQ(rly::GetConfigEntryString(t, "ADDRESS", "DNA"), "1");
    EXPECT_EQ(rly::GetConfigEntryString(t, "ADDRESS", "DA1"), "4");
    EXPECT_EQ(rly::GetConfigEntryString(t, "ADDRESS", "SNA"), "1");
    EXPECT_EQ(rly::GetConfigEntryString(t, "ADDRESS", "SA1"), "9") << "-1 leaves the key";
    EXPECT_EQ(rly::GetConfigEntryString(t, "ADDRESS", "IPADDR"), "10.0.0.4");
    EXPECT_EQ(rly::GetConfigEntryString(t, "NET", "DUPLEX"), "FULL");
    EXPECT_EQ(rly::GetConfigEntryString(t, "DEV", "DEV"), "MX7H");
    EXPECT_EQ(rly::GetConfigEntryString(t, "DEV", "CPU"), "CPU64");
    // These keys describe the PLC that was opened first or its place in the project, so they must
    // not be carried over to the other node. A key that is gone reads as an empty text.
    for (const auto& [section, key] : std::vector<std::pair<const char*, const char*>>{{"DEV", "UM"},
                                                                                       {"DEV", "EM"},
                                                                                       {"DEV", "FM"},
                                                                                       {"DEV", "CLOCK"},
                                                                                       {"PROJECT", "HANDLE"},
                                                                                       {"PROJECT", "KEY"}})
        EXPECT_EQ(rly::GetConfigEntryString(t, section, key), "") << key;

    const uint16_t h = Open("Line", "[DEV]DEV:MX7G-H;[NET]NET:VEXLINK;[DRVR]PORT:VIRTUAL5;");
    EXPECT_TRUE(
        helper->RetargetPLC(3, 0, 0, 0, false, h, "[DEV]DEV:MX7G-H;[NET]NET:VEXLINK;[DRVR]PORT:VIRTUAL5;"));
    char config[4097] = {};
    // The configuration is read back from the library, so the check shows that the open PLC itself
    // was pointed at node 3.
    RLYChangePLCOnline(h, nullptr, config, 0, nullptr);
    EXPECT_EQ(rly::GetConfigEntryString(config, "ADDRESS", "DA1"), "3");
    std::string name = "kept";
    // Type 3 succeeds with an empty name, so true alone does not mean there is a name to show. The
    // text set before proves that the name is really overwritten.
    EXPECT_TRUE(CCallbackHelper::NetworkTypeName(3, name));
    EXPECT_EQ(name, "");
    EXPECT_TRUE(CCallbackHelper::NetworkTypeName(8, name));
    EXPECT_EQ(name, "Tessel Link");
    RLYClosePLC(h);
    helper->Cancel();
}
