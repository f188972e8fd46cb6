// The model-dependent tables: exact entries per family.

#include <gtest/gtest.h>

#include "servolib/LibraryState.h"
#include "servolib/ModelTables.h"
#include "servolib/tests/DriveFixture.h"

namespace tvz::test {
namespace {

// Each test stores a servo record whose servo_id is the family number, then passes axis 0 to the
// lookups, which answer for that family. A later family() call replaces the selection, so an
// expectation depends on the nearest family() call above it. TextsByLanguage and HelpTopics never
// call it.
class ModelTables : public LibraryFixture {
protected:
    // The selected servo at axis 0 is of `family`.
    void family(int32_t f) {
        // The braces zero the remaining fields, the axis among them, so the record belongs to the
        // axis 0 that the tests query.
        TvServoRecord servo{};
        servo.servo_id = f;
        SetSelectedServo(servo);
    }
};

TEST_F(ModelTables, IoTraceSignalsPerFamily) {
    TraceSignal signal{};
    int32_t count = 0;
    family(0);
    ASSERT_EQ(IoTraceSignalCount(0, &count), TV_OK);
    EXPECT_EQ(count, 29);
    // Indexes start at 0, so with 29 entries index 28 is the last one.
    ASSERT_EQ(IoTraceSignal(0, 28, &signal), TV_OK);
    EXPECT_STREQ(signal.name, "VLT");
    // An id is not an index: 30 is found although the list has only 29 entries, so the two must
    // not be interchanged.
    ASSERT_EQ(TraceSignalById(0, 30, &signal), TV_OK);
    EXPECT_STREQ(signal.name, "/CPHASE");
    family(1);
    // The third key is the register code. The spelling of a name also depends on the family:
    // "/CPHASE" in family 0, "/C-PHASE" in family 1.
    ASSERT_EQ(TraceSignalByCode(0, 138, &signal), TV_OK);
    EXPECT_STREQ(signal.name, "/C-PHASE");
    family(2);
    ASSERT_EQ(IoTraceSignalCount(0, &count), TV_OK);
    EXPECT_EQ(count, 30);
    family(3);
    ASSERT_EQ(IoTraceSignalCount(0, &count), TV_OK);
    EXPECT_EQ(count, 21);
    ASSERT_EQ(IoTraceSignal(0, 8, &signal), TV_OK);
    EXPECT_STREQ(signal.name, "/BK");
    EXPECT_EQ(signal.registerCode, 135);
    EXPECT_EQ(signal.inverted, 1);
    EXPECT_EQ(TraceSignalById(0, 9, &signal), TV_ERR_NOT_FOUND) << "SEN is not in family 3";
    family(9);
    ASSERT_EQ(IoTraceSignalCount(0, &count), TV_OK);
    EXPECT_EQ(count, 22);
    family(5);
    // A family without a signal table gives a different error from a signal missing in a family
    // that has one, such as id 9 in family 3.
    EXPECT_EQ(IoTraceSignalCount(0, &count), TV_ERR_NO_DATABASE_FUNCTION);
}

TEST_F(ModelTables, TraceQuantitiesPerFamily) {
    TraceQuantity q{};
    family(3);
    EXPECT_EQ(TraceType(0, 1, 4, &q), TV_ERR_NOT_FOUND);
    // The index counts from 0 within a channel's list, and the ids may skip: the second entry here
    // has id 3, and index 4 in family 0 has id 5.
    ASSERT_EQ(TraceType(0, 2, 1, &q), TV_OK);
    EXPECT_EQ(q.id, 3) << "no speed reference in family 3";
    EXPECT_EQ(TraceType(0, 3, 0, &q), TV_ERR_NOT_FOUND) << "channel 3";
    family(0);
    ASSERT_EQ(TraceType(0, 1, 4, &q), TV_OK);
    EXPECT_EQ(q.id, 5);
    EXPECT_EQ(q.fullScale, 35000);
    TraceObject o{};
    // The code and the id of a quantity are separate numbers: code 1 belongs to id 4.
    ASSERT_EQ(TraceObjectByCode(0, 1, &o), TV_OK);
    EXPECT_EQ(o.id, 4);
    family(8);
    EXPECT_EQ(TraceObjectById(0, 2, &o), TV_ERR_NOT_FOUND);
    family(5);
    int32_t count = 0;
    EXPECT_EQ(TraceTypeCount(0, &count), TV_ERR_NO_DATABASE_FUNCTION);
}

TEST_F(ModelTables, TuningParametersPerFamily) {
    int32_t value = 0;
    family(3);
    ASSERT_EQ(NctParameterCount(0, &value), TV_OK);
    EXPECT_EQ(value, 21);
    // Index 20 is the last of the 21 entries.
    ASSERT_EQ(NctParameterId(0, 20, &value), TV_OK);
    EXPECT_EQ(value, 0x819);
    ASSERT_EQ(GainParameterId(0, 2, &value), TV_OK);
    EXPECT_EQ(value, 0x802);
    family(7);
    ASSERT_EQ(GainParameterCount(0, &value), TV_OK);
    EXPECT_EQ(value, 28);
    ASSERT_EQ(NctParameterId(0, 25, &value), TV_OK);
    EXPECT_EQ(value, 0x81E);
    // A kind finds a parameter by its role instead of its position, and a family may lack one:
    // family 7 has kind 4 but not kind 6.
    ASSERT_EQ(GainParameterOfKind(0, 4, &value), TV_OK);
    EXPECT_EQ(value, 0x802);
    EXPECT_EQ(GainParameterOfKind(0, 6, &value), TV_ERR_NOT_FOUND);
    family(2);
    ASSERT_EQ(GainParameterId(0, 4, &value), TV_OK);
    EXPECT_EQ(value, 0x401);
    ASSERT_EQ(GainParameterOfKind(0, 7, &value), TV_OK);
    EXPECT_EQ(value, 0x103);
    // Family 2 has gain parameters but no list of this sort, so even the count fails and does not
    // come back as 0.
    EXPECT_EQ(NctParameterCount(0, &value), TV_ERR_NOT_FOUND);
    std::string path;
    ASSERT_EQ(InertiaHelpPath(0, 1, path), TV_OK);
    EXPECT_EQ(path, "zeltawin.chm::/inr_slc_h.htm");
    family(5);
    // For family 5 the error depends on the call: the count and the wizard answer not found, the
    // lookup by kind and the help path answer no database function.
    EXPECT_EQ(GainParameterCount(0, &value), TV_ERR_NOT_FOUND);
    EXPECT_EQ(GainParameterOfKind(0, 0, &value), TV_ERR_NO_DATABASE_FUNCTION);
    EXPECT_EQ(GainHelpPath(0, path), TV_ERR_NO_DATABASE_FUNCTION);
    EXPECT_EQ(InertiaTuningWizard(0, &value), TV_ERR_NOT_FOUND);
}

TEST_F(ModelTables, TextsByLanguage) {
    std::string text;
    int32_t code = 0;
    ASSERT_EQ(ControlMode(TV_LANGUAGE_ENGLISH, 10, text, &code), TV_OK);
    EXPECT_EQ(text, "Speed Control<->Zero Clamp");
    // Two indexes share one code, so a code alone cannot be turned back into its index or text.
    EXPECT_EQ(code, 2) << "the same code as index 0";
    ASSERT_EQ(ControlMode(TV_LANGUAGE_JAPANESE, 2, text, &code), TV_OK);
    EXPECT_EQ(text, "トルク制御");
    EXPECT_EQ(ControlMode(3, 0, text, &code), TV_ERR_LANGUAGE);
    ASSERT_EQ(AnalogMonitorSignalText(TV_LANGUAGE_ENGLISH, 9, text), TV_OK);
    EXPECT_EQ(text, "Reserved monitor signal");
    ASSERT_EQ(InertiaReferenceType(TV_LANGUAGE_ENGLISH, 0, &code, text), TV_OK);
    EXPECT_EQ(text, "±1000r/min(4 turns MAX)");
    ASSERT_EQ(RigidityLevel(TV_LANGUAGE_ENGLISH, 9, &code, text), TV_OK);
    // The level's code counts from 1 and its index from 0, so index 9 is level 10 of 10.
    EXPECT_EQ(code, 10);
    EXPECT_EQ(text, "High Rigidity[10/10]");
    // One string serves as both outputs because only the refusal of the language matters here.
    EXPECT_EQ(ExcitationSignalKind(3, 0, text, text), TV_ERR_LANGUAGE);
    TvMonitorInfo info{};
    ASSERT_EQ(OnlineInertiaMonitor(TV_LANGUAGE_ENGLISH, &info), TV_OK);
    EXPECT_STREQ(info.monitor_name, "Identified Inertia Ratio");
    // The unary plus makes a temporary int, so the macro binds its reference to that and not to
    // the field inside the record.
    EXPECT_EQ(+info.address, 0x850B);
}

TEST_F(ModelTables, HelpTopics) {
    std::string path;
    ASSERT_EQ(HelpTopicPath(500, path), TV_OK);
    EXPECT_EQ(path, "zeltawin.chm::/ope_set.htm#abs_encdr");
    ASSERT_EQ(HelpTopicPath(1900, path), TV_OK);
    EXPECT_EQ(path, "zeltawin.chm::/ope_mni.htm#monitor");
    // The two failures differ: topic 2500 answers no database function, topic 150 answers not
    // found.
    EXPECT_EQ(HelpTopicPath(2500, path), TV_ERR_NO_DATABASE_FUNCTION);
    EXPECT_EQ(HelpTopicPath(150, path), TV_ERR_NOT_FOUND);
    char text[TV_HELP_PATH_SIZE];
    ASSERT_TRUE(TvGetHelpID(0, 100, text));
    EXPECT_STREQ(text, "zeltawin.chm::/maindis.htm");
    // The exported call turns the same failure into a false result and leaves the code for
    // lastError().
    EXPECT_FALSE(TvGetHelpID(0, 150, text));
    EXPECT_EQ(lastError(), TV_ERR_NOT_FOUND);
}

}  // namespace
}  // namespace tvz::test
