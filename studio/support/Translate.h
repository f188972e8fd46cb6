#pragma once

// Every user-visible text of KivoStudio passes through the application's
// translation control (CPVLApp::m_translator). These are the short forms.
// The application object makes its wrapper the program's translator for its
// lifetime; without one (a test of a helper on its own) texts stay as they are.

#include <QString>
#include <functional>
#include <vector>

class CKSTranslator;
class CWnd;

void SetProgramTranslator(CKSTranslator* pTranslator);

QString TranslateString(const QString& text);
// A translation into each language of the program's dictionary, in its
// order, each by a translator of its own loaded afresh from the dictionary
// file (the program's stays as it is); none without a dictionary. Each
// translates from the language the file makes active and keeps a text it
// does not find there: the program's own texts come out in every language
// when the file makes their language active, else in that one and their own.
std::vector<std::function<QString(const QString&)>> TranslationsIntoEachLanguage();
// Translates the window's title, its controls and its menus.
void TranslateWindow(const CWnd& window);
