/*
 * Answers questions about one device configuration string by looking its entries up in the device
 * catalogue. make() checks the string and finds the device, and the constructor reads the
 * expansion memory entry from the same string; both results then steer what the enumerations list
 * and which locations are accepted. An address typically passes through ParseAddress, which splits
 * its text into record fields, and then CheckLocation, which tests those fields against the device
 * and writes the normalised form. parseLocation is the shared judge of location text, for
 * CheckLocation and for the enumerations that take a location as their filter.
 */
#include "middleware/server/DeviceComponent.h"

#include <charconv>

#include "common/address/PhysicalAddress.h"
#include "common/config/ConfigString.h"
#include "common/util/StringRoutines.h"
#include "middleware/server/ItemRecord.h"
#include "middleware/server/NamePattern.h"
#include "middleware/server/RecordEnumerator.h"
#include "middleware/server/Results.h"
#include "platform/com/remote/Marshal.h"
#include "platform/text/Text.h"
#include "protocol/RlyItem.h"

namespace middleware {
namespace {

namespace com = platform::com;
using devices::DeviceType;
using platform::text::equalsNoCase;

constexpr uint32_t kTransferCheck = 0x4000;
constexpr uint32_t kUnitWords = 4;  // a transfer counts in 16-bit words

// Takes plain decimal digits over the whole text: "12x" is refused because parsing stops before
// the end, and a sign is refused because the target is unsigned. Nine digits at most (999999999)
// keep the sum of two such numbers within 32 bits, which the extension arithmetic relies on. After
// a refusal `value` may already hold a parsed prefix, so callers must not use it.
bool decimal(std::string_view text, uint32_t& value) {
    if (text.empty() || text.size() > 9) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Whether a comma-separated filter lets `name` through (an empty one lets all).
bool listed(const std::string& filter, std::string_view name) {
    if (filter.empty()) return true;
    for (const std::string& item : rly::SplitList(filter, ','))
        if (matchesPattern(item, name)) return true;
    return false;
}

// The array size is deduced from the record's field, so a caller cannot pass a length that does
// not match it.
template <std::size_t N>
void putText(char (&field)[N], std::string_view text) {
    platform::text::copyToField(field, N, text);
}

using platform::text::textOfField;

}  // namespace

// "DM,7000,3000,WORD,RW,1,RAM" gives area DM, first word 7000 and 3000 words; the fields after the
// third are ignored. A missing entry, fewer than three fields or a number that does not parse
// gives no extension rather than a partial one.
std::optional<AreaExtension> extensionOf(const std::string& config) {
    const std::vector<std::string> fields =
        rly::SplitList(rly::GetConfigEntryString(config.c_str(), "DEV", "EM"), ',');
    AreaExtension extension;
    if (fields.size() < 3 || fields[0].empty() || !decimal(fields[1], extension.first) ||
        !decimal(fields[2], extension.words))
        return std::nullopt;
    extension.area = fields[0];
    return extension;
}

// Splits at the first "." and then at the first digit: "CIO10.3" becomes area CIO, word 10, bit 3.
// Text without a digit, or starting with one, has no area name and fails. Callers must test `area`
// before using anything else, because a failed parse may leave `word` and `end` filled in.
Location parseLocation(const DeviceType& device, std::string_view text,
                       const std::optional<AreaExtension>& extension) {
    Location at;
    const std::size_t dot = text.find('.');
    const std::string_view word = text.substr(0, dot);
    const std::size_t digits = word.find_first_of("0123456789");
    if (digits == std::string_view::npos || digits == 0) return at;
    const devices::MemoryArea* area = devices::findArea(device, word.substr(0, digits));
    if (!area || !decimal(word.substr(digits), at.word)) return at;
    // The catalogue's own words are tried first, then the extension. With first word 7000 and 3000
    // words, word 9999 is accepted with an end of 10000 and word 10000 is refused. The check
    // against `first` comes before the subtraction so that the unsigned difference cannot wrap.
    if (at.word < area->words) {
        at.end = area->words;
    } else if (extension && equalsNoCase(extension->area, area->name) && at.word >= extension->first &&
               at.word - extension->first < extension->words) {
        at.end = extension->first + extension->words;
    } else {
        return at;
    }
    if (dot != std::string_view::npos) {
        uint32_t bit = 0;
        // A bit must lie within a 16-bit word, 0 to 15. A trailing dot as in "D100." fails here
        // too, since the empty bit text is no number.
        if (!decimal(text.substr(dot + 1), bit) || bit > 15) return at;
        at.bit = static_cast<int>(bit);
    }
    // Set last, so that each failure above returns with a null area, which is the sign of failure.
    at.area = area;
    return at;
}

// The extension is read from the member config_, not from the parameter, which has been moved from
// by then. This needs config_ to stay declared before extension_ in the class, as members are
// initialised in declaration order.
DeviceComponent::DeviceComponent(std::string config, const devices::DeviceType* device)
    : config_(std::move(config)), device_(device), extension_(extensionOf(config_)) {}

com::ComPtr<DeviceComponent> DeviceComponent::make(std::string config) {
    if (!rly::IsConfigStringValid(config.c_str())) return nullptr;
    // A string without a device entry is accepted and gives a component with no device; a key that
    // the catalogue lacks makes the whole call fail.
    const std::string key = rly::GetConfigEntryString(config.c_str(), "DEV", "DEV");
    const DeviceType* device = key.empty() ? nullptr : devices::findDeviceType(key);
    if (!key.empty() && !device) return nullptr;
    // The component writes the device as the catalogue spells it.
    if (device) rly::SetConfigEntryInPlace(config, "DEV", "DEV", device->key);
    return com::ComPtr<DeviceComponent>::adopt(new DeviceComponent(std::move(config), device));
}

// The filter has two meanings: a list of name patterns for networks and memory areas, and a single
// location for data types and modifiers. Operating modes ignore it. Without a device, networks
// list the whole catalogue, areas and modes come back as an empty enumeration, and data types and
// modifiers are an error.
HRESULT DeviceComponent::EnumInfo(uint32_t kind, const char16_t* filterText, IRLYEnumItemInfo** out) {
    if (!out) return answer(kDeviceBadArgument);
    *out = nullptr;
    const std::string filter = filterText ? platform::text::toUtf8(filterText) : std::string();
    std::vector<RLYITEMINFO> entries;
    switch (kind) {
        case kInfoNetwork: {
            const std::vector<const devices::NetworkType*> networks =
                device_ ? devices::networksOf(*device_) : [] {
                    std::vector<const devices::NetworkType*> all;
                    for (const devices::NetworkType& n : devices::networkTypes()) all.push_back(&n);
                    return all;
                }();
            for (const devices::NetworkType* n : networks)
                if (listed(filter, n->id)) entries.push_back(infoRecord(kind, n->id, n->description));
            break;
        }
        case kInfoDeviceData:
            if (device_)
                for (const devices::MemoryArea& a : devices::areasOf(*device_))
                    if (listed(filter, a.name)) entries.push_back(infoRecord(kind, a.name, a.description));
            break;
        case kInfoDataType:
        case kInfoModifier:
            // The location decides just whether the request succeeds; the data types or modifiers
            // listed afterwards are the same for each valid location.
            if (!device_ || (!filter.empty() && !parseLocation(*device_, filter, extension_).area))
                return answer(kDeviceBadAddress);
            if (kind == kInfoDataType) {
                for (const devices::DataType& t : devices::dataTypes()) {
                    entries.push_back(infoRecord(kind, t.name, t.description));
                    entries.back().dwDataType = t.type;
                }
            } else {
                for (const devices::Modifier& m : devices::modifiers())
                    entries.push_back(infoRecord(kind, m.name, m.description));
            }
            break;
        case kInfoMode:
            if (device_)
                for (const devices::OperatingMode& m : devices::modesOf(*device_)) {
                    // A mode has no name to give, so clients tell modes apart by dwValue and the
                    // description.
                    entries.push_back(infoRecord(kind, "", m.description));
                    entries.back().dwValue = m.value;
                }
            break;
        default:
            return answer(kDeviceBadArgument);
    }
    *out = new InfoEnumerator(std::move(entries));
    return answer(kDeviceDone);
}

HRESULT DeviceComponent::GetConfiguration(char16_t** config) {
    if (!config) return answer(kDeviceBadArgument);
    *config = com::remote::taskText(platform::text::toUtf16(config_));
    return answer(kDeviceDone);
}

HRESULT DeviceComponent::SetDeviceType(RLYITEMINFO* record) {
    if (!record) return answer(kDeviceBadArgument);
    // The lookup comes before any member is changed, so an unknown name leaves the component as it
    // was.
    const DeviceType* device = devices::findDeviceType(platform::text::toUtf8(fieldText(record->szName)));
    if (!device) return answer(kDeviceBadConfig);
    device_ = device;
    config_ = rly::SetConfigEntryString("", "DEV", "DEV", device->key);
    return answer(kDeviceDone);
}

HRESULT DeviceComponent::GetInfo(RLYITEMINFO* record) {
    if (!record) return answer(kDeviceBadArgument);
    // Kept aside because the assignments below replace the whole record, its dwKind included.
    const uint32_t kind = record->dwKind;
    switch (kind) {
        case kInfoDevice:
            *record = device_ ? infoRecord(kind, device_->key, device_->displayName) : infoRecord(kind, "");
            record->dwValue = device_ ? static_cast<uint32_t>(devices::modesOf(*device_).size()) : 0;
            return answer(kDeviceDone);
        case kInfoNetwork: {
            const devices::NetworkType* n =
                devices::findNetworkType(rly::GetConfigEntryString(config_.c_str(), "NET", "NET"));
            *record = n ? infoRecord(kind, n->id, n->description) : infoRecord(kind, "");
            record->dwFlags = n ? n->flags : 0;
            return answer(kDeviceDone);
        }
        case kInfoRoute:
            *record = infoRecord(kind, rly::GetConfigEntryString(config_.c_str(), "NET", "GATE"));
            return answer(kDeviceDone);
        default:
            return answer(kDeviceBadArgument);
    }
}

// The suffix names the data type, by name or by number (addresses parsed
// here carry its number, for want of room).
HRESULT DeviceComponent::CheckLocation(uint32_t flags, RLYLOCATIONINFO* record) {
    // Nothing is written to the record until all of its parts have been accepted, so a refused
    // location leaves it unchanged.
    if (!record) return answer(kDeviceBadArgument);
    if (!device_) return answer(kDeviceBadAddress);
    const std::string modifier = platform::text::toUpperAscii(textOfField(record->szModifier));
    const std::string suffix = textOfField(record->szSuffix);
    const Location at = parseLocation(*device_, textOfField(record->szLocation), extension_);
    const devices::DataType* type = nullptr;
    // A suffix made of digits is looked up by type number, any other non-empty one by name. An
    // empty suffix leaves `type` null, which is allowed; a non-empty one that finds nothing is
    // refused below.
    if (uint32_t number = 0; decimal(suffix, number))
        type = devices::findDataType(static_cast<uint16_t>(number));
    else if (!suffix.empty())
        type = devices::findDataType(suffix);
    // Zero elements count as one. The area test comes first below, which ensures that `end` is
    // greater than `word` and the subtraction cannot wrap: with an end of 10000, word 9999 takes
    // one element but not two.
    const uint32_t count = record->dwElements ? record->dwElements : 1;
    if (!at.area || (!modifier.empty() && !devices::findModifier(modifier)) || (!suffix.empty() && !type) ||
        count > at.end - at.word)
        return answer(kDeviceBadAddress);
    // The answer reads modifier, location, count and type: "CIO10.3" with no modifier, count or
    // type becomes "CIO10.3/1". The count is written even when the client gave none.
    std::string form = modifier.empty() ? std::string() : modifier + ":";
    form += std::string(at.area->name) + std::to_string(at.word);
    if (at.bit >= 0) form += "." + std::to_string(at.bit);
    form += "/" + std::to_string(count);
    if (type) form += std::string("/") + type->name;
    putText(record->szAnswer, form);
    if (flags & kTransferCheck) record->dwUnitKind = kUnitWords;
    return answer(kDeviceDone);
}

// The client library takes exactly S_OK as "the device takes it".
HRESULT DeviceComponent::ValidateCommand(uint16_t command, uint32_t, uint32_t* detail) {
    if (detail) *detail = 0;
    return device_ && devices::acceptsCommand(*device_, command) ? com::S_OK : com::S_FALSE;
}

HRESULT DeviceComponent::ParseAddress(PhysicalAddressRecord* record) {
    if (!record) return answer(kDeviceBadArgument);
    std::string plc, modifier, location, type;
    int count = 1;
    if (!rly::SplitPhysicalAddressText(textOfField(record->szAddress).c_str(), &plc, &modifier, &location,
                                       &count, &type))
        return answer(kDeviceBadAddress);
    // The type name is resolved before the record is touched, so an unknown type leaves it
    // unchanged. The location is not compared with the device here; CheckLocation does that.
    const devices::DataType* dataType = type.empty() ? nullptr : devices::findDataType(type);
    if (!type.empty() && !dataType) return answer(kDeviceBadAddress);
    putText(record->szModifier, modifier);
    putText(record->szLocation, location);
    putText(record->szSuffix, dataType ? std::to_string(dataType->type) : std::string());
    record->dwElements = static_cast<uint32_t>(count);
    record->dwInternalType = record->dwExternalType = dataType ? dataType->type : 0;
    return answer(kDeviceDone);
}

}  // namespace middleware
