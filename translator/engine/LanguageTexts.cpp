#include "translator/engine/LanguageTexts.h"

#include <utility>

#include "platform/text/Text.h"
#include "translator/engine/Dictionary.h"

CLanguageTexts::CLanguageTexts(std::string name) : m_strName(std::move(name)) {}

void CLanguageTexts::AddText(const std::string& text) {
    m_arrTexts.push_back(text);
    m_indexedAs.reset();
}

int CLanguageTexts::Find(const std::string& text, TextComparison comparison) const {
    if (m_indexedAs != comparison) {
        m_index.clear();
        m_index.reserve(m_arrTexts.size());
        for (std::size_t i = 0; i < m_arrTexts.size(); ++i)
            m_index.try_emplace(ComparisonForm(m_arrTexts[i], comparison), static_cast<int>(i));
        m_indexedAs = comparison;
    }
    const auto found = m_index.find(ComparisonForm(text, comparison));
    return found == m_index.end() ? -1 : found->second;
}

// Equal forms are exactly the texts that compare equal: folding takes each
// character to the one that the comparison without regard to case sees.
std::string CLanguageTexts::ComparisonForm(std::string text, TextComparison comparison) {
    if (comparison.filterSymbol) CDictionary::ApplyEscapes(text);
    return comparison.caseSensitive ? text : platform::text::foldCase(text);
}

void CLanguageTexts::Compact() {
    m_arrTexts.shrink_to_fit();
}
