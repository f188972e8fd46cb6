// Motion commands as the drive receives them: argument encoding, the
// argument mask, the History texts, and whole coded frames, basic and
// extended, written out byte for byte (checksums worked out by hand).

#include <gtest/gtest.h>

#include "studio/catalog/ArgumentRules.h"
#include "studio/catalog/CommandEncoder.h"
#include "studio/catalog/ProgramLine.h"
#include "studio/link/CodedFrame.h"
#include "studio/toolwindows/WatchValueText.h"

namespace {

// Builds one argument definition. An exact "List" type also gets the parsed entries Off=0 and
// On=1, but m_strList stays empty, so a test that reads the list text must set it. With the
// default range of 0 to 0, the encoder tests still expect 100 to encode: the range plays no part
// in encoding.
CCommandArg Arg(const char* type, const char* bits, int32_t min = 0, int32_t max = 0, bool required = true) {
    CCommandArg arg;
    arg.m_strLogicalType = type;
    arg.m_strPhysicalType = bits;
    arg.m_nMin = min;
    arg.m_nMax = max;
    arg.m_bRequired = required;
    arg.m_strDescription = QString(type) + " " + bits;
    if (arg.m_strLogicalType == "List") arg.m_listEntries = {{"Off", 0}, {"On", 1}};
    return arg;
}

// Definitions count arguments from 1 and texts from 0, so args[0] lands in m_args[1] while
// texts[0] goes to SetArg(0). Fewer texts than arguments leave the rest unset. The op-code goes
// into the definition; m_wOpCode of the line itself is not set here.
CProgramLine Line(const char* name, int opCode, std::vector<CCommandArg> args, std::vector<QString> texts) {
    CCommandDef def;
    def.m_strName = name;
    def.m_nOpCode = opCode;
    def.m_nArgNumber = static_cast<int32_t>(args.size());
    for (size_t i = 0; i < args.size(); ++i) def.m_args[i + 1] = args[i];
    CProgramLine line;
    line.m_def = SharedCommandDef(def);
    line.m_nArgCount = static_cast<uint8_t>(args.size());
    for (size_t i = 0; i < texts.size(); ++i) line.SetArg(static_cast<int>(i), texts[i]);
    return line;
}

// Speed has number 12, hence the 000C in the expected data. The flag that is true for Status keeps
// it out of the choices of the write types.
const VariableList kVariables = {{"Speed", 12, false}, {"Status", 3, true}};

// data holds the expected hex digits; mask holds eight binary digits, with the first argument
// rightmost.
struct ArgCase {
    const char* type;
    const char* bits;
    QString text;
    const char* data;
    const char* mask;
};

TEST(CommandEncoding, EncodesEachArgumentInItsWidth) {
    // The width in bits sets the digit count, bits / 4, and high digits are cut: 300 is 0x12C, so
    // 8 bits keep 2C. A width of 2 gives no digits, and 64 stops at eight. Spaces inside a number
    // are dropped, so " - 5" is -5, or FFFB. A variable's name sets the mask bit for the two Var&
    // types but not for Variables or VarWrite, although the data is 000C in all four.
    const ArgCase cases[] = {
        {"Number", "16", "100", "0064", "00000000"},
        {"Number", "16", "-1", "FFFF", "00000000"},
        {"Number", "32", "100", "00000064", "00000000"},
        {"Number", "8", "300", "2C", "00000000"},
        {"Number", "16", " - 5", "FFFB", "00000000"},
        {"List", "8", "on", "01", "00000000"},
        {"List", "16", "OFF", "0000", "00000000"},
        {"Var&Number", "16", "speed", "000C", "00000001"},
        {"Var&WriteNumber", "16", "Speed", "000C", "00000001"},
        {"Variables", "16", "Speed", "000C", "00000000"},
        {"VarWrite", "16", "SPEED", "000C", "00000000"},
        {"Var&Number", "16", "12", "000C", "00000000"},
        {"Boolean", "8", "1", "01", "00000000"},
        {"Number", "2", "1", "", "00000000"},
        {"Number", "64", "-1", "FFFFFFFF", "00000000"},
    };
    for (const ArgCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " as " + c.type + " " + c.bits);
        const CommandEncoding out =
            EncodeCommand(Line("CMD", 5, {Arg(c.type, c.bits)}, {c.text}), kVariables);
        EXPECT_EQ(out.unresolvedArg, 0);
        EXPECT_EQ(out.data, c.data);
        EXPECT_EQ(out.mask, c.mask);
        // digitCount counts hex digits, not bytes, and has to agree with the text even when that
        // is empty.
        EXPECT_EQ(out.digitCount, QString(c.data).size());
    }
}

