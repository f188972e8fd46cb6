// Motor definitions without windows: the drive value of each motor item, the
// motor definition file written from a motor's values and read back, the
// checks that refuse a damaged file, the library's paths and the shipped
// library; and the set-up wizard's value texts.

#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/files/Files.h"
#include "platform/profile/Profile.h"
#include "studio/wizards/MotorDefinition.h"
#include "studio/wizards/MotorFiles.h"
#include "studio/wizards/ParamText.h"
#include "testing/TestRoot.h"

namespace fs = std::filesystem;

namespace {

QString AsShown(const QString& text) {
    return text;
}

// Each call replaces the file's previous content, so one path can serve a whole table of cases.
// Binary mode keeps "\r\n" and zero bytes exactly as given, and the temporary stream is closed
// before the function returns, so the file can be read at once.
void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// A motor with every value at its default but those given.
MotorDefinition Motor(MotorType type, bool serial,
                      std::initializer_list<std::pair<int, const char*>> values) {
    MotorDefinition motor;
    motor.type = type;
    motor.serialEncoder = serial;
    motor.series = "Test";
    // The defaults go in before the given values; the other way round they would overwrite them.
    // The range covers the motor items and the overload items after them.
    for (int item = kFirstMotorItem; item <= kLastOverloadItem; ++item)
        motor.values[item] = MotorItemDefault(item);
    for (const auto& [item, value] : values) motor.values[item] = value;
    return motor;
}

// The [Parameters] entry of a file's text; "" when it has none.
QString Parameter(const QString& text, const QString& id) {
    // The line break before the id and the "=" after it make only a whole name at the start of a
    // line match, so "PnF0" does not find "PnF03". The text's first line can never match, which is
    // harmless as it holds the section header.
    const qsizetype start = text.indexOf("\r\n" + id + "=");
    if (start < 0) return QString();
    // The 3 is the line break's two characters and the "=". For "Pn192" the value therefore begins
    // 8 characters after the match.
    const qsizetype value = start + 3 + id.size();
    return text.mid(value, text.indexOf("\r\n", value) - value);
}

TEST(MotorDefinition, DriveValueOfEachItem) {
    // The value is what the user enters, and rated is the motor's item 8, which matters for item 9
    // alone: that one is converted to a percentage of it.
    struct Case {
        bool linear;
        int item;
        double value;
        double rated;
        double result;
        bool valid;
    };
    // Many rows sit on either side of a limit. A rotary item 3 is divided by 4, so 16799996 gives
    // 4199999 and passes while 16800000 gives 4200000 and is refused; a linear one is not scaled
    // and ends at 256. Rotary items 5 and 7 must stay below 256 after scaling (25600 / 100 and 128
    // * 2 are both refused), because each fills one byte of a parameter. A linear motor's item 7
    // gives 2 even for 99.
    const Case cases[] = {
        {false, 1, 30, 1, 300, true},
        {false, 3, 131072, 1, 32768, true},
        {false, 3, 16799996, 1, 4199999, true},
        {false, 3, 16800000, 1, 4200000, false},
        {true, 3, 256, 1, 256, true},
        {true, 3, 257, 1, 257, false},
        {false, 4, 50, 1, 0.5, true},  // written as 0
        {true, 4, 2, 1, 20, true},
        {false, 5, 25600, 1, 256, false},
        {false, 6, 0, 1, 0, false},
        {false, 6, 15, 1, 15, true},
        {false, 6, 16, 1, 16, false},
        {true, 7, 99, 1, 2, true},
        {false, 7, 128, 1, 256, false},
        {false, 8, 0.637, 1, 63.7, true},
        {true, 8, 60, 1, 60, true},
        {false, 9, 1.91, 0.637, 1.91 / 0.637 * 100, true},
        {false, 9, 1, 0, 1, false},
        {false, 10, 1.6, 1, std::sqrt(2.0) * 1.6 * 10, true},
        {false, 12, 0.0245, 1, 0.0245 * 10000 / std::sqrt(3.0), true},
        {true, 12, 25, 1, 25 * 10 / std::sqrt(3.0), true},
        {false, 13, 700, 1, 70000, false},
        {false, 14, 3.9, 1, 1950, true},
        {false, 15, 6.1, 1, 305, true},
        {false, 18, 10, 1, 1, true},
        {false, 16, 65536, 1, 65536, false},
    };
    for (const Case& c : cases) {
        double result = -1;
        EXPECT_EQ(ConvertMotorValue(c.linear, c.item, c.value, c.rated, result), c.valid)
            << c.item << " " << c.value;
        // The result is compared for refused values too, since the conversion still delivers the
        // scaled number. Only item 9 with a rated value of 0 is left out, as there is no ratio to
        // compare.
        if (c.item != 9 || c.rated != 0) {
            EXPECT_DOUBLE_EQ(result, c.result) << c.item << " " << c.value;
        }
    }
}

// A rotary motor with the serial encoder, written out whole.
TEST(MotorDefinition, RotarySerialMotorFile) {
    // Two parameters pack two items each: PnF05 is 0x321E from 5000 / 100 = 50 (0x32) and 3000 /
    // 100 = 30 (0x1E), and PnF06 is 0x080A from 4 * 2 = 8 and item 6's default of 10. Item 3
    // becomes 131072 / 4 = 32768, which is split in decimal: Pn193 holds 3 ten-thousands and Pn192
    // the remaining 2768.
    const MotorDefinition motor =
        Motor(MOTOR_ROTARY, true, {{3, "131072"}, {4, "3000"}, {5, "5000"}, {7, "4"}});
    // Comparing the whole text also fixes the order of sections and lines. Fractions are cut off,
    // not rounded: 10000 / sqrt(3) = 5773.503 is written as 5773 in PnF0B.
    EXPECT_EQ(
        MotorFileText(motor, AsShown),
        "[Parameters]\r\nPn190=0x0002\r\nPn192=2768\r\nPn193=3\r\nPnF03=0x5014\r\nPnF05=0x321E\r\n"
        "PnF06=0x080A\r\nPnF07=100\r\nPnF08=100\r\nPnF09=14\r\nPnF0A=10\r\nPnF0B=5773\r\nPnF0C=100\r\n"
        "PnF0D=500\r\nPnF0E=50\r\nPnF0F=115\r\nPnF10=200\r\nPnF11=1\r\nPnF12=250\r\nPnF13=3\r\n"
        "[Motor Data]\r\nEncoder Resolution[Counts/Rev]=131072\r\nRated Speed[rpm]=3000\r\n"
        "Maximum Speed[rpm]=5000\r\nOver Speed Detect Level[% of Maximum Speed]=10\r\n"
        "Number of Poles-pairs[-]=4\r\nRated Torque[Nm]=1\r\nPeak Torque[Nm]=1\r\nRated Current[Arms]=1\r\n"
        "Peak Current[Ao-p]=1\r\nBack EMF Constant between two phases[Vrms/rpm]=1\r\n"
        "Motor Inertia[Kg cm^2]=1\r\nResistance between two phases[ohm]=1\r\n"
        "Inductance between two phases[mH]=1\r\n"
        "[Over Load Detections]\r\nOL Detect Base Torque[%]=115\r\nOL Detect Medium Torque[%]=200\r\n"
        "OL Detect High Torque[%]=250\r\nOL Detect Medium Time[sec]=10\r\nOL Detect High Time[sec]=3\r\n"
        "[GENERAL]\r\nMOTOR_SERIES=Test\r\n");
}

// A linear motor with A quad B: its own parameters, item 7 taken as 2
// whatever it holds; the keys follow the texts as shown.
TEST(MotorDefinition, LinearMotorFile) {
    const MotorDefinition motor = Motor(MOTOR_LINEAR, false, {{1, "30"}, {2, "20"}, {7, "9"}});
    // Only the name is translated here; its unit passes through unchanged, which gives the key
    // "Nennkraft[N]".
    const QString text =
        MotorFileText(motor, [](const QString& s) { return s == "Rated Force" ? "Nennkraft" : s; });
    EXPECT_EQ(Parameter(text, "Pn190"), "0x0103");
    EXPECT_EQ(Parameter(text, "PnF03"), "");
    EXPECT_EQ(Parameter(text, "Pn192"), "");
    EXPECT_EQ(Parameter(text, "PnEA0"), "0x0010");
    EXPECT_EQ(Parameter(text, "Pn280"), "20");
    // The high byte is the fixed 2 that replaces the 9 entered for item 7; the low byte is item
    // 6's default of 10.
    EXPECT_EQ(Parameter(text, "PnF06"), "0x020A");
    EXPECT_EQ(Parameter(text, "PnF15"), "300");
    EXPECT_TRUE(text.contains("\r\nLinear Scale Pitch[µm]=20\r\n"));
    EXPECT_TRUE(text.contains("\r\nNennkraft[N]=1\r\n"));
    EXPECT_FALSE(text.contains("Poles"));
    // Whether the unit goes through the translation as well depends on the item: item 9 keeps its
    // plain "Nm", while item 8's unit is translated along with its name.
    EXPECT_EQ(MotorDataKey(MOTOR_ROTARY, 9, [](const QString& s) { return s + "*"; }), "Peak Torque*[Nm]");
    EXPECT_EQ(MotorDataKey(MOTOR_ROTARY, 8, [](const QString& s) { return s + "*"; }), "Rated Torque*[Nm*]");
    // Defaults everywhere: the speeds come out as 0.
    EXPECT_EQ(Parameter(MotorFileText(Motor(MOTOR_ROTARY, false, {}), AsShown), "PnF05"), "0x0000");
}

// Each shipped motor's parameters are what its own characteristics give,
// every value can be entered again, and the library has one file per motor
// model of the servo model database.
TEST(MotorLibrary, ShippedFilesAreConsistent) {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(KIVO_MOTOR_LIBRARY)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const fs::path& file = entry.path();
        SCOPED_TRACE(file.string());
        EXPECT_TRUE(IsWholeMotorFile(file));
        // The file's own Pn190 decides type and encoder. Both must be known before the values are
        // read, because the type selects the keys, the items shown and the scaling.
        const MotorFilePn190 pn190 = ReadMotorFilePn190(file);
        MotorDefinition motor;
        motor.type = pn190.linear ? MOTOR_LINEAR : MOTOR_ROTARY;
        motor.serialEncoder = pn190.serialEncoder;
        motor.series = QString::fromStdString(platform::profile::readString(file, "GENERAL", "MOTOR_SERIES"));
        // The series stored in the file has to equal the name of the folder the file lies in.
        EXPECT_EQ(motor.series.toStdString(), file.parent_path().filename().string());
        EXPECT_EQ(IsSerialMotorFile(file), motor.serialEncoder);
        // An item that this type does not show has no line in the file and keeps its default, so
        // that every item is filled when the text is built again.
        for (int item = kFirstMotorItem; item <= kLastOverloadItem; ++item) {
            motor.values[item] = MotorItemDefault(item);
            const QString key =
                item < kFirstOverloadItem ? MotorDataKey(motor.type, item, AsShown) : OverloadKey(item);
            const char* section = item < kFirstOverloadItem ? "Motor Data" : "Over Load Detections";
            if (MotorItemShown(motor.type, item))
                motor.values[item] =
                    QString::fromStdString(platform::profile::readString(file, section, key.toStdString()));
        }
        // This needs a loop of its own: item 8 is passed to every conversion, including those of
        // items read before it.
        for (int item = kFirstMotorItem; item <= kLastOverloadItem; ++item) {
            double result = 0;
            if (MotorItemShown(motor.type, item)) {
                EXPECT_TRUE(ConvertMotorValue(motor.type == MOTOR_LINEAR, item,
                                              MotorItemNumber(motor.values[item]),
                                              MotorItemNumber(motor.values[8]), result))
                    << item;
            }
        }
        // Only the beginning is compared, so a shipped file may hold further lines after the
        // generated ones.
        const QString text = QString::fromStdString(*platform::files::readFile(file));
        EXPECT_TRUE(text.startsWith(MotorFileText(motor, AsShown))) << text.toStdString();
    }
    // KMA 5 capacities, KMP 3, KMG 4, the linear motor.
    EXPECT_EQ(files, 13);
}

