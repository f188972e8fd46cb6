#include "studio/support/ProfileSection.h"

#include "platform/files/Paths.h"
#include "platform/profile/Profile.h"

bool WriteProfileLines(const QString& path, const std::string& section,
                       const std::vector<std::string>& lines) {
    // The profile functions take a section as a list of strings, each ended
    // by a zero character, with one more at the end.
    std::string buffer;
    for (const std::string& line : lines) buffer.append(line).push_back('\0');
    buffer.push_back('\0');
    return platform::profile::writeSection(platform::files::toPath(path.toStdString()), section.c_str(),
                                           buffer.c_str());
}

bool WriteProfileSection(const QString& path, const QString& section, const ProfileEntries& entries) {
    std::vector<std::string> lines;
    lines.reserve(entries.size());
    for (const auto& [key, value] : entries) lines.push_back((key + "=" + value).toStdString());
    return WriteProfileLines(path, section.toStdString(), lines);
}
