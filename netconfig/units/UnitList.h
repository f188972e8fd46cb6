#pragma once

// The unit list a PLC reports for command 93 (sub-block 207: a count, then
// 9-byte records whose byte 0 is the unit number, or the operating level,
// and byte 3 the unit type), the names of the unit types, and the unit
// lines the selection dialogs show for units 0 to 15.
//
// Plain functions; any thread (the texts go through the translation hook,
// so those on the GUI thread).

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "plc/ReplyBlock.h"

struct CUnitList {
    static constexpr int kUnits = 16;
    static constexpr uint16_t kStruct = 207;

    // By unit number: the type code, or nullopt for a unit without a record.
    std::array<std::optional<int>, kUnits> types{};

    bool Has(int unit) const { return unit >= 0 && unit < kUnits && types[unit].has_value(); }
    int TypeOf(int unit) const { return Has(unit) ? *types[unit] : 0; }

    // Null when the sub-block is no unit list; records cut off by the
    // block's end, and units above 15, are left out.
    static std::optional<CUnitList> Read(const CReplyBlock::SubBlock& sub);
};

// Unit type codes.
inline constexpr int kUnitVexLink = 1;
inline constexpr int kUnitVexNet = 2;
inline constexpr int kUnitEthernet = 4;
inline constexpr int kUnitMotion = 9;
inline constexpr int kUnitTesselLink = 8;

// The untranslated name of a unit type; null for a type without one.
// `motionNamed`: code 9 is "Motion Controller" (else it has no name).
const char* UnitTypeName(int type, bool motionNamed);
// "%02d   " and the type's name, " - " for a unit without a record, or
// "Unknown".
QString UnitLine(const CUnitList& list, int unit, bool motionNamed);
// The type text of a selected unit: its name, "No Unit" without a record,
// "Unknown" for code 9 and types without a name.
QString UnitTypeText(const CUnitList& list, int unit);
