/*
 * Reads and writes settings through the profile functions, each addressed by a SettingKey that
 * brings its section, key and default. The object holds the path and no values, so a read asks the
 * profile functions again each time. WriteInt goes through Write, while WriteAll gathers its
 * values and hands them over in one call.
 */
#include "studio/support/SettingsFile.h"

#include <string>
#include <vector>

#include "platform/places/Places.h"
#include "platform/profile/Profile.h"
#include "studio/support/ProfileSection.h"

namespace profile = platform::profile;

CSettingsFile::CSettingsFile(std::filesystem::path file) : m_file(std::move(file)) {}

CSettingsFile CSettingsFile::Program() {
    return CSettingsFile(platform::places::homeDir() / "KDR.INI");
}

QString CSettingsFile::ReadText(const SettingKey& key) const {
    // Up to a NUL the value holds, as a buffer holds it: a write could not
    // keep what follows.
    return ProfileValue(profile::readString(m_file, key.section, key.key, key.defaultValue));
}

int CSettingsFile::ReadInt(const SettingKey& key) const {
    // The default is converted before the file is read, so a key passed here needs a default that
    // starts with a number: "ENG" would make std::stoi throw even when the file holds a value.
    return profile::readSignedInt(m_file, key.section, key.key, std::stoi(key.defaultValue));
}

bool CSettingsFile::Write(const SettingKey& key, const QString& value) const {
    return profile::writeString(m_file, key.section, key.key, value.toStdString().c_str());
}

bool CSettingsFile::WriteInt(const SettingKey& key, int value) const {
    return Write(key, QString::number(value));
}

bool CSettingsFile::WriteAll(std::initializer_list<std::pair<SettingKey, QString>> values) const {
    // The platform's type, not the function of the same name that ReadText calls.
    std::vector<profile::ProfileValue> entries;
    for (const auto& [key, value] : values) entries.push_back({key.section, key.key, value.toStdString()});
    return profile::writeValues(m_file, entries);
}
