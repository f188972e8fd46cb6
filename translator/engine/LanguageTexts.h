#pragma once

// One language of a dictionary in memory: the texts of its section in file
// order. A text's index is its position, which is what ties it to the texts
// of the other languages.
//
// Look-ups go through an index of the texts' comparison forms, made on the
// first look-up and kept until the texts or the way of comparing change: a
// program translates thousands of texts at its start.

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// How texts are compared: after escape filtering (see CDictionary::ApplyEscapes)
// or as they stand, with or without regard to case.
struct TextComparison {
    bool filterSymbol = true;
    bool caseSensitive = false;
    bool operator==(const TextComparison&) const = default;
};

class CLanguageTexts {
public:
    explicit CLanguageTexts(std::string name);

    const std::string& GetName() const { return m_strName; }

    void AddText(const std::string& text);
    const std::string& GetText(std::size_t position) const { return m_arrTexts[position]; }
    std::size_t GetCount() const { return m_arrTexts.size(); }

    // Position of the first text equal to `text` under `comparison`; -1 when none.
    int Find(const std::string& text, TextComparison comparison) const;

    // Gives back the storage that loading reserved beyond the texts.
    void Compact();

private:
    static std::string ComparisonForm(std::string text, TextComparison comparison);

    std::vector<std::string> m_arrTexts;
    std::string m_strName;
    // Comparison form -> first position, for m_indexedAs.
    mutable std::unordered_map<std::string, int> m_index;
    mutable std::optional<TextComparison> m_indexedAs;
};
