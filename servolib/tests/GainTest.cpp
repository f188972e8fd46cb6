// The one-parameter gain tuning: its formulas, and whole tunings against
// the simulated drive of each tuning model, with NCT inside it.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "servolib/GainTuning.h"
#include "servolib/StatusStore.h"
#include "servolib/tests/DriveFixture.h"

namespace tvz::test {
namespace {

// The writes of a level as {kind, value}.
std::vector<std::pair<int, double>> writesOf(const GainState& s, int32_t level) {
    // Kind and value are copied into plain pairs in the order GainWrites returns them, so a
    // comparison checks the order of the writes as well as their values.
    std::vector<std::pair<int, double>> out;
    for (const GainWrite& w : GainWrites(s, level)) out.emplace_back(w.kind, w.value);
    return out;
}

void expectWrites(const std::vector<std::pair<int, double>>& got,
                  const std::vector<std::pair<int, double>>& want, const char* what) {
    // ASSERT_EQ leaves this function when the lengths differ, which keeps the loop from indexing
    // want past its end.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, want[i].first) << what << " write " << i;
        EXPECT_NEAR(got[i].second, want[i].second, 1e-9) << what << " write " << i;
    }
}

TEST(GainFormulas, Model2) {
    GainState s;
    s.model = 2;
    // Level 5: k = 1; Pn119, Pn100, Pn102, Pn101, Pn401 in this order.
    expectWrites(writesOf(s, 5), {{0, 50}, {5, 60}, {2, 60}, {6, 1333}, {1, 67}}, "level 5");
    // k = 1 + (Pn119 - 50) * (1.916 - 0.0023 * Pn119) / 350. At level 40 Pn119 is 400, so the
    // first factor is 350 and 0.0023 * 400 = 0.92, which gives k = 1.996.
    const double k40 = 1 + 350 * (1.916 - 0.92) / 350;
    expectWrites(writesOf(s, 40), {{0, 400}, {5, 60 * k40}, {2, 60 * k40}, {6, 1333 / k40}, {1, 67 / k40}},
                 "level 40");
    // 60 * 1.996 = 119.76. A register holds whole numbers and the fraction is cut, not rounded, so
    // 119 is what arrives.
    EXPECT_EQ(std::trunc(60 * k40), 119);
    // K1 / K2 is 4 and r is its square root, 2. Pn100 and Pn102 are multiplied by r, Pn101 and
    // Pn401 divided by it, and Pn119 follows the level alone.
    s.known = true;
    s.k1Value = 400;
    s.k2Value = 100;
    expectWrites(writesOf(s, 5), {{0, 50}, {5, 120}, {2, 120}, {6, 666.5}, {1, 33.5}}, "known: r = 2");
    s.known = false;
    // J is 100 + Pn103, and s is 1 at J = 500. The known ratio is switched off first, or r would
    // still scale these gains.
    s.stored[7] = 400;  // Pn103 400: J = 500, s = 1
    expectWrites(writesOf(s, 5), {{0, 50}, {5, 60}, {2, 60}, {6, 1333}, {1, 67}}, "Pn103 400");
    // Four times the J halves s, as sqrt(500 / 2000) = 1/2: Pn100 and Pn102 drop to 30, while
    // Pn101 and Pn401 double.
    s.stored[7] = 1900;  // J = 2000, s = 1/2
    expectWrites(writesOf(s, 5), {{0, 50}, {5, 30}, {2, 30}, {6, 2666}, {1, 134}}, "Pn103 1900");
}

TEST(GainFormulas, Model1) {
    GainState s;
    s.model = 1;
    // An index stands for a different parameter in each model: 1 is Pn804 here, but Pn401 in the
    // writes of model 2.
    s.stored[1] = 500;   // Pn804
    s.stored[2] = 100;   // Pn809
    s.stored[3] = 1000;  // Pn808
    s.stored[4] = 400;   // Pn802
    s.stored[5] = 800;   // Pn80B
    // Level 5: Pn804 1.6 P1, Pn802 P4; Pn119, Pn804, Pn809, Pn808, Pn802, Pn80B.
    expectWrites(writesOf(s, 5), {{0, 50}, {1, 800}, {2, 100}, {3, 1000}, {4, 400}, {5, 800}}, "level 5");
    // Level 4: Pn804 2 P1, Pn802 2.5 P1.
    expectWrites(
        writesOf(s, 4),
        {{0, 40}, {1, 1000}, {2, 100 * (1 - 10.0 / 150)}, {3, 1000 * (1 - 10.0 / 300)}, {4, 1250}, {5, 800}},
        "level 4");
    // Here K1 alone serves as the resonance, and no K2 is set. Level 12 puts Pn119 at 120, 70
    // above the 50 of level 5, so Pn80B goes 70/350 of the way from 800 to 1500 and ends at 940.
    s.known = true;
    s.k1Value = 1500;
    expectWrites(writesOf(s, 12),
                 {{0, 120},
                  {1, 800},
                  {2, 100 * (70.0 / 150 + 1)},
                  {3, 1000 * (70.0 / 300 + 1)},
                  {4, 400 * (1 - 70.0 / 300)},
                  {5, 800 + 700 * 70.0 / 350}},
                 "level 12 with a known resonance above Pn80B");
    // Every level is computed from the values read: only the level is kept.
    TakeWrites(s, GainWrites(s, 12));
    EXPECT_EQ(s.stored[0], 120);
    // The level 12 write of Pn804 was 800. Were it kept, the next level would start from it and
    // reach 1.6 * 800 = 1280 instead of 800.
    EXPECT_EQ(s.stored[1], 500);
}

TEST(GainFormulas, TheLevelOfTheStoredGain) {
    GainState s;
    EXPECT_EQ(OnePrmLevel(s), 1);
    s.stored[0] = 120;
    EXPECT_EQ(OnePrmLevel(s), 12);
    s.stored[0] = 405;
    EXPECT_EQ(OnePrmLevel(s), 40);
    // The level is a tenth of Pn119 with the fraction cut: 12.99 is still level 12, as 40.5 above
    // is level 40.
    s.stored[0] = 129.9;
    EXPECT_EQ(OnePrmLevel(s), 12);
    EXPECT_EQ(TuningModelOf(2), 2);
    EXPECT_EQ(TuningModelOf(9), 1);
    EXPECT_EQ(TuningModelOf(5), 0);
}

class Gain : public DriveFixture {
protected:
    void SetUp() override {
        DriveFixture::SetUp();
        selectServo();
        ASSERT_TRUE(TvGainBegin(0)) << std::hex << lastError();
    }
    uint16_t reg(uint16_t address) {
        // Reads the simulated drive's memory directly, not over the link, so it works while the
        // drive refuses or is silent. An address without a register gives 0xDEAD, which fails the
        // comparison.
        return withDrive([&](drivesim::Drive& d) { return d.model().read(address).value_or(0xDEAD); });
    }
    int32_t run(bool (*start)(), int32_t (*complete)()) {
        if (!start()) return -2;
        return finalState(complete);
    }
    static int32_t tune(int32_t level) {
        // -2 tells that the start itself was refused, so there is no operation whose end could be
        // awaited.
        if (!TvGainSetOnePrmTuning(0, level)) return -2;
        return finalState([] {
            int32_t state = -1;
            TvGainSetOnePrmTuningComplete(0, &state);
            return state;
        });
    }
    static int32_t readUnknown() {
        if (!TvGainSetUnknownRes(0)) return -2;
        return finalState([] {
            int32_t state = -1;
            TvGainSetUnknownResComplete(0, &state);
            return state;
        });
    }
    static int32_t level() {
        // Stays -1 if the export fails without writing, which no expected level matches.
        int32_t value = -1;
        TvGainGetOnePrmTuning(0, &value);
        return value;
    }
};

// Model 2 (model family 2): the gains of a level from the values read.
TEST_F(Gain, TunesAServoOfModel2) {
    int32_t model = 0;
    ASSERT_TRUE(TvGainGetTuningModel(0, &model));
    EXPECT_EQ(model, 2);
    int16_t count = 0;
    ASSERT_TRUE(TvGainGetParameterNumber(0, &count));
    ASSERT_EQ(count, 5);
    // TvGainGetParameter is given no room, so the buffer must be sized by the count asked for
    // first. The list is in its own order: Pn101 stands before Pn102, while the writes go the
    // other way round.
    std::vector<int32_t> ids(5);
    ASSERT_TRUE(TvGainGetParameter(0, ids.data()));
    EXPECT_EQ(ids, (std::vector<int32_t>{0x119, 0x100, 0x101, 0x102, 0x401}));
    TvGainControlType type{};
    ASSERT_TRUE(TvGainGetControlType(0, &type));
    // EXPECT_EQ takes its arguments by reference; the unary plus hands it a temporary value
    // instead of the record's field.
    EXPECT_EQ(+type.parameter_id, 0x110);
    EXPECT_EQ(+type.digit, 3);
    EXPECT_EQ(+type.value, 1);
    char help[TV_HELP_PATH_SIZE] = {};
    ASSERT_TRUE(TvGainGetHelpID(0, help));
    EXPECT_STREQ(help, "zeltawin.chm::/gin_slc_p.htm");

    EXPECT_EQ(level(), 1) << "nothing read yet";
    ASSERT_EQ(readUnknown(), TV_STATE_DONE);
    EXPECT_EQ(level(), 5) << "Pn119 50 as the drive holds it";
    ASSERT_EQ(tune(12), TV_STATE_DONE);
    // 0.0023 * 120 = 0.276, so k = 1 + 70 * 1.64 / 350 = 1.328. The registers then hold 79, 79,
    // 1003 and 50 after the casts cut the fractions.
    const double k = 1 + 70 * (1.916 - 0.0023 * 120) / 350;
    EXPECT_EQ(reg(0x0119), 120);
    EXPECT_EQ(reg(0x0100), static_cast<uint16_t>(60 * k));
    EXPECT_EQ(reg(0x0102), static_cast<uint16_t>(60 * k));
    EXPECT_EQ(reg(0x0101), static_cast<uint16_t>(1333 / k));
    EXPECT_EQ(reg(0x0401), static_cast<uint16_t>(67 / k));
    EXPECT_EQ(level(), 12);

    EXPECT_FALSE(TvGainSetOnePrmTuning(0, 41));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
    EXPECT_FALSE(TvGainSetOnePrmTuning(0, 0));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
    EXPECT_FALSE(TvGainSetKnownRes(0, 400, 0)) << "no ratio of a K2 of 0";
    EXPECT_EQ(lastError(), TV_ERR_ARG3);
    ASSERT_TRUE(TvGainSetKnownRes(0, 400, 100));
    ASSERT_EQ(finalState([] {
                  int32_t state = -1;
                  TvGainSetKnownResComplete(0, &state);
                  return state;
              }),
              TV_STATE_DONE);
    // With r = 2 at level 5 the values are 120, 666.5 and 33.5; the last two lose their halves on
    // the way to the drive.
    ASSERT_EQ(tune(5), TV_STATE_DONE);
    EXPECT_EQ(reg(0x0100), 120);
    EXPECT_EQ(reg(0x0101), 666);
    EXPECT_EQ(reg(0x0401), 33);

    char nct[TV_HELP_PATH_SIZE] = {};
    ASSERT_TRUE(TvNCTBegin(0)) << "NCT within the gain tuning";
    EXPECT_FALSE(TvNCTGetHelpID(0, nct)) << "family 2 has no NCT";
    EXPECT_EQ(lastError(), TV_ERR_NOT_FOUND);
    // NCT has to end before the gain tuning, whose own end then gives up the exclusive flag.
    ASSERT_TRUE(TvNCTEnd(0));
    ASSERT_TRUE(TvGainEnd(0));
    EXPECT_FALSE(TestStateFlag(kFlagExclusive));
}

// A write the drive refuses half-way leaves the drive partly tuned and the
// stored values as they were; a silent drive ends the read.
TEST_F(Gain, FaultsHalfWay) {
    ASSERT_EQ(readUnknown(), TV_STATE_DONE);
    withDrive([](drivesim::Drive& d) {
        // The refusal has to last, because the link repeats a refused request. Limited to Pn102,
        // the third write of a level, it lets Pn119 and Pn100 through first.
        d.faults().refusal.always();
        d.faults().refusalRegister = 0x0102;
        return 0;
    });
    EXPECT_EQ(tune(12), TV_STATE_REFUSED);
    EXPECT_EQ(reg(0x0119), 120) << "written before the refusal";
    EXPECT_EQ(reg(0x0102), 40) << "refused";
    // The drive already holds 120 in Pn119, which would be level 12; the level comes from the
    // stored 50 instead.
    EXPECT_EQ(level(), 5) << "the stored values stay";
    silence();
    EXPECT_EQ(readUnknown(), TV_STATE_LINK_ERROR);
    EXPECT_EQ(level(), 5);
    EXPECT_TRUE(TvGainEnd(0));
}

class GainModel1 : public Gain {
protected:
    void SetUp() override {
        // The identity must be set before the base SetUp, which selects the servo and begins the
        // tuning with it.
        identity.servoId = 3;
        Gain::SetUp();
    }
};

// Model 1 (model family 3): every level from the values read, and NCT of
// the family inside the tuning.
TEST_F(GainModel1, TunesAServoOfModel1) {
    int32_t model = 0;
    ASSERT_TRUE(TvGainGetTuningModel(0, &model));
    EXPECT_EQ(model, 1);
    int16_t count = 0;
    ASSERT_TRUE(TvGainGetParameterNumber(0, &count));
    EXPECT_EQ(count, 23);
    ASSERT_EQ(readUnknown(), TV_STATE_DONE);
    // Taken before the first tuning, since tuning overwrites these registers and the expectations
    // below refer to the untouched values.
    const uint16_t p1 = reg(0x0804), p2 = reg(0x0809), p3 = reg(0x0808);
    ASSERT_EQ(tune(4), TV_STATE_DONE);
    EXPECT_EQ(reg(0x0119), 40);
    EXPECT_EQ(reg(0x0804), 2 * p1);
    EXPECT_EQ(reg(0x0802), static_cast<uint16_t>(2.5 * p1));
    EXPECT_EQ(reg(0x0809), static_cast<uint16_t>((1 - 10.0 / 150) * p2));
    EXPECT_EQ(reg(0x0808), static_cast<uint16_t>((1 - 10.0 / 300) * p3));
    ASSERT_EQ(tune(5), TV_STATE_DONE);
    // Level 4 left 2 * p1 in the register; scaling that again would give 3.2 * p1.
    EXPECT_EQ(reg(0x0804), static_cast<uint16_t>(1.6 * p1)) << "from the values read, not the last written";

    ASSERT_TRUE(TvNCTBegin(0));
    // Room goes in and the full length comes out. The -1 filling shows where writing stopped: 21
    // entries end at index 20.
    int16_t room = 30;
    std::vector<int32_t> ids(30, -1);
    ASSERT_TRUE(TvNCTGetParameter(0, &room, ids.data()));
    EXPECT_EQ(room, 21);
    EXPECT_EQ(ids[20], 0x819);
    EXPECT_EQ(ids[21], -1);
    room = 3;
    std::vector<int32_t> few(3, -1);
    ASSERT_TRUE(TvNCTGetParameter(0, &room, few.data()));
    EXPECT_EQ(room, 21) << "the list's length; no more than the room written";
    EXPECT_EQ(few, (std::vector<int32_t>{0x802, 0x803, 0x804}));
    char help[TV_HELP_PATH_SIZE] = {};
    ASSERT_TRUE(TvNCTGetHelpID(0, help));
    EXPECT_STREQ(help, "zeltawin.chm::/inr_exp_p.htm");
    EXPECT_FALSE(TvGainEnd(0)) << "not while NCT is open";
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    ASSERT_TRUE(TvNCTEnd(0));
    EXPECT_TRUE(TestStateFlag(kFlagExclusive)) << "still the gain tuning's";
    ASSERT_TRUE(TvGainEnd(0));
}

}  // namespace
}  // namespace tvz::test
