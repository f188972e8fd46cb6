// The per-axis queries on the fixture's tables, and the layouts of the
// records they fill.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "servodb/include/tvdbase.h"
#include "servodb/tests/WorkingCopyFixture.h"

namespace {

// Added to a step code to give the expected result of a row index past the end. For step 0x7C that
// is 0x2B7C0000 + 3021 = 0x2B7C0BCD.
constexpr int32_t kNoCurrentRecord = TVDB_ERR_NO_CURRENT_RECORD;

// Axis 0 has every table of the fixture's servo 1 at firmware 3; axis 2 has
// a row without tables, axis 4 none.
struct AxisQueries : tvdb_test::OnFixture {
    // Runs before each test of this fixture. The base SetUp has to come first, because the
    // builders refuse to work without an open database. A failed ASSERT here ends SetUp, and
    // GoogleTest then skips the test body, so no query runs on half-built tables.
    void SetUp() override {
        OnFixture::SetUp();
        // The four builders share one signature, so one loop can call them with the same key:
        // English, servo 1, firmware 3, Qmod 0, power rating 5, no option unit. The last argument
        // is the axis, 0. The tests below rely on this key for table names such as M1_3_0_5_Mon.
        for (auto builder : {TvdbUparaCreate, TvdbMonCreate, TvdbAlarmCreate, TvdbSFuncCreate})
            ASSERT_EQ(builder(2, 1, 3, 0, 5, TVDB_NO_OPTION, 0xFFFF, 0xFFFF, 0), 0);
        // Records motor 10 and encoder 1 in the row of axis 0. The encoder firmware 0xFFFF equals
        // TVDB_NO_ENCODER_FIRMWARE, so the encoder's ability and type are taken as catalogued.
        ASSERT_EQ(TvdbModelInfoCreate(1, 3, 0, 5, TVDB_NO_OPTION, 0xFFFF, 0xFFFF, 10, 1, 0xFFFF, 0), 0);
        // The same drive for axis 2, but without running the four table builders for it. Its row
        // exists while its table names stay Null, which is the state the noTable codes below
        // depend on.
        ASSERT_EQ(TvdbModelInfoCreate(1, 3, 0, 5, TVDB_NO_OPTION, 0xFFFF, 0xFFFF, 10, 1, 0xFFFF, 2), 0);
    }
};

// Compares raw bytes rather than fields, so leftovers behind a text's terminating NUL count as not
// cleared. This works because the records are packed and have no padding bytes of undefined
// content.
template <typename Record>
bool isCleared(const Record& record) {
    static const Record cleared{};
    return std::memcmp(&record, &cleared, sizeof record) == 0;
}

// The header already fixes the total sizes at compile time, but a size can't show two fields that
// changed places: swapping max and min would still give 446 bytes. Callers read these records by
// layout, so the offsets are pinned as well.
TEST(RecordLayouts, FieldsLieAtTheirOffsets) {
    // An expected offset is the previous field's offset plus its size: parameter_name at 152 with
    // 60 bytes puts nibble_data_id at 212. For the digit blocks it is the 2 bytes of use_digit
    // plus whole blocks, so digit 3 starts at 2 + 3 * 2180 = 6542.
    const struct {
        const char* field;
        std::size_t offset, expected;
    } fields[] = {
        {"alarm alarm_name", offsetof(TvdbAlarmRecord, alarm_name), 4},
        {"alarm alo", offsetof(TvdbAlarmRecord, alo), 54},
        {"alarm help_path", offsetof(TvdbAlarmRecord, help_path), 56},
        {"function sfunction_name", offsetof(TvdbFunctionRecord, sfunction_name), 2},
        {"function use_flag", offsetof(TvdbFunctionRecord, use_flag), 102},
        {"model name help", offsetof(TvdbModelNameRecord, help), 30},
        {"motor name motor_name", offsetof(TvdbMotorNameRecord, motor_name), 2},
        {"motor info motor_help", offsetof(TvdbMotorInfoRecord, motor_help), 20},
        {"motor info encodor_ability", offsetof(TvdbMotorInfoRecord, encodor_ability), 148},
        {"motor info encodor_type", offsetof(TvdbMotorInfoRecord, encodor_type), 152},
        {"motor info eFirm_id", offsetof(TvdbMotorInfoRecord, eFirm_id), 172},
        {"encoder encodor_type", offsetof(TvdbEncoderRecord, encodor_type), 4},
        {"parameter user_constant", offsetof(TvdbParameterRecord, user_constant), 4},
        {"parameter category_name", offsetof(TvdbParameterRecord, category_name), 24},
        {"parameter parameter_name", offsetof(TvdbParameterRecord, parameter_name), 152},
        {"parameter nibble_data_id", offsetof(TvdbParameterRecord, nibble_data_id), 212},
        {"parameter dec_data_id", offsetof(TvdbParameterRecord, dec_data_id), 216},
        {"parameter decdata_num", offsetof(TvdbParameterRecord, decdata_num), 220},
        {"parameter volatile_address", offsetof(TvdbParameterRecord, volatile_address), 224},
        {"parameter nonvolatile_address", offsetof(TvdbParameterRecord, nonvolatile_address), 228},
        {"parameter size", offsetof(TvdbParameterRecord, size), 232},
        {"parameter unit", offsetof(TvdbParameterRecord, unit), 234},
        {"parameter unit_multiplier", offsetof(TvdbParameterRecord, unit_multiplier), 264},
        {"parameter unit_name", offsetof(TvdbParameterRecord, unit_name), 268},
        {"parameter max", offsetof(TvdbParameterRecord, max), 288},
        {"parameter min", offsetof(TvdbParameterRecord, min), 292},
        {"parameter max_check", offsetof(TvdbParameterRecord, max_check), 296},
        {"parameter min_check", offsetof(TvdbParameterRecord, min_check), 298},
        {"parameter initial_value", offsetof(TvdbParameterRecord, initial_value), 300},
        {"parameter edit_type", offsetof(TvdbParameterRecord, edit_type), 304},
        {"parameter disp_type", offsetof(TvdbParameterRecord, disp_type), 306},
        {"parameter user_level", offsetof(TvdbParameterRecord, user_level), 308},
        {"parameter control_mode", offsetof(TvdbParameterRecord, control_mode), 310},
        {"parameter effective_timing", offsetof(TvdbParameterRecord, effective_timing), 312},
        {"parameter fixed_id", offsetof(TvdbParameterRecord, fixed_id), 314},
        {"parameter parameter_help", offsetof(TvdbParameterRecord, parameter_help), 318},
        {"monitor category_name_id", offsetof(TvdbMonitorRecord, category_name_id), 4},
        {"monitor category_name", offsetof(TvdbMonitorRecord, category_name), 6},
        {"monitor monitor_name", offsetof(TvdbMonitorRecord, monitor_name), 134},
        {"monitor display_type", offsetof(TvdbMonitorRecord, display_type), 262},
        {"monitor on_content", offsetof(TvdbMonitorRecord, on_content), 264},
        {"monitor off_content", offsetof(TvdbMonitorRecord, off_content), 392},
        {"monitor size", offsetof(TvdbMonitorRecord, size), 520},
        {"monitor unit", offsetof(TvdbMonitorRecord, unit), 522},
        {"monitor unit_multiplier", offsetof(TvdbMonitorRecord, unit_multiplier), 572},
        {"monitor unit_name", offsetof(TvdbMonitorRecord, unit_name), 576},
        {"monitor bit_position", offsetof(TvdbMonitorRecord, bit_position), 626},
        {"monitor address", offsetof(TvdbMonitorRecord, address), 628},
        {"monitor user_level", offsetof(TvdbMonitorRecord, user_level), 632},
        {"monitor control_mode", offsetof(TvdbMonitorRecord, control_mode), 634},
        {"monitor fixed_id", offsetof(TvdbMonitorRecord, fixed_id), 636},
        {"monitor parameter_help", offsetof(TvdbMonitorRecord, parameter_help), 638},
        {"nibble digit nibble_initial", offsetof(TvdbNibbleDigit, nibble_initial), 128},
        {"nibble digit use_bit", offsetof(TvdbNibbleDigit, use_bit), 130},
        {"nibble digit bit_contents", offsetof(TvdbNibbleDigit, bit_contents), 132},
        {"nibble digit 1", offsetof(TvdbNibbleRecord, digits) + sizeof(TvdbNibbleDigit), 2182},
        {"nibble digit 3", offsetof(TvdbNibbleRecord, digits) + 3 * sizeof(TvdbNibbleDigit), 6542},
        {"I/O physical_name", offsetof(TvdbIOEntry, physical_name), 20},
        {"I/O positive_logic", offsetof(TvdbIOEntry, positive_logic), 40},
        {"I/O reverse", offsetof(TvdbIOEntry, reverse), 42},
    };
    for (const auto& f : fields) EXPECT_EQ(f.offset, f.expected) << f.field;
}

TEST_F(AxisQueries, ParametersInIdOrderWithTheirTextsAndLimits) {
    int16_t count = -1;
    EXPECT_EQ(TvdbGetUParaNum(0, &count), 0);
    EXPECT_EQ(count, 3);
    // One record more than the three parameters, so that the call runs past the last row.
    std::vector<TvdbParameterRecord> records(4);
    // A non-zero pattern, so that bytes the library clears can be told from bytes it did not
    // touch.
    std::memset(records.data(), 0xAB, records.size() * sizeof records[0]);
    // The call fails at the fourth row, yet the rows read before it stay written, as the next
    // checks show.
    EXPECT_EQ(TvdbGetAllUParaInfo(0, 4, records.data()), 0x2B7C0000 + kNoCurrentRecord);
    // The unary plus makes a temporary copy of the value. EXPECT_EQ takes its arguments by
    // reference, and a reference can't be bound to a field of a packed record.
    EXPECT_EQ(+records[0].parameter_id, 0);
    EXPECT_EQ(+records[2].parameter_id, 384);
    EXPECT_TRUE(isCleared(records[3]));  // one more than there are: cleared
    int32_t id = -1;
    EXPECT_EQ(TvdbGetUParaId(0, 2, &id), 0);
    EXPECT_EQ(id, 384);
    // Indexes start at 0, so with three rows 2 is the last valid one and 3 the first beyond.
    EXPECT_EQ(TvdbGetUParaId(0, 3, &id), 0x2B7A0000 + kNoCurrentRecord);

    TvdbParameterRecord p;
    std::memset(&p, 0xAB, sizeof p);
    EXPECT_EQ(TvdbGetUParaInfo(0, 256, &p), 0);
    EXPECT_STREQ(p.user_constant, "Pn100");
    EXPECT_STREQ(p.category_name, "Gain");
    EXPECT_STREQ(p.parameter_name, "Speed loop gain");
    EXPECT_EQ(+p.dec_data_id, 5);
    EXPECT_EQ(+p.decdata_num, 2);
    EXPECT_EQ(+p.volatile_address, 4352);
    EXPECT_EQ(+p.nonvolatile_address, 256);
    EXPECT_STREQ(p.unit, "min-1");
    EXPECT_EQ(+p.unit_multiplier, 1.0f);
    EXPECT_STREQ(p.unit_name, "r/min");
    EXPECT_EQ(+p.max, 3000);
    EXPECT_EQ(+p.min, 10);
    EXPECT_EQ(+p.initial_value, 50);
    // A Null column is not written. The 0 comes from clearing the record first; without that the
    // 0xAB pattern would show here.
    EXPECT_EQ(+p.fixed_id, 0);  // Null in the table
    EXPECT_STREQ(p.parameter_help, "pn100.htm");

    // Filled again, since the record still holds parameter 256 and the next check is about
    // clearing when the parameter is not found.
    std::memset(&p, 0xAB, sizeof p);
    EXPECT_EQ(TvdbGetUParaInfo(0, 999, &p), 0x2A000071);
    EXPECT_TRUE(isCleared(p));
    EXPECT_EQ(TvdbGetFixedId(0, 102, &id), 0);
    EXPECT_EQ(id, 384);
    // An unknown fixed id leaves the output alone, so id keeps the 384 of the call before.
    EXPECT_EQ(TvdbGetFixedId(0, 999, &id), 0x2A000010);
    EXPECT_EQ(id, 384);
}

// Runs a table of queries against two incomplete axes: 4, which has no row, and 2, whose row names
// no tables. Most queries have a code of their own for either case, so a caller can tell an axis
// that was not set up from one that was not built.
TEST_F(AxisQueries, AxesWithoutTheirRowOrTableAreRefused) {
    // Shared outputs that the lambdas below capture by reference. Their contents are not checked,
    // just the returned codes.
    int16_t count = -1;
    int32_t id = -1;
    TvdbParameterRecord p{};
    TvdbFunctionRecord f{};
    TvdbAlarmRecord a{};
    TvdbModelNameRecord n{};
    const struct {
        const char* query;
        int32_t noRow, noTable;
        // Reduces queries with different parameters to one call that takes the axis. The other
        // arguments are valid, so that the axis is what gets refused.
        std::function<int32_t(int16_t)> call;
    } cases[] = {
        {"TvdbGetUParaNum", 0x2A000068, 0x2A000069,
         [&](int16_t axis) { return TvdbGetUParaNum(axis, &count); }},
        {"TvdbGetUParaId", 0x2A000060, 0x2A000061,
         [&](int16_t axis) { return TvdbGetUParaId(axis, 0, &id); }},
        {"TvdbGetUParaInfo", 0x2A000065, 0x2A000066,
         [&](int16_t axis) { return TvdbGetUParaInfo(axis, 0, &p); }},
        {"TvdbGetFixedId", 0x2A00000E, 0x2A00000F,
         [&](int16_t axis) { return TvdbGetFixedId(axis, 1, &id); }},
        {"TvdbGetMonitorNumber", 0x2A00002E, 0x2A00002F,
         [&](int16_t axis) { return TvdbGetMonitorNumber(axis, 1, &count); }},
        {"TvdbGetMonitorId", 0x2A000024, 0x2A000025,
         [&](int16_t axis) { return TvdbGetMonitorId(axis, 1, 0, &id); }},
        {"TvdbGetFuncSupportNum", 0x2A000018, 0x2A000019,
         [&](int16_t axis) { return TvdbGetFuncSupportNum(axis, &count); }},
        {"TvdbGetFuncSupport", 0x2A000013, 0x2A000014,
         [&](int16_t axis) { return TvdbGetFuncSupport(axis, 0, &f); }},
        {"TvdbGetIONum", 0x2A00002E, 0x2A00002F, [&](int16_t axis) { return TvdbGetIONum(axis, 1, &count); }},
        // These need the row itself.
        {"TvdbGetAlarmInfo", 0x2B250000 + kNoCurrentRecord, 0x2B250000 + TVDB_ERR_INVALID_USE_OF_NULL,
         [&](int16_t axis) { return TvdbGetAlarmInfo(axis, 16, &a); }},
        {"TvdbGetModelNameInfo", 0x2B540000 + kNoCurrentRecord, 0,
         [&](int16_t axis) { return TvdbGetModelNameInfo(1, axis, &n); }},
    };
    // TvdbGetModelNameInfo expects 0 in the noTable column: it needs the ids in the axis's row and
    // no built table, so axis 2 succeeds. TvdbGetAlarmInfo has no conditions of its own here and
    // reports step 0x25 with 3021 for the absent row or 94 for the Null table name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(c.call(4), c.noRow);
        EXPECT_EQ(c.call(2), c.noTable);
    }
}

