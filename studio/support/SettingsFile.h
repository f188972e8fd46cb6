#pragma once

// KivoStudio's settings file KDR.INI in the writable program folder: every
// key the program keeps there, with its default, in one table. Section and
// key names match without regard to case, so [General] and [GENERAL] are one
// section. A missing file or key reads as its default; writes create the file.

#include <QString>
#include <filesystem>
#include <initializer_list>
#include <utility>

#include "drive/AccessCode.h"

struct SettingKey {
    const char* section;
    const char* key;
    const char* defaultValue;  // as text; integer keys read it as a number
};

namespace settings {

// Serial line of the direct link.
inline constexpr SettingKey Port{"LineSetting", "Port", "1"};
inline constexpr SettingKey BaudRate{"LineSetting", "BaudRate", "19200"};
inline constexpr SettingKey DataBits{"LineSetting", "DataBits", "7"};
inline constexpr SettingKey StopBits{"LineSetting", "StopBits", "1"};
inline constexpr SettingKey Parity{"LineSetting", "Parity", "EVEN"};
inline constexpr SettingKey FlowControl{"LineSetting", "FlowControl", "None"};
// Drive link switches, polling and node.
inline constexpr SettingKey Echo{"General", "Echo", "Yes"};
inline constexpr SettingKey Protocol{"General", "Protocol", "No"};
inline constexpr SettingKey PollingInterval{"General", "PollingInterval", "1000"};
inline constexpr SettingKey Debug{"General", "Debug", "0"};
inline constexpr SettingKey AxisAddress{"General", "AxisAddress", "0"};
// Program.
inline constexpr SettingKey Language{"General", "Language", "ENG"};
inline constexpr SettingKey OpenBuildVer{"General", "OpenBuildVer", "-1"};
inline constexpr SettingKey HotKeyF9{"GENERAL", "HOTKEY_F9", "0"};
// Middleware link.
inline constexpr SettingKey CompoWayF{"NETWORK", "COMPOWAYF", "0"};
inline constexpr SettingKey Remote{"NETWORK", "REMOTE", "0"};
inline constexpr SettingKey RemoteDevice{"NETWORK", "REMOTE_DEVICE", "Default"};
inline constexpr SettingKey RemoteDefaultConfig{
    "NETWORK", "REMOTE_DEFAULT_CONFIG",
    "[ADDRESS]DA1:1;[DEV]CLOCK:TRUE;CPU:CPU42;DEV:MX7G-H;EM:E,0,32768,WORD,RW,1,RAM;GATE:TRUE;REMOTE:TRUE;"
    "UM:UM,0,22528,WORD,RW,1,RAM;[DRVR]DETECT:1;PORT:COM1,9600,None,8,1;[NET]FRAME:1004;NET:SPMA;TMO:2000;"};
inline constexpr SettingKey RemoteCompoWayFNode{"NETWORK", "REMOTE_COMPOWAYF_NODE", "1"};
inline constexpr SettingKey RemoteDa2{"NETWORK", "REMOTE_DA2", "128"};
// The drive's access code; never shown, logged or traced, and never written
// by the program.
inline constexpr SettingKey AccessCode{"Drive", "AccessCode", drive::kDefaultAccessCode.data()};

// The language code: at most three characters are read.
inline constexpr int kLanguageLength = 3;

}  // namespace settings

class CSettingsFile {
public:
    explicit CSettingsFile(std::filesystem::path file);
    // KDR.INI in the writable program folder.
    static CSettingsFile Program();

    const std::filesystem::path& GetPath() const { return m_file; }

    QString ReadText(const SettingKey& key) const;
    // The leading integer of the value (a sign allowed); the default when the
    // key is missing or empty.
    int ReadInt(const SettingKey& key) const;
    // False when the file cannot be written.
    bool Write(const SettingKey& key, const QString& value) const;
    bool WriteInt(const SettingKey& key, int value) const;
    // Several keys in one write of the file.
    bool WriteAll(std::initializer_list<std::pair<SettingKey, QString>> values) const;

private:
    std::filesystem::path m_file;
};
