// The model, motor and encoder catalogue on the shipped master, and the
// fallbacks and argument checks of its queries.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "servodb/FieldText.h"
#include "servodb/include/tvdbase.h"
#include "servodb/tests/WorkingCopyFixture.h"

namespace {

using tvdb_test::OnFixture;
using tvdb_test::OnMaster;

// Codes for a failed database step are 0x2B000000 plus the step shifted left by 16 plus the
// database error, so 0x2B760000 + kNoCurrentRecord below means that step 0x76 found no row. Codes
// beginning 0x2A stand alone and carry no such sum.
constexpr int32_t kNoCurrentRecord = TVDB_ERR_NO_CURRENT_RECORD;

TEST_F(OnMaster, ModelNamesFallBackToTheirLiteralsAndRefuseOtherKinds) {
    const struct {
        TvdbErrorCode (*query)(int16_t, int32_t, char*);
        int16_t kind;
        int32_t id;
        int32_t code;
        const char* name;
    } cases[] = {
        {TvdbGetModelOnName, 1, 2, 0, "KD20-ccvE"},        {TvdbGetModelOnName, 2, 16, 0, "KDF-FB01"},
        {TvdbGetModelOnName, 1, 0x99, 0, "UNKNOWN(xxH)"},  {TvdbGetModelOnName, 2, 0x99, 0, "UNKNOWN(xxxxH)"},
        {TvdbGetModelOnName, 3, 2, 0x2A00001B, ""},        {TvdbGetModelOffName, 1, 3, 0, "KD40-ccvE"},
        {TvdbGetModelOffName, 2, 16, 0, "UNKNOWN(xxxxH)"},  // not shown off line
        {TvdbGetModelOffName, 0, 2, 0x2A00001B, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.id));
        char name[30];
        // Filling the buffer with a non-zero byte first makes every byte that the query leaves
        // alone show up in the checks below.
        std::memset(name, 'x', sizeof name);
        EXPECT_EQ(c.query(c.kind, c.id, name), c.code);
        EXPECT_STREQ(name, c.name);
        // A refused kind must clear all 30 bytes. An empty string alone would pass EXPECT_STREQ
        // with x still behind its terminator.
        if (c.code != 0) {
            EXPECT_EQ(std::memcmp(name, std::string(30, '\0').data(), 30), 0);
        }
    }
}

TEST_F(OnMaster, ModelCountsAndIdsFollowKindAndScope) {
    const struct {
        int16_t kind, scope;
        int32_t code;
        int16_t count;
    } counts[] = {
        {1, 1, 0, 3},  // servo 3 has two rows, one with its option unit: counted once
        {2, 1, 0, 2},  // no option (65533) and option 16
        {2, 2, 0, 1},  // option 16 is not shown off line
        {0, 1, 0x2A00001F, -1},
    };
    for (const auto& c : counts) {
        // The seed of -1 shows whether the query wrote: a refused kind must leave it as it was.
        int16_t count = -1;
        EXPECT_EQ(TvdbGetModelNumber(c.kind, c.scope, &count), c.code) << c.kind << " " << c.scope;
        EXPECT_EQ(count, c.count);
    }
    // Indexes count from 0, so the three servo models end at index 2. An index outside existing
    // rows fails in step 0x76, while a list with no rows and an unknown kind each have their own
    // 0x2A code.
    const struct {
        int16_t kind, scope, index;
        int32_t code, id;
    } ids[] = {
        {1, 2, 0, 0, 1},
        {1, 2, 2, 0, 3},
        {2, 1, 0, 0, 16},
        {1, 2, 3, 0x2B760000 + kNoCurrentRecord, -1},  // index equal to the count
        {1, 2, -1, 0x2B760000 + kNoCurrentRecord, -1},
        {2, 2, 0, 0x2A000058, -1},  // no option unit is shown off line
        {3, 1, 0, 0x2A000059, -1},
    };
    for (const auto& c : ids) {
        int32_t id = -1;
        EXPECT_EQ(TvdbGetServocellId(c.kind, c.scope, c.index, &id), c.code) << c.kind << " " << c.index;
        EXPECT_EQ(id, c.id);
    }
}