// A file that is damaged or cut short is not whole.
TEST(MotorLibrary, DamagedFilesAreRefused) {
    // The smallest content used here that still counts as whole: all three sections, a Pn190 and a
    // single further parameter. Each damaged variant below differs from it in one place.
    const std::string whole =
        "[Parameters]\r\nPn190=0x0102\r\nPnF07=63\r\n[Motor Data]\r\nRated Speed[rpm]=3000\r\n"
        "[GENERAL]\r\nMOTOR_SERIES=KMA\r\n";
    const fs::path file = kivo::testing::testRoot() / "check" / "M.ksm";
    Write(file, whole);
    EXPECT_TRUE(IsWholeMotorFile(file));
    // Each pair is a piece of the whole text and its replacement. 0x012 has three hex digits
    // instead of four, and 65536 is one more than 16 bits hold. The explicit length of 11 keeps
    // the zero byte inside "Rated\0Speed"; without it the string would end after "Rated".
    const std::pair<std::string, std::string> damaged[] = {
        {"MOTOR_SERIES=KMA\r\n", ""},               // cut short
        {"[GENERAL]\r\nMOTOR_SERIES=KMA\r\n", ""},  // cut short
        {"Pn190=0x0102", "Pn190=0x012"},            // a value of no parameter form
        {"PnF07=63", "PnF07=65536"},
        {"PnF07=63", "PnF07=-1"},
        {"PnF07=63", "PnF07=6x"},
        {"PnF07=63", "PnG07=63"},
        {"PnF07=63", "PnF0"},  // a line cut in two
        {"Rated Speed[rpm]=3000", std::string("Rated\0Speed", 11)},
        {"[Parameters]\r\nPn190=0x0102\r\nPnF07=63\r\n", ""},
    };
    for (const auto& [from, to] : damaged) {
        // A fresh copy for each case keeps the damages from adding up. The piece to replace must
        // occur in the whole text, otherwise replace throws on the position find returns.
        std::string bytes = whole;
        bytes.replace(bytes.find(from), from.size(), to);
        Write(file, bytes);
        EXPECT_FALSE(IsWholeMotorFile(file)) << bytes;
    }
    // A file that does not exist is answered with false like a damaged one.
    EXPECT_FALSE(IsWholeMotorFile(file.parent_path() / "missing.ksm"));
}

