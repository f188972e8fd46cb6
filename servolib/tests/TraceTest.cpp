// The data trace: its conversions, and whole traces against the simulated
// drive, whose trace areas hold a known sum of sines per channel.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <thread>
#include <vector>

#include "servolib/DataTrace.h"
#include "servolib/StatusStore.h"
#include "servolib/tests/DriveFixture.h"
#include "simulators/drive/Machine.h"

namespace tvz::test {
namespace {

using namespace std::chrono_literals;

TEST(TraceConversion, WordsAndLevels) {
    // The low 15 bits are a signed number: 0x4001 is 16385, and 16385 - 32768 = -16383. Bit 15 is
    // not part of it, so 0x8005 gives 5.
    EXPECT_EQ(AnalogValueOf(0x4001), -16383);
    EXPECT_EQ(AnalogValueOf(0x8005), 5);
    // Bit 15 carries the I/O signal; a second argument of 1 inverts it.
    EXPECT_EQ(IoValueOf(0x8005, 0), 1.0f);
    EXPECT_EQ(IoValueOf(0x8005, 1), 0.0f);
    EXPECT_EQ(IoValueOf(0x0005, 1), 1.0f);
    // The start lies 100 samples before the trigger, modulo the ring: 10 - 100 + 1000 = 910, while
    // 150 - 100 = 50 needs no wrap.
    EXPECT_EQ(RingStart(10, 100, 1000), 910);
    EXPECT_EQ(RingStart(150, 100, 1000), 50);
    // The edge is multiplied by 4 and added to the source. Kinds 3 and 4 share source 3, so kind 4
    // with edge 2 gives 3 + 8.
    EXPECT_EQ(TriggerRegister(4, 2), 3 + 8);

    // For the pulse formula below, the cycle is 125, n is 17, G1 is 4 and G2 is 1; 300 and 6000
    // scale kinds 1 and 2.
    ConversionInputs in{300, 6000, 125, 17, 4, 1};
    int32_t r = 0;
    // 15000 in the register stands for the full 300, so 50 x 15000 / 300 = 2500.
    ASSERT_EQ(LevelToRegister(1, 50, in, &r), 0);
    EXPECT_EQ(r, 2500);
    // -999.9 x 15000 / 6000 = -2499.75, which rounding down would make -2500.
    ASSERT_EQ(LevelToRegister(2, -999.9, in, &r), 0);
    EXPECT_EQ(r, -2499) << "truncated toward zero";
    // Reference pulse speed: R = L x C x 2^n x G2 / (K x G1), K 30e6 at a cycle of 125.
    ASSERT_EQ(LevelToRegister(3, 1000, in, &r), 0);
    // About 136.5, cut to 136.
    EXPECT_EQ(r, static_cast<int32_t>(1000.0 * 125 * 131072 / (30e6 * 4)));
    // Kind 4 has no scale and only loses its fraction.
    ASSERT_EQ(LevelToRegister(4, -12.7, in, &r), 0);
    EXPECT_EQ(r, -12);
    float l = 0;
    ASSERT_EQ(RegisterToLevel(1, 2500, in, &l), 0);
    EXPECT_FLOAT_EQ(l, 50);
    // Unclamped, 16383 would come to about 119993, far above 32767.
    ASSERT_EQ(RegisterToLevel(3, 16383, in, &l), 0);
    EXPECT_FLOAT_EQ(l, 32767) << "a pulse speed beyond the range is clamped";
    in.cycle = 62;
    ASSERT_EQ(RegisterToLevel(3, 100, in, &l), 0);
    EXPECT_NEAR(l, 100 * 60e6 * 4 / (62.0 * 131072), 1e-3) << "K 60e6 at any other cycle";
    EXPECT_NE(RegisterToLevel(0, 1, in, &l), 0) << "no channel resolved";
    // The first input divides in kind 1, so 0 must be refused instead of reaching the division.
    in.v1 = 0;
    EXPECT_NE(LevelToRegister(1, 1, in, &r), 0) << "a divisor of 0";
}

// Torque reference and feedback speed; the alarm (inverted) and /COIN.
constexpr TvTraceSetup kSetup{{1, 4}, {8, 13}, 4, 100, 1, 50, 1};

// A trace goes through fixed steps: begin, set up, start, wait for the end, transfer, wait again,
// read the samples. SetUp does the first, take() and transfer() each start a step and wait for its
// final state, and data() reads one channel. Start and transfer work in the background, so their
// results are polled and not returned by the starting call.
class Trace : public DriveFixture {
protected:
    void SetUp() override {
        DriveFixture::SetUp();
        selectServo();
        ASSERT_TRUE(TvTraceBegin(0)) << std::hex << lastError();
    }
    // Looks straight into the simulated drive and not over the link. 0xDEAD stands for a register
    // that cannot be read, so a comparison with a real value fails visibly.
    uint16_t reg(uint16_t address) {
        return withDrive([&](drivesim::Drive& d) { return d.model().read(address).value_or(0xDEAD); });
    }
    // Returned by value, so the settings can be used after withDrive has finished.
    drivesim::MachineSettings machine() {
        return withDrive([](drivesim::Drive& d) { return d.model().functions().machine(); });
    }
    // Static, so that it can be passed as a plain function and called from lambdas without a
    // capture. -1 remains if the call reports nothing.
    static int32_t runState() {
        int32_t state = -1;
        TvTraceStartTraceComplete(0, &state);
        return state;
    }
    static TvStatusRecord transferStatus() {
        TvStatusRecord s{};
        TvTraceTransferTraceDataMonitor(0, &s);
        return s;
    }
    int32_t take() {
        // -2 tells a refused start from the states a started trace can end in.
        if (!TvTraceStartTrace(0)) return -2;
        return finalState(runState);
    }
    int32_t transfer() {
        if (!TvTraceTransferTraceData(0)) return -2;
        return finalState([] { return transferStatus().state; });
    }
    // Kinds 1 and 2 are the analogue channels, 3 and 4 the I/O channels.
    std::vector<float> data(int16_t kind) {
        // The filler -99 makes any sample the library leaves unwritten stand out.
        std::vector<float> samples(1000, -99);
        EXPECT_TRUE(TvTraceGetTraceData(0, kind, samples.data())) << std::hex << lastError();
        return samples;
    }
    // A huge count keeps the drive's trace unfinished for the whole test; it has to be set before
    // the trace starts.
    void setTraceReads(int reads) {
        withDrive([&](drivesim::Drive& d) { return d.model().functions().settings().traceReads = reads; });
    }
};

// (2/M) |sum x[j] e^(-i 2 pi k j / M)|: a sine of amplitude A and k whole
// periods gives A.
double amplitudeAt(const std::vector<float>& x, int k) {
    std::complex<double> sum;
    const auto m = static_cast<double>(x.size());
    for (std::size_t j = 0; j < x.size(); ++j)
        sum += double{x[j]} * std::polar(1.0, -2 * std::numbers::pi * k * j / m);
    // A real sine splits evenly between k and M - k, giving A x M / 2 at each, so the sum is
    // doubled. This holds for k above 0 and below M / 2.
    return 2 * std::abs(sum) / m;
}

// Follows a trace from the lists it offers to the registers written and the samples read. The
// samples are checked twice: one by one against the simulator's words, and by their spectrum,
// which does not depend on the simulator's sample function.
TEST_F(Trace, AWholeTraceInEngineeringUnits) {
    int16_t samples = 0, cycle = 0, count = 0;
    uint16_t min = 0, max = 0;
    ASSERT_TRUE(TvTraceGetTraceSize(0, &samples));
    ASSERT_TRUE(TvTraceGetCycle(0, &cycle));
    ASSERT_TRUE(TvTraceGetPeriodRange(0, &min, &max));
    EXPECT_EQ(samples, 1000);
    EXPECT_EQ(cycle, 125);
    EXPECT_EQ(min, 2);
    EXPECT_EQ(max, 65535);
    ASSERT_TRUE(TvTraceGetTraceTypeNumber(0, 1, &count));
    ASSERT_EQ(count, 5);
    std::vector<TvTraceTypeEntry> types(static_cast<std::size_t>(count));
    ASSERT_TRUE(TvTraceGetTraceTypeList(0, 2, types.data()));
    EXPECT_EQ(+types[3].id, 4);
    EXPECT_STREQ(types[3].name, "フィードバック速度");
    EXPECT_STREQ(types[3].unit, "[r/min]");
    EXPECT_EQ(+types[3].full_scale, 10000);
    ASSERT_TRUE(TvTraceGetIOTraceTypeNumber(0, 1, &count));
    ASSERT_EQ(count, 30);
    std::vector<TvSignalEntry> signals(static_cast<std::size_t>(count));
    ASSERT_TRUE(TvTraceGetIOTraceTypeList(0, 1, signals.data()));
    EXPECT_STREQ(signals[27].name, "/C-PHASE");
    EXPECT_STREQ(signals[29].name, "VLT");
    TvSignalEntry triggers[4] = {};
    ASSERT_TRUE(TvTraceGetTriggerTypeNumber(0, 1, &count));
    ASSERT_EQ(count, 4);
    ASSERT_TRUE(TvTraceGetTriggerTypeList(0, 1, triggers));
    EXPECT_STREQ(triggers[3].name, "立ち上がり／立ち下がり");

    ASSERT_TRUE(TvTraceSetTraceSetup(0, &kSetup)) << std::hex << lastError();
    // The high byte is the code of the I/O signal and the low byte that of the analogue quantity:
    // signal 8 has code 128 and type 1 has code 0.
    EXPECT_EQ(reg(0x5000), 128 * 256 + 0);
    // The second channel likewise: signal 13 has code 129 and type 4 has code 1.
    EXPECT_EQ(reg(0x5001), 129 * 256 + 1);
    // Trigger kind 1 plus edge 1 times 4.
    EXPECT_EQ(reg(0x5004), 1 + 4);
    // 50 % becomes 2500 by the scale of the first channel.
    EXPECT_EQ(reg(0x5005), 50 * 15000 / 300);
    EXPECT_EQ(reg(0x5002), 4);
    EXPECT_EQ(reg(0x5003), 100);
    TvTraceSetup back{};
    ASSERT_TRUE(TvTraceGetTraceSetup(0, &back));
    // Compared as bytes, so a difference in any field fails the test.
    EXPECT_EQ(std::memcmp(&back, &kSetup, sizeof back), 0);

    ASSERT_EQ(take(), TV_STATE_DONE);
    ASSERT_EQ(transfer(), TV_STATE_DONE);
    // The value is the progress in per cent.
    EXPECT_EQ(transferStatus().value, 100);
    const drivesim::MachineSettings m = machine();
    const std::vector<float> torque = data(1), speed = data(2), alarm = data(3), coin = data(4);
    for (int j = 0; j < 1000; ++j) {
        // One word carries two signals: the low 15 bits feed the analogue channel and bit 15 the
        // I/O channel. Torque and alarm therefore come from the first word, speed and /COIN from
        // the second.
        const uint16_t word[2] = {drivesim::TraceSample(m, 0, j, 1000), drivesim::TraceSample(m, 1, j, 1000)};
        EXPECT_FLOAT_EQ(torque[j], AnalogValueOf(word[0]) * 300 * (1.0f / 15000)) << j;
        EXPECT_FLOAT_EQ(speed[j], AnalogValueOf(word[1]) * 6000 * (1.0f / 15000)) << j;
        // A set bit means 0 here and 1 for /COIN below.
        EXPECT_EQ(alarm[j], (word[0] & 0x8000) ? 0.0f : 1.0f) << "ALM is inverted " << j;
        EXPECT_EQ(coin[j], (word[1] & 0x8000) ? 1.0f : 0.0f) << j;
    }
    // The spectrum the drive's signal was made of: 4000 words at 3 periods
    // and 1500 at 17 of torque (0.02 % a word), 2500 at 40 of speed (0.4 r/min).
    EXPECT_NEAR(amplitudeAt(torque, 3), 80, 0.01);
    EXPECT_NEAR(amplitudeAt(torque, 17), 30, 0.01);
    // The signal has nothing at 5 periods, so an amplitude here would mean distorted or misplaced
    // samples.
    EXPECT_NEAR(amplitudeAt(torque, 5), 0, 0.01);
    EXPECT_NEAR(amplitudeAt(speed, 40), 1000, 0.1);
    EXPECT_TRUE(TvTraceEnd(0));
    // Ending the trace must release the library for other exclusive functions.
    EXPECT_FALSE(TestStateFlag(kFlagExclusive));
}

TEST_F(Trace, TheRingWrapsAtItsEnd) {
    // The oldest sample now sits at ring position 910, so the 1000 samples run past the end and
    // continue at 0.
    withDrive([](drivesim::Drive& d) { return d.model().functions().machine().traceRingOffset = 910; });
    ASSERT_TRUE(TvTraceSetTraceSetup(0, &kSetup));
    ASSERT_EQ(take(), TV_STATE_DONE);
    // 100 samples precede the trigger, so it lies at (910 + 100) mod 1000 = 10.
    EXPECT_EQ(reg(0x5006), 10) << "the trigger sample";
    ASSERT_EQ(transfer(), TV_STATE_DONE);
    const drivesim::MachineSettings m = machine();
    const std::vector<float> torque = data(1);
    EXPECT_FLOAT_EQ(torque[0], AnalogValueOf(drivesim::TraceSample(m, 0, 0, 1000)) * 300 * (1.0f / 15000));
    // Sample 95 is at (910 + 95) mod 1000 = 5, behind the wrap, while sample 0 is in front of it.
    EXPECT_FLOAT_EQ(torque[95], AnalogValueOf(drivesim::TraceSample(m, 0, 95, 1000)) * 300 * (1.0f / 15000));
}

struct TriggerCase {
    uint16_t kind;
    // Reaches the register only for kinds 1 and 2; the 7 in the rows of kinds 3 and 4 must leave
    // no mark.
    int16_t level;
    uint16_t edge;
    uint16_t trigger;  // register 5004
    uint16_t written;  // register 5005
};

// Kinds 3 and 4 both select source 3, so register 0x5005 tells them apart with 0 or 1. Kind 0
// clears both registers whatever the level. In kind 2, -100 becomes -100 x 15000 / 6000 = -250,
// stored as the 16-bit value 65286.
TEST_F(Trace, TriggerKindsAndLevels) {
    const TriggerCase table[] = {
        {0, 50, 0, 0, 0},
        {2, -100, 2, 2 + 8, static_cast<uint16_t>(-100 * 15000 / 6000)},
        {3, 7, 3, 3 + 12, 0},
        {4, 7, 1, 3 + 4, 1},
    };
    for (const TriggerCase& c : table) {
        TvTraceSetup setup = kSetup;
        setup.trigger_kind = c.kind;
        setup.trigger_level = c.level;
        setup.trigger_edge = c.edge;
        ASSERT_TRUE(TvTraceSetTraceSetup(0, &setup)) << c.kind;
        EXPECT_EQ(reg(0x5004), c.trigger) << c.kind;
        EXPECT_EQ(reg(0x5005), c.written) << c.kind;
        TvTraceSetup back{};
        ASSERT_TRUE(TvTraceGetTraceSetup(0, &back));
        // The level is left out of the comparison because kinds 0, 3 and 4 do not put it in the
        // register.
        EXPECT_EQ(+back.trigger_kind, c.kind);
        EXPECT_EQ(+back.trigger_edge, c.edge);
    }
    // A level the drive holds other than the one written is read back
    // through the channel's conversion.
    withDrive([](drivesim::Drive& d) {
        // A 1 is kind 1 with edge 0.
        d.model().write(0x5004, 1);
        return d.model().write(0x5005, 1000);
    });
    TvTraceSetup back{};
    ASSERT_TRUE(TvTraceGetTraceSetup(0, &back));
    EXPECT_EQ(+back.trigger_kind, 1);
    EXPECT_EQ(+back.trigger_level, 20) << "1000 x 300 / 15000 %";

    TvTraceSetup bad = kSetup;
    bad.trigger_kind = 5;
    // A marker no set-up in this test would write, so finding it afterwards proves that the
    // register was left alone.
    withDrive([](drivesim::Drive& d) { return d.model().write(0x5000, 0x1234); });
    EXPECT_FALSE(TvTraceSetTraceSetup(0, &bad));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
    EXPECT_EQ(reg(0x5000), 0x1234) << "a refusal writes nothing";
    bad = kSetup;
    // A type missing from the channel's list is not found, whereas an impossible trigger kind is a
    // bad argument.
    bad.type[1] = 9;
    EXPECT_FALSE(TvTraceSetTraceSetup(0, &bad));
    EXPECT_EQ(lastError(), TV_ERR_NOT_FOUND);
    // After a refusal no set-up counts as made, although those of the table succeeded.
    EXPECT_FALSE(TestStateFlag(kFlagTraceSetUp));
}

TEST_F(Trace, StepsComeInTheirOrder) {
    float samples[1000];
    EXPECT_FALSE(TvTraceTransferTraceData(0));
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    EXPECT_FALSE(TvTraceGetTraceData(0, 1, samples));
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    // SetUp has already opened the trace, and it cannot be opened twice.
    EXPECT_FALSE(TvTraceBegin(0));
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    int16_t count = 0;
    EXPECT_FALSE(TvTraceGetTraceTypeNumber(0, 3, &count));
    EXPECT_EQ(lastError(), TV_ERR_NOT_FOUND);
    // A trace is taken with what the drive holds; without a set-up resolved
    // its channels cannot be converted.
    ASSERT_EQ(take(), TV_STATE_DONE);
    EXPECT_EQ(transfer(), TV_STATE_OTHER_ERROR);
    ASSERT_TRUE(TvTraceGetTraceSetup(0, nullptr) == 0);
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
    // The samples taken above are still in the drive, so the set-up alone lets the next transfer
    // succeed without a new trace.
    ASSERT_TRUE(TvTraceSetTraceSetup(0, &kSetup));
    ASSERT_EQ(transfer(), TV_STATE_DONE);
    EXPECT_FALSE(TvTraceGetTraceData(0, 5, samples));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
    EXPECT_FALSE(TvTraceGetTraceData(0, 1, nullptr));
    EXPECT_EQ(lastError(), TV_ERR_ARG3);
    // The refused calls above have not lost the data.
    EXPECT_TRUE(TvTraceGetTraceData(0, 1, samples));
}

// Abort of a trace the drive has not finished: the trace function is
// cleared and what it took can be transferred.
TEST_F(Trace, AbortStopsARunningTrace) {
    setTraceReads(1 << 30);
    // Set up before the start, because the transfer at the end needs its channels to be resolved.
    ASSERT_TRUE(TvTraceSetTraceSetup(0, &kSetup));
    ASSERT_TRUE(TvTraceStartTrace(0));
    // The start returns before the trace is under way, so the test waits for the running state
    // before it tries a second start.
    ASSERT_TRUE(waitFor([] { return runState() == TV_STATE_RUNNING; }));
    EXPECT_FALSE(TvTraceStartTrace(0));
    EXPECT_EQ(lastError(), TV_ERR_BUSY);
    ASSERT_TRUE(TvTraceAbortTrace(0));
    // Read without waiting: the trace is already over when the abort returns.
    EXPECT_EQ(runState(), TV_STATE_DONE);
    EXPECT_EQ(reg(0x2000), 0);
    EXPECT_EQ(transfer(), TV_STATE_DONE);
}

// End while the drive never finishes its trace stops it.
TEST_F(Trace, EndStopsARunningTrace) {
    setTraceReads(1 << 30);
    ASSERT_TRUE(TvTraceStartTrace(0));
    ASSERT_TRUE(waitFor([] { return runState() == TV_STATE_RUNNING; }));
    // Ended from another thread than the one that started the trace; the join comes at once, so
    // the checks below see the finished call.
    std::thread ender([] { EXPECT_TRUE(TvTraceEnd(0)); });
    ender.join();
    // Read from the status store, because the trace is closed by now.
    EXPECT_EQ(GetSlotState(kSlotTraceRun), TV_STATE_DONE);
    EXPECT_FALSE(TestStateFlag(kFlagTrace));
}

TEST_F(Trace, ADriveThatLeavesTheTraceForAnotherFunction) {
    setTraceReads(1 << 30);
    ASSERT_TRUE(TvTraceStartTrace(0));
    // The worker reports running before it sets the drive tracing: the drive
    // leaves the trace once it traces, or that write would undo the change
    // and the trace would never end.
    ASSERT_TRUE(waitFor(
        [&] { return withDrive([](drivesim::Drive& d) { return d.model().functions().traces(); }) == 1; }));
    // Another value in the function register means that the drive is no longer tracing. The
    // library must notice this and stop waiting with an error of its own, not report a finished
    // trace.
    withDrive([](drivesim::Drive& d) { return d.model().write(0x2000, 0x1002); });
    EXPECT_EQ(finalState(runState), TV_STATE_OTHER_ERROR);
}

TEST_F(Trace, ASilentDrive) {
    ASSERT_TRUE(TvTraceSetTraceSetup(0, &kSetup));
    ASSERT_EQ(take(), TV_STATE_DONE);
    // The drive falls silent once it has answered the second block.
    withDrive([](drivesim::Drive& d) {
        // Blocks are 125 words, so a hold on 0x3000 + 125 catches the second one.
        d.faults().hold.once();
        d.faults().holdRegister = 0x3000 + 125;
    });
    ASSERT_TRUE(TvTraceTransferTraceData(0));
    // The silence may begin only once the second request is held: earlier, that block would fail
    // too, and after the release the third might still be answered.
    ASSERT_TRUE(server->waitUntilHolding(kPatience));
    silence();
    server->release();
    EXPECT_EQ(finalState([] { return transferStatus().state; }), TV_STATE_LINK_ERROR);
    // Two channels of 1000 words make 16 blocks of 125, and the third counts as 3 x 100 / 16 = 18,
    // truncated.
    EXPECT_EQ(transferStatus().value, 18) << "reported before the third block";
    // The start itself is accepted, or take() would give -2; the silence shows up in the final
    // state.
    EXPECT_EQ(take(), TV_STATE_LINK_ERROR);
    // The set-up talks to the drive within the call, so it returns the timeout directly.
    EXPECT_FALSE(TvTraceSetTraceSetup(0, &kSetup));
    EXPECT_EQ(lastError(), TV_ERR_TIMEOUT);
    EXPECT_TRUE(TvTraceEnd(0));
}

TEST_F(Trace, InsideTheGainTuningAndOnTheDummy) {
    // The tuning has to be opened first and the trace inside it, so the trace from SetUp is
    // closed.
    ASSERT_TRUE(TvTraceEnd(0));
    ASSERT_TRUE(TvGainBegin(0));
    ASSERT_TRUE(TvTraceBegin(0)) << "a trace within the gain tuning";
    EXPECT_FALSE(TvGainEnd(0)) << "not while the trace is open";
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    ASSERT_TRUE(TvTraceEnd(0));
    // An inner trace must not give up the exclusive use it did not take itself.
    EXPECT_TRUE(TestStateFlag(kFlagExclusive)) << "still the gain tuning's";
    ASSERT_TRUE(TvGainEnd(0));
    EXPECT_FALSE(TestStateFlag(kFlagExclusive));

    // A copy of the connected servo under the dummy axis keeps its family, hence the same 30
    // signals below.
    TvServoRecord dummy = servo;
    dummy.axis = TV_DUMMY_AXIS;
    ASSERT_TRUE(TvConnectSelectDummy(&dummy));
    int16_t count = 0;
    // The lists too need an open trace, even on the dummy.
    EXPECT_FALSE(TvTraceGetIOTraceTypeNumber(TV_DUMMY_AXIS, 1, &count));
    ASSERT_TRUE(TvTraceBegin(TV_DUMMY_AXIS));
    ASSERT_TRUE(TvTraceGetIOTraceTypeNumber(TV_DUMMY_AXIS, 1, &count));
    EXPECT_EQ(count, 30);
    // The dummy answers from the tables alone, so a value such as the trace size is refused.
    EXPECT_FALSE(TvTraceGetTraceSize(TV_DUMMY_AXIS, &count)) << "lists only";
    ASSERT_TRUE(TvTraceEnd(TV_DUMMY_AXIS));
    EXPECT_FALSE(TestStateFlag(kFlagExclusive));
}

}  // namespace
}  // namespace tvz::test