// A row's digit number selects its block, not its position among the rows. Nibble data 1 has
// digits 0 and 2, so digits[1] stays cleared between two filled blocks.
TEST_F(AxisQueries, NibbleDigitsFillTheBlocksOfTheirRows) {
    TvdbNibbleRecord record;
    std::memset(&record, 0xAB, sizeof record);
    EXPECT_EQ(TvdbGetNibbleInfo(0, 1, &record), 0);
    EXPECT_EQ(+record.use_digit, 3);
    EXPECT_STREQ(record.digits[0].nibble_str, "Direction");
    EXPECT_EQ(+record.digits[0].use_bit, 2);
    EXPECT_STREQ(record.digits[0].bit_contents[1], "Reverse");
    EXPECT_TRUE(isCleared(record.digits[1]));  // a digit without a row
    // Index 15 is the highest value a four-bit digit can take, and so the last text of the block.
    EXPECT_STREQ(record.digits[2].bit_contents[15], "F");
    EXPECT_TRUE(isCleared(record.digits[3]));
    EXPECT_EQ(TvdbGetNibbleInfo(0, 2, &record), 0x2A700000);  // a row of digit 4

    std::memset(&record, 0xAB, sizeof record);
    EXPECT_EQ(TvdbGetNibbleInfo(0, 9, &record), 0x2A000044);
    // With no rows for the id the record is not even cleared. The cast is needed because use_digit
    // is signed: 0xABAB read from it is -21589, while the plain literal is 43947.
    EXPECT_EQ(+record.use_digit, static_cast<int16_t>(0xABAB));
}

