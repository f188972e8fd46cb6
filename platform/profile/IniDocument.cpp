/*
 * Holds INI text as a list of classified lines, so that comments, blank lines and spacing outlive
 * an edit elsewhere. Each line keeps its own text and the positions of its name and value in it;
 * an index over the lines finds sections and keys by name. Lookups go through that index to the
 * line. Edits change the lines first and then rebuild the whole index, because it stores line
 * numbers that an insertion or removal shifts.
 */
#include "platform/profile/IniDocument.h"

#include <algorithm>

#include "platform/text/Text.h"

namespace platform::profile {
namespace {

// Names and values are written on one line: a line break inside a value would
// otherwise start a new line that reads as another key or even a section
// header, and the rest of the section would be lost to it.
std::string oneLine(std::string_view text) {
    std::string out(text::trim(text));
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return out;
}

// The result is read back by classify(), which splits at the first '=': a value may contain one, a
// key may not.
std::string pairText(std::string_view key, std::string_view value) {
    return oneLine(key) + "=" + oneLine(value);
}

}  // namespace

// A line break at the very end starts no further line: "a" and "a\r\n" both give one line, and
// empty text gives none.
IniDocument::IniDocument(std::string_view text) {
    // CR LF, LF and CR each end a line, as in files from any system.
    while (!text.empty()) {
        const std::size_t eol = text.find_first_of("\r\n");
        lines_.push_back(classify(std::string(text.substr(0, eol))));
        if (eol == std::string_view::npos) break;
        const bool crLf = text[eol] == '\r' && eol + 1 < text.size() && text[eol + 1] == '\n';
        text.remove_prefix(eol + (crLf ? 2 : 1));
    }
    reindex();
}

// Each line ends in CR LF here, whatever ended it when read, and so does a last line that had no
// ending.
std::string IniDocument::serialize() const {
    std::string out;
    for (const Line& line : lines_) {
        out += line.text;
        out += "\r\n";
    }
    return out;
}

IniDocument::Line IniDocument::classify(std::string text) {
    Line line{std::move(text)};
    const std::string_view all = line.text;
    const std::string_view body = text::trim(all);
    // Positions are kept instead of views because a Line is moved about with its text, which could
    // leave a view dangling. For "  a = b c " the name is at 2 with length 1 and the value at 6
    // with length 3. An empty part gets 0 without asking where its view points.
    auto offset = [&](std::string_view part) { return static_cast<std::size_t>(part.data() - all.data()); };
    if (body.empty()) return line;
    if (body.front() == ';') {
        line.kind = Kind::Comment;
        return line;
    }
    // A '[' without its ']' is no header; the line is read like any other.
    if (const std::size_t close = body.find(']'); body.front() == '[' && close != std::string_view::npos) {
        // What follows the first ']' stays in the text but not in the name: "[ a ] x" is the
        // header of section "a".
        const std::string_view name = text::trim(body.substr(1, close - 1));
        line.kind = Kind::Header;
        line.nameAt = name.empty() ? 0 : offset(name);
        line.nameLength = name.size();
        return line;
    }
    // Only the first '=' separates: "p=a=b" has the key "p" and the value "a=b". "=x" is a pair
    // with an empty name, which keyNames() leaves out and sectionLines() returns.
    const std::size_t eq = body.find('=');
    if (eq == std::string_view::npos) {
        line.kind = Kind::Other;
        return line;
    }
    const std::string_view key = text::trim(body.substr(0, eq));
    const std::string_view value = text::trim(body.substr(eq + 1));
    line.kind = Kind::Pair;
    line.nameAt = key.empty() ? 0 : offset(key);
    line.nameLength = key.size();
    line.valueAt = value.empty() ? 0 : offset(value);
    line.valueLength = value.size();
    return line;
}

std::string_view IniDocument::nameOf(const Line& line) {
    return std::string_view(line.text).substr(line.nameAt, line.nameLength);
}

std::string_view IniDocument::valueOf(const Line& line) {
    return std::string_view(line.text).substr(line.valueAt, line.valueLength);
}

void IniDocument::reindex() {
    sections_.clear();
    sectionIndex_.clear();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Header) {
            if (!sections_.empty()) sections_.back().end = i;
            sections_.push_back(Section{i, lines_.size(), {}});
            sectionIndex_.emplace(nameOf(line), sections_.size() - 1);
        } else if (line.kind == Kind::Pair && !sections_.empty()) {
            // Lines before the first header belong to no section.
            sections_.back().keys.emplace(nameOf(line), i);
        }
    }
}

