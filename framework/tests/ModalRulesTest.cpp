/*
 * Checks the rules that turn message box flags into buttons, default and cancel result, and filter
 * strings and default extensions into what Qt's file dialogs use. They are called with plain
 * values, so no window is opened and no answer has to be scripted.
 */
#include <gtest/gtest.h>

#include "framework/dialogs/FileDialogRules.h"
#include "framework/modal/MessageBoxStyle.h"

namespace {

using framework::messageBoxButtons;
using framework::messageBoxCancelResult;
using framework::messageBoxDefaultButton;

struct BoxCase {
    UINT flags;
    std::vector<int> buttons;
    int defaultButton;
    // For a box without IDCANCEL this is IDOK, IDNO or IDABORT, depending on its button set.
    int cancelResult;
};

TEST(MessageBoxStyle, ButtonsDefaultAndCancelFollowTheFlags) {
    const BoxCase cases[] = {
        {MB_OK | MB_ICONERROR, {IDOK}, IDOK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE, IDABORT},
        {MB_YESNOCANCEL | MB_ICONQUESTION, {IDYES, IDNO, IDCANCEL}, IDYES, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO, IDNO},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL},
        // A default button past the last one falls back to the first.
        {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDYES, IDNO},
    };
    for (const BoxCase& c : cases) {
        // The checks below are shared by the whole table, so a failure needs the flags to tell
        // which row it came from.
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(messageBoxButtons(c.flags), c.buttons);
        EXPECT_EQ(messageBoxDefaultButton(c.flags), c.defaultButton);
        EXPECT_EQ(messageBoxCancelResult(c.flags), c.cancelResult);
    }
}

TEST(FileDialogRules, ProgramFiltersBecomeQtNameFilters) {
    // A pattern already in the label is replaced, not doubled, and *.* becomes a plain *.
    EXPECT_EQ(framework::qtNameFilters("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"),
              QStringList({"Text Files (*.txt)", "All Files (*)"}));
    // A label without a pattern gets one, and semicolons become the spaces Qt expects.
    EXPECT_EQ(framework::qtNameFilters("Dictionary Files|*.dic|Logs (*.log;*.trc)|*.log;*.trc||"),
              QStringList({"Dictionary Files (*.dic)", "Logs (*.log *.trc)"}));
    // Without the closing bars, and with a dangling label.
    EXPECT_EQ(framework::qtNameFilters("Motor (*.mot)|*.mot|Dangling"), QStringList({"Motor (*.mot)"}));
    EXPECT_TRUE(framework::qtNameFilters("").isEmpty());
}

TEST(FileDialogRules, DefaultExtensionOnlyForNamesWithout) {
    EXPECT_EQ(framework::withDefaultExt("/data/spool", "TXT"), "/data/spool.TXT");
    EXPECT_EQ(framework::withDefaultExt("/data/spool.log", "TXT"), "/data/spool.log");
    // The dot in the folder name does not count as an extension.
    EXPECT_EQ(framework::withDefaultExt("/data.d/spool", "txt"), "/data.d/spool.txt");
    EXPECT_EQ(framework::withDefaultExt("/data/spool", ""), "/data/spool");
}

}  // namespace
