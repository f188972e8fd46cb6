// The mechanical analysis against the simulated drive: a whole measurement
// as KivoStudio runs it, the order of its steps, aborts at each phase, a
// drive that refuses or falls silent half-way, and End from another thread
// while a worker runs.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "servolib/StatusStore.h"
#include "servolib/tests/DriveFixture.h"

namespace tvz::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr TvFftCondition kCondition{2, 1, 1, {}};
// 250 us between samples; the sweep from 1 Hz to 0.8 of the Nyquist frequency.
constexpr TvFftReference kReference{1, 1, 50, 0, 250, 1.0f, 1600.0f};
// Words a block of a transfer carries.
constexpr uint16_t kBlockWords = 125;
// The header of the third block of the excitation (trace area 2 + 250).
constexpr uint16_t kThirdReferenceBlock = 0x3C00 + 2 * kBlockWords;
constexpr uint16_t kThirdResponseBlock = 0x3800 + 2 * kBlockWords;

class Analysis : public DriveFixture {
protected:
    void SetUp() override {
        DriveFixture::SetUp();
        selectServo();
        ASSERT_TRUE(TvFFTBegin(0)) << std::hex << lastError();
    }

    void prepare() {
        ASSERT_TRUE(TvFFTSetCondition(0, &kCondition)) << std::hex << lastError();
        ASSERT_TRUE(TvFFTMakeRefData(0, &kReference)) << std::hex << lastError();
    }
    static TvStatusRecord uploadStatus() {
        TvStatusRecord s{};
        TvFFTTransferRefDataMonitor(0, &s);
        return s;
    }
    static TvStatusRecord downloadStatus() {
        TvStatusRecord s{};
        TvFFTTransferTraceDataMonitor(0, &s);
        return s;
    }
    static int32_t vibrationState() {
        int16_t state = 0;
        TvFFTStartVibrationComplete(0, &state);
        return state;
    }
    int32_t upload() {
        if (!TvFFTTransferRefData(0)) return -2;
        return finalState([] { return uploadStatus().state; });
    }
    int32_t excite(int16_t direction) {
        int32_t on = 0;
        if (!TvFFTServoOn(0, &on) || !on) return -2;
        if (!TvFFTStartVibration(0, direction)) return -3;
        return finalState(vibrationState);
    }
    int32_t download() {
        int32_t on = 1;
        if (!TvFFTServoOff(0, &on) || on) return -2;
        if (!TvFFTTransferTraceData(0)) return -3;
        return finalState([] { return downloadStatus().state; });
    }
    void hold(uint16_t address) {
        withDrive([&](drivesim::Drive& d) {
            d.faults().hold.once();
            d.faults().holdRegister = address;
            return 0;
        });
    }
    // Runs `call` on another thread while the drive holds a reply, and lets
    // the reply go once `stopFlag` shows the call has asked the worker to stop.
    void whileHeld(const std::function<void()>& call, int stopFlag) {
        ASSERT_TRUE(server->waitUntilHolding(kPatience));
        std::thread caller(call);
        EXPECT_TRUE(waitFor([&] { return TestStateFlag(stopFlag); }));
        server->release();
        caller.join();
    }
};