TEST_F(AxisQueries, MonitorsByCategoryAndWithTheirTextsCut) {
    // Changes the built table directly to get a text longer than its field: 200 characters for the
    // 128 bytes of on_content.
    tvdb_test::rawWorkingCopy()->runScript("UPDATE \"M1_3_0_5_Mon\" SET \"on_content\" = '" +
                                           std::string(200, 'x') + "' WHERE \"monitor_id\" = 2");
    const struct {
        int16_t category;
        int32_t code;
        // Category 3 is valid but has no monitors, which is a success with count 0. Categories 0
        // and 5 lie outside 1 to 4 and are refused, leaving count at its -1.
        int16_t count;
    } counts[] = {{1, 0, 1}, {2, 0, 1}, {3, 0, 0}, {0, 0x2A00002D, -1}, {5, 0x2A00002D, -1}};
    for (const auto& c : counts) {
        int16_t count = -1;
        EXPECT_EQ(TvdbGetMonitorNumber(0, c.category, &count), c.code) << c.category;
        EXPECT_EQ(count, c.count);
    }
    int32_t id = -1;
    EXPECT_EQ(TvdbGetMonitorId(0, 2, 0, &id), 0);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(TvdbGetMonitorId(0, 2, 1, &id), 0x2B590000 + kNoCurrentRecord);
    // An empty category has its own code, unlike an index beyond the rows of a category that has
    // some, which gives 3021 in the line above.
    EXPECT_EQ(TvdbGetMonitorId(0, 3, 0, &id), 0x2A000026);
    EXPECT_EQ(TvdbGetMonitorId(0, 9, 0, &id), 0x2A000023);

    TvdbMonitorRecord m;
    std::memset(&m, 0xAB, sizeof m);
    EXPECT_EQ(TvdbGetMonitorInfo(0, 2, &m), 0);
    EXPECT_EQ(+m.category_name_id, 2);
    EXPECT_STREQ(m.category_name, "Inputs");
    EXPECT_STREQ(m.monitor_name, "SI0");
    EXPECT_EQ(+m.display_type, 1);
    // 127 characters remain, since the last of the 128 bytes holds the terminating NUL.
    EXPECT_EQ(std::string(m.on_content), std::string(127, 'x'));
    EXPECT_STREQ(m.off_content, "");  // no text in the language
    EXPECT_STREQ(m.unit, "-");
    // 0.5 has an exact binary form, so comparing floats for equality is sound here.
    EXPECT_EQ(+m.unit_multiplier, 0.5f);
    EXPECT_EQ(+m.bit_position, 3);
    EXPECT_EQ(+m.address, 32773);
    EXPECT_EQ(+m.fixed_id, 2);

    std::vector<TvdbMonitorRecord> all(3);
    EXPECT_EQ(TvdbGetAllMonitorInfo(0, 3, all.data()), 0x2B5B0000 + kNoCurrentRecord);
    EXPECT_EQ(+all[0].monitor_id, 1);
    EXPECT_EQ(+all[1].monitor_id, 2);
    EXPECT_TRUE(isCleared(all[2]));
    // The record still holds monitor 2 from the earlier call, so finding it all zero afterwards
    // shows that a failed lookup clears it.
    EXPECT_EQ(TvdbGetMonitorInfo(0, 99, &m), 0x2A00002B);
    EXPECT_TRUE(isCleared(m));
}

