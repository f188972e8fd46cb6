/*
 * Moves one PLC of a project file to a port by editing the PLC's configuration string, and can put
 * a serial line into the same string. PointSeededPlcAtPort finds the user's copy and the installed
 * original and hands both to PointPlcAtPort, which reads the first and uses the second only to
 * learn the port it came with. The checks come before the one call that changes the project, so a
 * refusal writes nothing.
 */
#include "simulators/plc/setup/PortSetup.h"

#include <array>
#include <memory>
#include <optional>

#include "common/config/ConfigString.h"
#include "middleware/server/ProjectData.h"
#include "middleware/server/ProjectFile.h"
#include "middleware/server/Results.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "platform/text/Text.h"
#include "protocol/RlyItem.h"

namespace vplc {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPortSection = "DRVR";
constexpr const char* kPortKey = "PORT";
constexpr const char* kVirtualSection = "VPLC";

std::string PortOf(const std::string& config) {
    return rly::GetConfigEntryString(config.c_str(), kPortSection, kPortKey);
}

// A virtual PLC's serial unit finds its line under [VPLC]SERIAL<unit address>.
std::string LineKey(int unitAddress) {
    return "SERIAL" + std::to_string(unitAddress);
}

std::string LineOf(const std::string& config, int unitAddress) {
    return rly::GetConfigEntryString(config.c_str(), kVirtualSection, LineKey(unitAddress).c_str());
}

void SetLine(std::string& config, const SerialUnitLine& line) {
    rly::SetConfigEntryInPlace(config, kVirtualSection, LineKey(line.unitAddress).c_str(),
                               line.setting.c_str());
}

// The port the shipped project gives PLC `plc`; nullopt when it has no such
// PLC, so that no port counts as the shipped one.
std::optional<std::string> ShippedPort(const fs::path& shipped, std::string_view plc) {
    const std::optional<middleware::ProjectContent> content = middleware::readProjectFile(shipped);
    // An unreadable shipped project counts like one without the PLC: the caller then takes the
    // present port for the user's own.
    if (!content) return std::nullopt;
    for (const middleware::ProjectItem& item : content->items)
        if (item.type == middleware::kItemDevice && platform::text::equalsNoCase(item.name, plc))
            return PortOf(item.config);
    return std::nullopt;
}

}  // namespace

PortSetupResult PointPlcAtPort(const fs::path& project, const fs::path& shipped, std::string_view plc,
                               std::string_view port, const std::optional<SerialUnitLine>& line) {
    if (platform::files::isFileInUse(project)) return {PortSetupOutcome::InUse, {}};
    std::shared_ptr<middleware::ProjectData> data;
    if (middleware::ProjectData::openFile(project, false, data) != middleware::kDbDone)
        return {PortSetupOutcome::Unreadable, {}};
    const middleware::ProjectItem* item = data->findByName(middleware::kItemDevice, plc);
    if (!item) return {PortSetupOutcome::NoSuchPlc, {}};
    const std::string now = PortOf(item->config);
    // With COM1 shipped and VIRTUAL1 asked for, a PLC on COM1 goes on and one on COM2 is left
    // there. One already on VIRTUAL1 skips the comparison, so its serial line can still be set. A
    // nullopt equals no string, not even an empty port.
    if (now != port && ShippedPort(shipped, plc) != now) return {PortSetupOutcome::UsersOwn, now};
    // The edits go to a copy, as the untouched item is needed below to tell whether anything
    // changed.
    middleware::ProjectItem changed = *item;
    rly::SetConfigEntryInPlace(changed.config, kPortSection, kPortKey, std::string(port).c_str());
    if (line) SetLine(changed.config, *line);
    // Comparing the whole string lets a new serial line alone cause a write when the port is
    // already right.
    if (changed.config == item->config) return {PortSetupOutcome::AlreadyThere, now};
    // Both entries are read back from the edited string first; change runs only if they come out
    // exactly as given.
    if (PortOf(changed.config) != port ||
        (line && LineOf(changed.config, line->unitAddress) != line->setting) ||
        data->change(changed, middleware::kItemConfigChanged) != middleware::kDbDone)
        return {PortSetupOutcome::NotWritten, now};
    return {PortSetupOutcome::Set, std::string(port)};
}

PortSetupResult PointSeededPlcAtPort(const fs::path& fileName, std::string_view plc, std::string_view port,
                                     const std::optional<SerialUnitLine>& line) {
    // A copy that cannot be made shows as an unreadable project below.
    platform::places::seedHome(std::array{fileName}, platform::places::SeedPolicy::KeepCopy);
    // The file name must be relative: an absolute one would replace both folders, and the project
    // would be compared with itself.
    return PointPlcAtPort(platform::places::homeDir() / fileName, platform::places::installDir() / fileName,
                          plc, port, line);
}

}  // namespace vplc
