#include "studio/support/ProfileSection.h"

#include "platform/files/Paths.h"
#include "platform/profile/Profile.h"

QString ProfileValueText(const QString& value) {
    const auto blank = [](QChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const bool blankEnd = !value.isEmpty() && (blank(value.front()) || blank(value.back()));
    const bool quoted =
        value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    return blankEnd || quoted ? '"' + value + '"' : value;
}

QString ProfileValue(const std::string& value) {
    return QString::fromUtf8(value.c_str());
}

bool WriteProfileLines(const QString& path, const std::string& section,
                       const std::vector<std::string>& lines) {
    // The profile functions take a section as a list of strings, each ended
    // by a zero character, with one more at the end: a line ends at its
    // first one, and an empty line would end the list.
    std::string buffer;
    for (const std::string& line : lines)
        if (!line.empty() && line.front() != '\0') buffer.append(line.c_str()).push_back('\0');
    buffer.push_back('\0');
    return platform::profile::writeSection(platform::files::toPath(path.toStdString()), section.c_str(),
                                           buffer.c_str());
}

bool WriteProfileSection(const QString& path, const QString& section, const ProfileEntries& entries) {
    std::vector<std::string> lines;
    lines.reserve(entries.size());
    for (const auto& [key, value] : entries)
        lines.push_back((key + "=" + ProfileValueText(value)).toStdString());
    return WriteProfileLines(path, section.toStdString(), lines);
}
