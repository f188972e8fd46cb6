/*
 * Tells the user in a translated message box that help cannot be opened.
 */
#include "studio/core/HelpFiles.h"

#include "framework/dialogs/MessageBox.h"
#include "studio/core/Translate.h"

void ReportHelpUnavailable() {
    AfxMessageBox(TranslateString("Help files cannot be opened on this system."), MB_OK | MB_ICONINFORMATION);
}
