#include "studio/support/Translate.h"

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

void TranslateWindow(const CWnd& window) {
    if (g_translator) g_translator->TranslateWindow(window);
}
