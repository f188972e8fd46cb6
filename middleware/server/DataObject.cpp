/*
 * Answers a client about type names and address texts: it registers the device and network types
 * the client names, converts an address record between one text and its parts, and lists device
 * types through an enumerator. Names are looked up in the device catalogue, so registered lists
 * come back in its spelling. The two registered lists are the only state kept between calls.
 */
#include "middleware/server/DataObject.h"

#include "common/address/PhysicalAddress.h"
#include "common/util/StringRoutines.h"
#include "middleware/devices/DeviceCatalog.h"
#include "middleware/server/ItemRecord.h"
#include "middleware/server/RecordEnumerator.h"
#include "middleware/server/Results.h"
#include "platform/com/remote/Marshal.h"
#include "platform/text/Text.h"
#include "protocol/RlyItem.h"

namespace middleware {
namespace {

// Kinds a caller passes: RegisterTypes takes both, EnumTypes takes devices alone.
constexpr uint32_t kDevices = 1;
constexpr uint32_t kNetworks = 4;
// Every PLC the middleware knows.
constexpr const char* kAllPlcs = "V1_2";
constexpr RLYRESULT kDataDone = RLY_RESULT(RLY_SUCCESS, RLY_C_CORE, RLY_S_OK);
constexpr RLYRESULT kDataBadKind = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_INVALID_PARM);
constexpr RLYRESULT kDataBadAddress = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_INVALID_ADDRESS);

// A registered name as the middleware spells it; empty when unknown.
std::string knownName(uint32_t kind, const std::string& name) {
    // The name for the whole set is matched before the catalogue is asked, without regard to case:
    // "v1_2" comes back as "V1_2".
    if (kind == kDevices) {
        if (platform::text::equalsNoCase(name, kAllPlcs)) return kAllPlcs;
        const devices::DeviceType* d = devices::findDeviceType(name);
        return d ? d->key : "";
    }
    const devices::NetworkType* n = devices::findNetworkType(name);
    return n ? n->id : "";
}

using platform::text::textOfField;

}  // namespace

// Only names the middleware knows are kept; the others are dropped.
HRESULT DataObject::RegisterTypes(uint32_t kind, const char16_t* list, char16_t** accepted,
                                  char16_t** echoed) {
    if (kind != kDevices && kind != kNetworks) return answer(kDataBadKind);
    std::vector<std::string> kept;
    for (const std::string& name : rly::SplitList(list ? platform::text::toUtf8(list) : std::string(), ','))
        if (std::string known = knownName(kind, name); !known.empty()) kept.push_back(std::move(known));
    // The new list replaces the earlier one of the same kind, so a list without a known name
    // clears the registration. Duplicates stay as given.
    std::u16string& mine = kind == kDevices ? deviceTypes_ : networkTypes_;
    mine = platform::text::toUtf16(rly::JoinList(kept, ','));
    if (accepted) *accepted = platform::com::remote::taskText(mine);
    if (echoed) *echoed = platform::com::remote::taskText(mine);
    return answer(kDataDone);
}

// An empty szAddress asks for the text to be made from the parts; a filled one is split into them.
// In both directions the checks come before the first copy, so a refused record is left unchanged.
HRESULT DataObject::MakeOrSplitAddress(PhysicalAddressRecord* record) {
    if (!record) return answer(kDataBadKind);
    const std::string address = textOfField(record->szAddress);
    if (address.empty()) {
        const devices::DataType* type = devices::findDataType(static_cast<uint16_t>(record->dwInternalType));
        std::string made;
        if (!rly::MakePhysicalAddressText(
                textOfField(record->szPLC).c_str(), textOfField(record->szModifier).c_str(),
                textOfField(record->szLocation).c_str(), static_cast<uint16_t>(record->dwElements),
                type ? type->name : nullptr, &made) ||
            made.size() >= sizeof record->szAddress)
            return answer(kDataBadAddress);
        // The size test above leaves room for the terminator: a field of n bytes takes at most n -
        // 1 characters.
        platform::text::copyToField(record->szAddress, sizeof record->szAddress, made);
        return answer(kDataDone);
    }
    std::string plc, modifier, location, typeName;
    int count = 1;
    if (!rly::SplitPhysicalAddressText(address.c_str(), &plc, &modifier, &location, &count, &typeName))
        return answer(kDataBadAddress);
    const devices::DataType* type = typeName.empty() ? nullptr : devices::findDataType(typeName);
    // A type written in the address must be known, while a missing one is accepted and stored as
    // type 0. The count must fit 16 bits: 65535 passes, 65536 does not.
    if ((!typeName.empty() && !type) || plc.size() >= sizeof record->szPLC ||
        location.size() >= sizeof record->szLocation || count > 0xFFFF)
        return answer(kDataBadAddress);
    platform::text::copyToField(record->szPLC, sizeof record->szPLC, plc);
    platform::text::copyToField(record->szModifier, sizeof record->szModifier, modifier);
    platform::text::copyToField(record->szLocation, sizeof record->szLocation, location);
    record->dwElements = static_cast<uint32_t>(count);
    record->dwInternalType = record->dwExternalType = type ? type->type : 0;
    return answer(kDataDone);
}

HRESULT DataObject::EnumTypes(uint32_t kind, const char16_t* list, IRLYEnumItemInfo** out) {
    if (!out) return answer(kDataBadKind);
    *out = nullptr;
    if (kind != kDevices) return answer(kDataBadKind);
    std::vector<RLYITEMINFO> entries;
    // Keys already entered are skipped, so a device named both directly and through V1_2 is listed
    // once, at its first place.
    auto enter = [&](const devices::DeviceType& d) {
        for (const RLYITEMINFO& e : entries)
            if (platform::text::toUtf8(fieldText(e.szName)) == d.key) return;
        entries.push_back(infoRecord(kInfoDevice, d.key, d.displayName));
    };
    for (const std::string& name : rly::SplitList(list ? platform::text::toUtf8(list) : std::string(), ',')) {
        // V1_2 expands to the catalogue less two families; a device of those can still be listed
        // by its own name.
        if (platform::text::equalsNoCase(name, kAllPlcs)) {
            for (const devices::DeviceType& d : devices::deviceTypes())
                if (d.family != devices::Family::CompoWay && d.family != devices::Family::PcSide) enter(d);
        } else if (const devices::DeviceType* d = devices::findDeviceType(name)) {
            enter(*d);
        }
    }
    *out = new InfoEnumerator(std::move(entries));
    return answer(kDataDone);
}

}  // namespace middleware
