#pragma once

// The lines of one INI file with an index of its section and key names.
//
// Every line is kept as it was read, so comments, blank lines and lines we do
// not understand survive a write; only the lines a change touches are written
// anew. Names match without regard to case and the first of duplicate sections
// or keys is the one that counts, for reads and for changes alike.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/text/Text.h"

namespace platform::profile {

class IniDocument {
public:
    using Entry = std::pair<std::string, std::string>;  // key, value

    IniDocument() = default;
    // `text` is UTF-8; lines end in CR LF, LF or CR.
    explicit IniDocument(std::string_view text);

    // The document as file bytes, every line ended by CR LF.
    std::string serialize() const;

    // The value (trimmed) of the first key `key` of the first section `section`.
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;
    // Names in file order, duplicates included; empty names are left out, as
    // they would end a double-NUL list early.
    std::vector<std::string_view> sectionNames() const;
    std::vector<std::string_view> keyNames(std::string_view section) const;
    // The section's lines without blank lines and comments: keys as "key=value",
    // other lines trimmed. Empty when the section is missing.
    std::vector<std::string> sectionLines(std::string_view section) const;

    // Changes; each returns true when the document changed. A missing section
    // is added at the end; a new key goes after the section's last non-blank line.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    bool removeKey(std::string_view section, std::string_view key);
    bool removeSection(std::string_view section);
    // Replaces everything between the section's header and its trailing blank lines.
    bool replaceSection(std::string_view section, const std::vector<Entry>& entries);

private:
    enum class Kind { Blank, Comment, Header, Pair, Other };
    struct Line {
        std::string text;  // as read, without its line end
        Kind kind = Kind::Blank;
        // Header: the section name; Pair: key and value, both trimmed.
        std::size_t nameAt = 0, nameLength = 0, valueAt = 0, valueLength = 0;
    };
    // Names (trimmed) looked up without regard to case and without copies.
    using NameIndex = std::unordered_map<std::string, std::size_t, text::NoCaseHash, text::NoCaseEqual>;
    struct Section {
        std::size_t header = 0;  // line of the header
        std::size_t end = 0;     // line of the next header, or the number of lines
        NameIndex keys;          // key -> first line
    };

    static Line classify(std::string text);
    static std::string_view nameOf(const Line& line);
    static std::string_view valueOf(const Line& line);
    void reindex();
    const Section* findSection(std::string_view name) const;
    std::optional<std::size_t> findKey(const Section& section, std::string_view key) const;
    std::size_t contentEnd(const Section& section) const;
    void appendSection(std::string_view name, const std::vector<Entry>& entries);

    std::vector<Line> lines_;
    std::vector<Section> sections_;
    NameIndex sectionIndex_;  // name -> first section
};

}  // namespace platform::profile
