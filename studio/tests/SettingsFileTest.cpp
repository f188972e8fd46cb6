// The settings file KDR.INI: every key reads its default from a missing file,
// values written read back, and the sections match without regard to case.

#include <gtest/gtest.h>

#include <string>

#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "studio/support/SettingsFile.h"
#include "testing/TestRoot.h"

namespace {

// A key and the text it reads as when the file lacks it. The key is held by reference, so a row
// names the settings object itself, which has to outlive the table.
struct KeyDefault {
    const SettingKey& key;
    const char* text;
};

// Expected values stand here as text, numbers included, because ReadText is what the loop
// compares. The loop covers just these rows, so a new key needs a row of its own; AccessCode has
// none and is checked in its own test below.
const KeyDefault kDefaults[] = {
    {settings::Port, "1"},
    {settings::BaudRate, "19200"},
    {settings::DataBits, "7"},
    {settings::StopBits, "1"},
    {settings::Parity, "EVEN"},
    {settings::FlowControl, "None"},
    {settings::Echo, "Yes"},
    {settings::Protocol, "No"},
    {settings::PollingInterval, "1000"},
    {settings::Debug, "0"},
    {settings::AxisAddress, "0"},
    {settings::Language, "ENG"},
    {settings::OpenBuildVer, "-1"},
    {settings::HotKeyF9, "0"},
    {settings::CompoWayF, "0"},
    {settings::Remote, "0"},
    {settings::RemoteDevice, "Default"},
    {settings::RemoteDefaultConfig,
     "[ADDRESS]DA1:1;[DEV]CLOCK:TRUE;CPU:CPU42;DEV:MX7G-H;EM:E,0,32768,WORD,RW,1,RAM;GATE:TRUE;REMOTE:TRUE;"
     "UM:UM,0,22528,WORD,RW,1,RAM;[DRVR]DETECT:1;PORT:COM1,9600,None,8,1;[NET]FRAME:1004;NET:SPMA;TMO:2000;"},
    {settings::RemoteCompoWayFNode, "1"},
    {settings::RemoteDa2, "128"},
};

TEST(SettingsFile, EveryKeyHasItsDefault) {
    const CSettingsFile file = CSettingsFile::Program();
    EXPECT_EQ(file.GetPath(), platform::places::homeDir() / "KDR.INI");
    for (const KeyDefault& entry : kDefaults) {
        // Names the key in a failure message; the comparison below is one line shared by the whole
        // table.
        SCOPED_TRACE(entry.key.key);
        EXPECT_EQ(file.ReadText(entry.key), entry.text);
    }
    // The same defaults read as numbers: the text -1 has to come back with its sign.
    EXPECT_EQ(file.ReadInt(settings::OpenBuildVer), -1);
    EXPECT_EQ(file.ReadInt(settings::RemoteDa2), 128);
    EXPECT_FALSE(platform::files::fileExists(file.GetPath()));  // reading writes nothing
}

TEST(SettingsFile, ValuesReadBackAndSectionsIgnoreCase) {
    const CSettingsFile file(kivo::testing::testRoot() / "KDR.INI");
    ASSERT_TRUE(file.Write(settings::Language, "DEU"));
    ASSERT_TRUE(file.WriteInt(settings::OpenBuildVer, 291));
    ASSERT_TRUE(file.WriteInt(settings::HotKeyF9, 1));  // [GENERAL]: the same section
    ASSERT_TRUE(file.WriteInt(settings::CompoWayF, 1));
    ASSERT_TRUE(file.Write(settings::RemoteDevice, "PLC 1"));

    EXPECT_EQ(file.ReadText(settings::Language), "DEU");
    EXPECT_EQ(file.ReadInt(settings::OpenBuildVer), 291);
    EXPECT_EQ(file.ReadInt(settings::HotKeyF9), 1);
    EXPECT_EQ(file.ReadInt(settings::CompoWayF), 1);
    EXPECT_EQ(file.ReadText(settings::RemoteDevice), "PLC 1");
    // Port was not written, so it still gives its default although the file now exists.
    EXPECT_EQ(file.ReadText(settings::Port), "1");

    // The exact text pins the layout: CRLF line ends, keys in the order written, and a section
    // header spelled as by the key that first wrote it. HOTKEY_F9 names its section GENERAL but
    // lands under [General] instead of starting a second one.
    const std::string text = *platform::files::readFile(file.GetPath());
    EXPECT_EQ(text,
              "[General]\r\nLanguage=DEU\r\nOpenBuildVer=291\r\nHOTKEY_F9=1\r\n"
              "[NETWORK]\r\nCOMPOWAYF=1\r\nREMOTE_DEVICE=PLC 1\r\n");
}

TEST(SettingsFile, TheAccessCodeIsASettingWithTheSharedDefault) {
    const CSettingsFile file(kivo::testing::testRoot() / "KDR.INI");
    EXPECT_EQ(file.ReadText(settings::AccessCode).toStdString(), drive::kDefaultAccessCode);
    ASSERT_TRUE(file.Write(settings::AccessCode, "1B2D"));
    EXPECT_EQ(file.ReadText(settings::AccessCode), "1B2D");
}

TEST(SettingsFile, AValueHoldingANulReadsUpToItAndWritesBackAsRead) {
    using namespace std::string_literals;
    const CSettingsFile file(kivo::testing::testRoot() / "KDR.INI");
    std::error_code ec;
    // The literal is split after \0 because \07 would be read as one octal escape. The s suffix
    // makes a std::string that keeps the NUL and what follows; a plain char pointer would end at
    // the 8.
    ASSERT_TRUE(platform::files::writeFileAtomic(file.GetPath(),
                                                 "[LineSetting]\r\nDataBits=8\0"
                                                 "7\r\n"s,
                                                 ec));
    EXPECT_EQ(file.ReadText(settings::DataBits), "8");
    ASSERT_TRUE(file.Write(settings::DataBits, file.ReadText(settings::DataBits)));
    EXPECT_EQ(file.ReadText(settings::DataBits), "8");
}

}  // namespace
