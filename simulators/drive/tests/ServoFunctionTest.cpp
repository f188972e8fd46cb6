// The drive functions of the servo drive library's tuning, on the model.

#include "simulators/drive/tests/DriveFixture.h"

#include <cmath>

#include "simulators/drive/Machine.h"

namespace drivesim::test {
namespace {

// The signed value of a 15-bit trace word.
int AnalogWord(std::int16_t word) {
    const int v = word & 0x7FFF;
    return (v & 0x4000) ? v - 0x8000 : v;
}

class ServoFunctionTest : public DriveFixture {
protected:
    DriveModel& model() { return drive.model(); }
    std::uint16_t at(std::uint16_t address) { return model().read(address).value_or(0xDEAD); }
    void write(std::uint16_t address, std::uint16_t value) {
        ASSERT_EQ(model().write(address, value), DriveModel::Access::Done) << std::hex << address;
    }
    void fillReference(const std::vector<std::int16_t>& words) {
        for (std::size_t i = 0; i < words.size(); ++i)
            write(static_cast<std::uint16_t>(0x3C00 + i), static_cast<std::uint16_t>(words[i]));
    }
    std::int16_t area(int which, int i) {
        return static_cast<std::int16_t>(at(static_cast<std::uint16_t>(0x3000 + 0x800 * which + i)));
    }
};

TEST_F(ServoFunctionTest, TheAnalysisModeSwitchesItsOwnServo) {
    write(0x2000, 0x2006);
    write(0x2001, 4);
    EXPECT_TRUE(model().servoOn());
    write(0x2000, 0);
    EXPECT_FALSE(model().servoOn()) << "leaving the mode switched it off";
    model().setServo(true);
    write(0x2000, 0x2006);
    write(0x2000, 0);
    EXPECT_TRUE(model().servoOn()) << "a servo switched on elsewhere stays on";
}

// A torque step: the machine's speed settles at the response gain times
// the step (flat 1 at low frequencies); reversed it is negated; with the
// servo off nothing moves.
TEST_F(ServoFunctionTest, TheExcitationRecordsTheMachinesSpeed) {
    fillReference(std::vector<std::int16_t>(1000, 100));
    write(0x5002, 2);
    write(0x2000, 0x2006);
    write(0x2001, 2);
    EXPECT_EQ(model().functions().excitations(), 0) << "the servo is off";
    write(0x2001, 4);
    write(0x2001, 2);
    EXPECT_EQ(model().functions().excitations(), 1);
    EXPECT_LT(area(1, 0), 10) << "the speed starts slowly";
    EXPECT_NEAR(area(1, 999), 200, 2);
    write(0x2001, 3);
    EXPECT_NEAR(area(1, 999), -200, 2);
}

// Channels 1 torque reference and 2 motor speed: the speed follows the
// reference and the torque is inertia times acceleration in the estimate's
// scale, bent by the inertia ratio the drive is set to.
TEST_F(ServoFunctionTest, ASpeedControlledRunRecordsTorqueAndSpeed) {
    std::vector<std::int16_t> ramp(1000, 0);
    for (int i = 0; i < 100; ++i) ramp[i] = static_cast<std::int16_t>(25 * i);  // 10 r/min a sample
    for (int i = 100; i < 1000; ++i) ramp[i] = 2500;
    fillReference(ramp);
    write(0x5000, 0);
    write(0x5001, 1);
    write(0x2000, 0x2006);
    write(0x2001, 4);
    write(0x2001, 3);
    EXPECT_EQ(model().functions().inertiaRuns(), 1);
    // Load 200 %: ratio 3; Pn103 100 %: set 2; seen 3 + 0.25 (3 - 2).
    const double perStep = 41500.0 / 2000 * 5.818 / (300.0 / 100) * 3.25 * 10;
    EXPECT_EQ(AnalogWord(area(0, 50)), -std::lround(perStep)) << "reverse: decelerating";
    EXPECT_EQ(area(0, 500), 0);
    EXPECT_EQ(AnalogWord(area(1, 50)), -1250);
}

TEST_F(ServoFunctionTest, TheTraceRecordsTheKnownSignal) {
    write(0x5003, 100);
    write(0x2000, 0x2000);
    write(0x2001, 1);
    const MachineSettings& m = model().functions().machine();
    EXPECT_EQ(at(0x5006), 437) << "the ring offset and the pre-trigger";
    EXPECT_EQ(at(0x3000 + 337), TraceSample(m, 0, 0, 1000));
    EXPECT_EQ(at(0x3800 + 336), TraceSample(m, 1, 999, 1000));
    EXPECT_EQ(model().readFromLine(0x2000), 0x2000);
    EXPECT_EQ(model().readFromLine(0x2000), 0x2000);
    EXPECT_EQ(model().readFromLine(0x2000), 0) << "done after two looks";
    // Channel 1: 4000 x sin(3 periods) + 1500 x sin(17 periods + 0.5); IO 1 through the middle half.
    EXPECT_EQ(TraceSample(m, 0, 0, 1000), static_cast<std::uint16_t>(std::lround(1500 * std::sin(0.5))));
    EXPECT_EQ(TraceSample(m, 0, 250, 1000) & 0x8000, 0x8000);
    EXPECT_EQ(TraceSample(m, 1, 150, 1000) & 0x8000, 0x8000) << "IO 2 toggles every 100 samples";
}

TEST_F(ServoFunctionTest, AdjustmentsOriginSearchInertiaAndRigidity) {
    write(0x2000, 0x1009);
    write(0x2001, 1);
    EXPECT_EQ(at(0x850C), 12);
    EXPECT_EQ(at(0x850D), 0xFFF9);
    write(0x2000, 0x100A);
    write(0x2001, 2);
    EXPECT_EQ(at(0x850C), 13);
    write(0x2000, 0x100D);
    write(0x2001, 6);
    write(0x2001, 3);
    EXPECT_EQ(at(0x8511), 0xFFFF);

    write(0x2000, 0x1003);
    write(0x2001, 2);
    EXPECT_EQ(model().readFromLine(0x2005), 0);
    EXPECT_EQ(model().readFromLine(0x2005), 0);
    EXPECT_EQ(model().readFromLine(0x2005), 1) << "found at the third look";

    model().registers().set(0x850B, 250);
    write(0x2000, 0x1007);
    write(0x2001, 1);
    EXPECT_EQ(at(0x0103), 250);
}

TEST(Machine, TheTwoMassMachine) {
    MachineSettings m;
    m.responseGain = 1;
    // A sine at the resonance grows far beyond one at the anti-resonance.
    const auto amplitude = [&](double hz) {
        std::vector<std::int16_t> x(4000);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<std::int16_t>(std::lround(100 * std::sin(2 * M_PI * hz * i * 250e-6)));
        const std::vector<std::int16_t> y = MachineResponse(m, x, 250e-6);
        int peak = 0;
        for (std::size_t i = 3000; i < y.size(); ++i) peak = std::max(peak, std::abs(int{y[i]}));
        return peak;
    };
    EXPECT_GT(amplitude(400), 20 * amplitude(200));
    EXPECT_GT(amplitude(5), amplitude(100));
    EXPECT_EQ(TraceWord(-1, true), 0xFFFF);
    EXPECT_EQ(TraceWord(20000, false), 16383) << "saturated";
}

}  // namespace
}  // namespace drivesim::test