TEST(MotorLibrary, Pn190OfAFileAndItsMerge) {
    const fs::path file = kivo::testing::testRoot() / "pn190.ksm";
    // The expected fields are the value, the serial encoder flag and the linear flag. A Pn190
    // without exactly four hex digits, such as 0x102 or an empty one, gives the same result as a
    // default-constructed MotorFilePn190.
    const std::pair<const char*, MotorFilePn190> cases[] = {
        {"0x0103", {"0x0103", false, true}},
        {"0x0002", {"0x0002", true, false}},
        {"0x102", {}},
        {"", {}},
    };
    for (const auto& [value, expected] : cases) {
        Write(file, std::string("[Parameters]\r\nPn190=") + value + "\r\n");
        const MotorFilePn190 read = ReadMotorFilePn190(file);
        EXPECT_EQ(read.value, expected.value) << value;
        EXPECT_EQ(read.serialEncoder, expected.serialEncoder) << value;
        EXPECT_EQ(read.linear, expected.linear) << value;
    }
    // The first argument is the present value, the second the file's. The lower three digits come
    // from the file, even where it has 0 and the present value 1. A leading 2 survives the file's
    // 0, and a leading 1 in the file replaces a 0. A present value without digits yields the
    // file's value whole.
    EXPECT_EQ(MergePn190("0x2000", "0x0103"), "0x2103");
    EXPECT_EQ(MergePn190("0x0100", "0x1002"), "0x1002");
    EXPECT_EQ(MergePn190("0x", "0x0103"), "0x0103");
}

