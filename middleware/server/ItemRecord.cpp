/*
 * Converts project items to the fixed-size UTF-16 records clients exchange and back to UTF-8, and
 * builds information records.
 */
#include "middleware/server/ItemRecord.h"

#include "platform/text/Text.h"

namespace middleware {

using platform::text::toUtf16;
using platform::text::toUtf8;

RLYITEM toRecord(const ProjectItem& item, uint32_t flags) {
    RLYITEM r{};
    r.dwType = item.type;
    setField(r.szKey, toUtf16(item.key));
    setField(r.szName, toUtf16(item.name));
    setField(r.szConfig, toUtf16(item.config));
    setField(r.szComment, toUtf16(item.comment));
    r.dwFlags = flags;
    return r;
}

ProjectItem fromRecord(const RLYITEM& r) {
    // The values are given by position, so they must follow the order of ProjectItem's members.
    // The record's dwFlags are not carried over: an item has no place for them.
    return ProjectItem{r.dwType, toUtf8(fieldText(r.szKey)), toUtf8(fieldText(r.szName)),
                       toUtf8(fieldText(r.szConfig)), toUtf8(fieldText(r.szComment))};
}

RLYITEMINFO infoRecord(uint32_t kind, std::string_view name, std::string_view description) {
    RLYITEMINFO r{};
    r.dwKind = kind;
    setField(r.szName, toUtf16(name));
    setField(r.szDescription, toUtf16(description));
    return r;
}

}  // namespace middleware