TEST(CommandEncoding, MasksArgumentsByPositionAndLogsTheTexts) {
    // Arguments two and three have the same type, but only the third holds a variable name, so
    // only the third mask digit from the right is set. The 14 digits are 8 + 4 + 2.
    const CProgramLine line =
        Line("MOVE", 1, {Arg("Number", "32"), Arg("Var&Number", "16"), Arg("Var&Number", "8")},
             {"100", "5", "Speed"});
    const CommandEncoding out = EncodeCommand(line, kVariables);
    EXPECT_EQ(out.data,
              "000000640005"
              "0C");
    EXPECT_EQ(out.mask, "00000100");
    EXPECT_EQ(out.digitCount, 14);
    EXPECT_EQ(out.displayText, "MOVE  100  5  Speed");
    // In parseText a comma follows each field, the last one too; this is the form
    // ParseLoggedArguments reads back.
    EXPECT_EQ(out.parseText, "MOVE,100,5,Speed,");

    const CommandEncoding none = EncodeCommand(Line("ALMRST", 71, {}, {}), kVariables);
    EXPECT_EQ(none.data, "");
    EXPECT_EQ(none.digitCount, 0);
    EXPECT_EQ(none.displayText, "ALMRST");
    EXPECT_EQ(none.parseText, "ALMRST,");
}

TEST(CommandEncoding, RefusesWhatItCannotResolve) {
    // Never the previous argument's value: the encoding stops at the argument.
    const struct {
        CCommandArg arg;
        QString text;
    } refused[] = {
        {Arg("List", "8"), "maybe"},   {Arg("List", "8"), "Speed"},  // a list takes its own names only
        {Arg("Number", "16"), "Gone"}, {Arg("Number", "16"), "99999999999"},
        {Arg("Number", "16"), ""},     {Arg("Boolean", "8"), "yes"},
    };
    // The first argument, 7, always encodes, so unresolvedArg must be 2: it counts from 1, and 0
    // means that all arguments were resolved. 99999999999 is a well-formed number but does not fit
    // in 32 bits.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text.toStdString());
        const CommandEncoding out =
            EncodeCommand(Line("CMD", 5, {Arg("Number", "16"), c.arg}, {"7", c.text}), kVariables);
        EXPECT_EQ(out.unresolvedArg, 2);
    }
    // An optional argument left empty is sent as 0.
    const CommandEncoding optional = EncodeCommand(
        Line("CMD", 5, {Arg("Number", "16"), Arg("Number", "16", 0, 9, false)}, {"7", ""}), kVariables);
    EXPECT_EQ(optional.unresolvedArg, 0);
    EXPECT_EQ(optional.data, "00070000");
}

TEST(CommandEncoding, ReadsLoggedArgumentsBack) {
    CProgramLine line = Line("MOVE", 1, {Arg("Number", "32"), Arg("Number", "16"), Arg("Number", "16")}, {});
    // The leading command name is skipped and the space before 5 is trimmed.
    ParseLoggedArguments("MOVE,100, 5,Speed,", line);
    EXPECT_EQ(line.m_szArgs[0], "100");
    EXPECT_EQ(line.m_szArgs[1], "5");
    EXPECT_EQ(line.m_szArgs[2], "Speed");
    // The same line is parsed again on purpose: the shorter text must clear the old "5", and a
    // last field without a closing comma still counts.
    ParseLoggedArguments("MOVE,1", line);
    EXPECT_EQ(line.m_szArgs[0], "1");
    EXPECT_EQ(line.m_szArgs[1], "");
}

