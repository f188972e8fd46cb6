// Any bytes as the settings file KDR.INI: every key reads, the serial
// line's settings go to the serial control as the connection settings hand
// them on, and the values read, written back and read again,
// stay the same.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/comm/SerialCommCtrl.h"
#include "studio/support/SettingsFile.h"
#include "testing/Fuzz.h"
#include "testing/FuzzApplication.h"

using kivo::testing::fuzzCheck;

namespace {

const SettingKey kKeys[] = {
    settings::Port,
    settings::BaudRate,
    settings::DataBits,
    settings::StopBits,
    settings::Parity,
    settings::FlowControl,
    settings::Echo,
    settings::Protocol,
    settings::PollingInterval,
    settings::Debug,
    settings::AxisAddress,
    settings::Language,
    settings::OpenBuildVer,
    settings::HotKeyF9,
    settings::CompoWayF,
    settings::Remote,
    settings::RemoteDevice,
    settings::RemoteDefaultConfig,
    settings::RemoteCompoWayFNode,
    settings::RemoteDa2,
    settings::AccessCode,
};

std::vector<QString> readAll(const CSettingsFile& file) {
    std::vector<QString> values;
    for (const SettingKey& key : kKeys) {
        // The program reads as numbers the keys whose defaults are numbers.
        if (QString(key.defaultValue).toInt() != 0 || key.defaultValue == std::string_view("0"))
            file.ReadInt(key);
        values.push_back(file.ReadText(key));
    }
    return values;
}

// A value the profile reader gives back as written: no blanks at its ends
// (the reader trims them) and not wrapped in quotes (the reader takes them off).
bool readsBack(const QString& value) {
    const bool quoted =
        value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    return value.trimmed() == value && !quoted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kivo::testing::fuzzApplication();

    const CSettingsFile file(kivo::testing::fuzzFile(data, size, "KDR.INI"));
    const std::vector<QString> read = readAll(file);

    CSerialCommCtrl comm;
    comm.SetSettings(file.ReadText(settings::BaudRate) + "," +
                     file.ReadText(settings::Parity).left(1).toUpper() + "," +
                     file.ReadText(settings::DataBits) + "," + file.ReadText(settings::StopBits));

    for (const QString& value : read)
        if (!readsBack(value)) return 0;
    for (std::size_t i = 0; i < read.size(); ++i) file.Write(kKeys[i], read[i]);
    fuzzCheck(readAll(file) == read, "read -> write -> read changed the settings");
    return 0;
}
