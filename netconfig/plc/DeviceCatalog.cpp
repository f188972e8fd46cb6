/*
 * Loads the device records from the registry into two maps and answers lookups from memory. The
 * constructor reads both groups through ReadGroup, which fills the records by key and the index
 * from display name to key together. The lookups do not go back to the registry, so a later change
 * there shows only in a new object.
 */
#include "plc/DeviceCatalog.h"

#include <cstdlib>

#include "platform/registry/Registry.h"

namespace {

using platform::registry::Hive;

constexpr const char* kCategoryManager = "SOFTWARE\\Vantrel\\Category Manager\\";
constexpr std::size_t kMaxCatalogText = 255;

std::string ReadValue(const std::string& key, const char* name) {
    return platform::registry::getString(Hive::LocalMachine, key, name).value_or(std::string());
}

// Versions are kept as texts such as "2.9": the whole part counts.
int VersionNumber(const std::string& text) {
    // strtod takes the leading number and the cast drops its fraction: "2.9" gives 2, and a text
    // that starts with letters gives 0.
    return text.empty() ? 0 : static_cast<int>(std::strtod(text.c_str(), nullptr));
}

bool CopyOut(const std::string& text, std::string& out) {
    if (text.size() >= kMaxCatalogText) return false;
    out = text;
    return true;
}

}  // namespace

CDeviceCatalog::CDeviceCatalog() {
    // The order decides which record a shared key keeps. A differing display name from the first
    // group still leads to that key, as m_names is not cleared.
    ReadGroup("COMPONENTS\\DeviceConfigurations");
    ReadGroup("GROUPS\\AllLegacyDevices");
}

void CDeviceCatalog::ReadGroup(const std::string& group) {
    const std::string groupKey = kCategoryManager + group;
    if (!platform::registry::keyExists(Hive::LocalMachine, groupKey)) return;
    for (const std::string& sub : platform::registry::subKeys(Hive::LocalMachine, groupKey)) {
        const std::string key = groupKey + "\\" + sub;
        CDeviceRecord record;
        record.name = ReadValue(key, "Name");
        if (record.name.empty()) record.name = sub;
        // When two keys share a display name, the later one takes the name while both keep their
        // records. This must precede the move below, which empties the record.
        m_names[record.name] = sub;
        record.type = ReadValue(key, "Type");
        if (record.type.empty()) record.type = sub;
        record.versionName = ReadValue(key, "VersionName");
        record.majorText = ReadValue(key, "MajorVersion");
        record.minorText = ReadValue(key, "MinorVersion");
        record.major = VersionNumber(record.majorText);
        record.minor = VersionNumber(record.minorText);
        m_records[sub] = std::move(record);
    }
}

bool CDeviceCatalog::GetDisplayName(const std::string& key, std::string& out) const {
    const auto it = m_records.find(key);
    return it != m_records.end() && CopyOut(it->second.name, out);
}

bool CDeviceCatalog::GetType(const std::string& key, std::string& out) const {
    const auto it = m_records.find(key);
    return it != m_records.end() && CopyOut(it->second.type, out);
}

bool CDeviceCatalog::GetVersion(const std::string& key, std::string& out, int& major, int& minor) const {
    const auto it = m_records.find(key);
    if (it == m_records.end()) {
        major = minor = 0;
        return false;
    }
    // The numbers are set even when the version name is too long and the result is false.
    major = it->second.major;
    minor = it->second.minor;
    return CopyOut(it->second.versionName, out);
}

bool CDeviceCatalog::KeyFromDisplayName(const std::string& displayName, std::string& out) const {
    const auto it = m_names.find(displayName);
    return it != m_names.end() && !it->second.empty() && CopyOut(it->second, out);
}
