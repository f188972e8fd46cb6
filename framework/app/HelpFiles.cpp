/*
 * Answers a help request with a translated information box offering only OK.
 */
#include "framework/app/HelpFiles.h"

#include "framework/dialogs/MessageBox.h"
#include "framework/resource/Translation.h"

void AfxReportHelpUnavailable() {
    AfxMessageBox(AfxTranslate("Help files cannot be opened on this system."), MB_OK | MB_ICONINFORMATION);
}
