/*
 * Holds one process-wide hook for texts and one for windows, and passes what the framework hands
 * over through them. Apart from the hooks, it keeps at most one Qt translator of its own
 * installed, replaced on each load. The system variant turns the locale's language into a code and
 * takes the same path.
 */
#include "framework/resource/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <memory>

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

bool AfxLoadToolkitTranslation(const QString& isoLanguage) {
    // Owned by the application object, so that it goes with it.
    static QPointer<QTranslator> loaded;
    // Deleting a QTranslator also uninstalls it and clears the QPointer. This comes before the
    // checks, so a failed load leaves Qt's source texts, not the previous language.
    delete loaded.data();
    const QLocale::Language language = QLocale::codeToLanguage(isoLanguage.toLower(), QLocale::ISO639Part2);
    if (language == QLocale::AnyLanguage || !QCoreApplication::instance()) return false;
    // Held here until the load succeeds, so that a failure frees it.
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(language), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    loaded = translator.release();
    loaded->setParent(QCoreApplication::instance());
    QCoreApplication::installTranslator(loaded);
    return true;
}

bool AfxLoadSystemToolkitTranslation() {
    return AfxLoadToolkitTranslation(
        QLocale::languageToCode(QLocale::system().language(), QLocale::ISO639Part2));
}
