/*
 * Translates one fixed sentence and shows it in an information box with OK.
 */
#include "studio/support/HelpFiles.h"

#include "framework/dialogs/MessageBox.h"
#include "studio/support/Translate.h"

void ReportHelpUnavailable() {
    AfxMessageBox(TranslateString("Help files cannot be opened on this system."), MB_OK | MB_ICONINFORMATION);
}
