// The command catalog on a small fixture catalog made with the shipped
// schema: its statements through the database layer's translator, its row
// limit and order, the bounds it puts on what the catalog says, the list
// syntax of list arguments and the look-up by op-code.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/modal/ModalScript.h"
#include "platform/database/Database.h"
#include "studio/catalog/CommandCatalog.h"
#include "testing/TestRoot.h"

namespace {

namespace fs = std::filesystem;
using platform::database::Database;

// The column list the program reads the catalog with.
const QString kFields =
    "Commands.Name, Commands.[Op-Code], Commands.Group, Commands.Description, Commands.ArgNumber, "
    "Commands.Immediate, Commands.Program, Commands.Sequential, Commands.Arg1, Commands.Arg2, Commands.Arg3, "
    "Commands.Arg4, Commands.Arg5,Commands.Arg6,Commands.Color";

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

QStringList Names(const CommandList& list) {
    QStringList names;
    for (const SharedCommandDef& def : list) names << def->m_strName;
    return names;
}

class CommandCatalog : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path file = kivo::testing::testRoot() / "commands.mdb";
        fs::remove(file);
        db.open(file, Database::OpenMode::Create);
        db.runScript(ReadFile(fs::path(KIVO_CATALOG_SCHEMA)));
        db.runScript(ReadFile(fs::path(KIVO_FIXTURES) / "commands.sql"));
    }

    Database db;
    CommandList list;
};

TEST_F(CommandCatalog, LoadsCommandsByNameWithTheirArguments) {
    ASSERT_EQ(LoadCommandCatalog(db, kFields, 200, list), 6);
    EXPECT_EQ(Names(list), (QStringList{"ALMRST", "AMOVE", "GHOST", "MOVE", "SERVO", "WIDE"}));

    const CCommandDef& move = *list[3];
    EXPECT_EQ(move.m_nOpCode, 1);
    EXPECT_EQ(move.m_strGroup, "Motion");
    EXPECT_EQ(move.m_nArgNumber, 2);
    EXPECT_TRUE(move.m_bImmediate);
    EXPECT_FALSE(move.m_bProgram);
    EXPECT_TRUE(move.m_bSequential);
    EXPECT_EQ(move.m_nColor, 255);
    EXPECT_EQ(move.m_args[1].m_strDescription, "Position");
    EXPECT_EQ(move.m_args[1].m_nMin, -1000);
    EXPECT_EQ(move.m_args[1].DigitCount(), 8);
    // A name with a double quote finds its own row, and no other.
    EXPECT_EQ(move.m_args[2].m_strDescription, "Quoted");
    EXPECT_FALSE(move.m_args[2].m_bRequired);

    const CCommandDef& servo = *list[4];
    EXPECT_EQ(servo.m_args[1].m_strList, "Off|On");
    ASSERT_EQ(servo.m_args[1].m_listEntries.size(), 2u);
    EXPECT_EQ(servo.m_args[1].m_listEntries[1].m_strName, "On");
    EXPECT_EQ(servo.m_args[1].m_listEntries[1].m_nValue, 1);

    // No arguments, no descriptions; an empty colour reads as 0.
    EXPECT_EQ(list[0]->m_nArgNumber, 0);
    EXPECT_TRUE(list[0]->m_args[1].m_strArgName.isEmpty());
    EXPECT_EQ(list[0]->m_nColor, 0);
    // An argument naming no description gets an empty one.
    EXPECT_TRUE(list[2]->m_args[1].m_strLogicalType.isEmpty());
    // A list type spelt in lower case is not parsed.
    EXPECT_EQ(list[1]->m_args[1].m_strList, "A=1|B=2");
    EXPECT_TRUE(list[1]->m_args[1].m_listEntries.empty());
}

// The catalog reads all argument descriptions in one statement; each
// command's arguments are what a look-up of the name alone gives: names
// compared without regard to case, of several rows of one name the last.
TEST_F(CommandCatalog, ArgumentsAreWhatALookUpOfTheirNameGives) {
    db.execute(
        "INSERT INTO [Command Arguments] (ArgName, [Logical Type], Description, Min, Max) "
        "VALUES (\"STATE\", \"Number\", \"Second state\", 5, 6)");
    db.execute("UPDATE Commands SET Arg1 = \"position\" WHERE Name = \"MOVE\"");
    ASSERT_EQ(LoadCommandCatalog(db, kFields, 200, list), 6);
    for (const SharedCommandDef& shared : list) {
        const CCommandDef& def = *shared;
        for (int j = 1; j <= def.m_nArgNumber; ++j) {
            const QString name = def.m_strArg[static_cast<size_t>(j - 1)];
            SCOPED_TRACE(name.toStdString());
            CCommandArg alone;
            ASSERT_TRUE(LoadCommandArgument(db, name, 200, alone));
            const CCommandArg& read = def.m_args[static_cast<size_t>(j)];
            EXPECT_EQ(read.m_strArgName, alone.m_strArgName);
            EXPECT_EQ(read.m_strDescription, alone.m_strDescription);
            EXPECT_EQ(read.m_strLogicalType, alone.m_strLogicalType);
            EXPECT_EQ(read.m_strList, alone.m_strList);
            EXPECT_EQ(read.m_listEntries.size(), alone.m_listEntries.size());
            EXPECT_EQ(read.m_nMin, alone.m_nMin);
            EXPECT_EQ(read.m_nMax, alone.m_nMax);
        }
    }
    EXPECT_EQ(list[3]->m_args[1].m_strDescription, "Position");  // named "position"
    EXPECT_EQ(list[4]->m_args[1].m_strDescription, "Second state");
}

