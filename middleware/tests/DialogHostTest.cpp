// The server's dialogs answered from a script, or cancelled.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "middleware/server/DialogHost.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"

using middleware::DialogHost;

namespace {

middleware::DialogRequest request(const char* dialog) {
    middleware::DialogRequest r;
    r.dialog = dialog;
    return r;
}

}  // namespace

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
    EXPECT_FALSE(host.run(request("project")).ok);

    const auto script = platform::places::homeDir() / "dialogs.txt";
    std::error_code ec;
    platform::files::writeFileAtomic(script, "project ok\nplc ok name=P1\n", ec);
    setenv("KIVO_MIDDLEWARE_DIALOGS", script.c_str(), 1);
    DialogHost scripted;
    EXPECT_TRUE(scripted.run(request("project")).ok);
    EXPECT_FALSE(scripted.run(request("point")).ok) << "an answer for another dialog cancels it";
    EXPECT_FALSE(scripted.run(request("project")).ok) << "the script is used up";
    unsetenv("KIVO_MIDDLEWARE_DIALOGS");
}

TEST(DialogHost, RequestsAndAnswersCrossAsTextWhateverTheirValuesHold) {
    middleware::DialogRequest r = request("project");
    r.mode = 4;
    r.fields = 0x30000;
    r.config = "[DEV]DEV:MX7G-H;COMMENT:a%b";
    r.comment = "two\nlines\tand a tab";
    r.items.push_back({1, "!00001", "PLC1", "[DEV]DEV:RV50;", "=%"});
    const middleware::DialogRequest back = middleware::parseRequest(middleware::formatRequest(r));
    EXPECT_EQ(back.dialog, "project");
    EXPECT_EQ(back.mode, 4u);
    EXPECT_EQ(back.fields, 0x30000u);
    EXPECT_EQ(back.config, r.config);
    EXPECT_EQ(back.comment, r.comment);
    ASSERT_EQ(back.items.size(), 1u);
    EXPECT_EQ(back.items[0].name, "PLC1");
    EXPECT_EQ(back.items[0].comment, "=%");

    middleware::DialogAnswer a;
    a.ok = true;
    a.fields["name"] = "New";
    a.changes.push_back({"delete", back.items[0]});
    const middleware::DialogAnswer answer = middleware::parseAnswerFile(middleware::formatAnswer(a));
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.fields.at("name"), "New");
    ASSERT_EQ(answer.changes.size(), 1u);
    EXPECT_EQ(answer.changes[0].action, "delete");
    EXPECT_EQ(answer.changes[0].item.key, "!00001");
}
