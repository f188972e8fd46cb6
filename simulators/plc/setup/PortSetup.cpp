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

std::string PortOf(const std::string& config) {
    return rly::GetConfigEntryString(config.c_str(), kPortSection, kPortKey);
}

// The port the shipped project gives PLC `plc`; nullopt when it has no such
// PLC, so that no port counts as the shipped one.
std::optional<std::string> ShippedPort(const fs::path& shipped, std::string_view plc) {
    const std::optional<middleware::ProjectContent> content = middleware::readProjectFile(shipped);
    if (!content) return std::nullopt;
    for (const middleware::ProjectItem& item : content->items)
        if (item.type == middleware::kItemDevice && platform::text::equalsNoCase(item.name, plc))
            return PortOf(item.config);
    return std::nullopt;
}

}  // namespace

PortSetupResult PointPlcAtPort(const fs::path& project, const fs::path& shipped, std::string_view plc,
                               std::string_view port) {
    if (platform::files::isFileInUse(project)) return {PortSetupOutcome::InUse, {}};
    std::shared_ptr<middleware::ProjectData> data;
    if (middleware::ProjectData::openFile(project, false, data) != middleware::kDbDone)
        return {PortSetupOutcome::Unreadable, {}};
    const middleware::ProjectItem* item = data->findByName(middleware::kItemDevice, plc);
    if (!item) return {PortSetupOutcome::NoSuchPlc, {}};
    const std::string now = PortOf(item->config);
    if (now == port) return {PortSetupOutcome::AlreadyThere, now};
    if (ShippedPort(shipped, plc) != now) return {PortSetupOutcome::UsersOwn, now};
    middleware::ProjectItem changed = *item;
    rly::SetConfigEntryInPlace(changed.config, kPortSection, kPortKey, std::string(port).c_str());
    if (PortOf(changed.config) != port ||
        data->change(changed, middleware::kItemConfigChanged) != middleware::kDbDone)
        return {PortSetupOutcome::NotWritten, now};
    return {PortSetupOutcome::Set, std::string(port)};
}

PortSetupResult PointSeededPlcAtPort(const fs::path& fileName, std::string_view plc, std::string_view port) {
    // A copy that cannot be made shows as an unreadable project below.
    platform::places::seedHome(std::array{fileName}, platform::places::SeedPolicy::KeepCopy);
    return PointPlcAtPort(platform::places::homeDir() / fileName, platform::places::installDir() / fileName,
                          plc, port);
}

}  // namespace vplc
