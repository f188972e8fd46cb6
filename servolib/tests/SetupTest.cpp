// Opening and closing the library, its module information, and the model
// database library missing or incomplete.

#include <gtest/gtest.h>

#include "servolib/ModelDatabase.h"
#include "servolib/ModuleInfo.h"
#include "servolib/tests/DriveFixture.h"
#include "testing/TestRoot.h"

namespace tvz::test {
namespace {

using LibrarySetup = LibraryFixture;

// Initialising and exiting must alternate. A refused language leaves the library uninitialised, so
// the next attempt succeeds, while a second initialisation fails even with another language:
// changing the language takes an exit first.
TEST_F(LibrarySetup, InitialisesOnceAndExits) {
    EXPECT_FALSE(TvDLLExitAPI());
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    EXPECT_FALSE(TvDLLInitialAPI(3));
    EXPECT_EQ(lastError(), TV_ERR_ARG1);
    ASSERT_TRUE(TvDLLInitialAPI(TV_LANGUAGE_JAPANESE)) << std::hex << lastError();
    EXPECT_FALSE(TvDLLInitialAPI(TV_LANGUAGE_ENGLISH));
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    ASSERT_TRUE(TvDLLExitAPI());
    ASSERT_TRUE(TvDLLInitialAPI(TV_LANGUAGE_ENGLISH));
}

TEST_F(LibrarySetup, VersionsAndTheDatabaseDate) {
    int16_t year = 0, month = 0, day = 0;
    EXPECT_FALSE(TvDLLGetDBDate(&year, &month, &day));
    EXPECT_EQ(lastError(), TV_ERR_STATE) << "before initialisation, whatever the pointers";
    // A value no version has, so a call that writes nothing would show up in the comparison.
    float version = -1;
    // The library's own version needs no initialisation; in the tests the
    // file beside them is the built library.
    const auto text = GetFileVersionString(kivo::testing::binDir() / "libtvdbase.so");
    ASSERT_TRUE(text);
    float expected = 0;
    // The expected number comes from the file's own version text, so the test follows the build
    // and needs no change with a new version.
    ASSERT_TRUE(VersionStringToFloat(*text, &expected));
    ASSERT_TRUE(TvDLLInitialAPI(TV_LANGUAGE_ENGLISH));
    ASSERT_TRUE(TvDLLGetDBVer(&version));
    EXPECT_FLOAT_EQ(version, expected);
    EXPECT_FALSE(TvDLLGetDBVer(nullptr));
    EXPECT_EQ(lastError(), TV_ERR_ARG1);
    ASSERT_TRUE(TvDLLGetDBDate(&year, &month, &day));
    // The expected date is parsed from the embedded model data, so new data needs no change here.
    const auto date = ParseReleaseDate(EmbeddedModelDataDate());
    ASSERT_TRUE(date);
    EXPECT_EQ(year, date->year);
    EXPECT_EQ(month, date->month);
    EXPECT_EQ(day, date->day);
    // The error names the position of the null argument: the second of three pointers gives
    // TV_ERR_ARG2.
    EXPECT_FALSE(TvDLLGetDBDate(&year, nullptr, &day));
    EXPECT_EQ(lastError(), TV_ERR_ARG2);
}

TEST_F(LibrarySetup, AFileWithoutAVersionIsReportedNotGuessed) {
    // A library without a version and a file that does not exist both give an empty result.
    EXPECT_FALSE(GetFileVersionString(kivo::testing::binDir() / "libplatform.so"));
    EXPECT_FALSE(GetFileVersionString(kivo::testing::binDir() / "no-such-file.so"));
    // TvDLLGetAPIVer reads libtvzelta.so beside this test program.
    float version = -1;
    // Success is compared with whether that file has a version, so the test holds with or without
    // it.
    EXPECT_EQ(TvDLLGetAPIVer(&version) != 0,
              GetFileVersionString(GetPathBesideLibrary(kLibraryFile)).has_value());
}

// The database binding outlives a single test, so a test that changes it must put the default one
// back for those that follow.
class MissingDatabase : public LibraryFixture {
protected:
    void rebind(const std::filesystem::path& library) {
        // The current library is released first, so that the new path replaces it.
        UnbindModelDatabase();
        BindModelDatabase(library);
    }
    void TearDown() override {
        // The base class cleans up first, while the test's binding is still in place; the default
        // is restored after that.
        LibraryFixture::TearDown();
        UnbindModelDatabase();
        BindModelDatabase();
    }
};

TEST_F(MissingDatabase, EveryDatabaseCallFailsAndTheRestWorks) {
    rebind("/nonexistent/libtvdbase.so");
    EXPECT_FALSE(TvDLLInitialAPI(TV_LANGUAGE_ENGLISH));
    EXPECT_EQ(lastError(), TV_ERR_NO_DATABASE_LIBRARY);
    int16_t count = 0;
    EXPECT_FALSE(TvGetCapacityNumber(2, &count));
    // The missing library is reported ahead of the missing initialisation, which would otherwise
    // be TV_ERR_STATE.
    EXPECT_EQ(lastError(), TV_ERR_NO_DATABASE_LIBRARY);
    char text[TV_HELP_PATH_SIZE];
    EXPECT_TRUE(TvGetHelpID(0, 100, text)) << "the fixed tables need no database";
}

TEST_F(MissingDatabase, AMissingFunctionFailsOnlyTheCallsThatNeedIt) {
    // A library that loads but offers none of the functions.
    rebind(kivo::testing::binDir() / "libplatform.so");
    EXPECT_FALSE(TvDLLInitialAPI(TV_LANGUAGE_ENGLISH));
    // The error tells a library that loaded without the function from one that did not load at
    // all.
    EXPECT_EQ(lastError(), TV_ERR_NO_DATABASE_FUNCTION);
    int32_t ids[4];
    EXPECT_FALSE(TvGetServocellIdList(ids));
    EXPECT_EQ(lastError(), TV_ERR_NO_DATABASE_FUNCTION);
}

// The same restoring as in MissingDatabase, on the fixture that brings a simulated drive.
class MissingDatabaseWithDrive : public DriveFixture {
protected:
    void TearDown() override {
        DriveFixture::TearDown();
        UnbindModelDatabase();
        BindModelDatabase();
    }
};

TEST_F(MissingDatabaseWithDrive, DetectionStillWorksWithoutNames) {
    // The database goes away after the fixture's set-up but before the connection, so the whole
    // detection runs without it.
    UnbindModelDatabase();
    BindModelDatabase("/nonexistent/libtvdbase.so");
    ASSERT_TRUE(TvConnectRSOpenComm(port, 9600));
    TvServoRecord record{};
    ASSERT_TRUE(TvConnectDetectServo(0, &record));
    // The id is still found, while the names, which need the database, stay empty and cause no
    // error.
    EXPECT_EQ(+record.servo_id, 2);
    EXPECT_STREQ(record.servo_name, "");
    EXPECT_STREQ(record.motor_name, "");
    // Selecting a servo needs the database although detecting it does not.
    EXPECT_FALSE(TvConnectSelectServo(&record));
    EXPECT_EQ(lastError(), TV_ERR_NO_DATABASE_LIBRARY);
}

}  // namespace
}  // namespace tvz::test
