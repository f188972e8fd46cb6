/*
 * Runs a chain of checks over a project file and stops at the first that fails, so the caller gets
 * at most one reason. Completeness comes first, then the recorded build against two fixed limits
 * and the catalog's build, and the cam profiles last. Both build texts go through
 * ProjectBuildNumber and are compared as integers. A refusal carries untranslated formats, with
 * its arguments already turned into text.
 */
#include "studio/app/ProjectFileCheck.h"

#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "studio/documents/CamSections.h"
#include "studio/support/Conversions.h"

namespace profile = platform::profile;

namespace {

// The limit itself is refused: 290 fails and 291 is the lowest build that passes.
constexpr int kOldestBuild = 290;  // builds above it are accepted
constexpr int kNewestBuild = 326;
constexpr qsizetype kBuildDigits = 3;

bool HasSection(const std::filesystem::path& file, const char* name) {
    for (const std::string& section : profile::readSectionNames(file))
        if (platform::text::equalsNoCase(section, name)) return true;
    return false;
}

// Dividing by 100.0 keeps the fraction: 326 gives "3.26", where an integer division would leave 3.
QString Version(int build) {
    return QString::asprintf("%0.2f", build / 100.0);
}

ProjectFileVerdict Refuse(const QString& format, const QString& continuation, const QStringList& arguments) {
    return {false, format, continuation, arguments};
}

}  // namespace

int ProjectBuildNumber(const QString& build) {
    return LeadingInteger(build);
}

ProjectFileVerdict CheckProjectFile(const std::filesystem::path& file, const QString& catalogBuild) {
    if (!HasSection(file, "Versions") || profile::readString(file, "GENERAL", "ScreenPos").empty())
        return Refuse("The file %s is not a complete KivoStudio project.\nIt may be damaged or cut short.",
                      QString(), {QString::fromStdString(file.string())});
    const QString build = QString::fromStdString(profile::readString(file, "Versions", "Build"));
    const int number = ProjectBuildNumber(build);
    // With exactly three characters, a number above 290 needs all three to be digits: "32x" reads
    // as 32 and is refused here.
    if (build.size() != kBuildDigits || number <= kOldestBuild)
        return Refuse(
            "This project file has been made in an old software version and is not supported by this "
            "software "
            "version.",
            QString(), {});
    if (number > kNewestBuild)
        return Refuse(
            "The project file is compatible with drive version %0.2f .",
            "\nThis project file version is newer than one supported by the software.\nThere is a need "
            "to install a newer software version.",
            {Version(number)});
    // An equal build passes: with catalog 310, a file of 310 goes on and one of 320 is refused.
    const int catalog = ProjectBuildNumber(catalogBuild);
    if (number > catalog)
        return Refuse(
            "The project file is compatible with drive version %0.2f and software has been set for drive "
            "version %0.2f.",
            "\nClose and open the software again and select the suitable drive version.",
            {Version(number), Version(catalog)});
    CamProfiles profiles;
    const QString path = QString::fromStdString(file.string());
    ReadCamProject(path, profiles);
    ReadCamSectionsASaveReplaces(path, profiles);
    if (const std::optional<int> clash = CamNumberClash(profiles))
        return Refuse(
            "The file %s holds two different cam profiles numbered %d; a save would keep only one "
            "of them.\nThe project cannot be opened.",
            QString(), {path, QString::number(*clash)});
    return {};
}