TEST_F(CommandCatalog, BoundsArgumentCountsAndWidths) {
    db.execute("UPDATE Commands SET ArgNumber = -3 WHERE Name = \"GHOST\"");
    db.execute("UPDATE [Command Arguments] SET [Physical Type] = \"4096\" WHERE ArgName = \"State\"");
    LoadCommandCatalog(db, kFields, 200, list);
    EXPECT_EQ(list[5]->m_nArgNumber, 6);  // WIDE asks for 9
    EXPECT_EQ(list[5]->m_args[6].m_strDescription, "State");
    EXPECT_EQ(list[2]->m_nArgNumber, 0);
    EXPECT_EQ(list[5]->m_args[1].DigitCount(), 8);
}

TEST_F(CommandCatalog, KeepsTheFirstRowsUpToTheLimit) {
    EXPECT_EQ(LoadCommandCatalog(db, kFields, 3, list), 3);
    EXPECT_EQ(Names(list), (QStringList{"ALMRST", "AMOVE", "GHOST"}));
    // A second load starts afresh.
    EXPECT_EQ(LoadCommandCatalog(db, kFields, 200, list), 6);
}

TEST_F(CommandCatalog, ADatabaseErrorIsReportedAndKeepsTheRowsBefore) {
    db.execute("UPDATE Commands SET [Op-Code] = \"x\" WHERE Name = \"MOVE\"");
    // The report is a message box, which runs on the application's thread.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication qt(argc, argv);
    framework::ModalScript script;
    script.answerMessageBox(IDNO);
    EXPECT_EQ(LoadCommandCatalog(db, kFields, 200, list), 3);
    EXPECT_EQ(Names(list), (QStringList{"ALMRST", "AMOVE", "GHOST"}));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(CommandCatalog, FindsTheFirstCommandWithAnOpCode) {
    LoadCommandCatalog(db, kFields, 200, list);
    SharedCommandDef def;
    ASSERT_TRUE(FindCommandByOpCode(list, def, 1));
    EXPECT_EQ(def->m_strName, "AMOVE");
    EXPECT_FALSE(FindCommandByOpCode(list, def, 99));
}

struct ListCase {
    const char* text;
    const char* names;  // the list text afterwards
    std::vector<std::pair<QString, int>> entries;
};

TEST(ArgumentList, SplitsNamedValues) {
    const ListCase cases[] = {
        {"Off=0|On=1", "Off|On", {{"Off", 0}, {"On", 1}}},
        {"  |Off=0|On=1", "Off|On", {{"Off", 0}, {"On", 1}}},
        {"A=1|B", "A|", {{"A", 1}}},
        {"x==5", "x=", {{"x=", 5}}},
        {"a===-7|b= 12z", "a==|b", {{"a==", -7}, {"b", 12}}},
        {"Low=none", "Low", {{"Low", 0}}},
        {"nothing here", "", {}},
        {"", "", {}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.text);
        CCommandArg arg;
        arg.m_strLogicalType = "List";
        arg.m_strList = c.text;
        ParseArgumentList(arg);
        EXPECT_EQ(arg.m_strList, c.names);
        ASSERT_EQ(arg.m_listEntries.size(), c.entries.size());
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(arg.m_listEntries[i].m_strName, c.entries[i].first);
            EXPECT_EQ(arg.m_listEntries[i].m_nValue, c.entries[i].second);
        }
    }
}

TEST(ArgumentList, KeepsTwentyItems) {
    QStringList items;
    for (int i = 1; i <= 21; ++i) items << QString("I%1=%1").arg(i);
    CCommandArg arg;
    arg.m_strLogicalType = "List";
    arg.m_strList = items.join('|');
    ParseArgumentList(arg);
    ASSERT_EQ(arg.m_listEntries.size(), 20u);
    EXPECT_EQ(arg.m_listEntries.back().m_strName, "I20");
    EXPECT_TRUE(arg.m_strList.endsWith("I20|"));
}

}  // namespace