TEST_F(Analysis, AWholeMeasurementFindsTheMachinesResonance) {
    prepare();
    ASSERT_EQ(upload(), TV_STATE_DONE);
    for (int16_t direction : {1, 2}) {
        ASSERT_EQ(excite(direction), TV_STATE_DONE) << direction;
        ASSERT_EQ(download(), TV_STATE_DONE) << direction;
    }
    EXPECT_EQ(withDrive([](drivesim::Drive& d) { return d.model().functions().excitations(); }), 2);

    float first = 0, step = 0;
    int16_t count = 0;
    ASSERT_TRUE(TvFFTGetDataSize(0, &first, &step, &count));
    EXPECT_FLOAT_EQ(step, 2000.0f / 512);
    EXPECT_FLOAT_EQ(first, step);
    ASSERT_EQ(count, 410);
    std::vector<double> values[8];
    for (int16_t kind = 1; kind <= 7; ++kind) {
        values[kind].assign(static_cast<std::size_t>(count), -1);
        ASSERT_TRUE(TvFFTGetFFTData(0, kind, values[kind].data())) << kind;
    }
    // Both directions saw the same machine: the coherence is 1 wherever
    // the excitation had energy.
    for (int i = 0; i < count; ++i) EXPECT_NEAR(values[7][i], 1.0, 1e-9) << i;
    // The machine's speed falls with the frequency, dips at its
    // anti-resonance (200 Hz) and peaks at its resonance (400 Hz).
    const auto gain = [&](double hz) {
        const auto i = static_cast<std::size_t>(std::lround((hz - first) / step));
        return std::hypot(values[1][i], values[2][i]);
    };
    EXPECT_GT(gain(20), gain(100));
    EXPECT_GT(gain(100), 4 * gain(200));
    EXPECT_GT(gain(400), 10 * gain(200));
    int16_t resonances = 0, frequencies[3] = {-1, -1, -1}, antiFound = 0, anti = 0;
    ASSERT_TRUE(TvFFTGetResonancePoint(0, &resonances, frequencies, &antiFound, &anti));
    ASSERT_EQ(resonances, 1);
    EXPECT_NEAR(frequencies[0], 400, 8);
    EXPECT_EQ(frequencies[1], -1) << "slots beyond the count are not written";
    EXPECT_EQ(antiFound, 1);
    EXPECT_NEAR(anti, 200, 8);

    ASSERT_TRUE(TvFFTEnd(0)) << std::hex << lastError();
    EXPECT_EQ(withDrive([](drivesim::Drive& d) { return *d.model().read(0x2000); }), 0);
    EXPECT_FALSE(TestStateFlag(kFlagExclusive));
    EXPECT_FALSE(TvFFTGetDataSize(0, &first, &step, &count));
    EXPECT_EQ(lastError(), TV_ERR_STATE);
}

TEST_F(Analysis, StepsComeInTheirOrder) {
    int16_t state = -1, status = 0;
    float first = -1, step = -1;
    int16_t count = 0;
    EXPECT_FALSE(TvFFTBegin(0)) << "open already";
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    EXPECT_FALSE(TvFFTTransferRefData(0)) << "no reference made";
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    EXPECT_FALSE(TvFFTStartVibration(0, 1)) << "no conditions, no upload";
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    EXPECT_FALSE(TvFFTTransferTraceData(0));
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    EXPECT_FALSE(TvFFTGetVibrationStatus(0, &status));
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    EXPECT_TRUE(TvFFTStartVibrationComplete(0, &state));
    EXPECT_EQ(state, 0) << "what Begin left";

    prepare();
    ASSERT_EQ(upload(), TV_STATE_DONE);
    EXPECT_FALSE(TvFFTStartVibration(0, 1)) << "the drive is not in the analysis mode";
    EXPECT_EQ(lastError(), TV_ERR_MODE_NOT_ENTERED);
    withDrive([](drivesim::Drive& d) { return d.model().write(0x2000, 0x2006); });
    EXPECT_FALSE(TvFFTStartVibration(0, 1)) << "the servo is off";
    EXPECT_EQ(lastError(), TV_ERR_SERVO_OFF);
    EXPECT_FALSE(TvFFTStartVibration(0, 3));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
    EXPECT_EQ(withDrive([](drivesim::Drive& d) { return d.model().functions().excitations(); }), 0);

    // Before any average the results are zeros, and no resonance is found.
    ASSERT_TRUE(TvFFTGetDataSize(0, &first, &step, &count));
    std::vector<double> values(static_cast<std::size_t>(count), -1);
    ASSERT_TRUE(TvFFTGetFFTData(0, 1, values.data()));
    EXPECT_EQ(values, std::vector<double>(values.size(), 0.0));
    int16_t resonances = -1, frequencies[3] = {-1, -1, -1}, antiFound = -1, anti = -1;
    ASSERT_TRUE(TvFFTGetResonancePoint(0, &resonances, frequencies, &antiFound, &anti));
    EXPECT_EQ(resonances, 0);
    EXPECT_EQ(frequencies[0] | frequencies[1] | frequencies[2] | antiFound | anti, 0);

    EXPECT_FALSE(TvFFTGetFFTData(0, 8, values.data()));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
    EXPECT_FALSE(TvFFTGetFFTData(0, 1, nullptr));
    EXPECT_EQ(lastError(), TV_ERR_ARG3);
    EXPECT_FALSE(TvFFTGetDataSize(1, &first, &step, &count));
    EXPECT_EQ(lastError(), TV_ERR_NOT_SELECTED_AXIS);
    EXPECT_FALSE(TvFFTGetDataSize(16, &first, &step, &count));
    EXPECT_EQ(lastError(), TV_ERR_ARG1);

    ASSERT_TRUE(TvFFTReset(0));
    EXPECT_FALSE(TestStateFlag(kFlagReferenceTransferred));
    EXPECT_FALSE(TvFFTStartVibration(0, 1)) << "the reset cleared the steps";
    EXPECT_FALSE(TvJogBegin(0)) << "one exclusive operation at a time";
    EXPECT_EQ(lastError(), TV_ERR_STATE);
}