// The pointer goes into sections_, which reindex() empties, so the editing methods finish with it
// before they rebuild the index.
const IniDocument::Section* IniDocument::findSection(std::string_view name) const {
    const auto it = sectionIndex_.find(text::trim(name));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

std::optional<std::size_t> IniDocument::findKey(const Section& section, std::string_view key) const {
    const auto it = section.keys.find(text::trim(key));
    if (it == section.keys.end()) return std::nullopt;
    return it->second;
}

// Leaves out the blank lines that part a section from the next, so new keys go above them. With
// the header at 0, a pair at 1, blanks at 2 and 3 and the end at 4, this gives 2; a section
// without content gives the line after its header.
std::size_t IniDocument::contentEnd(const Section& section) const {
    std::size_t end = section.end;
    while (end > section.header + 1 && lines_[end - 1].kind == Kind::Blank) --end;
    return end;
}

// The view points into the stored line and must not be used after an edit. A key with nothing
// after its '=' gives an empty view, a missing one nullopt.
std::optional<std::string_view> IniDocument::value(std::string_view section, std::string_view key) const {
    const Section* s = findSection(section);
    if (!s) return std::nullopt;
    const auto line = findKey(*s, key);
    if (!line) return std::nullopt;
    return valueOf(lines_[*line]);
}

std::vector<std::string_view> IniDocument::sectionNames() const {
    std::vector<std::string_view> names;
    for (const Section& s : sections_) {
        if (const auto name = nameOf(lines_[s.header]); !name.empty()) names.push_back(name);
    }
    return names;
}

// Walks the lines, not the index, so the names come in the order of the text and a repeated key
// appears each time.
std::vector<std::string_view> IniDocument::keyNames(std::string_view section) const {
    std::vector<std::string_view> names;
    const Section* s = findSection(section);
    if (!s) return names;
    for (std::size_t i = s->header + 1; i < s->end; ++i) {
        if (lines_[i].kind == Kind::Pair && lines_[i].nameLength > 0) names.push_back(nameOf(lines_[i]));
    }
    return names;
}

std::vector<std::string> IniDocument::sectionLines(std::string_view section) const {
    std::vector<std::string> out;
    const Section* s = findSection(section);
    if (!s) return out;
    for (std::size_t i = s->header + 1; i < s->end; ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Pair) {
            out.push_back(std::string(nameOf(line)) + "=" + std::string(valueOf(line)));
        } else if (line.kind == Kind::Other) {
            out.emplace_back(text::trim(line.text));
        }
    }
    return out;
}

bool IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    const Section* s = findSection(section);
    if (!s) {
        appendSection(section, {Entry(key, value)});
        return true;
    }
    if (const auto found = findKey(*s, key)) {
        Line& line = lines_[*found];
        // Compared in the form it would be written in, so a value that differs only in what
        // oneLine() changes counts as no change.
        if (valueOf(line) == oneLine(value)) return false;
        // Keeps the key as the document spells it, but not the spacing around '='. The new text is
        // complete before the old one, which nameOf() points into, is replaced.
        line = classify(pairText(nameOf(line), value));
    } else {
        const auto at = static_cast<std::ptrdiff_t>(contentEnd(*s));
        lines_.insert(lines_.begin() + at, classify(pairText(key, value)));
    }
    reindex();
    return true;
}

// Removes only the line the index finds; a repeat of the key further down in the section is what
// value() returns afterwards.
bool IniDocument::removeKey(std::string_view section, std::string_view key) {
    const Section* s = findSection(section);
    if (!s) return false;
    const auto at = findKey(*s, key);
    if (!at) return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
    reindex();
    return true;
}

bool IniDocument::removeSection(std::string_view section) {
    const Section* s = findSection(section);
    if (!s) return false;
    // Takes the section's comments and trailing blank lines along with its header.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(s->header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(s->end));
    reindex();
    return true;
}

// Clears everything between the header and the trailing blank lines, comments included; those
// blanks and the header stay. Empty `entries` leave a bare header. Unlike setValue(), it returns
// true even when nothing differs.
bool IniDocument::replaceSection(std::string_view section, const std::vector<Entry>& entries) {
    const Section* s = findSection(section);
    if (!s) {
        appendSection(section, entries);
        return true;
    }
    std::vector<Line> fresh;
    for (const Entry& e : entries) fresh.push_back(classify(pairText(e.first, e.second)));
    const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(s->header + 1);
    const auto last = lines_.begin() + static_cast<std::ptrdiff_t>(contentEnd(*s));
    // Erasing makes `last` invalid, so the insertion uses the position erase() returns, just
    // before the trailing blanks.
    const auto at = lines_.erase(first, last);
    lines_.insert(at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    reindex();
    return true;
}

// Does not look for a section of that name: callers check first, as lookups would not reach a
// second one.
void IniDocument::appendSection(std::string_view name, const std::vector<Entry>& entries) {
    std::string header = "[";
    header += oneLine(name);
    header += ']';
    lines_.push_back(classify(std::move(header)));
    for (const Entry& e : entries) lines_.push_back(classify(pairText(e.first, e.second)));
    reindex();
}

}  // namespace platform::profile