TEST(MotorLibrary, ValuesAreTakenAsTheWizardsBufferHoldsThem) {
    const fs::path file = kivo::testing::testRoot() / "values.ksm";
    using namespace std::string_literals;
    // The s suffix makes a std::string that includes the zero byte; a plain literal would end at
    // "300" and the case would test nothing. The lines end in "\n" alone, which the reader accepts
    // too.
    Write(file, "[Motor Data]\nRated Speed[rpm]=300\0 rpm\nLong="s + std::string(200, 'x') + "\n");
    // The value stops at the zero byte, and the 200 characters of the next one are cut to 127, as
    // in a buffer of 128 with its terminator. The last argument is returned when the key is
    // missing.
    EXPECT_EQ(ReadMotorFileValue(file, "Motor Data", "Rated Speed[rpm]", "1"), "300");
    EXPECT_EQ(ReadMotorFileValue(file, "Motor Data", "Long", "1"), QString(127, 'x'));
    EXPECT_EQ(ReadMotorFileValue(file, "Motor Data", "Missing", "1"), "1");
}

// A motor item's value is read under its key as shown, else under its key
// untranslated (a shipped file's), else under its key in another language (a
// file saved while that language was shown); "1" when the file has none.
TEST(MotorLibrary, DataOfAFileSavedInAnyLanguage) {
    const std::function<QString(const QString&)> german = [](const QString& s) {
        return s == "Rated Speed" ? QString("Nenndrehzahl") : s == "rpm" ? QString("U/min") : s;
    };
    const std::vector<std::function<QString(const QString&)>> languages{AsShown, german};
    // The shown language's key comes first and no key is listed twice: with the untranslated texts
    // shown, the shown and the untranslated key coincide, leaving two entries.
    EXPECT_EQ(MotorDataKeys(MOTOR_ROTARY, 4, AsShown, languages),
              (QStringList{"Rated Speed[rpm]", "Nenndrehzahl[U/min]"}));
    EXPECT_EQ(MotorDataKeys(MOTOR_ROTARY, 4, german, languages),
              (QStringList{"Nenndrehzahl[U/min]", "Rated Speed[rpm]"}));
    struct Case {
        const char* lines;
        bool shownInGerman;
        const char* value;
    };
    // With both keys in the file, the shown language decides between 3000 and 1500. Letter case
    // and blanks around "=" do not matter. A key that is present but empty ends the search with
    // "", so the German line after it is not used. The last row holds only another item's key,
    // hence "1".
    const Case cases[] = {
        {"Nenndrehzahl[U/min]=3000", true, "3000"},
        {"Rated Speed[rpm]=3000", true, "3000"},
        {"Nenndrehzahl[U/min]=3000", false, "3000"},
        {"RATED SPEED[RPM] = 3000", true, "3000"},
        {"Rated Speed[rpm]=1500\r\nNenndrehzahl[U/min]=3000", true, "3000"},
        {"Rated Speed[rpm]=1500\r\nNenndrehzahl[U/min]=3000", false, "1500"},
        {"Rated Speed[rpm]=\r\nNenndrehzahl[U/min]=3000", false, ""},
        {"Maximum Speed[rpm]=3000", true, "1"},
    };
    const fs::path file = kivo::testing::testRoot() / "languages.ksm";
    for (const Case& c : cases) {
        Write(file, std::string("[Motor Data]\r\n") + c.lines + "\r\n[GENERAL]\r\nMOTOR_SERIES=KMA\r\n");
        const QStringList keys =
            MotorDataKeys(MOTOR_ROTARY, 4, c.shownInGerman ? german : AsShown, languages);
        EXPECT_EQ(ReadMotorDataValue(file, keys), c.value) << c.lines << " " << c.shownInGerman;
    }
}