TEST_F(Analysis, TheDummyOffersTheListsOnly) {
    ASSERT_TRUE(TvFFTEnd(0));
    TvServoRecord dummy = servo;
    dummy.axis = TV_DUMMY_AXIS;
    ASSERT_TRUE(TvConnectSelectDummy(&dummy)) << std::hex << lastError();
    ASSERT_TRUE(TvFFTBegin(TV_DUMMY_AXIS)) << std::hex << lastError();
    int16_t cycle = 0, count = 0, max = 0;
    EXPECT_FALSE(TvFFTGetSamplingCycle(TV_DUMMY_AXIS, &cycle));
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    EXPECT_FALSE(TvFFTGetSamplingCycle(0, &cycle)) << "the real axis is not open";
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    ASSERT_TRUE(TvFFTGetRefTypeNumber(TV_DUMMY_AXIS, &count));
    EXPECT_EQ(count, 1);
    TvFftRefTypeEntry kind{};
    ASSERT_TRUE(TvFFTGetRefTypeList(TV_DUMMY_AXIS, &kind));
    EXPECT_EQ(+kind.id, 1);
    EXPECT_STREQ(kind.name, "トルク指令");
    EXPECT_STREQ(kind.unit, "[%]");
    TvSignalEntry waveform{};
    ASSERT_TRUE(TvFFTGetCommandTypeList(TV_DUMMY_AXIS, &waveform));
    EXPECT_STREQ(waveform.name, "周期波   [低→高：振幅一定]");
    ASSERT_TRUE(TvFFTGetAmplitudeData(TV_DUMMY_AXIS, 1, &max));
    EXPECT_EQ(max, 300);
    EXPECT_FALSE(TvFFTGetAmplitudeData(TV_DUMMY_AXIS, 2, &max));
    EXPECT_EQ(lastError(), TV_ERR_NOT_FOUND);
    char help[TV_HELP_PATH_SIZE] = {};
    ASSERT_TRUE(TvFFTGetHelpID(TV_DUMMY_AXIS, help));
    EXPECT_STREQ(help, "zeltawin.chm::/mca_set.htm");
    ASSERT_TRUE(TvFFTEnd(TV_DUMMY_AXIS));
    EXPECT_FALSE(TestStateFlag(kFlagDummyFamily));

    ASSERT_TRUE(TvFFTBegin(0));
    int16_t min = 0;
    ASSERT_TRUE(TvFFTGetSamplingCycle(0, &cycle));
    ASSERT_TRUE(TvFFTGetPeriodRange(0, &min, &max));
    EXPECT_EQ(cycle, 125);
    EXPECT_EQ(min, 2);
    EXPECT_EQ(max, 20);
}

// An upload stopped after its third block keeps the progress it had and
// counts as transferred.
TEST_F(Analysis, AnAbortedUploadKeepsItsProgress) {
    prepare();
    hold(kThirdReferenceBlock);
    ASSERT_TRUE(TvFFTTransferRefData(0));
    whileHeld([] { EXPECT_TRUE(TvFFTTransferRefAbort(0)); }, kFlagStopReferenceTransfer);
    const TvStatusRecord status = uploadStatus();
    EXPECT_EQ(status.state, TV_STATE_ABORTED);
    EXPECT_EQ(status.value, 37);
    EXPECT_TRUE(TestStateFlag(kFlagReferenceTransferred));
    EXPECT_EQ(excite(1), TV_STATE_DONE) << "a vibration is accepted after the aborted upload";
}

