#pragma once

// Every user-visible text of KivoStudio passes through the application's
// translation control (CPVLApp::m_translator). These are the short forms.
// The application object makes its wrapper the program's translator for its
// lifetime; without one (a test of a helper on its own) texts stay as they are.

#include <QString>

class CKSTranslator;
class CWnd;

void SetProgramTranslator(CKSTranslator* pTranslator);

QString TranslateString(const QString& text);
// Translates the window's title, its controls and its menus.
void TranslateWindow(const CWnd& window);
