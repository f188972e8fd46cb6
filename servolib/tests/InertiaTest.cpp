// The inertia identification: its profile, estimate and tries, and whole
// identifications against the simulated drive, whose load settles the
// estimate over a few tries.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "servolib/InertiaIdentification.h"
#include "servolib/StatusStore.h"
#include "servolib/tests/DriveFixture.h"

namespace tvz::test {
namespace {

using namespace std::chrono_literals;

TEST(InertiaMath, Profiles) {
    // The speed rises by 10 a sample to 1000 at 100, holds to 339, falls through zero to -1000 at
    // 539 (200 steps of 10), holds to 779 and is back at 0 at 879. The rest is standstill.
    const std::vector<int32_t> p0 = InertiaProfile(0);
    EXPECT_EQ(p0[0], 0);
    EXPECT_EQ(p0[99], 990);
    EXPECT_EQ(p0[100], 1000);
    EXPECT_EQ(p0[339], 1000);
    EXPECT_EQ(p0[340], 990);
    EXPECT_EQ(p0[539], -1000);
    EXPECT_EQ(p0[779], -1000);
    EXPECT_EQ(p0[780], -990);
    EXPECT_EQ(p0[879], 0);
    EXPECT_EQ(p0[999], 0);
    // +-250 r/min: n = 25.
    const std::vector<int32_t> p2 = InertiaProfile(2);
    // The slope is again 10 a sample, so a ramp takes only 25 samples and the holds grow longer:
    // 25 to 414 and 464 to 854. The return to zero still falls on 879.
    EXPECT_EQ(p2[24], 240);
    EXPECT_EQ(p2[25], 250);
    EXPECT_EQ(p2[414], 250);
    EXPECT_EQ(p2[415], 240);
    EXPECT_EQ(p2[464], -250);
    EXPECT_EQ(p2[854], -250);
    EXPECT_EQ(p2[855], -240);
    EXPECT_EQ(p2[879], 0);
}

// 15-bit trace words of a forward (or reverse) run whose torque sums to
// `torque` before the speed sum comes back through zero.
void fillRun(InertiaState& s, int direction, double torque, bool returns = true) {
    // The speed is 100 for 400 samples and then -100, so its sum climbs to 40000 and is back at
    // zero after 400 more. Without returns it keeps growing and never comes back. The reverse run
    // is the mirror image.
    const int32_t sign = direction == 0 ? 1 : -1;
    for (int i = 0; i < kInertiaSamples; ++i) {
        const int32_t speed = sign * (i < 400 || !returns ? 100 : -100);
        // Masking keeps the low 15 bits of the two's complement: -100 becomes 32668.
        s.traces[direction][1][i] = speed & 0x7FFF;
        s.traces[direction][0][i] = 0;
    }
    // The torque is split over four samples because a signed 15-bit word ends at 16383: 43160
    // would not fit, its quarter 10790 does. Samples 300 to 303 lie well before the speed sum is
    // back at zero.
    for (int i = 0; i < 4; ++i) s.traces[direction][0][300 + i] = static_cast<int32_t>(torque / 4) & 0x7FFF;
}

TEST(InertiaMath, EstimateAndTries) {
    InertiaState s;
    s.factor = 1;
    // h = 1.04 from both directions: A = -+41500 h.
    fillRun(s, 0, -41500 * 1.04);
    fillRun(s, 1, 41500 * 1.04);
    s.tries = 1;
    s.previous = 0;
    s.inertia = 10;
    InertiaOutcome o = EstimateInertia(s);
    EXPECT_EQ(o.result, 2) << "the first try never converges";
    // h = 1.04 means an inertia of 4 %. A try that has not converged moves only 0.6 of the way: (4
    // - 10) * 0.6 = -3.6, cut to -3, so 10 becomes 7.
    EXPECT_EQ(o.inertia, 10 + static_cast<int>((4.0 - 10) * 0.6));
    EXPECT_NEAR(o.ratio, 1.04, 1e-12);
    s.tries = 2;
    // The test of convergence divides the previous ratio by the new one: 1.0 / 1.04 = 0.9615. Once
    // it passes, the estimate is taken in full, 4 and not a damped value.
    s.previous = 1.0;
    o = EstimateInertia(s);
    EXPECT_EQ(o.result, 1) << "ratio 0.9615 within 0.95 ... 1.05";
    EXPECT_EQ(o.inertia, 4);
    s.previous = 1.2;
    o = EstimateInertia(s);
    EXPECT_EQ(o.result, 2) << "ratio 1.15 beyond try 2's bounds";
    s.tries = 5;
    // 1.18 / 1.04 = 1.135 passes here only because the bounds widen with the tries; try 2 would
    // have rejected it.
    s.previous = 1.18;
    o = EstimateInertia(s);
    EXPECT_EQ(o.result, 1) << "ratio 1.135 within try 5's 0.85 ... 1.15";
    fillRun(s, 1, 41500, false);
    EXPECT_EQ(EstimateInertia(s).result, 3) << "the reverse speed never comes back";

    struct Step {
        int32_t result, process, tries, nextProcess, nextTries;
    };
    // Result 1 moves on, from process 0 to 1 with the tries kept, then from 1 to the end at 2 with
    // the tries cleared. Result 2 counts a try and goes back to process 0, even from 1, until the
    // seventh try fails with 99. Result 3 fails at once.
    const Step steps[] = {
        {1, 0, 3, 1, 3}, {1, 1, 3, 2, 0},  {2, 0, 3, 0, 4},
        {2, 1, 6, 0, 7}, {2, 0, 7, 99, 7}, {3, 0, 2, 99, 3},
    };
    for (const Step& step : steps) {
        int32_t process = step.process, tries = step.tries;
        ASSERT_EQ(AdvanceProcess(step.result, process, tries), 0);
        EXPECT_EQ(process, step.nextProcess) << step.result << " " << step.process;
        EXPECT_EQ(tries, step.nextTries) << step.result << " " << step.process;
    }
    int32_t process = 2, tries = 0;
    EXPECT_NE(AdvanceProcess(1, process, tries), 0) << "nothing after the end";
}

TEST(InertiaMath, StatusTexts) {
    std::string text;
    // The code is 100 * process + 5 * direction + phase: process 0, phase 3, reverse gives 8. The
    // end of the identification is 200 and its failure 201, whatever the phase and direction.
    EXPECT_EQ(InertiaStatusCode(0, 1, 0), 1);
    EXPECT_EQ(InertiaStatusCode(0, 3, 1), 8);
    EXPECT_EQ(InertiaStatusCode(1, 4, 0), 104);
    EXPECT_EQ(InertiaStatusCode(2, 5, 1), 200);
    EXPECT_EQ(InertiaStatusCode(99, 1, 0), 201);
    ASSERT_EQ(InertiaStatusText(TV_LANGUAGE_ENGLISH, 8, text), 0);
    EXPECT_EQ(text, "Setting Process/Reverse Measurement...Running");
    ASSERT_EQ(InertiaStatusText(TV_LANGUAGE_ENGLISH, 105, text), 0);
    EXPECT_EQ(text, "Detection Process/Forward Measurement...Data transmission");
    ASSERT_EQ(InertiaStatusText(TV_LANGUAGE_JAPANESE, 104, text), 0);
    // The comparison is exact, dots included: this text has four where the one for code 4 has
    // three.
    EXPECT_EQ(text, "検証処理/正転計測....運転完了");
    ASSERT_EQ(InertiaStatusText(TV_LANGUAGE_JAPANESE, 4, text), 0);
    EXPECT_EQ(text, "同定処理/正転計測...運転完了");
    ASSERT_EQ(InertiaStatusText(TV_LANGUAGE_ENGLISH, 201, text), 0);
    EXPECT_EQ(text, "Inertia Identification.........Failed");
    // A number that is no status gives an empty text and still succeeds; only an unknown language
    // is an error.
    ASSERT_EQ(InertiaStatusText(TV_LANGUAGE_ENGLISH, 50, text), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(InertiaStatusText(3, 1, text), TV_ERR_LANGUAGE);
}

class Inertia : public DriveFixture {
protected:
    void SetUp() override {
        DriveFixture::SetUp();
        selectServo();
        ASSERT_TRUE(TvInertiaBegin(0)) << std::hex << lastError();
    }
    uint16_t reg(uint16_t address) {
        return withDrive([&](drivesim::Drive& d) { return d.model().read(address).value_or(0xDEAD); });
    }
    static TvStatusRecord monitor(TvBool (*f)(int16_t, TvStatusRecord*)) {
        // Both fields start at -1, so a monitor call that fails without writing is not taken for a
        // finished state.
        TvStatusRecord s{-1, -1};
        f(0, &s);
        return s;
    }
    static int32_t upload() {
        if (!TvInertiaTransferRef(0)) return -2;
        return finalState([] { return monitor(TvInertiaTransferRefMonitor).state; });
    }
    // One direction: servo on, run, transfer, servo off.
    static int32_t measure(int16_t direction) {
        // Each negative result names the step that failed, since ASSERT macros cannot be used in a
        // function that returns a value. The servo state is checked too: the call may succeed and
        // the servo still be off, and a start would then be refused.
        int32_t on = 0;
        if (!TvInertiaServoOn(0, &on) || !on) return -2;
        if (!TvInertiaStart(0, direction)) return -3;
        const int32_t run = finalState([] {
            int32_t state = -1;
            TvInertiaStartComplete(0, &state);
            return state;
        });
        if (run != TV_STATE_DONE) return run;
        if (!TvInertiaTransferData(0)) return -4;
        // The state of the transfer is awaited before the servo goes off, but returned only after
        // that, so a failed transfer does not leave the servo on.
        const int32_t data = finalState([] { return monitor(TvInertiaTransferDataMonitor).state; });
        if (!TvInertiaServoOff(0, &on)) return -5;
        return data;
    }
    static TvInertiaStatusRecord status() {
        TvInertiaStatusRecord s{};
        TvInertiaStatus(0, &s);
        return s;
    }
    // Forward and reverse until the identification ends; the steps seen.
    std::vector<int32_t> identify() {
        std::vector<int32_t> seen;
        // The bound on the passes ends the test even if the identification never does.
        for (int pass = 0; pass < 12; ++pass) {
            for (int16_t direction : {0, 1}) {
                EXPECT_EQ(measure(direction), TV_STATE_DONE) << pass << " " << direction;
                seen.push_back(status().step);
            }
            // Checked after both directions, because an estimate needs the forward and the reverse
            // run. 200 and 201 both end the loop, and the caller tells them apart.
            if (status().step >= 200) break;
        }
        return seen;
    }
};

TEST_F(Inertia, TheEstimateSettlesOnTheLoad) {
    EXPECT_EQ(reg(0x5000), 0);
    EXPECT_EQ(reg(0x5001), 1);
    EXPECT_EQ(reg(0x5002), 4) << "500000 / (125 x 1000)";
    ASSERT_TRUE(TvInertiaMakeRef(0, 0));
    ASSERT_EQ(upload(), TV_STATE_DONE);
    // The reference table starts at 0x3C00 with one word a sample. Sample 340 of profile 0 is 990
    // r/min, scaled to 990 * 15000 / 6000 = 2475.
    EXPECT_EQ(reg(0x3C00 + 340), 990 * 15000 / 6000);
    TvInertiaStatusRecord s = status();
    EXPECT_EQ(s.step, 1);
    EXPECT_STREQ(s.text, "Setting Process/Forward Measurement...Run preparation");

    const std::vector<int32_t> steps = identify();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), 200) << "identified";
    // Each pass adds two steps, so more than 4 means at least three passes.
    EXPECT_GT(steps.size(), 4u) << "a few tries before it settled";
    int32_t ratio = 0;
    ASSERT_TRUE(TvInertiaIdentifiedInertia(0, &ratio));
    EXPECT_NEAR(ratio, 200, 6) << "the simulated load is 200 %";
    EXPECT_NEAR(reg(0x0103), 200, 6) << "written in the setting process";
    // One run of the drive for each direction measured: none was repeated or skipped unseen.
    EXPECT_EQ(withDrive([](drivesim::Drive& d) { return d.model().functions().inertiaRuns(); }),
              static_cast<int>(steps.size()));
    ASSERT_TRUE(TvInertiaEnd(0));
    EXPECT_EQ(reg(0x2000), 0);
}

TEST_F(Inertia, ListsAndRefusals) {
    int16_t wizard = -1;
    ASSERT_TRUE(TvInertiaSelectTuningWizard(0, &wizard));
    EXPECT_EQ(wizard, 0);
    char help[TV_HELP_PATH_SIZE] = {};
    ASSERT_TRUE(TvInertiaGetHelpID(0, 1, help));
    EXPECT_STREQ(help, "zeltawin.chm::/inr_slc_h.htm");
    EXPECT_FALSE(TvInertiaGetHelpID(0, 2, help));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
    int16_t count = 3;
    TvSignalEntry types[3] = {};
    ASSERT_TRUE(TvInertiaGetRefType(0, &count, types));
    EXPECT_EQ(count, 3);
    EXPECT_STREQ(types[2].name, "±250r/min(1 turns MAX)");
    // The room is 1 although the array has two entries, so a write past the room would show in
    // prm[1] without leaving the array.
    count = 1;
    TvInertiaPrmType prm[2] = {{-1, -1, -1}, {-1, -1, -1}};
    ASSERT_TRUE(TvInertiaGetPrmType(0, &count, prm));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(prm[0].parameter_id, 0x100);
    EXPECT_EQ(prm[1].parameter_id, -1) << "no more than the room";
    EXPECT_FALSE(TvInertiaMakeRef(0, 3));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
    EXPECT_FALSE(TvInertiaStart(0, 0)) << "the servo is off";
    EXPECT_EQ(lastError(), TV_ERR_SERVO_OFF);
    // The start was refused by the library itself; the drive never saw it.
    EXPECT_EQ(withDrive([](drivesim::Drive& d) { return d.model().functions().inertiaRuns(); }), 0);
}

// The drive refuses the estimate: the identification fails.
TEST_F(Inertia, ARefusedEstimateFails) {
    ASSERT_TRUE(TvInertiaMakeRef(0, 1));
    ASSERT_EQ(upload(), TV_STATE_DONE);
    withDrive([](drivesim::Drive& d) {
        d.faults().refusal.always();
        // Only the write of the estimate to Pn103 is refused. Both measurements below therefore
        // finish normally, and the failure shows in the status alone.
        d.faults().refusalRegister = 0x0103;
        return 0;
    });
    ASSERT_EQ(measure(0), TV_STATE_DONE);
    ASSERT_EQ(measure(1), TV_STATE_DONE);
    const TvInertiaStatusRecord s = status();
    EXPECT_EQ(s.step, 201);
    // The failing try is counted as well, as in the table of steps above, where result 3 takes the
    // tries from 2 to 3.
    EXPECT_EQ(s.try_count, 2);
}

TEST_F(Inertia, AbortAndEndDuringTheUpload) {
    ASSERT_TRUE(TvInertiaMakeRef(0, 0));
    withDrive([](drivesim::Drive& d) {
        // One hold for the abort and one for the end below, both on the same word in the middle of
        // the upload.
        d.faults().hold.times(2);
        d.faults().holdRegister = 0x3C00 + 250;
        return 0;
    });
    ASSERT_TRUE(TvInertiaTransferRef(0));
    ASSERT_TRUE(server->waitUntilHolding(kPatience));
    // The abort waits for the worker, and the worker waits for the held reply, so the call needs
    // its own thread. The stop flag must be seen before the release, or the upload could run on to
    // its end.
    std::thread aborter([] { EXPECT_TRUE(TvInertiaTransferRefAbort(0)); });
    ASSERT_TRUE(waitFor([] { return TestStateFlag(kFlagStopReferenceTransfer); }));
    server->release();
    aborter.join();
    EXPECT_EQ(monitor(TvInertiaTransferRefMonitor).state, TV_STATE_ABORTED);
    EXPECT_EQ(monitor(TvInertiaTransferRefMonitor).value, 37);

    ASSERT_TRUE(TvInertiaTransferRef(0));
    ASSERT_TRUE(server->waitUntilHolding(kPatience));
    std::thread ender([] { EXPECT_TRUE(TvInertiaEnd(0)); });
    ASSERT_TRUE(waitFor([] { return TestStateFlag(kFlagStopReferenceTransfer); }));
    server->release();
    ender.join();
    // The slot is read directly, since the family is closed by now and its monitor export belongs
    // to it.
    EXPECT_EQ(GetSlotState(kSlotInertiaReference), TV_STATE_ABORTED);
    EXPECT_FALSE(TestStateFlag(kFlagInertia));
}

// Servo off during a run ends the run before the drive is told to stop:
// the worker has ended when the call returns, and no start reaches the
// drive after the stop. The next run goes as ever, and End during it ends
// it alike.
TEST_F(Inertia, ServoOffAndEndEndTheRunFirst) {
    ASSERT_TRUE(TvInertiaMakeRef(0, 0));
    ASSERT_EQ(upload(), TV_STATE_DONE);
    int32_t on = 0;
    // Cleared after the upload, so that the log checked below holds only the frames of this run
    // and its stop.
    server->log().clear();
    ASSERT_TRUE(TvInertiaServoOn(0, &on));
    ASSERT_TRUE(TvInertiaStart(0, 0));
    ASSERT_TRUE(TvInertiaServoOff(0, &on)) << std::hex << lastError();
    EXPECT_EQ(on, 0);
    int32_t state = -1;
    ASSERT_TRUE(TvInertiaStartComplete(0, &state));
    EXPECT_EQ(state, TV_STATE_ABORTED);
    EXPECT_TRUE(stoppedLast({"servo"}));
    EXPECT_EQ(measure(0), TV_STATE_DONE);

    ASSERT_TRUE(TvInertiaServoOn(0, &on));
    server->log().clear();
    ASSERT_TRUE(TvInertiaStart(0, 1));
    ASSERT_TRUE(TvInertiaEnd(0)) << std::hex << lastError();
    EXPECT_EQ(GetSlotStatus(kSlotInertiaRun).state, TV_STATE_ABORTED);
    EXPECT_TRUE(stoppedLast({}));
}

TEST_F(Inertia, ASilentDrive) {
    ASSERT_TRUE(TvInertiaMakeRef(0, 0));
    ASSERT_EQ(upload(), TV_STATE_DONE);
    int32_t on = 0;
    ASSERT_TRUE(TvInertiaServoOn(0, &on));
    ASSERT_TRUE(TvInertiaStart(0, 0));
    ASSERT_EQ(finalState([] {
                  int32_t state = -1;
                  TvInertiaStartComplete(0, &state);
                  return state;
              }),
              TV_STATE_DONE);
    // Silent only after the run has finished, so that the transfer is what meets the link error.
    silence();
    ASSERT_TRUE(TvInertiaTransferData(0));
    EXPECT_EQ(finalState([] { return monitor(TvInertiaTransferDataMonitor).state; }), TV_STATE_LINK_ERROR);
    EXPECT_TRUE(TvInertiaEnd(0))
        << "a drive that cannot be told to leave the mode does not keep the family open";
    // The time-out shows that Begin got as far as asking the drive; a family still open would have
    // been refused before that.
    EXPECT_FALSE(TvInertiaBegin(0));
    EXPECT_EQ(lastError(), TV_ERR_TIMEOUT);
}

}  // namespace
}  // namespace tvz::test