// Abort while the drive excites: the worker ends after its wait; End while
// a download runs from another thread waits for it and only then frees.
TEST_F(Analysis, AbortAndEndWhileAWorkerRuns) {
    prepare();
    ASSERT_EQ(upload(), TV_STATE_DONE);
    int32_t on = 0;
    ASSERT_TRUE(TvFFTServoOn(0, &on));
    ASSERT_TRUE(TvFFTStartVibration(0, 1));
    EXPECT_FALSE(TvFFTStartVibration(0, 1)) << "the worker still runs";
    EXPECT_EQ(lastError(), TV_ERR_BUSY);
    EXPECT_TRUE(TvFFTTransferRefAbort(0));
    EXPECT_EQ(vibrationState(), TV_STATE_DONE);

    ASSERT_TRUE(TvFFTServoOff(0, &on));
    hold(kThirdResponseBlock);
    ASSERT_TRUE(TvFFTTransferTraceData(0));
    ASSERT_TRUE(server->waitUntilHolding(kPatience));
    std::thread ender([] { EXPECT_TRUE(TvFFTEnd(0)) << std::hex << lastError(); });
    std::vector<double> values(410);
    // The results stay readable until End has the worker behind it.
    for (int i = 0; i < 20; ++i) TvFFTGetFFTData(0, 1, values.data());
    server->release();
    ender.join();
    EXPECT_EQ(GetSlotStatus(kSlotAnalysisResponse).state, TV_STATE_DONE)
        << "the download ran to its end first";
    EXPECT_FALSE(TvFFTGetFFTData(0, 1, values.data()));
    EXPECT_EQ(lastError(), TV_ERR_STATE);
}

// Servo off while the drive excites ends the vibration before the drive is
// told to stop: the worker has ended when the call returns (aborted, so
// there is nothing to read back), and no start reaches the drive after the
// stop. The next vibration runs as ever, and End during it ends it alike.
TEST_F(Analysis, ServoOffAndEndEndTheVibrationFirst) {
    prepare();
    ASSERT_EQ(upload(), TV_STATE_DONE);
    int32_t on = 0;
    server->log().clear();
    ASSERT_TRUE(TvFFTServoOn(0, &on));
    ASSERT_TRUE(TvFFTStartVibration(0, 1));
    ASSERT_TRUE(TvFFTServoOff(0, &on)) << std::hex << lastError();
    EXPECT_EQ(on, 0);
    EXPECT_EQ(vibrationState(), TV_STATE_ABORTED);
    EXPECT_FALSE(TvFFTTransferTraceData(0));
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    EXPECT_TRUE(stoppedLast({"servo"}));
    EXPECT_EQ(excite(2), TV_STATE_DONE);
    EXPECT_EQ(download(), TV_STATE_DONE);

    ASSERT_TRUE(TvFFTServoOn(0, &on));
    server->log().clear();
    ASSERT_TRUE(TvFFTStartVibration(0, 2));
    ASSERT_TRUE(TvFFTEnd(0)) << std::hex << lastError();
    EXPECT_EQ(GetSlotStatus(kSlotVibration).state, TV_STATE_ABORTED);
    EXPECT_TRUE(stoppedLast({}));
}

// End during an upload stops it before its next block.
TEST_F(Analysis, EndStopsAnUpload) {
    prepare();
    hold(kThirdReferenceBlock);
    ASSERT_TRUE(TvFFTTransferRefData(0));
    whileHeld([] { EXPECT_TRUE(TvFFTEnd(0)) << std::hex << lastError(); }, kFlagStopReferenceTransfer);
    EXPECT_EQ(uploadStatus().state, TV_STATE_STARTED) << "closed";
    EXPECT_EQ(GetSlotStatus(kSlotAnalysisReference).state, TV_STATE_ABORTED);
    EXPECT_FALSE(TestStateFlag(kFlagAnalysis));
}

struct HalfWay {
    const char* what;
    // The register of the block the drive refuses, or of the last frame it
    // answers before it falls silent (a block write's header, a block read):
    // the block the transfer fails at either way.
    uint16_t block;
    bool refuse;  // refused, else silent
    int32_t state;
    int32_t progress;  // reported before the failed block
};

