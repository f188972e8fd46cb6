/*
 * Works out an argument's digit count as a quarter of the number leading its physical type,
 * clamped.
 */
#include "studio/core/CommandArg.h"

#include <algorithm>

#include "studio/core/Conversions.h"

int CCommandArg::DigitCount() const {
    return std::clamp(LeadingInteger(m_strPhysicalType) / 4, 0, kMaxArgDigits);
}
