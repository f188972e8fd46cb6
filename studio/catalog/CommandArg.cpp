/*
 * Turns a bit width into hexadecimal digits, rounding down: "16" gives 4, "6" gives 1, "64" is
 * held to 8.
 */
#include "studio/catalog/CommandArg.h"

#include <algorithm>

#include "studio/support/Conversions.h"

int CCommandArg::DigitCount() const {
    return std::clamp(LeadingInteger(m_strPhysicalType) / 4, 0, kMaxArgDigits);
}
