#include "translator/engine/LanguageTexts.h"

#include <utility>

CLanguageTexts::CLanguageTexts(std::string name) : m_strName(std::move(name)) {}

void CLanguageTexts::AddText(const std::string& text) {
    m_arrTexts.push_back(text);
}

void CLanguageTexts::Compact() {
    m_arrTexts.shrink_to_fit();
}
