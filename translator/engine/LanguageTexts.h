#pragma once

// One language of a dictionary in memory: the texts of its section in file
// order. A text's index is its position, which is what ties it to the texts
// of the other languages.

#include <cstddef>
#include <string>
#include <vector>

class CLanguageTexts {
public:
    explicit CLanguageTexts(std::string name);

    const std::string& GetName() const { return m_strName; }

    void AddText(const std::string& text);
    const std::string& GetText(std::size_t position) const { return m_arrTexts[position]; }
    std::size_t GetCount() const { return m_arrTexts.size(); }

    // Gives back the storage that loading reserved beyond the texts.
    void Compact();

private:
    std::vector<std::string> m_arrTexts;
    std::string m_strName;
};