// The library shows no window: the failure is returned and traced.
TEST_F(OnMaster, ServocellIdFailureIsTracedNotShown) {
    ::setenv("KIVO_TVDB_TRACE", "1", 1);
    ::testing::internal::CaptureStderr();
    int32_t id = -1;
    // Index 9 lies past the three models, so this takes the same failing path as the index cases
    // above, now with tracing switched on.
    const int32_t code = TvdbGetServocellId(1, 1, 9, &id);
    const std::string traced = ::testing::internal::GetCapturedStderr();
    ::unsetenv("KIVO_TVDB_TRACE");
    EXPECT_EQ(code, 0x2B760000 + kNoCurrentRecord);
    // The trace has to carry the function, the step's name and the database's message; other text
    // around them is allowed.
    EXPECT_NE(traced.find("TvdbGetServocellId: ModelCheck : No current record"), std::string::npos) << traced;
}

TEST_F(OnMaster, SymbolsFallBackWhereTheirQueriesSaySo) {
    // Each buffer starts as "x", so a fallback seen below must have been written by its query.
    char power[20] = "x", voltage[4] = "x", motorVoltage[3] = "x", motorPower[20] = "x";
    EXPECT_EQ(TvdbGetServoPower(0x99, power), 0);
    EXPECT_STREQ(power, "**");
    EXPECT_EQ(TvdbGetServoVoltage(0xFFFF, voltage), 0);
    EXPECT_STREQ(voltage, "*");
    EXPECT_EQ(TvdbGetMotorVoltage(9, motorVoltage), 0x2A00003C);  // written all the same
    EXPECT_STREQ(motorVoltage, "*");
    EXPECT_EQ(TvdbGetMotorPower(1, 99, motorPower), 0);
    EXPECT_STREQ(motorPower, "**");
    TvdbMotorNameRecord motor{7, "x"};
    EXPECT_EQ(TvdbGetMotorName(99, &motor), 0);
    // The unary plus hands the macro a promoted copy, so no reference is bound to the record's own
    // field.
    EXPECT_EQ(+motor.create_type, 0);
    EXPECT_STREQ(motor.motor_name, "UNKNOWN(xxH)");
}

TEST_F(OnMaster, RowsAtAnIndexNeedTheirRows) {
    // The four id queries that follow share this variable, and the one check after them shows that
    // none of the failures wrote to it.
    int32_t id = -1;
    EXPECT_EQ(TvdbGetMotorId(4, &id), 0x2B5F0000 + kNoCurrentRecord);
    EXPECT_EQ(TvdbGetServoPowerId(2, 4, &id), 0x2B730000 + kNoCurrentRecord);
    EXPECT_EQ(TvdbGetServoVoltageId(9, 0, &id), 0x2A000055);
    EXPECT_EQ(TvdbGetMotorPowerId(9, 0, &id), 0x2A000035);
    EXPECT_EQ(TvdbGetPRateId(9, 0, &id), 0x2B820000 + kNoCurrentRecord);  // no model: no power-rating table
    EXPECT_EQ(id, -1);
    int16_t count = -1;
    EXPECT_EQ(TvdbGetServoPowerNum(9, &count), 0x2B840000 + kNoCurrentRecord);
    EXPECT_EQ(TvdbGetPRateNum(2, &count), 0);
    EXPECT_EQ(count, 4);
}

// The queries run one after another under one scratch table name, so a table left by one case
// would also disturb the next. An encoder that is not found is no error: the code is 0, with
// ability 0 and type "*".
TEST_F(OnMaster, EncodersFollowTheirFirmwareAndLeaveNoScratchTable) {
    const struct {
        int32_t motor, encoder, firmware, ability;
        const char* type;
    } cases[] = {
        {3, 273, TVDB_NO_ENCODER_FIRMWARE, 17, "W"},
        {3, 273, 1, 17, "W"},
        {3, 273, 2, 17, "W2"},  // updated from firmware 2
        {3, 280, 2, 0, "*"},
        {3, 280, 3, 24, "T"},  // inserted from firmware 3
        {3, 276, 3, 20, "S"},
        {3, 276, 4, 0, "*"},   // deleted from firmware 4
        {1, 273, 9, 17, "W"},  // the changes of motor 3 only
        {9, 9, TVDB_NO_ENCODER_FIRMWARE, 0, "*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.motor) + " " + std::to_string(c.encoder) + " " +
                     std::to_string(c.firmware));
        TvdbEncoderRecord record{-1, "x"};
        EXPECT_EQ(TvdbGetEncodor(c.motor, c.encoder, c.firmware, &record), 0);
        EXPECT_EQ(+record.encodor_ability, c.ability);
        EXPECT_STREQ(record.encodor_type, c.type);
    }
    EXPECT_EQ(tvdb_test::tables().count("EFencodor"), 0u);
}

