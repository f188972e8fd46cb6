/*
 * Pins down how stored values convert, how dates map to day counts and how declared column types
 * map to field types. The tests share no state and can run in any order. Conversions that must
 * fail are checked by error number through one helper, while date texts and type names that are
 * not accepted are expected to give a false result instead of an exception.
 */
#include <gtest/gtest.h>

#include "platform/database/DatabaseError.h"
#include "platform/database/DateText.h"
#include "platform/database/FieldType.h"
#include "platform/database/Value.h"

namespace {

using namespace platform::database;

// Returns 0 when the call throws nothing, so an expected error that never comes shows up as a
// mismatch. Only DatabaseError is caught; another exception leaves the helper and fails the test.
int errorNumberOf(auto&& call) {
    try {
        call();
    } catch (const DatabaseError& e) {
        return e.number();
    }
    return 0;
}

TEST(Value, ConvertsAsTheProgramsReadFields) {
    EXPECT_EQ(Value::ofBool(true).toLong(), -1);
    EXPECT_EQ(Value::ofBool(false).toLong(), 0);
    EXPECT_EQ(Value::ofDouble(2.5).toLong(), 2);  // halves to even
    EXPECT_EQ(Value::ofDouble(3.5).toLong(), 4);
    // Rounds to the nearest whole number: flooring would give -2.
    EXPECT_EQ(Value::ofSingle(-1.25f).toLong(), -1);
    EXPECT_EQ(Value::ofText(" 42 ").toLong(), 42);
    EXPECT_TRUE(Value::ofInteger(-2).toBool());
    EXPECT_EQ(Value::ofByte(255).toText(), "255");
    // 0.1f widened to double is about 0.100000001, so the text has to be made at single precision.
    EXPECT_EQ(Value::ofSingle(0.1f).toText(), "0.1");
    EXPECT_EQ(Value::ofBool(true).toText(), "True");
    EXPECT_EQ(Value::ofText("Pn100").toText(), "Pn100");

    EXPECT_EQ(errorNumberOf([] { Value().toLong(); }), DatabaseError::InvalidUseOfNull);
    EXPECT_EQ(errorNumberOf([] { Value().toText(); }), DatabaseError::InvalidUseOfNull);
    EXPECT_EQ(errorNumberOf([] { Value::ofText("12x").toLong(); }), DatabaseError::TypeMismatch);
    // 3e9 is above 2147483647, the largest 32-bit signed value, and reports the same error as
    // malformed text.
    EXPECT_EQ(errorNumberOf([] { Value::ofDouble(3e9).toLong(); }), DatabaseError::TypeMismatch);
}

TEST(Value, ReportsTheVariantTypeOfItsKind) {
    EXPECT_EQ(Value().variantType(), Value::VtNull);
    EXPECT_EQ(Value::ofBool(true).variantType(), Value::VtBool);
    EXPECT_EQ(Value::ofByte(1).variantType(), Value::VtUi1);
    EXPECT_EQ(Value::ofInteger(1).variantType(), Value::VtI2);
    EXPECT_EQ(Value::ofLong(1).variantType(), Value::VtI4);
    EXPECT_EQ(Value::ofSingle(1).variantType(), Value::VtR4);
    EXPECT_EQ(Value::ofDouble(1).variantType(), Value::VtR8);
    EXPECT_EQ(Value::ofDate(1).variantType(), Value::VtDate);
    EXPECT_EQ(Value::ofText("").variantType(), Value::VtBstr);
}

TEST(Value, DatesCountDaysFrom1899_12_30) {
    EXPECT_EQ(dateToText(0), "1899-12-30 00:00:00");
    // The fraction is the time of day: 0.75 of 24 hours is 18:00.
    EXPECT_EQ(dateToText(45292.75), "2024-01-01 18:00:00");
    EXPECT_EQ(dateFromText("2024-01-01 18:00:00"), 45292.75);
    EXPECT_EQ(dateFromText("2024-01-01"), 45292.0);
    // Before day zero the count stays linear: day -1 plus half a day is -0.5.
    EXPECT_EQ(dateFromText("1899-12-29 12:00"), -0.5);
    // 2024 is a leap year, yet February ends at 29; the date must not roll over into March.
    EXPECT_FALSE(dateFromText("2024-02-30"));
    EXPECT_FALSE(dateFromText("2024-01-01 25:00"));
    EXPECT_FALSE(dateFromText("yesterday"));
}

TEST(FieldType, FollowsTheDeclaredTypeOneToOne) {
    EXPECT_EQ(fieldTypeFromDeclared("BOOLEAN"), FieldType::Boolean);
    EXPECT_EQ(fieldTypeFromDeclared("byte"), FieldType::Byte);
    EXPECT_EQ(fieldTypeFromDeclared("SMALLINT"), FieldType::Integer);
    EXPECT_EQ(fieldTypeFromDeclared("LONG"), FieldType::Long);
    EXPECT_EQ(fieldTypeFromDeclared("REAL"), FieldType::Single);
    EXPECT_EQ(fieldTypeFromDeclared("DOUBLE"), FieldType::Double);
    EXPECT_EQ(fieldTypeFromDeclared("DATETIME"), FieldType::Date);
    EXPECT_EQ(fieldTypeFromDeclared("TEXT(50)"), FieldType::Text);
    EXPECT_EQ(fieldTypeFromDeclared("LONGTEXT"), FieldType::Memo);
    // FieldType::Integer comes from SMALLINT; the word INTEGER itself maps to nothing.
    EXPECT_FALSE(fieldTypeFromDeclared("INTEGER"));
    EXPECT_FALSE(fieldTypeFromDeclared(""));
}

}  // namespace
