#include "simulators/drive/tests/DriveFixture.h"

// Frames are written field by field, one literal per field.
// clang-format off

namespace drivesim::test {
namespace {

using namespace std::string_literals;
using CompoWayFTest = DriveFixture;

// The drive of the small catalog: CompoWay/F node 01 (no Pn2F1), node digit 0.
TEST_F(CompoWayFTest, AnswersRegisterAndCodedCommandsAsItsOwnFrames) {
    expectExchanges({
        // Read Pn103 (100).
        {"\x02" "0100034030000000101030002" "\x03\x37",
         "\x02" "0100003403000000000001010300020064" "\x03\x05"},
        // Write 00C8, then read it back.
        {"\x02" "010003404000000010103000200C8" "\x03\x4B", "\x02" "01000034040000" "\x03\x01"},
        {"\x02" "0100034030000000101030002" "\x03\x37",
         "\x02" "0100003403000000000001010300020" "0C8" "\x03\x7C"},
        // A status poll: the coded frame's reply from its node digit on.
        {"\x02" "010003005000100" "\x03\x35", "\x02" "01000030050000000000000002" "\x03\x06"},
        // Short text, a command the drive does not know, another node.
        {"\x02" "0100034" "\x03\x35", "\x02" "010014" "\x03\x07"},
        {"\x02" "0100005010000" "\x03\x36", "\x02" "01000005010401" "\x03\x03"},
        {"\x02" "0200034030000000101030002" "\x03\x34", ""},
        // A block check that fails.
        {"\x02" "0100034030000000101030002" "\x03\x38", "\x02" "010013" "\x03\x00"s},
    });
    EXPECT_EQ(drive.model().read(0x0103), 0x00C8);
}

TEST_F(CompoWayFTest, ErrorsOfTheDriveTravelInTheirResponses) {
    FaultSwitches& f = drive.faults();
    f.driveError.once();
    f.driveErrorCode = 0x2D;
    f.refusal.once();
    expectExchanges({
        // The coded reply carries the drive's error; the CompoWay/F exchange is done.
        {"\x02" "0100030050002654501" "\x03\x35", "\x02" "010000300500000001652D0002" "\x03\x72"},
        // A refused register access ends with end code 0F.
        {"\x02" "0100034030000000101030002" "\x03\x37", "\x02" "01000F34032203" "\x03\x73"},
    });
    f.silence.once();
    expectExchanges({{"\x02" "010003005000100" "\x03\x35", ""}});
}

// The read of watched variables comes padded to a fixed record.
TEST_F(CompoWayFTest, TakesTheWatchRequestsFixedRecord) {
    drive.model().variables()[3] = 0x1234;
    expectExchanges({
        {"\x02" "010003005000" "6006201" "0003" "000000000000" "\x03\x34",
         "\x02" "0100003005000000" "0300620002" "01" "00001234" "\x03\x04"},
    });
}

TEST_F(CompoWayFTest, SharesTheLineWithTheDrivesOwnFrames) {
    // Noise, an own frame, a CompoWay/F frame cut into pieces, and an STX
    // that noise left on an own frame's line.
    EXPECT_EQ(exchange("?\x02#W0002C6000038\r\x02" "0100034030000000"),
              "W0002C6000137\r");
    EXPECT_EQ(exchange("102C60002\x03"), "");
    EXPECT_EQ(exchange("\x42"), "\x02" "010000340300000000000102C600020001" "\x03\x73");
    EXPECT_EQ(drive.log().received(),
              (std::vector<std::string>{"?\x02#W0002C6000038\r",
                                        "\x02" "0100034030000000102C60002" "\x03\x42"}));
}

TEST_F(CompoWayFTest, TheAccessCodeIsNotLogged) {
    exchange("\x02" "0100034040000000120040002" "1234" "\x03\x30");
    EXPECT_EQ(drive.log().received().front(), "\x02" "0100034040000000120040002" "****" "\x03*");
}

}  // namespace
}  // namespace drivesim::test
// clang-format on