TEST(ProgramLine, ResetKeepsTheDefinitionAndTextsAreBounded) {
    CProgramLine line = Line("MOVE", 1, {Arg("Number", "32")}, {"100"});
    // Line leaves this field alone, so it is set here to make the zero expected after Reset
    // meaningful.
    line.m_wOpCode = 1;
    // Index 1 lies beyond the line's single declared argument and is still stored: the argument
    // count does not limit SetArg. The 40 characters are cut to kMaxArgText.
    line.SetArg(1, QString(40, 'x'));
    EXPECT_EQ(line.m_szArgs[1].size(), CProgramLine::kMaxArgText);
    line.SetArg(8, "ignored");
    line.Reset();
    EXPECT_EQ(line.m_wLineFlag, 1);
    EXPECT_EQ(line.m_wOpCode, 0);
    EXPECT_EQ(line.m_nArgCount, 0);
    EXPECT_TRUE(line.m_szArgs[0].isEmpty());
    EXPECT_EQ(line.m_def->m_strName, "MOVE");
}

struct FrameCase {
    const char* what;
    CodedRequest request;
    int identity;
    const char* frame;
};

TEST(CodedFrame, IsBuiltByteForByte) {
    // After N come the node and mode digits, the identity's low byte, the op-code, the data in
    // upper case and a checksum that brings the byte sum to 0 modulo 256. For "basic",
    // 02+65+01+64+0C+01 is D9, so the checksum is 27. Extended frames add 8 to the mode, 2
    // becoming A, and put the mask as one byte after the op-code: 00000010 becomes 02. Row 457 is
    // 0x1C9 and is sent as C9.
    const FrameCase cases[] = {
        {"basic", {0, 2, 1, "00000064000C01", false, "00000010"}, 0x65, "N02650100000064000C0127\r"},
        {"extended", {0, 2, 1, "00000064000C01", true, "00000010"}, 0x65, "N0A65010200000064000C011D\r"},
        {"no arguments", {0, 2, 71, "", false, "00000000"}, 101, "N02654752\r"},
        {"no arguments, extended", {0, 2, 71, "", true, "00000000"}, 101, "N0A6547004A\r"},
        {"status request", {0, 1, 0, "", false, "00000000"}, 0x65, "N0100FF\r"},
        {"service request", {0, 6, 106, "", false, "00000000"}, 0x65, "N06006A90\r"},
        {"node and row 1", {3, 4, 81, "0005ffffffff", false, "00000000"}, 1, "N3401510005FFFFFFFF79\r"},
        {"watch request", {0, 6, 98, "02000C0003", false, "00000000"}, 7, "N06006202000C000387\r"},
        {"identity of row 457", {0, 2, 4, "FFFF2C", false, "00000000"}, 0x1C9, "N02C904FFFF2C07\r"},
        {"program, extended", {0, 4, 4, "0000", true, "11111111"}, 1, "N0C0104FF0000F0\r"},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BuildCodedFrame(c.request, c.identity), c.frame);
    }
    // A plain mode 6 frame has 00 where the identity would stand, as in the watch request above.
    // For mode 1 the op-code decides: 0 carries no identity, 63 does. Extended, mode 6 becomes 6 +
    // 8 = E and the exception no longer applies.
    EXPECT_FALSE(CarriesRequestIdentity({0, 6, 98, "", false, "00000000"}));
    EXPECT_FALSE(CarriesRequestIdentity({0, 1, 0, "", false, "00000000"}));
    EXPECT_TRUE(CarriesRequestIdentity({0, 1, 63, "", false, "00000000"}));
    EXPECT_TRUE(CarriesRequestIdentity({0, 6, 81, "", true, "00000000"}));  // its mode digit is E
}

