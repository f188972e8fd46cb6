/*
 * Translates by position: a text is searched for in record 1, and the entry at the same index of
 * record 0 is the answer. Open makes the path absolute and LoadFile fills the two records from the
 * header and the sections it names. SetActiveLanguage then swaps the records or reads another
 * section from the file, and SaveConfiguration writes the choice back into the header. The later
 * steps read the file again under m_strFileName, which LoadFile sets.
 */
#include "translator/engine/Dictionary.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "platform/text/Text.h"
#include "translator/engine/FileErrorBox.h"

using platform::text::equalsNoCase;
using platform::text::trim;

namespace {

constexpr std::string_view kConfiguration = "{Configuration}";
constexpr std::string_view kActiveKey = "Active Language";
constexpr std::string_view kNativeKey = "Native Language";
// The opening line and the two key lines. Every loop over the section lines starts at this index,
// so it must change together with what ReadHeader accepts and SaveConfiguration writes.
constexpr std::size_t kHeaderLines = 3;

// The file's lines without their line ends (LF or CR LF); nullopt when it
// cannot be read.
std::optional<std::vector<std::string>> ReadLines(const std::string& fileName) {
    if (fileName.empty()) return std::nullopt;
    const auto bytes = platform::files::readFile(platform::files::toPath(fileName));
    if (!bytes) return std::nullopt;
    const std::string text = platform::text::decodeStored(*bytes);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A line end closes a line and does not open another: "a", LF, "b", LF gives two lines, not
    // three. Empty lines in between are kept.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

// The braces may stand anywhere in the line, so a text line must not contain both.
bool IsSectionHeader(std::string_view line) {
    return line.find('{') != std::string_view::npos && line.find('}') != std::string_view::npos;
}

// Blanks inside the braces are no part of the name: "{ German }" is
// "German", the name the header's "Active Language=German" reads back as.
std::string SectionName(std::string_view line) {
    line = trim(line);
    while (!line.empty() && line.front() == '{') line.remove_prefix(1);
    while (!line.empty() && line.back() == '}') line.remove_suffix(1);
    return std::string(trim(line));
}

// One pass, left to right, as the dictionaries' authors expect of "\t" and "\n".
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::size_t pos = text.find(from);
    if (pos == std::string::npos) return;
    std::string out;
    std::size_t done = 0;
    // The search goes on behind each match in the old text, so inserted text is not matched again.
    for (; pos != std::string::npos; pos = text.find(from, done)) {
        out.append(text, done, pos - done).append(to);
        done = pos + from.size();
    }
    out.append(text, done);
    text = std::move(out);
}

void ExpandEscapes(std::string& text) {
    // The patterns are a backslash and a letter, two characters as they stand in the file, not
    // control characters.
    ReplaceAll(text, "\\t", "\t");
    ReplaceAll(text, "\\n", "\n");
}

bool HasLanguageSection(const std::vector<std::string>& lines) {
    // The minimum keeps the start iterator within the vector when the file has fewer than three
    // lines.
    return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(std::min(kHeaderLines, lines.size())),
                       lines.end(), [](const std::string& line) { return IsSectionHeader(line); });
}

std::error_code OpenForWriting(const std::filesystem::path& path) {
    // Neither creates nor truncates: a missing file is an error, and an existing one keeps its
    // contents.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return {errno, std::generic_category()};
    ::close(fd);
    return {};
}

}  // namespace

CDictionary::CDictionary() = default;

CDictionary::~CDictionary() = default;

bool CDictionary::Open(const std::string& path) {
    if (path.empty()) return false;
    if (platform::files::isAbsolute(path)) return LoadFile(path);
    std::error_code error;
    // The full path is stored, so later reads and the save reach the same file even if the working
    // directory has changed.
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return false;
    return LoadFile((folder / platform::files::toPath(path)).string());
}

