#include "studio/documents/KeptSections.h"

#include "platform/files/Paths.h"
#include "platform/profile/Profile.h"
#include "studio/support/ProfileSection.h"

namespace profile = platform::profile;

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
