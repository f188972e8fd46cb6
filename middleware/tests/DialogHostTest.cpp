// The server's dialogs answered from a script, or cancelled.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "middleware/server/DialogHost.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"

using middleware::DialogHost;

TEST(DialogHost, AnswerLinesNameTheDialogTheButtonAndTheFields) {
    std::string dialog;
    const auto a =
        DialogHost::parseAnswer("plc ok name=PLC 2 config=[DEV]DEV:MX7G-H; comment=Line 2", dialog);
    EXPECT_EQ(dialog, "plc");
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.fields.at("name"), "PLC 2");
    EXPECT_EQ(a.fields.at("config"), "[DEV]DEV:MX7G-H;");
    EXPECT_EQ(a.fields.at("comment"), "Line 2");
    EXPECT_FALSE(DialogHost::parseAnswer("point cancel", dialog).ok);
}

TEST(DialogHost, ScriptIsUsedInOrderAndWithoutOneEveryDialogIsCancelled) {
    DialogHost host;
    unsetenv("KIVO_MIDDLEWARE_DIALOGS");
    EXPECT_FALSE(host.run("project").ok);

    const auto script = platform::places::homeDir() / "dialogs.txt";
    std::error_code ec;
    platform::files::writeFileAtomic(script, "project ok\nplc ok name=P1\n", ec);
    setenv("KIVO_MIDDLEWARE_DIALOGS", script.c_str(), 1);
    DialogHost scripted;
    EXPECT_TRUE(scripted.run("project").ok);
    EXPECT_FALSE(scripted.run("point").ok) << "an answer for another dialog cancels it";
    EXPECT_FALSE(scripted.run("project").ok) << "the script is used up";
    unsetenv("KIVO_MIDDLEWARE_DIALOGS");
}
