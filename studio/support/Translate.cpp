/*
 * Holds one pointer to the program's translator, not owned, and sends the short forms through it.
 * Functions that use the pointer check it for null first. The per-language translations borrow
 * only its dictionary and language count.
 */
#include "studio/support/Translate.h"

#include <memory>

#include "studio/support/KSTranslator.h"

namespace {

CKSTranslator* g_translator = nullptr;

}  // namespace

void SetProgramTranslator(CKSTranslator* pTranslator) {
    g_translator = pTranslator;
}

QString TranslateString(const QString& text) {
    return g_translator ? g_translator->TranslateString(text) : text;
}

std::vector<std::function<QString(const QString&)>> TranslationsIntoEachLanguage() {
    std::vector<std::function<QString(const QString&)>> translations;
    const QString dictionary = g_translator ? g_translator->LoadedDictionary() : QString();
    if (dictionary.isEmpty()) return translations;
    // Without a translator the dictionary is empty and the function has already returned, so the
    // pointer is not null here.
    for (int32_t language = 0; language < g_translator->LanguageCount(); ++language) {
        // The program's translator has been set to a language, which
        // changes what it translates from: this one starts from the file.
        auto translator = std::make_shared<CKSTranslator>();
        // A failed load ends the list early: it may be shorter than the language count, but a
        // position in it is still the language's number.
        if (!translator->Create(QString(), nullptr, 0) || !translator->LoadDictionary(dictionary)) break;
        translator->SetActiveLanguage(language);
        // Captured by value, the shared pointer keeps the translator alive as long as any copy of
        // the function exists.
        translations.emplace_back(
            [translator](const QString& text) { return translator->TranslateString(text); });
    }
    return translations;
}

void TranslateWindow(const CWnd& window) {
    if (g_translator) g_translator->TranslateWindow(window);
}