// Every item of a motor of either type written while one language is shown
// comes back while the same or the other one is shown.
TEST(MotorLibrary, DataWrittenInOneLanguageReadInEither) {
    // Every text changes, units included, so no key is the same in both languages and a lookup in
    // the wrong one cannot succeed by chance.
    const std::function<QString(const QString&)> german = [](const QString& s) { return "de " + s; };
    const std::vector<std::function<QString(const QString&)>> languages{AsShown, german};
    const fs::path file = kivo::testing::testRoot() / "roundtrip.ksm";
    for (const MotorType type : {MOTOR_ROTARY, MOTOR_LINEAR}) {
        MotorDefinition motor = Motor(type, false, {});
        // Each item gets a number of its own, such as 44 for item 4 and 99 for item 9, so a value
        // read under another item's key is noticed.
        for (int item = kFirstMotorItem; item <= kLastMotorItem; ++item)
            motor.values[item] = QString::number(item * 11);
        for (const auto& saved : languages) {
            // The keys are looked up as UTF-8, which matters for the "µ" in a linear motor's scale
            // pitch.
            const QByteArray text = MotorFileText(motor, saved).toUtf8();
            Write(file, text.toStdString());
            for (const auto& shown : languages)
                for (int item = kFirstMotorItem; item <= kLastMotorItem; ++item) {
                    // An item not shown for this type, such as the pole pairs of a linear motor,
                    // has no line to read back.
                    if (!MotorItemShown(type, item)) continue;
                    EXPECT_EQ(ReadMotorDataValue(file, MotorDataKeys(type, item, shown, languages)),
                              motor.values[item])
                        << text.toStdString() << " item " << item << " shown " << shown("").toStdString();
                }
        }
    }
}