TEST(ArgumentRules, ChecksTypedValuesByType) {
    const CCommandArg number = Arg("Number", "16", -5, 100);
    for (const char* accepted : {"-5", "100", " 42", "0"})
        EXPECT_TRUE(AcceptsTypedArgument(number, accepted, kVariables)) << accepted;
    // 000000000012 is refused for its spelling, since its value, 12, lies within -5 to 100. A
    // variable name is no valid entry for a plain Number, even a known one.
    for (const char* refused : {"-6", "101", "000000000012", "Speed", "", "1.5"})
        EXPECT_FALSE(AcceptsTypedArgument(number, refused, kVariables)) << refused;
    // These two types pass unchecked here; for a list, an unknown name is caught later, when
    // EncodeCommand reports the argument as unresolved.
    EXPECT_TRUE(AcceptsTypedArgument(Arg("List", "8"), "anything", kVariables));
    EXPECT_TRUE(AcceptsTypedArgument(Arg("Variables", "16"), "anything", kVariables));
    // VarWrite takes either a known variable name, in any case, or a number within the range.
    const CCommandArg varWrite = Arg("VarWrite", "16", 0, 10);
    EXPECT_TRUE(AcceptsTypedArgument(varWrite, "speed", kVariables));
    EXPECT_TRUE(AcceptsTypedArgument(varWrite, "10", kVariables));
    EXPECT_FALSE(AcceptsTypedArgument(varWrite, "11", kVariables));
    EXPECT_FALSE(AcceptsTypedArgument(varWrite, "Other", kVariables));
}

TEST(ArgumentRules, OffersTheChoicesOfEachType) {
    CCommandArg list = Arg("List", "8");
    // ArgumentChoices returns this text rather than building it from the entries that Arg filled
    // in.
    list.m_strList = "Off|On";
    EXPECT_EQ(ArgumentChoices(list, kVariables), QString("Off|On"));
    EXPECT_EQ(ArgumentChoices(Arg("Boolean", "8"), kVariables), QString("0|1"));
    // Each variable name is followed by a bar. The Var& types also start with one, which makes the
    // first choice empty, and the write types leave out Status.
    EXPECT_EQ(ArgumentChoices(Arg("Variables", "16"), kVariables), QString("Speed|Status|"));
    EXPECT_EQ(ArgumentChoices(Arg("VarWrite", "16"), kVariables), QString("Speed|"));
    EXPECT_EQ(ArgumentChoices(Arg("Var&Number", "16"), kVariables), QString("|Speed|Status|"));
    EXPECT_EQ(ArgumentChoices(Arg("Var&WriteNumber", "16"), kVariables), QString("|Speed|"));
    // nullopt means the type offers no choices at all, which differs from an empty list. Type
    // names are matched with regard to case, so "list" gets none.
    EXPECT_EQ(ArgumentChoices(Arg("Number", "16"), kVariables), std::nullopt);
    EXPECT_EQ(ArgumentChoices(Arg("list", "16"), kVariables), std::nullopt);
}

TEST(WatchValue, ShowsDecimalHexadecimalAndBinary) {
    EXPECT_EQ(WatchValueText(-1, WATCH_DECIMAL), "-1");
    EXPECT_EQ(WatchValueText(-1, WATCH_HEXADECIMAL), "FFFFFFFF");
    // Binary text is eight groups of four digits, each followed by a space, so the trailing space
    // belongs to the expected result.
    EXPECT_EQ(WatchValueText(-1, WATCH_BINARY), "1111 1111 1111 1111 1111 1111 1111 1111 ");
    EXPECT_EQ(WatchValueText(10, WATCH_HEXADECIMAL), "0000000A");
    EXPECT_EQ(WatchValueText(10, WATCH_BINARY), "0000 0000 0000 0000 0000 0000 0000 1010 ");
}

}  // namespace
