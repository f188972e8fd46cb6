#include "simulators/drive/tests/DriveFixture.h"

#include "simulators/drive/Checksum.h"

namespace drivesim::test {
namespace {

using CodedCommandTest = DriveFixture;

// The host's identification on going on line, with the drive's defaults.
TEST_F(CodedCommandTest, AnswersTheIdentificationRequests) {
    expectExchanges({
        {"W0002C6000038\r", "W0002C6000137\r"},                    // replies carry checksums
        {"N06006A90\r", "N02006A4B69766F44726976652053494DF8\r"},  // "KivoDrive SIM"
        {"N06003FBB\r", "N02003F32602D\r"},                        // version 326, plain form
        {"N06007882\r", "N0200783264E\r"},                         // build 326
        {"W000000000000\r", "W00000000D030\r"},                    // Pn000: programming
        {"N0600483B77\r", "N0200483B014000003A\r"},                // configuration word
        {"N0100FF\r", "N0000000002FE\r"},                          // status: servo ready
        {"N06004801B1\r", "N0100040002F9\r"},                      // no such configuration: error 4
    });
}

TEST_F(CodedCommandTest, AnswersToItsOwnNodeOnly) {
    drive.model().setNode(1);
    expectExchanges({
        {"W0002C6000038\r", ""},
        {"W1002C6000028\r", "W1002C6000127\r"},
        {"N1100EF\r", "N1000000002EE\r"},
        {"W11000000D01F\r", "W11000000D01F\r"},  // node 0 in Pn000 takes effect
        {"N1100EF\r", "N10000080026E\r"},        // after a drive reset:
        {"W1120002005AA\r", "W1120002005AA\r"},
        {"W1120010001CD\r", "W1120010001CD\r"},
        {"N1100EF\r", ""},
        {"W0002C6000038\r", "W0002C6000137\r"},
    });
}

TEST_F(CodedCommandTest, CarriesOutCommandsAndReportsErrors) {
    expectExchanges({
        {"N0265FA9F\r", "N016502000296\r"},      // unknown op-code: error 2 with the entry as id
        {"N0A654500014B\r", "N006500000695\r"},  // servo on (extended encoding)
        {"N0100FF\r", "N0000000006FA\r"},
        {"N0265450054\r", "N006500000299\r"},  // servo off (plain encoding)
        {"N0100FE\r", "N0100010002FC\r"},      // wrong checksum: error 1
        {"N0Z00xx\r", "N0100410002BC\r"},      // unreadable: error 65
        {"N0200609E\r", "N0100B200024B\r"},    // store: storing,
        {"N0100FF\r", "N0100B000024D\r"},      // then stored at the next status request
        {"N0100FF\r", "N0000000002FE\r"},
    });
}

TEST_F(CodedCommandTest, StoresTheDownloadedProgramAndReadsItBack) {
    expectExchanges({
        {"N02664E00004A\r", "N01661E000279\r"},  // nothing to run: error 30
        {"N02005E019F\r", "N0000000002FE\r"},    // download begins
        {"N04014501B5\r", "N0001000002FD\r"},    // line 1: SERVO On
        {"N04024E0000AC\r", "N0002000002FC\r"},  // line 2: RUN 0
        {"N0501FA\r", "N05014501B4\r"},
        {"N0502F9\r", "N05024E0000AB\r"},
        {"N0503F8\r", "N050300F8\r"},            // past the end
        {"N0D01F2\r", "N0D01450001AC\r"},        // read in the extended encoding: with a mask
        {"N02674E000049\r", "N006700400257\r"},  // run: program running
        {"N0268540141\r", "N006800000296\r"},    // stop with abort program
    });
}

// Lines are kept in the order they came; a resend (the last line's entry
// index again) takes its place, and the drive keeps no more lines than its
// history holds.
TEST_F(CodedCommandTest, KeepsTheProgramInOrderWithinItsCapacity) {
    drive.model().identity().configuration = 0;  // 100 lines
    expectExchanges({
        {"N02005E019F\r", "N0000000002FE\r"},
        {"N04014501B5\r", "N0001000002FD\r"},
        {"N04014500B6\r", "N0001000002FD\r"},  // line 1 sent again, now SERVO Off
    });
    for (int line = 2; line <= 100; ++line)
        drive.receive(sealFrame(NFrame{0, 4, static_cast<std::uint8_t>(line), 130, 0, ""}.text()));
    EXPECT_EQ(drive.model().program().size(), 100u);
    EXPECT_EQ(drive.model().program().front().data, "00");
    expectExchanges({
        {"N04658215\r", "N01651A00027E\r"},  // line 101: program memory full (26)
        {"N0501FA\r", "N05014500B5\r"},
    });
}

TEST_F(CodedCommandTest, SetsAndReadsVariables) {
    expectExchanges({
        {"N0269510003FFFFFFFF45\r", "N006900000295\r"},    // V3 := -1
        {"N0A6A510200040000000332\r", "N006A00000294\r"},  // V4 := V3 (argument 2 a variable)
        {"N06006202000300048F\r", "N030062000202FFFFFFFFFFFFFFFF9F\r"},
        {"N060062FF99\r", "N0100030002FA\r"},  // count without its indices: error 3
    });
}

TEST_F(CodedCommandTest, AnswersTheTraceSetUpWithNeutralScaling) {
    expectExchanges({{"N06005D01040000000890\r",
                      "N06005D0000000100000001000000010000000100000001000000010000000100000001"
                      "95\r"}});
}

}  // namespace
}  // namespace drivesim::test
