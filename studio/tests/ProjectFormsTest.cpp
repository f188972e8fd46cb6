// The forms of a project without windows: a parameter's value as the grid
// shows it, as the drive gets it and as a user types it; the checks a
// project file passes before it is opened; the saved window placements.

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "studio/app/ProjectFileCheck.h"
#include "studio/app/UserScreenEntry.h"
#include "studio/documents/ParameterValue.h"
#include "testing/TestRoot.h"

namespace fs = std::filesystem;

namespace {

TEST(ParameterValue, RegisterOfAnId) {
    EXPECT_EQ(ParameterRegister("Pn10A"), "010A");
    EXPECT_EQ(ParameterRegister("PnF15"), "0F15");
    EXPECT_EQ(ParameterRegister("Pn2A0"), "02A0");
}

// What a row sends for its value; nullopt is a row the download refuses.
TEST(ParameterValue, DataSentForAValue) {
    struct Case {
        const char* value;
        bool hex;
        bool isSigned;
        std::optional<QString> data;
    };
    const Case cases[] = {
        {"0x00FF", true, false, "00FF"},
        {"0x1A", true, false, "001A"},
        {"0xabcd", true, false, "ABCD"},
        {"255", false, false, "00FF"},
        {"65535", false, false, "FFFF"},
        {"0", false, false, "0000"},
        {"-5", false, true, "FFFB"},
        {"-32768", false, true, "8000"},
        {"32767", false, true, "7FFF"},
        // A value no register can hold, or that is no number of the row's form.
        {"0x", true, false, std::nullopt},
        {"0xZZ", true, false, std::nullopt},
        {"0x12345", true, false, std::nullopt},
        {"00FF", true, false, std::nullopt},
        {"", false, false, std::nullopt},
        {"65536", false, false, std::nullopt},
        {"-1", false, false, std::nullopt},
        {"40000", false, true, std::nullopt},
        {"-32769", false, true, std::nullopt},
        {"12abc", false, false, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(RegisterData(c.value, c.hex, c.isSigned), c.data) << c.value;
}

TEST(ParameterValue, ValueShownForReceivedData) {
    EXPECT_EQ(ReceivedValue("00FF", true, false), "0x00FF");
    EXPECT_EQ(ReceivedValue("FFFF", false, false), "65535");
    EXPECT_EQ(ReceivedValue("FFFB", false, true), "-5");
    EXPECT_EQ(ReceivedValue("7FFF", false, true), "32767");
    // Each value shown goes back to the drive as it came.
    for (const char* data : {"0000", "7FFF", "8000", "FFFB", "FFFF"}) {
        EXPECT_EQ(RegisterData(ReceivedValue(data, false, true), false, true), QString(data)) << data;
        EXPECT_EQ(RegisterData(ReceivedValue(data, true, false), true, false), QString(data)) << data;
    }
}

TEST(ParameterValue, TypedValueAndLimitCells) {
    EXPECT_EQ(TypedValue("0x0FFF", true), 0x0FFF);
    EXPECT_EQ(TypedValue("0FFF", true), std::nullopt);  // a hexadecimal row wants its "0x"
    EXPECT_EQ(TypedValue("0x", true), std::nullopt);
    EXPECT_EQ(TypedValue("0xZZ", true), std::nullopt);
    EXPECT_EQ(TypedValue(" -12", false), -12);
    EXPECT_EQ(TypedValue("1.5", false), std::nullopt);
    EXPECT_EQ(CellNumber("0x1111", true), 0x1111);
    EXPECT_EQ(CellNumber("-100", false), -100);
}

class ProjectFileCheckTest : public ::testing::Test {
protected:
    fs::path Write(const std::string& text) {
        const fs::path file = kivo::testing::testRoot() / "check.KDR";
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // A project file of the build with everything a save writes.
    fs::path Project(const std::string& build) {
        return Write("[Versions]\r\nKivoStudio=3.0.2\r\nBuild=" + build +
                     "\r\n[Parameters]\r\nPn100=40\r\n[GENERAL]\r\nScreenPos=UNDEFPOS\r\n");
    }
};

TEST_F(ProjectFileCheckTest, TheRecordedBuildDecides) {
    struct Case {
        const char* build;
        const char* catalog;
        bool accepted;
        const char* format;
        QStringList arguments;
    };
    const char* const old =
        "This project file has been made in an old software version and is not supported by this software "
        "version.";
    const char* const newer = "The project file is compatible with drive version %0.2f .";
    const char* const other =
        "The project file is compatible with drive version %0.2f and software has been set for drive version "
        "%0.2f.";
    const Case cases[] = {
        {"291", "300", true, "", {}},
        {"326", "326", true, "", {}},
        {"290", "326", false, old, {}},
        {"0291", "326", false, old, {}},
        {"", "326", false, old, {}},
        {"327", "326", false, newer, {"3.27"}},
        {"310", "300", false, other, {"3.10", "3.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.build);
        const ProjectFileVerdict verdict = CheckProjectFile(Project(c.build), c.catalog);
        EXPECT_EQ(verdict.accepted, c.accepted);
        EXPECT_EQ(verdict.format, QString(c.format));
        EXPECT_EQ(verdict.arguments, c.arguments);
    }
}

TEST_F(ProjectFileCheckTest, DamagedOrCutShortFilesAreRefused) {
    const std::string whole =
        "[Versions]\r\nBuild=326\r\n[Parameters]\r\nPn100=40\r\n[GENERAL]\r\nScreenPos=PROJECTPOS\r\n";
    EXPECT_TRUE(CheckProjectFile(Write(whole), "326").accepted);
    // Cut before the sections every save writes last; no version section;
    // no text at all.
    for (const std::string& text :
         {whole.substr(0, whole.find("[GENERAL]")), whole.substr(whole.find("[Parameters]")),
          std::string("\x7F"
                      "ELF\x01\x02\x00\x00garbage",
                      16),
          std::string()}) {
        const ProjectFileVerdict verdict = CheckProjectFile(Write(text), "326");
        EXPECT_FALSE(verdict.accepted);
        EXPECT_TRUE(verdict.format.startsWith("The file %s is not a complete KivoStudio project.")) << text;
    }
}

// Two cam profiles of one number, which a save writes into the one section
// [Profile_<number>]: listed as differently written numbers ("1" and "01"),
// or one listed so ("7x") while the file holds the section its number names
// as well. Equal, they are kept; different, a save would make them one, and
// the file is refused.
TEST_F(ProjectFileCheckTest, CamProfilesASaveWouldMakeOne) {
    struct Case {
        const char* list;
        // Each section's name and the slave end of its one segment.
        std::vector<std::pair<std::string, std::string>> sections;
        int clash;  // 0: accepted
    };
    const Case cases[] = {
        {"1,01,", {{"1", "10"}, {"01", "10"}}, 0},
        {"1,01,", {{"1", "10"}, {"01", "20"}}, 1},
        {"7x,", {{"7x", "10"}}, 0},
        {"7x,", {{"7x", "10"}, {"7", "10"}}, 0},
        {"7x,", {{"7x", "10"}, {"7", "20"}}, 7},
        {"7x,", {{"7", "20"}}, 7},
        {"01,", {{"01", "10"}, {"1", "20"}}, 1},
    };
    for (const Case& c : cases) {
        std::string text = std::string("[Versions]\r\nBuild=326\r\n[ECAM]\r\nProfiles=") + c.list + "\r\n";
        for (const auto& [name, end] : c.sections)
            text += "[Profile_" + name + "]\r\nSegment1=0,100,0," + end + ",100,Straight Line\r\nPoints1=0," +
                    end + "\r\n";
        const fs::path file = Write(text + "[GENERAL]\r\nScreenPos=PROJECTPOS\r\n");
        SCOPED_TRACE(text);
        const ProjectFileVerdict verdict = CheckProjectFile(file, "326");
        EXPECT_EQ(verdict.accepted, c.clash == 0);
        if (c.clash == 0) continue;
        EXPECT_EQ(verdict.format,
                  "The file %s holds two different cam profiles numbered %d; a save would keep only one of "
                  "them.\nThe project cannot be opened.");
        EXPECT_EQ(verdict.arguments,
                  (QStringList{QString::fromStdString(file.string()), QString::number(c.clash)}));
    }
}

TEST(UserScreenEntry, PlacementTextBothWays) {
    WINDOWPLACEMENT placement;
    placement.showCmd = SW_HIDE;
    placement.ptMinPosition = {-1, -1};
    placement.rcNormalPosition = {200, 0, 600, 300};
    EXPECT_EQ(PlacementText(placement), "44,0,0,-1,-1,0,0,200,0,600,300");
    const WINDOWPLACEMENT back = PlacementFromText("44, 0,\t0,-1,-1,0,0,200,0,600,300");
    EXPECT_EQ(PlacementText(back), PlacementText(placement));
    // Missing numbers read as 998.
    const WINDOWPLACEMENT cut = PlacementFromText("44,0,1,2");
    EXPECT_EQ(PlacementText(cut), "44,0,1,2,998,998,998,998,998,998,998");

    for (int pos : {SCREEN_UNDEFINED, SCREEN_PROJECT, SCREEN_EDIT, SCREEN_USER})
        EXPECT_EQ(ScreenPosFromName(ScreenPosName(pos)), pos);
    EXPECT_EQ(ScreenPosName(7), "UNDEFPOS");
    EXPECT_EQ(ScreenPosFromName("userpos"), SCREEN_UNDEFINED);
}

}  // namespace
