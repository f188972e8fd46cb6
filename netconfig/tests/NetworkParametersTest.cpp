// The link networks' parameter blocks, the VEXTOR LINK image and its board
// file, the network status records, and the re-targeting to node 0 and back
// as the configurations it reads and applies.

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "common/config/ConfigString.h"
#include "network/NetworkParameters.h"
#include "network/PlcRetarget.h"

namespace {

// The block is built on a view of `data`, not on a copy made here. Keep the vector alive while the
// block is used: a temporary, as in `Sub(305, NumberedRecord())`, lasts only until that full
// expression ends.
CReplyBlock::SubBlock Sub(uint16_t type, const std::vector<uint8_t>& data) {
    return {type, std::span<const uint8_t>(data)};
}

// The unit's record with each byte its own offset, so every moved byte shows where it came from.
std::vector<uint8_t> NumberedRecord() {
    std::vector<uint8_t> record(VexLinkImage::kBlockSize);
    std::iota(record.begin(), record.end(), uint8_t{0});
    return record;
}

}  // namespace

TEST(VexLinkImage, TheUnitsRecordMapsIntoTheImageAndBack) {
    const std::vector<uint8_t> record = NumberedRecord();
    VexLinkImage image;
    image.Fill(Sub(305, record));
    const auto& bytes = image.Bytes();
    // Each value is also the record offset its byte came from, except the zeros at 135 and 139,
    // which the record does not supply. Record bytes 11 to 136 sit three lower in the image (11 at
    // 8, 136 at 133), because bytes 8, 9 and 10 are taken out and go to 134, 140 and 141.
    const struct {
        std::size_t image;
        uint8_t value;
    } placed[] = {{0, 0},   {1, 1},   {3, 3},   {7, 7},   {8, 11},  {133, 136},
                  {134, 8}, {135, 0}, {139, 0}, {140, 9}, {141, 10}};
    for (const auto& p : placed) EXPECT_EQ(bytes[p.image], p.value) << "image byte " << p.image;

    // The four arguments land in block bytes 1, 2, 3 and 9. The other bytes return to their record
    // offsets, so image byte 8 is sent as block byte 11 again.
    const std::vector<uint8_t> block = image.ToBlock(30, 5, 12, 7);
    ASSERT_EQ(block.size(), VexLinkImage::kBlockSize);
    const struct {
        std::size_t at;
        uint8_t value;
    } sent[] = {{0, 0}, {1, 30}, {2, 5},   {3, 12},  {4, 4},    {7, 7},
                {8, 8}, {9, 7},  {10, 10}, {11, 11}, {136, 136}};
    for (const auto& s : sent) EXPECT_EQ(block[s.at], s.value) << "block byte " << s.at;
    EXPECT_EQ(image.Bytes()[VexLinkImage::kNodeAt], 7) << "the write keeps the node in the image";
}

TEST(VexLinkImage, ABlockCutShortFillsWhatItHoldsAndZerosTheRest) {
    const std::vector<uint8_t> record = {5, 62, 4};
    VexLinkImage image;
    // The full record goes in first so that leftovers would show: without it, the zeros expected
    // below could simply be those of a new image.
    image.Fill(Sub(305, NumberedRecord()));
    image.Fill(Sub(305, record));
    EXPECT_EQ(image.MaxNode(), 62);
    EXPECT_EQ(image.EventFrames(), 0);
    EXPECT_EQ(image.Bytes()[VexLinkImage::kNodeAt], 0);
}

// The board's file carries the edited values where the unit's record holds
// them; the image that a later write sends stays as it was.
TEST(VexLinkImage, TheBoardFileIsACopyWithTheEditedValuesAtBytesOneToThree) {
    VexLinkImage image;
    image.Fill(Sub(305, NumberedRecord()));
    // Called for its effect on the image, with the block dropped: it stores node 9 there, and
    // `FileBytes` has no argument for the node.
    image.ToBlock(40, 6, 20, 9);
    // Taken after `ToBlock`, which changes the image, so the last comparison covers `FileBytes`
    // alone.
    const auto before = image.Bytes();
    const auto file = image.FileBytes(40, 6, 20);
    ASSERT_EQ(file.size(), 142u);
    EXPECT_EQ(file[1], 40);
    EXPECT_EQ(file[2], 6);
    EXPECT_EQ(file[3], 20);
    EXPECT_EQ(file[4], 4) << "parameter byte 4 stays";
    EXPECT_EQ(file[140], 9) << "the node number";
    EXPECT_EQ(image.Bytes(), before);
}