// A failure after the scratch copy was made drops it again, so that the
// next call does not find it in its way.
TEST_F(OnMaster, AFailedEncoderLookUpDropsItsScratchTable) {
    // With the table of firmware changes renamed, the look-up fails at step 0x92, when its scratch
    // copy already exists.
    tvdb_test::rawWorkingCopy()->runScript(R"(ALTER TABLE "Firmencodor" RENAME TO "Away")");
    TvdbEncoderRecord record{};
    const int32_t code = TvdbGetEncodor(3, 273, 2, &record);
    // Only the step is compared, which leaves the database's own error number open.
    EXPECT_EQ(TVDB_STEP_OF(code), 0x92u);
    EXPECT_EQ(tvdb_test::tables().count("EFencodor"), 0u);
    tvdb_test::rawWorkingCopy()->runScript(R"(ALTER TABLE "Away" RENAME TO "Firmencodor")");
    // The same call as before succeeds once the table has its name back, which needs the scratch
    // name to be free.
    EXPECT_EQ(TvdbGetEncodor(3, 273, 2, &record), 0);
    EXPECT_STREQ(record.encodor_type, "W2");
}

TEST_F(OnFixture, VariantsAreCountedByTheirModelType) {
    // The first element counts the variants of model type 1 and the second those of type 2.
    int16_t counts[2] = {-1, -1};
    EXPECT_EQ(TvdbGetUserQmodNum(1, counts), 0);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 1);
    int16_t qmod = -1;
    EXPECT_EQ(TvdbGetUserQmodId(1, 1, 1, &qmod), 0);
    EXPECT_EQ(qmod, 3);
    // Type 2 has one variant, so index 1 is already past its end; type 9 has none and gets a 0x2A
    // code instead.
    EXPECT_EQ(TvdbGetUserQmodId(1, 2, 1, &qmod), 0x2B7F0000 + kNoCurrentRecord);
    EXPECT_EQ(TvdbGetUserQmodId(1, 9, 0, &qmod), 0x2A00006B);
    tvdb_test::rawWorkingCopy()->runScript(
        R"(UPDATE "QmodUPara" SET "model_type" = NULL WHERE "qmod_id" = 2)");
    // The counts are written even though the call fails: type 1 drops from 2 to 1 because counting
    // ends at the Null row. A caller must look at the code before using them.
    EXPECT_EQ(TvdbGetUserQmodNum(1, counts), 0x2A00006E);
    EXPECT_EQ(counts[0], 1);  // the rows before the Null one are counted
}

TEST_F(OnFixture, TextsAreCutToTheirFieldsAtACharacterBoundary) {
    char name[30];
    EXPECT_EQ(TvdbGetModelOnName(1, 8, name), 0);
    // The 30-byte field keeps 29 bytes of the name and its terminator.
    EXPECT_EQ(std::string(name), std::string("SRV-8 whose name is longer than 29 bytes").substr(0, 29));

    char field[6];
    tvdb::copyText(field, "abcdefgh");
    EXPECT_STREQ(field, "abcde");
    // Two letters and one three-byte character make 5 bytes, which leaves the sixth for the
    // terminator, so the last character is left out whole.
    tvdb::copyText(field, "ab日本");  // the second character would need byte 6
    EXPECT_STREQ(field, "ab日");
    tvdb::copyText(field, "a");
    // Comparing all six bytes shows that the rest of the field is zeroed and nothing of the
    // earlier, longer text remains.
    EXPECT_EQ(std::memcmp(field, "a\0\0\0\0\0", 6), 0);
}

}  // namespace