bool CDictionary::LoadFile(const std::string& path) {
    // An empty path means reading again the file named before.
    if (!path.empty()) m_strFileName = path;
    // Reading is enough: an installed dictionary is read-only, and only
    // saving the configuration needs to write it.
    const auto lines = ReadLines(m_strFileName);
    if (!lines) return false;

    // Cleared only once the file has been read, so an unreadable file leaves the earlier records
    // in place. A bad header leaves none.
    m_arrLanguages.clear();
    RemoveAllRecords();
    std::string active;
    std::string native;
    if (!ReadHeader(*lines, active, native)) return false;
    ReadSections(*lines, active, native);
    for (auto& record : m_arrRecords) record->Compact();
    m_arrRecords.shrink_to_fit();
    return true;
}

// Both keys are needed, in either order: translation takes the active
// language as record 0 and the native one as record 1.
bool CDictionary::ReadHeader(const std::vector<std::string>& lines, std::string& active,
                             std::string& native) {
    if (lines.size() < kHeaderLines || !equalsNoCase(trim(lines[0]), kConfiguration)) return false;
    std::optional<std::string> activeName;
    std::optional<std::string> nativeName;
    for (std::size_t i = 1; i < kHeaderLines; ++i) {
        const std::string& line = lines[i];
        // Only the first equals sign separates, so a value may contain more of them.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) return false;
        const std::string_view key = trim(std::string_view(line).substr(0, equals));
        std::string value(trim(std::string_view(line).substr(equals + 1)));
        std::optional<std::string>* slot = nullptr;
        if (equalsNoCase(key, kActiveKey))
            slot = &activeName;
        else if (equalsNoCase(key, kNativeKey))
            slot = &nativeName;
        // Rejects an unknown key as well as a repeated one; two "Active Language" lines fail at
        // the second.
        if (!slot || *slot) return false;
        *slot = std::move(value);
    }
    if (!activeName || !nativeName) return false;
    active = *activeName;
    native = *nativeName;
    // The order of these two calls gives the active language index 0 and the native one index 1.
    AddRecord(active);
    AddRecord(native);
    m_strNativeLanguage = native;
    return true;
}

void CDictionary::ReadSections(const std::vector<std::string>& lines, const std::string& active,
                               const std::string& native) {
    // Lines before the first section belong to the section with the empty name.
    bool toActive = active.empty();
    bool toNative = native.empty();
    for (std::size_t i = kHeaderLines; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (IsSectionHeader(line)) {
            m_arrLanguages.push_back(SectionName(line));
            toActive = equalsNoCase(m_arrLanguages.back(), active);
            toNative = equalsNoCase(m_arrLanguages.back(), native);
            continue;
        }
        // Two separate tests, because a line goes to both records when the header gives the same
        // name twice.
        if (toActive) m_arrRecords[0]->AddText(line);
        if (toNative) m_arrRecords[1]->AddText(line);
    }
}

// Appends the new record behind those present; SetActiveLanguage depends on finding it last. An
// empty name collects the lines before the first section.
bool CDictionary::LoadLanguage(const std::string& name) {
    const auto lines = ReadLines(m_strFileName);
    if (!lines) return false;
    CLanguageTexts* record = AddRecord(name);
    bool inSection = name.empty();
    for (std::size_t i = kHeaderLines; i < lines->size(); ++i) {
        const std::string_view line = trim((*lines)[i]);
        if (IsSectionHeader(line))
            inSection = equalsNoCase(SectionName(line), trim(name));
        else if (inSection)
            record->AddText(std::string(line));
    }
    record->Compact();
    return true;
}

void CDictionary::SetActiveLanguage(const std::string& name) {
    if (!IsTranslating()) return;
    if (equalsNoCase(name, m_arrRecords[1]->GetName())) {
        // The wanted language is already loaded as the source, so the two only trade places and
        // the file is not read.
        std::swap(m_arrRecords[0], m_arrRecords[1]);
        return;
    }
    if (equalsNoCase(name, m_arrRecords[0]->GetName())) return;
    if (!LoadLanguage(name)) return;
    // With German active, English native and French wanted, the list is German, English, French.
    // Dropping index 1 leaves German, French, and the swap gives French, German: the next lookups
    // search the language that was active until now.
    RemoveRecord(1);
    std::swap(m_arrRecords[0], m_arrRecords[1]);
}

