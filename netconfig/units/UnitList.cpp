/*
 * Turns a PLC's unit-list sub-block into a table of type codes by unit number, and the table into
 * display text. Read fills the table; UnitLine and UnitTypeText look a unit up there and translate
 * the name UnitTypeName gives. Both fall back to a fixed text for a missing unit or an unnamed
 * type.
 */
#include "units/UnitList.h"

#include "framework/resource/Translation.h"

namespace {

constexpr std::size_t kRecordSize = 9;
constexpr std::size_t kTypeAt = 3;

QString Tr(const char* text) {
    return AfxTranslate(QString::fromUtf8(text));
}

}  // namespace

std::optional<CUnitList> CUnitList::Read(const CReplyBlock::SubBlock& sub) {
    if (sub.type != kStruct) return std::nullopt;
    CUnitList list;
    // A missing count byte counts as 0 and gives an empty list, not a null result.
    const int records = sub.Byte(0).value_or(0);
    for (int r = 0; r < records; ++r) {
        // The count takes byte 0, so record 1 starts at byte 10 and has its type at byte 13.
        const std::size_t at = 1 + kRecordSize * static_cast<std::size_t>(r);
        const auto unit = sub.Byte(at);
        const auto type = sub.Byte(at + kTypeAt);
        if (!unit || !type) break;
        // Of two records for one unit the later one wins.
        if (*unit < kUnits) list.types[*unit] = *type;
    }
    return list;
}

const char* UnitTypeName(int type, bool motionNamed) {
    switch (type) {
        case 1:
            return "VEXTOR LINK";
        case 2:
            return "VEXTOR NET";
        case 3:
            return "VEXTOR BUS/2";
        case 4:
            return "Ethernet";
        case 5:
            return "BASIC";
        case 6:
            return "HOST LINK/PC Link";
        case 7:
            return "PLC UNIT";
        case 8:
            return "Tessel Link";
        case 9:
            return motionNamed ? "Motion Controller" : nullptr;
        case 12:
            return "Serial Comms Unit";
        case 13:
            return "Serial Comms Board";
        case 18:
            return "Device Net";
        default:
            return nullptr;
    }
}

QString UnitLine(const CUnitList& list, int unit, bool motionNamed) {
    const QString number = QString("%1   ").arg(unit, 2, 10, QLatin1Char('0'));
    if (!list.Has(unit)) return number + " - ";
    const char* name = UnitTypeName(list.TypeOf(unit), motionNamed);
    return number + Tr(name ? name : "Unknown");
}

QString UnitTypeText(const CUnitList& list, int unit) {
    if (!list.Has(unit)) return Tr("No Unit");
    // Passing false makes code 9 read "Unknown" here, even where the unit's line says "Motion
    // Controller".
    const char* name = UnitTypeName(list.TypeOf(unit), false);
    return Tr(name ? name : "Unknown");
}
