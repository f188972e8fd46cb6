#include "middleware/controls/TableFileForm.h"

#include <optional>

#include "platform/text/Text.h"

namespace middleware::controls {
namespace {

constexpr std::string_view kMark = "\xEF\xBB\xBF";
// What the editor breaks lines at; a new file's lines end in the first.
// CR LF comes before the lone CR.
constexpr std::string_view kLineEnds[] = {"\n", "\r\n", "\r", "\xE2\x80\xA9", "\xEF\xB7\x90", "\xEF\xB7\x91"};
constexpr uint8_t kCrLf = 1;

// The line end that starts at `at`, as its place in kLineEnds.
std::optional<uint8_t> LineEndAt(std::string_view text, std::size_t at) {
    for (uint8_t end = 0; end < std::size(kLineEnds); ++end)
        if (text.substr(at).starts_with(kLineEnds[end])) return end;
    return std::nullopt;
}

}  // namespace

TableFileForm TableFileForm::Read(std::string_view bytes, std::string& text) {
    TableFileForm form;
    form.m_bMark = bytes.starts_with(kMark);
    if (form.m_bMark) bytes.remove_prefix(kMark.size());
    form.m_bCp1252 = !platform::text::isValidUtf8(bytes);
    const std::string decoded = form.m_bCp1252 ? platform::text::cp1252ToUtf8(bytes) : std::string(bytes);
    text.clear();
    text.reserve(decoded.size());
    for (std::size_t at = 0; at < decoded.size();) {
        const std::optional<uint8_t> end = LineEndAt(decoded, at);
        if (!end) {
            text += decoded[at++];
            continue;
        }
        form.m_ends.push_back(*end);
        text += '\n';
        at += kLineEnds[*end].size();
    }
    return form;
}

std::string TableFileForm::Write(std::string_view text) const {
    std::string utf8;
    utf8.reserve(text.size() + m_ends.size());
    std::size_t line = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\n') {
            utf8 += text[at];
            continue;
        }
        uint8_t end = EndOfLine(line++);
        // A lone CR and a line end that starts with LF right after it would
        // read as one CR LF (when the line between them was emptied).
        if (kLineEnds[end] == "\r" && text.substr(at + 1).starts_with('\n') &&
            kLineEnds[EndOfLine(line)].starts_with('\n'))
            end = kCrLf;
        utf8 += kLineEnds[end];
    }
    const std::string mark = m_bMark ? std::string(kMark) : std::string();
    if (m_bCp1252) {
        // Windows-1252 bytes that happen to be valid UTF-8 would read back
        // as UTF-8 (unless they are ASCII, the same either way).
        const std::optional<std::string> bytes = platform::text::utf8ToCp1252(utf8);
        if (bytes && (*bytes == utf8 || !platform::text::isValidUtf8(*bytes))) return mark + *bytes;
    }
    return mark + utf8;
}

uint8_t TableFileForm::EndOfLine(std::size_t line) const {
    if (line < m_ends.size()) return m_ends[line];
    return m_ends.empty() ? 0 : m_ends.back();
}

}  // namespace middleware::controls
