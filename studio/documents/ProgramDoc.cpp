/*
 * Turns numbered section entries into the document's program list and back. On opening, one pass
 * over the file fills a map, and a counter then fetches "1", "2" and so on, passing each text to
 * ReadProgramValue with the application's catalog. Saving takes the keys from the list positions,
 * so numbers lost by dropped lines close up.
 */
#include "studio/documents/ProgramDoc.h"

#include <map>

#include "platform/files/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "studio/app/PVLApp.h"
#include "studio/documents/ProgramSection.h"
#include "studio/support/ProfileSection.h"

namespace {

// The section's values by key, the first of duplicate keys counting, each
// without the quotes a profile read takes off.
std::map<std::string, std::string> ReadValues(const QString& path) {
    // The map sorts its keys as text, "10" before "2", so program order has to come from the
    // counter in OnOpenDocument, not from iterating.
    std::map<std::string, std::string> values;
    const auto file = platform::files::toPath(path.toStdString());
    for (const std::string& line : platform::profile::readSectionLines(file, kProgramSection)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string value(platform::text::trim(std::string_view(line).substr(equals + 1)));
        // Only one matching pair comes off; the size test keeps a lone quote character from
        // counting as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        values.emplace(platform::text::trim(std::string_view(line).substr(0, equals)), std::move(value));
    }
    return values;
}

}  // namespace

CProgramDoc::CProgramDoc() : m_pProgram(std::make_unique<ProgramLines>()) {}

bool CProgramDoc::OnOpenDocument(const QString& path) {
    if (!CDocument::OnOpenDocument(path)) return false;
    m_pProgram->clear();
    const CPVLApp* app = GetPVLApp();
    // The list is already empty here, so without the application the document opens with no lines.
    if (!app) return true;
    // The whole section at once: a long program is not read key by key.
    const std::map<std::string, std::string> values = ReadValues(path);
    // An upper bound, as each entry yields at most one line.
    m_pProgram->reserve(values.size());
    // Keys 1, 2, 4 load two lines, as the gap at 3 ends the loop. An unknown command at 2 only
    // loses that line, and 3 is still read.
    for (int n = 1;; ++n) {
        const auto value = values.find(std::to_string(n));
        const QString text =
            value == values.end() ? QString() : ProfileValue(value->second).left(kProgramValueLength);
        if (text.isEmpty()) break;
        if (std::optional<CProgramLine> line = ReadProgramValue(text, *app->m_pCommandList))
            m_pProgram->push_back(std::move(*line));
    }
    return true;
}

bool CProgramDoc::OnSaveDocument(const QString& path) {
    ProfileEntries entries;
    entries.reserve(m_pProgram->size());
    for (std::size_t i = 0; i < m_pProgram->size(); ++i)
        entries.emplace_back(QString::number(i + 1), ProgramValue((*m_pProgram)[i]));
    return WriteProfileSection(path, kProgramSection, entries);
}

// The list is emptied, not replaced, so pointers to it stay good.
void CProgramDoc::DeleteContents() {
    m_pProgram->clear();
    CDocument::DeleteContents();
}
