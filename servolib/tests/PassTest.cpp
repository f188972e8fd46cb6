// The drive's write protection: what the library reports is what the
// drive says after each change, as a table of the drive's states and
// answers; and the access code appears in no trace.

#include <gtest/gtest.h>

#include <string>

#include "drive/AccessCode.h"
#include "servolib/tests/DriveFixture.h"

namespace tvz::test {
namespace {

using Clock = std::chrono::steady_clock;

// The number form of the drive's default code. The static_assert in TheDrivesAnswerDecides pins
// the text form, so a changed default stops the build there instead of failing single rows.
const int16_t kAccessCode = 0x3A7C;

// Lock and Unlock have calls of their own; both code actions go through TvPassSetPassword and
// differ only in the number sent.
enum class Action { Lock, Unlock, RightCode, WrongCode };

struct Row {
    const char* what;
    bool lockedBefore;
    Action action;
    // False makes the drive ignore one write to register 0x2004, the one that holds the lock
    // state.
    bool driveTakesIt;
    int32_t lockedAfter;  // TvPassGetStatus
    // The local starts at -1, so rows whose action never passes it can use the same comparison.
    int32_t accepted;     // TvPassSetPassword; -1 for the other actions
};

// The tests start with a servo selected and the protection function open on axis 0. A test that
// wants a given lock state writes it into the simulated drive itself.
class Pass : public DriveFixture {
protected:
    void SetUp() override {
        DriveFixture::SetUp();
        selectServo();
        ASSERT_TRUE(TvPassBegin(0)) << std::hex << lastError();
    }
};

// In the rows that send a code, accepted is 1 exactly when the drive ends up unlocked, whatever
// code was sent. That is why a wrong code ignored by an unlocked drive still counts as accepted,
// and the right code ignored by a locked one does not.
TEST_F(Pass, TheDrivesAnswerDecides) {
    static_assert(drive::kDefaultAccessCode == "3A7C");
    const Row table[] = {
        {"unlock", true, Action::Unlock, true, 0, -1},
        {"lock", false, Action::Lock, true, 1, -1},
        {"an unlock the drive ignores", true, Action::Unlock, false, 1, -1},
        {"a lock the drive ignores", false, Action::Lock, false, 0, -1},
        {"the access code", true, Action::RightCode, true, 0, 1},
        {"a wrong code", true, Action::WrongCode, true, 1, 0},
        {"the access code, ignored", true, Action::RightCode, false, 1, 0},
        {"a wrong code while unlocked locks", false, Action::WrongCode, true, 1, 0},
        {"a wrong code, ignored while unlocked", false, Action::WrongCode, false, 0, 1},
    };
    for (const Row& row : table) {
        withDrive([&](drivesim::Drive& d) {
            // The starting state goes in before the fault is armed, which leaves the one ignored
            // write for the library's own.
            d.model().write(0x2004, row.lockedBefore ? 1 : 0);
            if (!row.driveTakesIt) {
                d.faults().ignoredWrite.once();
                // Limiting the fault to this register lets writes to other registers through.
                d.faults().ignoredWriteRegister = 0x2004;
            }
            return 0;
        });
        // Reset for each row, so that no answer carries over from the row before.
        int32_t accepted = -1;
        switch (row.action) {
            case Action::Lock:
                // The call succeeds even where the drive ignores the write; only the status read
                // afterwards shows whether the lock changed.
                ASSERT_TRUE(TvPassLockServo(0)) << row.what;
                break;
            case Action::Unlock:
                ASSERT_TRUE(TvPassUnlockServo(0)) << row.what;
                break;
            case Action::RightCode:
                ASSERT_TRUE(TvPassSetPassword(0, kAccessCode, &accepted)) << row.what;
                break;
            case Action::WrongCode:
                ASSERT_TRUE(TvPassSetPassword(0, 0x1234, &accepted)) << row.what;
                break;
        }
        int32_t locked = -1;
        ASSERT_TRUE(TvPassGetStatus(0, &locked)) << row.what;
        EXPECT_EQ(locked, row.lockedAfter) << row.what;
        EXPECT_EQ(accepted, row.accepted) << row.what;
    }
}

TEST_F(Pass, ACodeWaitsForTheDriveToSettle) {
    int32_t accepted = -1;
    const auto start = Clock::now();
    ASSERT_TRUE(TvPassSetPassword(0, 0x1234, &accepted));
    // Only the lower bound is checked, so a slow machine cannot fail the test.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(accepted, 0);
    // Emptied here so that an empty log after the refused call proves that nothing was sent.
    server->log().clear();
    EXPECT_FALSE(TvPassSetPassword(0, kAccessCode, nullptr));
    EXPECT_EQ(lastError(), TV_ERR_ARG3);
    EXPECT_TRUE(server->log().received().empty()) << "nothing written";
    silence();
    EXPECT_FALSE(TvPassSetPassword(0, kAccessCode, &accepted));
    EXPECT_EQ(lastError(), TV_ERR_TIMEOUT);
    // Closing succeeds although the drive no longer answers.
    EXPECT_TRUE(TvPassEnd(0));
}

// Neither the library nor the drive's frame log shows the access code.
TEST_F(Pass, TheAccessCodeIsNeverTracedInClear) {
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // Starts at 0, so the 1 expected below must come from the call.
    int32_t accepted = 0;
    ASSERT_TRUE(TvPassSetPassword(0, kAccessCode, &accepted));
    EXPECT_EQ(accepted, 1);
    // Fetching the text also ends both captures, so messages from the checks below are printed as
    // usual.
    const std::string out =
        ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("3A7C"), std::string::npos);
    // The code must not appear in decimal either.
    EXPECT_EQ(out.find(std::to_string(kAccessCode)), std::string::npos);
    for (const std::string& frame : server->log().received())
        EXPECT_EQ(frame.find("3A7C"), std::string::npos) << frame;
    EXPECT_TRUE(TvPassEnd(0));
    // The variable is only a valid place for the status here; the call must fail because the
    // function was closed.
    EXPECT_FALSE(TvPassGetStatus(0, &accepted)) << "closed";
    EXPECT_EQ(lastError(), TV_ERR_STATE);
}

}  // namespace
}  // namespace tvz::test