// A drive that refuses or falls silent in the middle of a transfer ends its
// worker with the state of the failure, within the link's tries.
class AnalysisFaults : public Analysis, public ::testing::WithParamInterface<HalfWay> {};

void PrintTo(const HalfWay& h, std::ostream* out) {
    *out << h.what;
}

TEST_P(AnalysisFaults, EndTheTransferHalfWay) {
    const HalfWay& h = GetParam();
    prepare();
    const bool upward = h.block >= 0x3C00;
    if (!upward) {
        ASSERT_EQ(upload(), TV_STATE_DONE);
        ASSERT_EQ(excite(1), TV_STATE_DONE);
        int32_t on = 1;
        ASSERT_TRUE(TvFFTServoOff(0, &on));
    }
    if (h.refuse)
        withDrive([&](drivesim::Drive& d) {
            d.faults().refusal.always();
            d.faults().refusalRegister = h.block;
        });
    else
        hold(h.block);
    const auto start = Clock::now();
    ASSERT_TRUE(upward ? TvFFTTransferRefData(0) : TvFFTTransferTraceData(0));
    if (!h.refuse) {
        ASSERT_TRUE(server->waitUntilHolding(kPatience));
        silence();
        server->release();
    }
    const auto status = upward ? uploadStatus : downloadStatus;
    EXPECT_EQ(finalState([&] { return status().state; }), h.state);
    EXPECT_EQ(status().value, h.progress);
    EXPECT_FALSE(TestStateFlag(upward ? kFlagReferenceTransferred : kFlagResponseTransferred));
    EXPECT_LT(Clock::now() - start, 10s);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnalysisFaults,
    ::testing::Values(HalfWay{"UploadRefused", 0x3C00 + 375, true, TV_STATE_OTHER_ERROR, 50},
                      HalfWay{"UploadSilent", 0x3C00 + 375, false, TV_STATE_LINK_ERROR, 50},
                      HalfWay{"DownloadRefused", kThirdResponseBlock, true, TV_STATE_OTHER_ERROR, 37},
                      HalfWay{"DownloadSilent", kThirdResponseBlock - kBlockWords, false, TV_STATE_LINK_ERROR,
                              37}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Analysis, ASilentDrive) {
    prepare();
    silence();
    const auto start = Clock::now();
    EXPECT_EQ(upload(), TV_STATE_LINK_ERROR);
    EXPECT_FALSE(TvFFTSetCondition(0, &kCondition));
    EXPECT_EQ(lastError(), TV_ERR_TIMEOUT);
    EXPECT_TRUE(TvFFTEnd(0))
        << "a drive that cannot be told to leave the mode does not keep the analysis open";
    EXPECT_LT(Clock::now() - start, 15s);
    EXPECT_FALSE(TvFFTBegin(0));
    EXPECT_EQ(lastError(), TV_ERR_TIMEOUT);
    EXPECT_FALSE(TestStateFlag(kFlagAnalysis));
}

// An Abort on a silent line returns once the exchange in flight has used up
// its tries.
TEST_F(Analysis, AnAbortOnASilentLineIsBounded) {
    prepare();
    hold(kThirdReferenceBlock);
    ASSERT_TRUE(TvFFTTransferRefData(0));
    ASSERT_TRUE(server->waitUntilHolding(kPatience));
    silence();
    server->release();
    const auto start = Clock::now();
    EXPECT_TRUE(TvFFTTransferRefAbort(0));
    EXPECT_LT(Clock::now() - start, 6s);
    EXPECT_GE(uploadStatus().state, TV_STATE_DONE);
}

TEST_F(Analysis, TheDriveLeavingTheModeKeepsTheAnalysisOpen) {
    withDrive([](drivesim::Drive& d) {
        d.faults().ignoredWrite.once();
        d.faults().ignoredWriteRegister = 0x2000;
        return d.model().write(0x2000, 0x2006);
    });
    EXPECT_FALSE(TvFFTEnd(0));
    EXPECT_EQ(lastError(), TV_ERR_MODE_NOT_ENTERED);
    EXPECT_TRUE(TestStateFlag(kFlagAnalysis));
    EXPECT_TRUE(TvFFTEnd(0));
}

}  // namespace
}  // namespace tvz::test
