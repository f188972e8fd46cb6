#pragma once

// One field value as the programs' database code sees it: Null or a value of
// one of the field types. Text and Memo fields both give Text values; a Date
// is a day count from 1899-12-30 with the time as the fraction.

#include <cstdint>
#include <string>
#include <variant>

namespace platform::database {

class Value {
public:
    enum class Kind { Null, Boolean, Byte, Integer, Long, Single, Double, Date, Text };

    // Variant type codes of the kinds, as automation reports them.
    static constexpr int VtNull = 1, VtI2 = 2, VtI4 = 3, VtR4 = 4, VtR8 = 5, VtDate = 7, VtBstr = 8,
                         VtBool = 11, VtUi1 = 17;

    Value() = default;  // Null
    static Value ofBool(bool v) { return Value(Kind::Boolean, v); }
    static Value ofByte(std::uint8_t v) { return Value(Kind::Byte, v); }
    static Value ofInteger(std::int16_t v) { return Value(Kind::Integer, v); }
    static Value ofLong(std::int32_t v) { return Value(Kind::Long, v); }
    static Value ofSingle(float v) { return Value(Kind::Single, v); }
    static Value ofDouble(double v) { return Value(Kind::Double, v); }
    static Value ofDate(double days) { return Value(Kind::Date, days); }
    static Value ofText(std::string v) { return Value(Kind::Text, std::move(v)); }

    Kind kind() const noexcept { return kind_; }
    bool isNull() const noexcept { return kind_ == Kind::Null; }
    int variantType() const noexcept;

    // Conversions. Null throws InvalidUseOfNull; a text that is not a number,
    // or a number outside 32 bits for toLong, throws TypeMismatch. Booleans
    // read as -1 and 0; fractions round to the nearest integer, halves to even.
    bool toBool() const;
    std::int32_t toLong() const;
    double toDouble() const;
    // Numbers in shortest decimal form, booleans "True" / "False", dates as
    // "YYYY-MM-DD HH:MM:SS".
    std::string toText() const;

    bool operator==(const Value&) const = default;

private:
    using Data = std::variant<std::monostate, bool, std::uint8_t, std::int16_t, std::int32_t, float, double,
                              std::string>;
    Value(Kind kind, Data data) : kind_(kind), data_(std::move(data)) {}

    Kind kind_ = Kind::Null;
    Data data_;
};

}  // namespace platform::database
