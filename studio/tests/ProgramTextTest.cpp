// The motion program as text: the project file's [Program] values both ways,
// and the drive's program entries as its program-read replies carry them.

#include <gtest/gtest.h>

#include "studio/catalog/ProgramEntry.h"
#include "studio/documents/ProgramSection.h"

namespace {

CCommandArg Arg(const char* type, const char* bits, int32_t min = 0) {
    CCommandArg arg;
    arg.m_strLogicalType = type;
    arg.m_strPhysicalType = bits;
    arg.m_nMin = min;
    if (arg.m_strLogicalType == "List") arg.m_listEntries = {{"Off", 0}, {"On", 1}};
    return arg;
}

SharedCommandDef Command(const char* name, int opCode, std::vector<CCommandArg> args) {
    CCommandDef def;
    def.m_strName = name;
    def.m_nOpCode = opCode;
    def.m_nArgNumber = static_cast<int32_t>(args.size());
    for (size_t i = 0; i < args.size(); ++i) def.m_args[i + 1] = args[i];
    return SharedCommandDef(def);
}

const CommandList kCatalog = {
    Command("SERVO", 69, {Arg("List", "8")}),
    Command("MOVE", 1, {Arg("Number", "32", -2147483647 - 1), Arg("Number", "32"), Arg("Number", "32")}),
    Command("HOME", 130, {}),
    Command("SETVAR", 81, {Arg("VarWrite", "16"), Arg("Number", "32", -2147483647 - 1)}),
    Command("GEAR", 40, {Arg("Number", "16", -32768), Arg("Number", "16")}),
};
const VariableList kVariables = {{"Speed", 12, false}, {"Status", 3, true}};

QStringList Args(const CProgramLine& line) {
    QStringList args;
    for (int i = 0; i < line.m_nArgCount; ++i) args << line.m_szArgs[static_cast<size_t>(i)];
    return args;
}

struct ValueCase {
    QString value;
    const char* name;  // nullptr: the line is dropped
    QStringList args;
    QString saved;
};

// Read, and written back: what the file holds and how it comes back.
TEST(ProgramSection, ReadsValuesAndWritesThemBack) {
    const QString longArg(40, 'x');
    const ValueCase cases[] = {
        {"MOVE,1000,100,0", "MOVE", {"1000", "100", "0"}, "MOVE,1000,100,0"},
        // Without a comma the blank separates; missing arguments are empty.
        {"MOVE 1000 100", "MOVE", {"1000", "100", ""}, "MOVE,1000,100,"},
        // With a comma a blank stays in its argument, and two commas make an empty one.
        {"MOVE, 1000,,5", "MOVE", {" 1000", "", "5"}, "MOVE, 1000,,5"},
        {"   SERVO,On", "SERVO", {"On"}, "SERVO,On"},
        {"SERVO,On,", "SERVO", {"On"}, "SERVO,On"},
        {"HOME", "HOME", {}, "HOME"},
        // More than the command takes: they go; longer than an argument holds: cut.
        {"SERVO," + longArg + ",a,b,c,d,e,f,g,h", "SERVO", {QString(31, 'x')}, "SERVO," + QString(31, 'x')},
        // Names are the catalog's, letter case included.
        {"servo,On", nullptr, {}, ""},
        {"JUMP,4", nullptr, {}, ""},
        {"", nullptr, {}, ""},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const std::optional<CProgramLine> line = ReadProgramValue(c.value, kCatalog);
        ASSERT_EQ(line.has_value(), c.name != nullptr);
        if (!line) continue;
        EXPECT_EQ(line->m_strText, c.name);
        EXPECT_EQ(line->m_def->m_strName, c.name);
        EXPECT_EQ(line->m_wOpCode, line->m_def->m_nOpCode);
        EXPECT_EQ(Args(*line), c.args);
        EXPECT_EQ(ProgramValue(*line), c.saved);
    }
}

struct EntryCase {
    QString reply;
    int entry;
    int code;
    const char* display;
    const char* parse;
    int opCode;
};

// Replies as the drive sends them (the checksum and CR after the fields
// are not read).
TEST(ProgramEntry, DecodesTheDrivesProgramLines) {
    const EntryCase cases[] = {
        {"N05014501B5\r", 1, 0x45, "SERVO  On", "SERVO,On,", 69},
        // A list value the list lacks.
        {"N05024505B0\r", 2, 0x45, "SERVO  (5) Unknown Argument", "SERVO,(5) Unknown Argument,", 69},
        // Signed and unsigned by the catalog's minimum.
        {"N050301FFFFFFFF0000006400000000\r", 3, 1, "MOVE  -1  100  0", "MOVE,-1,100,0,", 1},
        {"N050428FFFFFFFF\r", 4, 0x28, "GEAR  -1  65535", "GEAR,-1,65535,", 40},
        // A variable argument by its name; a number the variable list lacks.
        {"N0505510003000000C8\r", 5, 0x51, "SETVAR  Status  200", "SETVAR,Status,200,", 81},
        {"N0506510007000000C8\r", 6, 0x51, "SETVAR  (7) Unknown Variable  200",
         "SETVAR,(7) Unknown Variable,200,", 81},
        // Extended: the mask marks argument 2 as a variable, a number by its type.
        {"N0D07510200030000000C\r", 7, 0x51, "SETVAR  Status  Speed", "SETVAR,Status,Speed,", 81},
        {"N0D0851020003000000FE\r", 8, 0x51, "SETVAR  Status  (254) Unknown Variable",
         "SETVAR,Status,(254) Unknown Variable,", 81},
        {"N0D0882\r", 8, 0x82, "HOME", "HOME,", 130},
        // A command the catalog lacks: no arguments, op-code 0.
        {"N05096301F2\r", 9, 0x63, "(99) Unknown Command", "(99) Unknown Command,", 0},
        // No entry there, and the end of the program.
        {"N05000000\r", 0, 0, "(0) Unknown Command", "(0) Unknown Command,", 0},
        {"N050A00F1\r", 10, 0, "(0) Unknown Command", "(0) Unknown Command,", 0},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        const std::optional<ProgramEntry> entry = DecodeProgramEntry(c.reply, kCatalog, kVariables);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->entry, c.entry);
        EXPECT_EQ(entry->commandCode, c.code);
        EXPECT_EQ(entry->displayText, c.display);
        EXPECT_EQ(entry->parseText, c.parse);
        EXPECT_EQ(entry->line.m_wOpCode, c.opCode);
    }
    // A status reply taken by the link leaves nothing to decode.
    EXPECT_FALSE(DecodeProgramEntry("", kCatalog, kVariables));
    EXPECT_TRUE(DecodeProgramEntry("N050101", kCatalog, kVariables));
    EXPECT_FALSE(DecodeProgramEntry("N0501", kCatalog, kVariables));
}

}  // namespace
