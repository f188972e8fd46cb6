/*
 * Turns a database error into one Yes/No message box and answers Yes with the framework's help
 * report.
 */
#include "studio/support/DaoReport.h"

#include "framework/app/HelpFiles.h"
#include "framework/dialogs/MessageBox.h"
#include "platform/database/DatabaseError.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"

void ReportDaoException(const platform::database::DatabaseError& e) {
    // The pattern is translated before the values go in, so one dictionary entry serves every
    // error.
    const QString text = FormatText(TranslateString("%s   (%d)\n\nWould you like to see help?"),
                                    {QString::fromStdString(e.description()), QString::number(e.number())});
    if (AfxMessageBox(text, MB_YESNO) == IDYES) AfxReportHelpUnavailable();
}
