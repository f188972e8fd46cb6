#pragma once

// The middleware's device catalogue as the category manager keeps it in the
// registry: one key per device configuration it knows, with the device's
// display name, type and version. Read once, when the application object is
// made; the device-type routines turn a configuration's device key into a
// model name, a model suffix and a version with it.
//
// GUI thread only (read once, then only read).

#include <map>
#include <string>

class CDeviceCatalog {
public:
    // Reads "COMPONENTS\DeviceConfigurations", then "GROUPS\AllLegacyDevices";
    // a key both hold keeps the second one's record.
    CDeviceCatalog();

    // Each false for an unknown key or a text of 255 characters or more;
    // `out` is left as it was then.
    bool GetDisplayName(const std::string& key, std::string& out) const;
    bool GetType(const std::string& key, std::string& out) const;
    // An unknown key gives 0 and 0 and false.
    bool GetVersion(const std::string& key, std::string& out, int& major, int& minor) const;
    bool KeyFromDisplayName(const std::string& displayName, std::string& out) const;

private:
    struct CDeviceRecord {
        std::string name;
        std::string type;
        std::string versionName;
        std::string majorText;
        std::string minorText;
        int major = 0;
        int minor = 0;
    };

    void ReadGroup(const std::string& group);

    std::map<std::string, CDeviceRecord> m_records;  // by key name
    std::map<std::string, std::string> m_names;      // display name to key name
};
