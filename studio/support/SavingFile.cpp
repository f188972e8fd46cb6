/*
 * Names the file a save writes first and clears away what ended savers left. Both directions rest
 * on the owner tag: SavingPath puts it between the file's name and the suffix, and SaverOf reads
 * it back from each folder entry. SaverOf judges names alone; the platform call handles the rest.
 */
#include "studio/support/SavingFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/OwnerTag.h"
#include "platform/files/Paths.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSuffix = ".saving";

// The saver of "<file>.<saver>.saving" or of a temporary file
// ".<file>.<saver>.saving.<...>"; nullopt for any other name.
std::optional<platform::ipc::ProcessIdentity> SaverOf(std::string_view name, const std::string& file) {
    using platform::files::readOwnerTag;
    if (const auto saving = readOwnerTag(name, file + "."); saving && saving->tail == kSuffix)
        return saving->owner;
    // For a.mai, an entry that starts with ".a.mai." and whose tag is followed by ".saving.x"
    // leaves the tail ".saving.x"; the dot after the suffix is required.
    if (const auto temporary = readOwnerTag(name, "." + file + ".");
        temporary && temporary->tail.starts_with(std::string(kSuffix) + "."))
        return temporary->owner;
    return std::nullopt;
}

}  // namespace

QString SavingPath(const QString& path) {
    return QString::fromStdString(platform::files::ownerTaggedName(path.toStdString() + ".", kSuffix));
}

void RemoveDeadSavings(const QString& path) {
    const fs::path file = platform::files::toPath(path.toStdString());
    // A bare file name has an empty parent path, so the current folder stands in.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string name = file.filename().string();
    platform::files::removeFilesOfEndedOwners(
        folder, [&name](std::string_view entry) { return SaverOf(entry, name); });
}
