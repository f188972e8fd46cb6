/*
 * Carries chosen sections of a profile file through a save as raw lines: Read replaces whatever
 * was held, and Write hands the sections back in the order they were read. FindUnkeptLine holds
 * nothing; it only looks through a file for a line that would not survive that trip.
 */
#include "studio/documents/KeptSections.h"

#include "platform/files/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "studio/support/ProfileSection.h"

namespace profile = platform::profile;

namespace {

bool IsKeptAsItStands(const std::string& line) {
    const std::size_t equals = line.find('=');
    // The key is trimmed before the bracket test, so " [a=1" fails like "[a=1"; "a=[1" passes,
    // since only the text before the first "=" counts.
    return equals != std::string::npos && line.find('\0') == std::string::npos &&
           !platform::text::trim(std::string_view(line).substr(0, equals)).starts_with('[');
}

}  // namespace

std::optional<UnkeptLine> FindUnkeptLine(const std::filesystem::path& file,
                                         const std::function<bool(const std::string&)>& wanted) {
    for (const std::string& name : profile::readSectionNames(file)) {
        if (!wanted(name)) continue;
        for (const std::string& line : profile::readSectionLines(file, name))
            if (!IsKeptAsItStands(line)) return UnkeptLine{name, line};
    }
    return std::nullopt;
}

void CKeptSections::Read(const QString& path, const std::function<bool(const std::string&)>& wanted) {
    m_sections.clear();
    const auto file = platform::files::toPath(path.toStdString());
    for (const std::string& name : profile::readSectionNames(file))
        if (wanted(name)) m_sections.emplace_back(name, profile::readSectionLines(file, name));
}

bool CKeptSections::Write(const QString& path) const {
    for (const auto& [name, lines] : m_sections)
        if (!WriteProfileLines(path, name, lines)) return false;
    return true;
}