TEST(TesselLinkParameters, TheBlockBothWaysAndNewsValues) {
    const std::vector<uint8_t> reply = {5, 30, 4, 35, 40, 3, 3, 2, 9, 0, 0};
    const TesselLinkParameters read = TesselLinkParameters::FromBlock(Sub(324, reply));
    EXPECT_EQ(read.maxNode, 30);
    // The argument replaces the node 9 read at byte 8; the other bytes go back as they came.
    EXPECT_EQ(read.ToBlock(12), (std::vector<uint8_t>{5, 30, 4, 35, 40, 3, 3, 2, 12, 0, 0}));
    EXPECT_EQ(TesselLinkParameters::New(32).ToBlock(1),
              (std::vector<uint8_t>{5, 32, 4, 35, 40, 3, 3, 2, 1, 0, 0}));
    // A highest node of 0 is kept, not replaced by a default.
    EXPECT_EQ(TesselLinkParameters::New(0).maxNode, 0);
}

TEST(NetworkStatus, OnlyAFlagOfOneTakesPartAndRecordsStopAtTheBlocksEnd) {
    // Seven leading bytes, then nine for each of 40 nodes. Node 3's record starts at 7 + 9 * 2 =
    // 25, an odd offset, hence the `memcpy` of the two-byte flag.
    std::vector<uint8_t> data(7 + 9 * 40, 0);
    const auto flag = [&](int node, uint16_t value) { std::memcpy(&data[7 + 9 * (node - 1)], &value, 2); };
    flag(3, 1);
    flag(30, 1);
    // Node 40 is above node 30 but its flag is 2, so the highest node taking part stays 30.
    flag(40, 2);
    // More nodes are asked for than the block holds; the result still has 62 entries, with node n
    // at index n - 1.
    const std::vector<uint16_t> flags = NodeFlags(Sub(304, data), 62);
    ASSERT_EQ(flags.size(), 62u);
    EXPECT_EQ(flags[39], 2);
    EXPECT_EQ(flags[61], 0) << "beyond the block";
    EXPECT_EQ(HighestNodeTakingPart(flags), 30);
    // Nodes count from 1, so 0 means that none takes part.
    EXPECT_EQ(HighestNodeTakingPart(std::vector<uint16_t>(62, 0)), 0);
}

TEST(PlcRetarget, TheConfigurationsAppliedEachWay) {
    const std::string config = "[DEV]DEV:MX7G;UM:64;EM:2;CPU:CPU42;[ADDRESS]DA1:5;DNA:1;[NET]NET:TESSELLINK;";
    const std::string toZero = CPlcRetarget::NodeZeroConfig(config, "MX7G-H", true);
    EXPECT_EQ(rly::GetConfigEntryString(toZero.c_str(), "ADDRESS", "DA1"), "0");
    EXPECT_EQ(rly::GetConfigEntryString(toZero.c_str(), "DEV", "DEV"), "MX7G-H");
    EXPECT_EQ(toZero.find("UM:"), std::string::npos);
    EXPECT_EQ(toZero.find("EM:"), std::string::npos);
    // With the last argument false the `EM` entry stays; with true, above, both `UM` and `EM` go.
    EXPECT_NE(CPlcRetarget::NodeZeroConfig(config, "MX7G", false).find("EM:2;"), std::string::npos);
    const std::string back = CPlcRetarget::BackToNodeConfig(toZero, 5, false);
    EXPECT_EQ(rly::GetConfigEntryString(back.c_str(), "ADDRESS", "DA1"), "5");
    EXPECT_EQ(rly::GetConfigEntryString(back.c_str(), "DEV", "CPU"), "CPU42");
}

// A lock at the read or at the apply ends the way there; a read that fails
// otherwise applies nothing.
TEST(PlcRetarget, ALockOrAFailedReadStopsTheWay) {
    constexpr RLYRESULT kLocked = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_LOCKED);
    constexpr RLYRESULT kFailed = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_INVALID_PLC);
    // `applied` counts the attempts to apply, so a locked apply still counts as 1, while a read
    // that is locked or fails leaves 0.
    const struct {
        RLYRESULT read, apply;
        CPlcRetarget::Result result;
        int applied;
    } cases[] = {
        {0, 0, CPlcRetarget::Result::Done, 1},         {kLocked, 0, CPlcRetarget::Result::Locked, 0},
        {0, kLocked, CPlcRetarget::Result::Locked, 1}, {kFailed, 0, CPlcRetarget::Result::Failed, 0},
        {0, kFailed, CPlcRetarget::Result::Done, 1},  // the write goes on
    };
    for (const auto& c : cases) {
        CPlcRetarget retarget;
        int applied = 0;
        // Stands in for the online change: a null `newConfig` is the read, which fills
        // `oldConfig`, and otherwise the call is the apply.
        retarget.m_changeOnline = [&](uint16_t, const char* newConfig, char* oldConfig) {
            if (!newConfig) {
                std::strcpy(oldConfig, "[ADDRESS]DA1:3;");
                return c.read;
            }
            ++applied;
            return c.apply;
        };
        EXPECT_EQ(retarget.ToNodeZero(1, "RV100", false), c.result) << c.read << " " << c.apply;
        EXPECT_EQ(applied, c.applied);
    }
}