TEST_F(AxisQueries, AlarmsAndFunctionsOfTheAxis) {
    TvdbAlarmRecord alarm{};
    EXPECT_EQ(TvdbGetAlarmInfo(0, 32, &alarm), 0);
    EXPECT_EQ(+alarm.alarm_code, 32);
    EXPECT_STREQ(alarm.alarm_name, "Overvoltage");
    EXPECT_EQ(+alarm.alo, 5);
    EXPECT_STREQ(alarm.help_path, "a20-servo.htm");
    // An alarm code without a row is not an error: the call returns 0 and fills in substitute
    // texts. Callers therefore recognise an unknown alarm by its name, and the spelling checked
    // below is part of the interface.
    EXPECT_EQ(TvdbGetAlarmInfo(0, 0x99, &alarm), 0);
    EXPECT_EQ(+alarm.alarm_code, 0x99);
    EXPECT_STREQ(alarm.alarm_name, "UNKOWN");
    EXPECT_STREQ(alarm.help_path, "servocell.chm::/no_info.htm");
    // The record is reused, so this 0 has replaced the 5 of alarm 32.
    EXPECT_EQ(+alarm.alo, 0);

    int16_t count = -1;
    EXPECT_EQ(TvdbGetFuncSupportNum(0, &count), 0);
    EXPECT_EQ(count, 2);
    TvdbFunctionRecord function{};
    EXPECT_EQ(TvdbGetFuncSupport(0, 1, &function), 0);
    EXPECT_EQ(+function.sfunction_id, 2);
    EXPECT_STREQ(function.sfunction_name, "Origin search");
    EXPECT_EQ(+function.use_flag, 0);
    EXPECT_EQ(TvdbGetFuncSupport(0, 2, &function), 0x2B500000 + kNoCurrentRecord);
    // Empties the table but leaves it in place, so the axis still names a table that exists.
    // Reading a row then gives the code for an empty table instead of 3021, while counting
    // succeeds with 0.
    tvdb_test::rawWorkingCopy()->runScript(R"(DELETE FROM "M1_3_0_5_SFunc")");
    EXPECT_EQ(TvdbGetFuncSupport(0, 0, &function), 0x2A000015);
    EXPECT_EQ(TvdbGetFuncSupportNum(0, &count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(AxisQueries, TheAxisDriveItsModelMotorAndVersions) {
    TvdbModelNameRecord name;
    std::memset(&name, 'k', sizeof name);
    EXPECT_EQ(TvdbGetModelNameInfo(1, 0, &name), 0);
    EXPECT_STREQ(name.name, "SRV-1 online");
    EXPECT_STREQ(name.help, "srv1.htm");
    // Gives axis 5 a row with option id 99, which has no entry in the model catalogue, so that
    // asking for the option's name takes the unknown-model path.
    ASSERT_EQ(TvdbModelInfoCreate(1, 3, 0, 5, 99, 1, 0, 10, 1, 0xFFFF, 5), 0);
    std::memset(&name, 'k', sizeof name);
    EXPECT_EQ(TvdbGetModelNameInfo(2, 5, &name), 0);  // an option unit without a model
    // The x's are literal text and are not replaced by the digits of the id.
    EXPECT_STREQ(name.name, "UNKNOWN(xxxxH)");
    EXPECT_EQ(name.help[0], 'k');  // not written
    EXPECT_EQ(TvdbGetModelNameInfo(3, 0, &name), 0x2A00001D);

    int32_t values[3] = {-1, -1, -1};
    EXPECT_EQ(TvdbGetModelValueInfo(1, 0, values), 0);
    EXPECT_EQ(values[0], 3);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], 5);
    EXPECT_EQ(TvdbGetModelValueInfo(2, 0, values), 0);
    // The option firmware comes back as it was passed to the builder, 65535 and not -1, because
    // the values are 32 bits wide.
    EXPECT_EQ(values[0], 0xFFFF);
    // Options have no power rating, so the third value is written as 0, replacing the 5 left by
    // the servo query.
    EXPECT_EQ(values[2], 0);
    EXPECT_EQ(TvdbGetModelValueInfo(0, 0, values), 0x2A000021);

    TvdbMotorInfoRecord motor{};
    EXPECT_EQ(TvdbGetMotorInfo(0, &motor), 0);
    EXPECT_STREQ(motor.motor_name, "MTR-10");
    EXPECT_STREQ(motor.motor_help, "mtr10.htm");
    EXPECT_EQ(+motor.encodor_ability, 17);
    EXPECT_STREQ(motor.encodor_type, "ABS17");
    EXPECT_EQ(+motor.eFirm_id, 0xFFFF);
    // Axis 4 has no row, so the query already fails at step 0x65, before the motor is looked up.
    EXPECT_EQ(TvdbGetMotorInfo(4, &motor), 0x2B650000 + kNoCurrentRecord);
}

}  // namespace
