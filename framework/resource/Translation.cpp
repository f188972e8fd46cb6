#include "framework/resource/Translation.h"

namespace {

TextTranslator& textHook() {
    static auto* hook = new TextTranslator;
    return *hook;
}

WindowTranslator& windowHook() {
    static auto* hook = new WindowTranslator;
    return *hook;
}

}  // namespace

void AfxSetTranslator(TextTranslator translate) {
    textHook() = std::move(translate);
}

void AfxSetWindowTranslator(WindowTranslator translate) {
    windowHook() = std::move(translate);
}

QString AfxTranslate(const QString& text) {
    // A copy: the hook may be replaced while it runs.
    const TextTranslator hook = textHook();
    return hook && !text.isEmpty() ? hook(text) : text;
}

void AfxTranslateWindow(CWnd* pWnd) {
    const WindowTranslator hook = windowHook();
    if (hook && pWnd) hook(pWnd);
}
