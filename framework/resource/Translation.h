#pragma once

// The one place where the framework's texts and windows meet the program's
// translator. The framework knows no translator: a program that has one sets
// the two hooks, and every text the framework shows (menu items it builds,
// prompts, tool tips, the idle prompt, its own messages and titles) passes
// through AfxTranslate, and every window it initialises (frames after their
// creation, dialogs after OnInitDialog, dialog bars after their creation)
// goes through AfxTranslateWindow.
//
// Unset hooks leave texts and windows as they are.
//
// GUI thread only.

#include <QString>
#include <functional>

class CWnd;

using TextTranslator = std::function<QString(const QString&)>;
using WindowTranslator = std::function<void(CWnd*)>;

// An empty function removes the hook.
void AfxSetTranslator(TextTranslator translate);
void AfxSetWindowTranslator(WindowTranslator translate);

QString AfxTranslate(const QString& text);
void AfxTranslateWindow(CWnd* pWnd);

// Qt's own texts (the buttons of message boxes, the file and print dialogs)
// in the language of this three-letter ISO code ("DEU"), in place of those
// an earlier call loaded; false, and Qt's texts in English, when Qt has no
// translation for it. Needs the application object.
bool AfxLoadToolkitTranslation(const QString& isoLanguage);
// The same in the language of the system's locale, as a program starts:
// a program of its own language loads that afterwards.
bool AfxLoadSystemToolkitTranslation();