std::string CDictionary::Translate(const std::string& text) const {
    if (text.empty() || !IsTranslating()) return text;
    // If record 1 holds "Open" and "Close", the text "Close" is at index 1 and the entry at index
    // 1 of record 0 is returned. A text that is not found comes back as it was, escapes included.
    const int position = FindText(1, text);
    if (position < 0) return text;
    const CLanguageTexts& target = *m_arrRecords[0];
    std::string result =
        static_cast<std::size_t>(position) < target.GetCount() ? target.GetText(position) : text;
    ExpandEscapes(result);
    return result;
}

int CDictionary::FindText(std::size_t record, const std::string& text) const {
    if (record >= m_arrRecords.size()) return -1;
    return m_arrRecords[record]->Find(text, {m_bFilterSymbol, m_bCaseSensitive});
}

void CDictionary::ApplyEscapes(std::string& text) {
    // Unlike ExpandEscapes, this drops the tab escape instead of making a tab of it.
    ReplaceAll(text, "\\t", "");
    ReplaceAll(text, "\\n", "\n");
}

// Matches part of a name and minds case: "Germ" finds "German", "german" does not. The first match
// wins, and -1 means none.
int CDictionary::FindLanguage(const std::string& text) const {
    for (std::size_t i = 0; i < m_arrLanguages.size(); ++i)
        if (m_arrLanguages[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}

void CDictionary::SaveConfiguration() const {
    // Without a loaded pair there is no target whose name could be written.
    if (!IsTranslating()) return;
    const std::filesystem::path path = platform::files::toPath(m_strFileName);
    // Write access is tested first, so a read-only dictionary is reported before anything is read
    // or built.
    if (const std::error_code error = OpenForWriting(path)) {
        ShowFileErrorBox(m_strFileName, error);
        return;
    }
    const auto lines = ReadLines(m_strFileName);
    // A file with no section after the header is left as it is.
    if (!lines || !HasLanguageSection(*lines)) return;

    // Only the header changes: every other line is the reader's, texts
    // before the first section included.
    std::string out = std::string(kConfiguration) + "\r\n";
    out += std::string(kActiveKey) + "=" + std::string(trim(m_arrRecords[0]->GetName())) + "\r\n";
    // The native name comes from the header as loaded, not from record 1, which changes with each
    // switch. After the switch to French above, record 1 is German but English is still written
    // here.
    out += std::string(kNativeKey) + "=" + std::string(trim(m_strNativeLanguage)) + "\r\n";
    for (std::size_t i = kHeaderLines; i < lines->size(); ++i) out += (*lines)[i] + "\r\n";

    std::error_code error;
    if (!platform::files::writeFileAtomic(path, out, error)) ShowFileErrorBox(m_strFileName, error);
}

CLanguageTexts* CDictionary::AddRecord(const std::string& name) {
    // Records live on the heap, so the returned pointer stays good when the vector grows, but not
    // once the record is removed.
    return m_arrRecords.emplace_back(std::make_unique<CLanguageTexts>(name)).get();
}

void CDictionary::RemoveRecord(std::size_t index) {
    if (index < m_arrRecords.size())
        m_arrRecords.erase(m_arrRecords.begin() + static_cast<std::ptrdiff_t>(index));
}

void CDictionary::RemoveAllRecords() {
    m_arrRecords.clear();
}

bool CDictionary::IsLoadedLanguage(const std::string& name) const {
    // Must come first, since the comparison below indexes both records.
    if (!IsTranslating()) return false;
    return equalsNoCase(name, m_arrRecords[0]->GetName()) || equalsNoCase(name, m_arrRecords[1]->GetName());
}