TEST(MotorLibrary, PathsAndNames) {
    const QString appDir = QString::fromStdString((kivo::testing::testRoot() / "app").string() + "/");
    const fs::path series = MotorLibraryFolder(appDir) / "KM Series";
    // The upper-case extension still counts as a motor file, and the text file must not be listed.
    // The empty folder further down still counts as a series.
    Write(series / "Big.KSM", "x");
    Write(series / "A.B.ksm", "x");
    Write(series / "notes.txt", "x");
    fs::create_directories(MotorLibraryFolder(appDir) / "Empty");
    QStringList models = MotorModelNames(series);
    // Directory order is unspecified, so both lists are sorted before they are compared.
    models.sort();
    EXPECT_EQ(models, QStringList({"A", "Big"}));
    QStringList all = MotorSeriesNames(appDir);
    all.sort();
    EXPECT_EQ(all, QStringList({"Empty", "KM Series"}));
    // An existing model is found whatever the case of its name, and the path carries the spelling
    // on disk. For a model without a file the path is built with ".ksm", ready for a new one.
    EXPECT_EQ(MotorFilePath(appDir, "KM Series", "big"), series / "Big.KSM");
    EXPECT_EQ(MotorFilePath(appDir, "KM Series", "New"), series / "New.ksm");
    // A.B is listed as A, whose file does not exist.
    EXPECT_FALSE(fs::exists(MotorFilePath(appDir, "KM Series", "A")));
    // Refused are the empty name, the two directory names, both kinds of separator and a control
    // character.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "tab\t"}) EXPECT_FALSE(IsPlainFileName(bad)) << bad;
    EXPECT_TRUE(IsPlainFileName("KM Series"));
    // A series name that is not a plain file name is replaced, so "../x" does not lead out of the
    // library.
    EXPECT_EQ(MotorSeriesFolder("../x"), "Unknown");
}

TEST(ParamText, DigitsAndWords) {
    ParamValueMap map{
        {"Pn000", "0x00d0"}, {"Pn001", "0x"}, {"Pn2A2", "4464"}, {"Pn2A3", " 1"}, {"Pn300", "abc"}};
    // Hex digits are returned in upper case. A value of "0x" with no digits reads as four zeros,
    // and a parameter not in the map gives the fallback passed in.
    EXPECT_EQ(BitFieldValue(map, "Pn000"), "0x00D0");
    EXPECT_EQ(BitFieldValue(map, "Pn001"), "0x0000");
    EXPECT_EQ(BitFieldValue(map, "Pn002", "0x8888"), "0x8888");
    QString text = "0x1234";
    // Digits count from the right, starting at 0, so position 2 of 0x1234 is the '2' that becomes
    // 'C' below. A position the text does not have yields a null character.
    EXPECT_EQ(ParamDigit(text, 0), '4');
    EXPECT_EQ(ParamDigit(text, 3), '1');
    EXPECT_TRUE(ParamDigit("0x", 4).isNull());
    SetParamDigit(text, 2, 'C');
    EXPECT_EQ(text, "0x1C34");
    // The high word is named first: 1 * 65536 + 4464 = 70000. The blank before the 1 is ignored,
    // while text that is no number counts as 0.
    EXPECT_EQ(JoinedParam(map, "Pn2A3", "Pn2A2"), 70000);
    EXPECT_EQ(ParamNumber(map, "Pn300"), 0);
    // Splitting is the reverse: 1073741823 = 16383 * 65536 + 65535. It adds entries the map lacks
    // and, in the next call, overwrites existing ones.
    SetSplitParam(map, "Pn2B1", "Pn2B0", 1073741823);
    EXPECT_EQ(map["Pn2B1"], "16383");
    EXPECT_EQ(map["Pn2B0"], "65535");
    SetSplitParam(map, "Pn2A3", "Pn2A2", 16842751);
    EXPECT_EQ(map["Pn2A3"], "256");
    EXPECT_EQ(map["Pn2A2"], "65535");
}

}  // namespace
