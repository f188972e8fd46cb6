// The five builders: table names, change passes, localisation, sharing of
// tables between axes, and what a failed build leaves behind.

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "platform/database/DatabaseError.h"
#include "servodb/include/tvdbase.h"
#include "servodb/tests/WorkingCopyFixture.h"

namespace {

using tvdb_test::OnFixture;
using tvdb_test::OnMaster;
using tvdb_test::rowsOf;
using tvdb_test::tables;
using tvdb_test::valueOf;

using Builder = TvdbErrorCode (*)(int16_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                  int16_t);

// The fixture's servo 1 at firmware 3, power rating 5, in English.
struct Key {
    int16_t language = TVDB_LANGUAGE_ENGLISH;
    int32_t servo = 1, firm = 3, qmod = 0, prate = 5;
    int32_t option = TVDB_NO_OPTION, optionFirm = 0xFFFF, optionQmod = 0xFFFF;
};

int32_t build(Builder builder, const Key& k, int16_t axis = 0) {
    return builder(k.language, k.servo, k.firm, k.qmod, k.prate, k.option, k.optionFirm, k.optionQmod, axis);
}

int32_t buildModelInfo(const Key& k, int32_t motor, int32_t encoder, int32_t encoderFirm, int16_t axis = 0) {
    return TvdbModelInfoCreate(k.servo, k.firm, k.qmod, k.prate, k.option, k.optionFirm, k.optionQmod, motor,
                               encoder, encoderFirm, axis);
}

const Builder kBuilders[] = {TvdbUparaCreate, TvdbMonCreate, TvdbAlarmCreate, TvdbSFuncCreate};

std::string registered(const char* column, int16_t axis = 0) {
    return valueOf(std::string("SELECT [") + column +
                   "] FROM [tablemanager] WHERE [axis_num] = " + std::to_string(axis));
}

bool exists(const std::string& table) {
    return tables().count(table) > 0;
}

// Tables made by builds (the working copy has the masters' tables besides):
// model name, versions, kind; and the scratch tables of the encoder.
bool isBuilt(const std::string& table) {
    if (table == "EFencodor" || table == "ModelEFencodor") return true;
    std::size_t i = table.find('_');
    if (i == std::string::npos) return false;
    if (++i < table.size() && table[i] == '-') ++i;
    const std::size_t digits = i;
    while (i < table.size() && std::isdigit(static_cast<unsigned char>(table[i]))) ++i;
    return i > digits && i < table.size() && table[i] == '_';
}

std::set<std::string> builtTables() {
    std::set<std::string> built;
    for (const auto& t : tables())
        if (isBuilt(t)) built.insert(t);
    return built;
}

TEST_F(OnFixture, TablesAreNamedFromTheKeyAndRegisteredForTheAxis) {
    for (Builder builder : kBuilders) EXPECT_EQ(build(builder, Key{}), 0);
    EXPECT_EQ(buildModelInfo(Key{}, 10, 1, TVDB_NO_ENCODER_FIRMWARE), 0);
    EXPECT_EQ(registered("dispalarm_table"), "M1_3_0_5_DispAl");
    EXPECT_EQ(registered("userparameter_table"), "M1_3_0_5_Upara");
    EXPECT_EQ(registered("nibble_table"), "M1_3_0_5_Upara_nibble");
    EXPECT_EQ(registered("dec_table"), "M1_3_0_5_Upara_dec");
    EXPECT_EQ(registered("monitor_table"), "M1_3_0_5_Mon");
    EXPECT_EQ(registered("io_table"), "M1_3_0_5_Io");
    EXPECT_EQ(registered("sfunction_table"), "M1_3_0_5_SFunc");
    EXPECT_EQ(builtTables(),
              (std::set<std::string>{"M1_3_0_5_DispAl", "M1_3_0_5_Upara", "M1_3_0_5_Upara_nibble",
                                     "M1_3_0_5_Upara_dec", "M1_3_0_5_Mon", "M1_3_0_5_Io", "M1_3_0_5_SFunc"}));

    Key withOption;
    withOption.option = 2;
    withOption.optionFirm = 1;
    withOption.optionQmod = 0;
    EXPECT_EQ(build(TvdbAlarmCreate, withOption, -1), 0);
    EXPECT_EQ(registered("dispalarm_table", -1), "M1X_3_0_5_1_0_DispAl");
}

// Alarms by firmware (capped at the highest version with changes) and by
// variant (its own records only); the option unit's records before the servo's.
TEST_F(OnFixture, AlarmChangePassesFollowFirmwareVariantAndOptionUnit) {
    const struct {
        int32_t firm, qmod, option, optionFirm;
        const char* rows;  // alarm_display:alo in the table's order
    } cases[] = {
        {0, 0, TVDB_NO_OPTION, 0xFFFF, "A.10:1 A.20:2 A.30:3"},
        {1, 0, TVDB_NO_OPTION, 0xFFFF, "A.10:1 A.20:2 A.30:3"},
        {2, 0, TVDB_NO_OPTION, 0xFFFF, "A.10:1 A.20:5 A.30:3"},
        {3, 0, TVDB_NO_OPTION, 0xFFFF, "A.10:1 A.20:5 A.30:3 A.40:4"},
        {4, 0, TVDB_NO_OPTION, 0xFFFF, "A.10:1 A.20:5 A.40:4"},
        {9, 0, TVDB_NO_OPTION, 0xFFFF, "A.10:1 A.20:5 A.40:4"},
        {4, 1, TVDB_NO_OPTION, 0xFFFF, "A.10:7 A.20:5 A.40:4"},
        {4, 2, TVDB_NO_OPTION, 0xFFFF, "A.10:1 A.20:5 A.40:4 A.50:5"},
        {4, 3, TVDB_NO_OPTION, 0xFFFF, "A.10:1 A.20:5 A.40:4"},
        {4, 0xFFFF, TVDB_NO_OPTION, 0xFFFF, "A.10:1 A.20:5 A.40:4"},
        {1, 0, 2, 1, "A.10:1 A.20:9 A.30:3"},
        {2, 0, 2, 1, "A.10:1 A.20:5 A.30:3"},
        {0, 0, 2, 0, "A.10:1 A.20:2 A.30:3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.firm) + " " + std::to_string(c.qmod) + " " + std::to_string(c.option));
        Key key;
        key.firm = c.firm;
        key.qmod = c.qmod;
        key.option = c.option;
        key.optionFirm = c.optionFirm;
        key.optionQmod = 0;
        ASSERT_EQ(build(TvdbAlarmCreate, key), 0);
        EXPECT_EQ(rowsOf("SELECT [alarm_display], [alo] FROM [" + registered("dispalarm_table") + "]"),
                  c.rows);
    }
    EXPECT_EQ(
        rowsOf("SELECT [alarm_name] FROM [" + registered("dispalarm_table") + "] WHERE [alarm_code] = 32"),
        "Overvoltage");
    // The axis moved from key to key: only the last table is left.
    EXPECT_EQ(builtTables(), std::set<std::string>{registered("dispalarm_table")});
}

TEST_F(OnFixture, MonitorVariantsTakeEveryVariantUpToTheirs) {
    const struct {
        int32_t qmod;
        const char* rows;  // monitor_id:user_level
    } cases[] = {{0, "1:1 2:1"}, {1, "1:3 2:1"}, {2, "1:3 2:1 3:1"}, {3, "1:3 2:1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qmod);
        Key key;
        key.qmod = c.qmod;
        ASSERT_EQ(build(TvdbMonCreate, key), 0);
        EXPECT_EQ(rowsOf("SELECT [monitor_id], [user_level] FROM [" + registered("monitor_table") + "]"),
                  c.rows);
    }
    // Bit texts for the on state alone are enough; units of every language count.
    EXPECT_EQ(rowsOf("SELECT [monitor_name], [on_content], [off_content], [unit] FROM [" +
                     registered("monitor_table") + "] WHERE [monitor_id] = 2"),
              "SI0:ON:-:-");
}

TEST_F(OnFixture, ParametersAreRenumberedLimitedForThePowerRatingAndSortedById) {
    ASSERT_EQ(build(TvdbUparaCreate, Key{}), 0);
    EXPECT_EQ(
        rowsOf("SELECT [Parameter_id], [user_constant], [max], [initial_value], [parameter_name] FROM "
               "[M1_3_0_5_Upara]"),
        "0:Pn000:4369:0:Basic switch 256:Pn100:3000:50:Speed loop gain 384:Pn101:51200:2000:Integral time");
    Key noRating;
    noRating.prate = 0;
    noRating.firm = 1;
    ASSERT_EQ(build(TvdbUparaCreate, noRating), 0);
    EXPECT_EQ(rowsOf("SELECT [Parameter_id], [max], [initial_value] FROM [M1_1_0_0_Upara]"),
              "0:4369:0 256:2000:40 257:51200:2000");
    // The id columns that the names came from are gone.
    EXPECT_THROW(rowsOf("SELECT [unit_str_id] FROM [M1_1_0_0_Upara]"), platform::database::DatabaseError);
    EXPECT_EQ(rowsOf("SELECT [nibble_data_id], [digit] FROM [M1_1_0_0_Upara_nibble]"), "1:0 1:2 2:4");
    EXPECT_EQ(rowsOf("SELECT [dec_value], [dec_str] FROM [M1_1_0_0_Upara_dec]"), "0:Off 1:On");
}

TEST_F(OnFixture, ModelInfoRecordsTheDriveAndItsEncoderAtItsFirmware) {
    const struct {
        int32_t encoder, firmware;
        const char* stored;  // encodor_ability:encodor_type:eFirm_id
    } cases[] = {
        {1, TVDB_NO_ENCODER_FIRMWARE, "17:ABS17:65535"},
        {1, 2, "20:ABS20:2"},
        {3, 3, "24:ABS24:3"},
        {9, TVDB_NO_ENCODER_FIRMWARE, "0:*:65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoder);
        ASSERT_EQ(buildModelInfo(Key{}, 10, c.encoder, c.firmware, 3), 0);
        EXPECT_EQ(rowsOf("SELECT [encodor_ability], [encodor_type], [eFirm_id] FROM [tablemanager] WHERE "
                         "[axis_num] = 3"),
                  c.stored);
    }
    // The row was made by this builder: the others' columns are still empty.
    EXPECT_EQ(rowsOf("SELECT [servo_id], [option_id], [motor_id], [dispalarm_table] FROM [tablemanager]"),
              "1:65533:10:-");
    EXPECT_EQ(builtTables(), std::set<std::string>{});
}

TEST_F(OnFixture, AxesWithOneKeyShareTablesThatGoWithTheirLastUser) {
    Key other;
    other.firm = 2;
    for (Builder builder : kBuilders) {
        ASSERT_EQ(build(builder, Key{}, 0), 0);
        ASSERT_EQ(build(builder, Key{}, 1), 0);
        ASSERT_EQ(build(builder, Key{}, 1), 0);  // again: nothing built, nothing dropped
    }
    const std::set<std::string> shared = builtTables();
    EXPECT_EQ(shared.size(), 7u);
    EXPECT_EQ(registered("nibble_table", 1), "M1_3_0_5_Upara_nibble");

    for (Builder builder : kBuilders) ASSERT_EQ(build(builder, other, 1), 0);
    for (const auto& table : shared) EXPECT_TRUE(exists(table)) << table;  // axis 0 still uses them
    for (Builder builder : kBuilders) ASSERT_EQ(build(builder, other, 0), 0);
    for (const auto& table : shared) EXPECT_FALSE(exists(table)) << table;
    EXPECT_EQ(builtTables().size(), 7u);
}

// An axis that moves to a model without digit or value texts no longer names
// the tables it had, which have gone.
TEST_F(OnFixture, AnAxisMovingToAModelWithoutNibbleOrDecTablesNamesNone) {
    ASSERT_EQ(build(TvdbUparaCreate, Key{}), 0);
    Key plain;
    plain.servo = 7;
    plain.firm = 0;
    plain.prate = 0;
    ASSERT_EQ(build(TvdbUparaCreate, plain), 0);
    EXPECT_EQ(registered("userparameter_table"), "M7_0_0_0_Upara");
    EXPECT_EQ(registered("nibble_table"), "<null>");
    EXPECT_EQ(registered("dec_table"), "<null>");
    EXPECT_EQ(builtTables(), std::set<std::string>{"M7_0_0_0_Upara"});
    TvdbNibbleRecord nibble{};
    EXPECT_EQ(TvdbGetNibbleInfo(0, 1, &nibble), 0x2A000043);

    // A second axis on the same key: the counts say there are none either.
    ASSERT_EQ(build(TvdbUparaCreate, plain, 1), 0);
    EXPECT_EQ(registered("nibble_table", 1), "<null>");
}

// A language without names fails the build and leaves neither a scratch
// table nor a half-made one; the axis keeps its tables, and the next build
// with the same ids works.
TEST_F(OnFixture, ALocalisationFailureLeavesNoTableBehind) {
    Key previous;
    previous.firm = 1;
    for (Builder builder : kBuilders) ASSERT_EQ(build(builder, previous), 0);
    Key unnamed;
    unnamed.language = 3;
    const struct {
        Builder builder;
        int32_t code;
        const char* column;
    } cases[] = {
        {TvdbUparaCreate, 0x2A000005, "userparameter_table"},
        {TvdbMonCreate, 0x2A000076, "monitor_table"},
        {TvdbAlarmCreate, 0x2A00000C, "dispalarm_table"},
        {TvdbSFuncCreate, 0x2A00000A, "sfunction_table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const std::set<std::string> before = builtTables();
        EXPECT_EQ(build(c.builder, unnamed), c.code);
        EXPECT_EQ(builtTables(), before);
        EXPECT_EQ(registered(c.column).find("M1_1_0_5_"), 0u);
        EXPECT_EQ(build(c.builder, Key{}), 0);
    }
}

// A database failure half way leaves no table of the build behind either.
TEST_F(OnFixture, AFailedStepLeavesNoTableOfTheBuildBehind) {
    const struct {
        Builder builder;
        const char* inTheWay;  // a table under a name that the build makes late
        int step;
    } cases[] = {
        {TvdbAlarmCreate, "M1_3_0_5_DispAl", 0x46},
        {TvdbMonCreate, "M1_3_0_5_Io", 0xB6},
        {TvdbUparaCreate, "M1_3_0_5_Upara", 0x1C},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inTheWay);
        std::set<std::string> expected = builtTables();
        expected.insert(c.inTheWay);
        tvdb_test::rawWorkingCopy()->runScript(std::string("CREATE TABLE \"") + c.inTheWay + "\" (x)");
        const int32_t code = build(c.builder, Key{});
        EXPECT_EQ(code, 0x2B000000 + (c.step << 16) + TVDB_ERR_TABLE_EXISTS);
        EXPECT_EQ(builtTables(), expected);
        tvdb_test::rawWorkingCopy()->runScript(std::string("DROP TABLE \"") + c.inTheWay + "\"");
        EXPECT_EQ(build(c.builder, Key{}), 0);
    }
}

// Naming a shared table again in a language without names leaves the table
// to the axes that use it.
TEST_F(OnFixture, ASharedFunctionTableStaysWhenItsNamesFail) {
    ASSERT_EQ(build(TvdbSFuncCreate, Key{}, 0), 0);
    Key unnamed;
    unnamed.language = 3;
    EXPECT_EQ(build(TvdbSFuncCreate, unnamed, 1), 0x2A00000A);
    EXPECT_TRUE(exists("M1_3_0_5_SFunc"));
    int16_t count = 0;
    EXPECT_EQ(TvdbGetFuncSupportNum(0, &count), 0);
    EXPECT_EQ(count, 2);
}

// Names read from the database are quoted in every statement: a name with
// quotes and brackets is one name, and a tampered table name cannot turn a
// statement into another.
TEST_F(OnFixture, NamesFromTheDatabaseCannotChangeAStatement) {
    tvdb_test::rawWorkingCopy()->runScript(R"(
        ALTER TABLE "M1_DispAl" RENAME TO "Q""1]_DispAl";
        ALTER TABLE "M1_sfunc" RENAME TO "Q""1]_sfunc";
        UPDATE "model" SET "model_name" = 'Q"1]' WHERE "model_id" = '1';)");
    ASSERT_EQ(build(TvdbAlarmCreate, Key{}), 0);
    EXPECT_EQ(registered("dispalarm_table"), R"(Q"1]_3_0_5_DispAl)");
    TvdbAlarmRecord alarm{};
    EXPECT_EQ(TvdbGetAlarmInfo(0, 16, &alarm), 0);
    EXPECT_STREQ(alarm.alarm_name, "Overcurrent");

    ASSERT_EQ(build(TvdbSFuncCreate, Key{}), 0);
    tvdb_test::rawWorkingCopy()->runScript(
        R"(UPDATE "tablemanager" SET "sfunction_table" = 'Q"1]_3_0_5_SFunc] WHERE [use_flag] = [use_flag')");
    int16_t count = -1;
    EXPECT_EQ(TVDB_STEP_OF(TvdbGetFuncSupportNum(0, &count)), 0x52u);
    EXPECT_EQ(count, -1);
}

TEST_F(OnMaster, TheOptionUnitsChangesComeBeforeTheServos) {
    Key key;
    key.servo = 3;
    key.prate = 5;
    key.option = 16;
    key.optionFirm = 1;
    key.optionQmod = 0;
    TvdbAlarmRecord alarm{};
    const struct {
        int32_t servoFirm;
        int16_t alo;
    } cases[] = {{1, 3}, {2, 6}};
    for (const auto& c : cases) {
        key.firm = c.servoFirm;
        ASSERT_EQ(build(TvdbAlarmCreate, key), 0);
        EXPECT_EQ(TvdbGetAlarmInfo(0, 0x81, &alarm), 0);
        EXPECT_EQ(+alarm.alo, c.alo) << c.servoFirm;
    }
    EXPECT_STREQ(alarm.help_path, "servocell.chm::/zr40/a81b.htm");
}

// The masters' records of family 2 as their comments tell them: firmware 4
// with variant 1 and variant 2.
TEST_F(OnMaster, Family2ParametersFollowFirmwareAndVariant) {
    Key key;
    key.servo = 2;
    key.firm = 4;
    key.prate = 4;
    const struct {
        int32_t qmod, parameter, code, max;
    } cases[] = {
        {1, 0x111, 0, 1000},        // firmware 2 update
        {1, 0x324, 0, 20000},       // firmware 3 insert
        {1, 0x305, 0x2A000071, 0},  // firmware 4 delete
        {1, 0x402, 0, 350},         // variant 1 update
        {1, 0x580, 0, 10000},       // variant 1 insert
        {1, 0x170, 0x2A000071, 0},  // variant 1 delete
        {2, 0x402, 0, 800},         // variant 2 has its own records only
        {2, 0x600, 0, 10000},       // variant 2 insert
        {2, 0x100, 0, 2000},        // power rating 4 over variant 2's update
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.qmod) + " " + std::to_string(c.parameter));
        key.qmod = c.qmod;
        ASSERT_EQ(build(TvdbUparaCreate, key), 0);
        TvdbParameterRecord p{};
        EXPECT_EQ(TvdbGetUParaInfo(0, c.parameter, &p), c.code);
        EXPECT_EQ(+p.max, c.max);
    }
    TvdbParameterRecord p{};
    ASSERT_EQ(TvdbGetUParaInfo(0, 0x100, &p), 0);
    EXPECT_EQ(+p.min, 1);  // the variant sets 10; the power rating's limits come last
}

// A firmware above the highest version with changes builds what that version builds.
TEST_F(OnMaster, FirmwareIsCappedAtTheHighestVersionWithChanges) {
    Key four;
    four.servo = 2;
    four.firm = 4;
    four.prate = 4;
    Key nine = four;
    nine.firm = 9;
    for (Builder builder : kBuilders) {
        ASSERT_EQ(build(builder, four, 0), 0);
        ASSERT_EQ(build(builder, nine, 1), 0);
    }
    for (const char* column :
         {"dispalarm_table", "userparameter_table", "monitor_table", "io_table", "sfunction_table"}) {
        SCOPED_TRACE(column);
        const std::string at4 = registered(column, 0), at9 = registered(column, 1);
        EXPECT_NE(at4, at9);
        EXPECT_EQ(rowsOf("SELECT * FROM [" + at4 + "]"), rowsOf("SELECT * FROM [" + at9 + "]"));
    }
}

// Every family of the masters builds in both languages, with and without
// changes, and names everything it has.
TEST(Masters, BuildEveryFamilyInBothLanguages) {
    const struct {
        int32_t servo, prate, option;
    } models[] = {{1, 4, TVDB_NO_OPTION}, {2, 4, TVDB_NO_OPTION}, {3, 5, TVDB_NO_OPTION}, {3, 5, 16}};
    for (int16_t language : {TVDB_LANGUAGE_JAPANESE, TVDB_LANGUAGE_ENGLISH}) {
        tvdb_test::openMaster(language);
        for (const auto& m : models) {
            for (int32_t firm : {0, 9}) {
                for (int32_t qmod : {0, 1, 2}) {
                    SCOPED_TRACE(std::to_string(language) + " " + std::to_string(m.servo) + " " +
                                 std::to_string(m.option) + " " + std::to_string(firm) + " " +
                                 std::to_string(qmod));
                    const Key key{language, m.servo, firm, qmod, m.prate, m.option, firm, qmod};
                    for (Builder builder : kBuilders) EXPECT_EQ(build(builder, key), 0);
                    EXPECT_EQ(buildModelInfo(key, 1, 273, firm), 0);
                    const std::string parameters = registered("userparameter_table");
                    EXPECT_EQ(
                        rowsOf(
                            "SELECT [user_constant] FROM [" + parameters +
                            "] WHERE [parameter_name] IS NULL OR [unit] IS NULL OR [category_name] IS NULL"),
                        "");
                    EXPECT_EQ(
                        rowsOf("SELECT [user_constant] FROM [" + registered("monitor_table") +
                               "] WHERE [monitor_name] IS NULL OR [unit] IS NULL OR [category_name] IS NULL"),
                        "");
                    EXPECT_EQ(rowsOf("SELECT [alarm_display] FROM [" + registered("dispalarm_table") +
                                     "] WHERE [alarm_name] IS NULL"),
                              "");
                    EXPECT_EQ(rowsOf("SELECT [sfunction_id] FROM [" + registered("sfunction_table") +
                                     "] WHERE [sfunction_name] IS NULL"),
                              "");
                }
            }
        }
        EXPECT_EQ(rowsOf("SELECT [alarm_name] FROM [" + registered("dispalarm_table") +
                         "] WHERE [alarm_code] = 16"),
                  language == 1 ? "過電流" : "Overcurrent");
        tvdb_test::closeWorkingCopy();
    }
}

}  // namespace
