#include "platform/database/Value.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/database/DatabaseError.h"
#include "platform/database/DateText.h"
#include "platform/text/Text.h"

namespace platform::database {
namespace {

[[noreturn]] void mismatch(const std::string& what) {
    throw DatabaseError(DatabaseError::TypeMismatch, "Type mismatch: " + what);
}

// from_chars ignores the locale, so the decimal sign is a point everywhere. The whole trimmed text
// has to be used up: "12x" stops at the x and is a mismatch.
double parseNumber(const std::string& text) {
    const std::string_view t = text::trim(text);
    double value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        mismatch("'" + text + "' is not a number");
    return value;
}

template <typename Number>
std::string shortest(Number value) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

int Value::variantType() const noexcept {
    switch (kind_) {
        case Kind::Null:
            return VtNull;
        case Kind::Boolean:
            return VtBool;
        case Kind::Byte:
            return VtUi1;
        case Kind::Integer:
            return VtI2;
        case Kind::Long:
            return VtI4;
        case Kind::Single:
            return VtR4;
        case Kind::Double:
            return VtR8;
        case Kind::Date:
            return VtDate;
        case Kind::Text:
            return VtBstr;
    }
    return VtNull;
}

double Value::toDouble() const {
    return std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            // Null and bool need branches before the general cast, which would turn true into 1
            // where -1 is wanted here.
            if constexpr (std::is_same_v<T, std::monostate>)
                throw DatabaseError(DatabaseError::InvalidUseOfNull, "Invalid use of Null");
            else if constexpr (std::is_same_v<T, bool>)
                return v ? -1.0 : 0.0;
            else if constexpr (std::is_same_v<T, std::string>)
                return parseNumber(v);
            else
                return static_cast<double>(v);
        },
        data_);
}

std::int32_t Value::toLong() const {
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(toDouble());
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
          rounded <= std::numeric_limits<std::int32_t>::max()))
        mismatch(toText() + " does not fit 32 bits");
    return static_cast<std::int32_t>(rounded);
}

// Text has to be numeric here: "0" is false, but "True" is a type mismatch.
bool Value::toBool() const {
    return toDouble() != 0;
}

std::string Value::toText() const {
    switch (kind_) {
        case Kind::Null:
            throw DatabaseError(DatabaseError::InvalidUseOfNull, "Invalid use of Null");
        case Kind::Boolean:
            return std::get<bool>(data_) ? "True" : "False";
        case Kind::Text:
            return std::get<std::string>(data_);
        case Kind::Date:
            return dateToText(std::get<double>(data_));
        case Kind::Single:
            return shortest(std::get<float>(data_));
        case Kind::Double:
            return shortest(std::get<double>(data_));
        // Byte, Integer and Long end here.
        default:
            return std::to_string(toLong());
    }
}

}  // namespace platform::database
