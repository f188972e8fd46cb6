// The dictionary engine on small dictionary files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "testing/TestRoot.h"
#include "translator/engine/Dictionary.h"

namespace fs = std::filesystem;

namespace {

// The running test's own folder.
fs::path Folder() {
    // The folder carries the name of the running test, so this works only while a test is running;
    // current_test_info() is null otherwise. create_directories accepts a folder that is already
    // there, so one test can call Folder() repeatedly and keep getting the same path.
    const fs::path folder =
        kivo::testing::testRoot() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder);
    return folder;
}

// A copy of a fixture in the test's folder, which the test may change.
std::string Fixture(const std::string& name) {
    const fs::path copy = Folder() / name;
    // Overwriting lets a test ask for the same fixture again and get a fresh copy. HeaderRules
    // does so for every case; without the option the second copy_file would throw.
    fs::copy_file(fs::path(KIVO_TRANSLATOR_FIXTURES) / name, copy, fs::copy_options::overwrite_existing);
    return copy.string();
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
    const fs::path path = Folder() / name;
    // Binary mode keeps the bytes as given, which the tests on "\r\n" and on a single \xD6 need.
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

std::string ReadFile(const std::string& path) {
    // An unreadable file becomes a marker text, so the comparison in the calling test fails and
    // shows the reason instead of throwing here.
    return platform::files::readFile(path).value_or("<unreadable>");
}

// Names in record order, which the tests compare as a pair: record 0 is the target language,
// record 1 the source.
std::vector<std::string> RecordNames(const CDictionary& dictionary) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < dictionary.GetRecordCount(); ++i)
        names.push_back(dictionary.GetRecord(i).GetName());
    return names;
}

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no fixed order, so they are sorted before a test
    // compares the list.
    std::sort(names.begin(), names.end());
    return names;
}

// One lookup under both switches. With filterSymbol on, a real line break in the text matches a
// written "\n" in the file. With it off, the text must be spelled as in the file, yet the result
// still has its escapes expanded: "Name:\\tValue" then gives a real tab before "Wert".
struct TranslationCase {
    const char* text;
    bool caseSensitive;
    bool filterSymbol;
    const char* expected;
};

}  // namespace

TEST(Dictionary, TranslatesByPositionWithCaseAndEscapeRules) {
    const TranslationCase cases[] = {
        {"Open", false, true, "Öffnen"},
        {"open", false, true, "Öffnen"},
        {"OPEN", true, true, "OPEN"},
        {"Open", true, true, "Öffnen"},
        // "\n" in the file matches a real line break, and the written escape too.
        {"Line one\nLine two", false, true, "Zeile eins\nZeile zwei"},
        {"Line one\\nLine two", false, true, "Zeile eins\nZeile zwei"},
        {"Line one\nLine two", false, false, "Line one\nLine two"},
        // "\t" is dropped for comparing, so a real tab does not match it.
        {"Name:Value", false, true, "Name:\tWert"},
        {"Name:\tValue", false, true, "Name:\tValue"},
        {"Name:\\tValue", false, false, "Name:\tWert"},
        {"Name:Value", false, false, "Name:Value"},
        // A blank line takes a position; an empty target line gives an empty text.
        {"Empty target", false, true, ""},
        // Texts keep their blanks as read.
        {"  Padded  ", false, true, "  Gepolstert  "},
        {"Padded", false, true, "Padded"},
        // Past the end of the target section: the text itself, escapes expanded.
        {"Beyond the end\\tof German\\n", false, true, "Beyond the end\tof German\n"},
        {"Nowhere", false, true, "Nowhere"},
        {"", false, true, ""},
    };
    CDictionary dictionary;
    ASSERT_TRUE(dictionary.LoadFile(Fixture("languages.dic")));
    // The file lists three languages, but only the target and the source are held as records. A
    // third one has to be read from the file when it is chosen.
    EXPECT_EQ(RecordNames(dictionary), (std::vector<std::string>{"Deutsch (DEU)", "English (ENG)"}));
    for (const TranslationCase& c : cases) {
        // Both switches are set for every case because all cases share one dictionary, and a value
        // left over from the case before would decide the next result.
        dictionary.SetCaseSensitive(c.caseSensitive);
        dictionary.SetFilterSymbol(c.filterSymbol);
        EXPECT_EQ(dictionary.Translate(c.text), c.expected)
            << "'" << c.text << "' case " << c.caseSensitive << " filter " << c.filterSymbol;
    }
}

// A switch makes the chosen language the target and the former target the source, since that is
// the language now shown. From Deutsch/English, choosing Français gives Français/Deutsch, so the
// next lookup starts from German texts and not from English ones.
TEST(Dictionary, SwitchingKeepsTheLanguageOnScreenAsSource) {
    struct Step {
        const char* language;
        std::vector<std::string> records;  // target, source
        const char* text;
        const char* expected;
    };
    // The steps run in order on one dictionary, each starting from the pair the step before left.
    // The second names the current target in other letter case and must change nothing; a plain
    // swap there would make French its own source. The third goes back, so "Ouvrir" finds
    // "Öffnen".
    const Step steps[] = {
        // Read by LoadLanguage: French texts lose their blanks; the German
        // source, read with the file, keeps them.
        {"Français (FRA)", {"Français (FRA)", "Deutsch (DEU)"}, "  Gepolstert  ", "Rembourré"},
        {"français (fra)", {"Français (FRA)", "Deutsch (DEU)"}, "öffnen", "Ouvrir"},
        {"Deutsch (DEU)", {"Deutsch (DEU)", "Français (FRA)"}, "Ouvrir", "Öffnen"},
        {"English (ENG)", {"English (ENG)", "Deutsch (DEU)"}, "Datei", "File"},
    };
    CDictionary dictionary;
    ASSERT_TRUE(dictionary.LoadFile(Fixture("languages.dic")));
    for (const Step& step : steps) {
        dictionary.SetActiveLanguage(step.language);
        EXPECT_EQ(RecordNames(dictionary), step.records) << step.language;
        EXPECT_EQ(dictionary.Translate(step.text), step.expected) << step.language;
        // records[1] is the source expected after the step. It must still count as loaded, because
        // lookups go from its texts to those of the target.
        EXPECT_TRUE(dictionary.IsLoadedLanguage(step.records[1]));
    }
}

TEST(Dictionary, SwitchToALanguageThatCannotBeReadKeepsThePair) {
    CDictionary dictionary;
    const std::string path = Fixture("languages.dic");
    ASSERT_TRUE(dictionary.LoadFile(path));
    // French is in the file but not in the loaded pair, so the switch has to read the file again.
    // Removing the file after loading makes that read fail.
    fs::remove(path);
    dictionary.SetActiveLanguage("Français (FRA)");
    EXPECT_EQ(RecordNames(dictionary), (std::vector<std::string>{"Deutsch (DEU)", "English (ENG)"}));
    // The old pair must still translate as well as keep its names, so a switch may not give up its
    // records before the new language has been read.
    EXPECT_EQ(dictionary.Translate("File"), "Datei");
}

TEST(Dictionary, HeaderRules) {
    struct HeaderCase {
        const char* header;
        bool loads;
    };
    // Letter case and blanks around the section line, the keys and the "=" do not matter, nor does
    // the order of the two keys. Both keys must be there, once each: a missing, misspelled or
    // doubled key makes the file no dictionary, and so does another section name.
    const HeaderCase cases[] = {
        {"{Configuration}\nActive Language=B\nNative Language=A\n", true},
        {"\t {configuration} \r\nACTIVE LANGUAGE = B\r\nnative language=A\r\n", true},
        // The keys in the other order are sorted into place.
        {"{Configuration}\nNative Language=A\nActive Language=B\n", true},
        {"{Config}\nActive Language=B\nNative Language=A\n", false},
        {"{Configuration}\nActive Language B\nNative Language=A\n", false},
        {"{Configuration}\nActive Language=B\n", false},
        {"{Configuration}\nActive Language=B\nSpoken Language=A\n", false},
        {"{Configuration}\nActive Language=B\nActive Language=A\n", false},
    };
    for (const HeaderCase& c : cases) {
        CDictionary dictionary;
        // The engine is filled first, so that the empty state checked after a refused header comes
        // from the refusal and not from a dictionary that never held anything.
        ASSERT_TRUE(dictionary.LoadFile(Fixture("languages.dic")));
        // Every header gets the same two sections, with B as target and A as source. An accepted
        // header therefore turns "yes", the first text of A, into "ja", the first of B.
        const std::string path = WriteFile("header.dic", std::string(c.header) + "{A}\nyes\n{B}\nja\n");
        EXPECT_EQ(dictionary.LoadFile(path), c.loads) << c.header;
        if (c.loads) {
            EXPECT_EQ(dictionary.Translate("yes"), "ja") << c.header;
            EXPECT_EQ(dictionary.GetNativeLanguage(), "A");
        } else {
            // A file that is no dictionary leaves the engine empty.
            EXPECT_EQ(dictionary.GetRecordCount(), 0u) << c.header;
            EXPECT_TRUE(dictionary.GetLanguages().empty()) << c.header;
            // In languages.dic "File" is "Datei". Getting "File" back shows that nothing of the
            // earlier dictionary is left.
            EXPECT_EQ(dictionary.Translate("File"), "File");
        }
    }
}

// The counterpart of a refused header: there the file could be read and the engine is emptied,
// here nothing was read and the old contents stay in use.
TEST(Dictionary, AFileThatCannotBeReadLeavesTheEarlierContents) {
    CDictionary dictionary;
    ASSERT_TRUE(dictionary.LoadFile(Fixture("languages.dic")));
    const std::string missing = (Folder() / "missing.dic").string();
    EXPECT_FALSE(dictionary.LoadFile(missing));
    // The new name is taken even though loading failed, so from here on the name and the contents
    // belong to different files.
    EXPECT_EQ(dictionary.GetFileName(), missing);
    EXPECT_EQ(dictionary.GetLanguages().size(), 3u);
    EXPECT_EQ(dictionary.Translate("File"), "Datei");
}

TEST(Dictionary, SectionsAndLanguageNames) {
    CDictionary dictionary;
    ASSERT_TRUE(dictionary.LoadFile(Fixture("sections.dic")));
    // Names are listed in file order and repeats are kept, so an index into this list is the place
    // of a section and not of a distinct language. The line "Press {Enter} to go on" stands here
    // as a language because it has both braces.
    EXPECT_EQ(dictionary.GetLanguages(),
              (std::vector<std::string>{"English (ENG)", "ENG", "Press {Enter} to go on", "English (ENG)",
                                        "ENG", "German"}));
    // Repeated sections are numbered straight through.
    EXPECT_EQ(dictionary.Translate("One"), "Eins");
    EXPECT_EQ(dictionary.Translate("Two"), "Zwei");
    // A line with both braces is a section header, not a text.
    EXPECT_EQ(dictionary.Translate("Press {Enter} to go on"), "Press {Enter} to go on");
    EXPECT_EQ(dictionary.Translate("ignored"), "ignored");
    EXPECT_EQ(dictionary.Translate("orphan line"), "orphan line");

    // The expected index is that of the first name containing the text, with letter case
    // respected. "ENG" gives 0, found inside "English (ENG)", although the exact name stands at 1;
    // "eng" is found nowhere and gives -1. Part of a name is enough, as "Press {" shows with 2.
    const std::pair<const char*, int> names[] = {
        {"ENG", 0}, {"eng", -1}, {"(ENG)", 0}, {"", 0}, {"German", 5}, {"Press {", 2}, {"Klingon", -1},
    };
    for (const auto& [name, index] : names) EXPECT_EQ(dictionary.FindLanguage(name), index) << name;
}

TEST(Dictionary, ReadsCrLfAndWindows1252Files) {
    CDictionary dictionary;
    // The literal is split after \xD6 because a hex escape takes in every hex digit that follows,
    // and the "ff" of "ffnen" would join it. The byte D6 followed by "f" is not valid UTF-8; in
    // Windows-1252 it is "Ö".
    const std::string path = WriteFile(
        "old.dic",
        "{Configuration}\r\nActive Language=Deutsch\r\nNative Language=English\r\n{English}\r\nOpen\r\n"
        "{Deutsch}\r\n\xD6"
        "ffnen\r\n");
    ASSERT_TRUE(dictionary.LoadFile(path));
    // The expected text is UTF-8, so the single byte from the file must have been converted on
    // reading.
    EXPECT_EQ(dictionary.Translate("Open"), "Öffnen");
}

TEST(Dictionary, OpenTakesARelativePathFromTheCurrentDirectory) {
    const fs::path root = Folder();
    fs::create_directories(root / "dict");
    fs::copy_file(fs::path(KIVO_TRANSLATOR_FIXTURES) / "languages.dic", root / "dict" / "a.dic");
    const fs::path before = fs::current_path();
    // The current directory belongs to the whole process, so the old one is kept in `before` and
    // set again after the loop; later tests in this run would otherwise start in this folder.
    fs::current_path(root);
    // The same file with either separator: a backslash must work as a slash does, and both
    // spellings must end in one full path.
    for (const char* path : {"dict/a.dic", "dict\\a.dic"}) {
        CDictionary dictionary;
        EXPECT_TRUE(dictionary.Open(path)) << path;
        // The stored name is absolute, so a later save or reload finds the file even after the
        // current directory has changed.
        EXPECT_EQ(dictionary.GetFileName(), (root / "dict" / "a.dic").string()) << path;
        EXPECT_EQ(dictionary.Translate("File"), "Datei");
    }
    fs::current_path(before);

    CDictionary dictionary;
    EXPECT_TRUE(dictionary.Open((root / "dict" / "a.dic").string()));
    EXPECT_EQ(dictionary.GetFileName(), (root / "dict" / "a.dic").string());
    EXPECT_FALSE(dictionary.Open(""));
    // A refused Open keeps the earlier file name, whereas LoadFile on a missing path takes the new
    // one.
    EXPECT_EQ(dictionary.GetFileName(), (root / "dict" / "a.dic").string());
}

TEST(Dictionary, AReadOnlyDictionaryLoads) {
    CDictionary dictionary;
    const std::string path = Fixture("languages.dic");
    // Mode 0444 takes away the right to write, so loading must open the file for reading only.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ASSERT_TRUE(dictionary.LoadFile(path));
    EXPECT_EQ(dictionary.Translate("Open"), "Öffnen");
}

TEST(Dictionary, SaveConfigurationRewritesTheThreeHeaderLinesAndKeepsTheRest) {
    CDictionary dictionary;
    const std::string path = Fixture("long-header.dic");
    ASSERT_TRUE(dictionary.LoadFile(path));
    dictionary.SetActiveLanguage("English (ENG)");
    // Saving replaces the three header lines and nothing more. The text expected below has blanks
    // around a section header, an empty line and a line with braces, so a save that tidied up the
    // rest would fail the comparison.
    dictionary.SaveConfiguration();
    // The reader takes lines 4 and 5 for texts: they stay, as every line
    // the header does not hold.
    EXPECT_EQ(ReadFile(path),
              "{Configuration}\r\nActive Language=English (ENG)\r\nNative Language=English (ENG)\r\n"
              "Comment=written by an older editor\r\n; and a note\r\n  {English (ENG)}  \r\nFile\r\n"
              "  Open  \r\n\r\n{Deutsch (DEU)}\r\nDatei\r\nPress {Enter}\r\n");
    // The fixture is the only file left in the folder: saving may leave no temporary or backup
    // file beside it.
    EXPECT_EQ(FilesIn(Folder()), std::vector<std::string>{"long-header.dic"});
    // The rewritten file loads with the new target.
    ASSERT_TRUE(dictionary.LoadFile());
    // Target and source are the same language now and still make two records, so code that reads
    // record 1 as the source needs no special case.
    EXPECT_EQ(RecordNames(dictionary), (std::vector<std::string>{"English (ENG)", "English (ENG)"}));
}

TEST(Dictionary, ALanguageChosenFromTheListSurvivesSavingAndReloading) {
    // The sections test the reader's rules: "orphan line" stands before any section, "x{Y}" is a
    // section header because it has both braces, and "{ German }" has blanks inside its braces.
    const std::string path = WriteFile("chosen.dic",
                                       "{Configuration}\r\nActive Language=English (ENG)\r\n"
                                       "Native Language=English (ENG)\r\norphan line\r\nx{Y}\r\nkept\r\n"
                                       "{English (ENG)}\r\nOne\r\n{ German }\r\nEins\r\n");
    CDictionary dictionary;
    ASSERT_TRUE(dictionary.LoadFile(path));
    // A host lists the languages and passes the chosen one on as listed.
    const std::vector<std::string>& languages = dictionary.GetLanguages();
    // Searching for a part of the name leaves open whether the list gives it with the blanks
    // inside the braces; whatever is listed must work when passed back to SetActiveLanguage.
    const auto german = std::find_if(languages.begin(), languages.end(), [](const std::string& name) {
        return name.find("German") != std::string::npos;
    });
    ASSERT_NE(german, languages.end());
    dictionary.SetActiveLanguage(*german);
    EXPECT_EQ(dictionary.Translate("One"), "Eins");
    dictionary.SaveConfiguration();
    // The header gets the name without blanks while the section line keeps "{ German }" as
    // written, so the two spellings must be matched again when the file is read.
    EXPECT_EQ(ReadFile(path),
              "{Configuration}\r\nActive Language=German\r\nNative Language=English (ENG)\r\n"
              "orphan line\r\nx{Y}\r\nkept\r\n{English (ENG)}\r\nOne\r\n{ German }\r\nEins\r\n");

    // A second engine has only the file to go by, so the chosen target must come from what was
    // saved and not from records still in memory.
    CDictionary reloaded;
    ASSERT_TRUE(reloaded.LoadFile(path));
    EXPECT_EQ(RecordNames(reloaded), (std::vector<std::string>{"German", "English (ENG)"}));
    EXPECT_EQ(reloaded.Translate("One"), "Eins");
}

TEST(Dictionary, SaveConfigurationLeavesAFileWithoutSectionsAlone) {
    // The header is valid, so the file loads, but "yes" belongs to no section and there is no
    // language to be the target. Saving must then leave every byte as it is.
    const std::string original = "{Configuration}\nActive Language=B\nNative Language=A\nyes\n";
    const std::string path = WriteFile("bare.dic", original);
    CDictionary dictionary;
    ASSERT_TRUE(dictionary.LoadFile(path));
    dictionary.SaveConfiguration();
    EXPECT_EQ(ReadFile(path), original);
    EXPECT_EQ(FilesIn(Folder()), std::vector<std::string>{"bare.dic"});

    // Nothing loaded: no target name to write.
    CDictionary empty;
    empty.SetFileName(path);
    empty.SaveConfiguration();
    EXPECT_EQ(ReadFile(path), original);
}

TEST(Dictionary, TheSampleDictionaryPairsEveryText) {
    CDictionary dictionary;
    ASSERT_TRUE(dictionary.LoadFile((kivo::testing::binDir() / "KSDicDEU.dic").string()));
    EXPECT_EQ(RecordNames(dictionary), (std::vector<std::string>{"Deutsch (DEU)", "English (ENG)"}));
    // Texts are paired by position, so one line missing in either language would shift every later
    // translation. Equal counts rule out such a gap.
    EXPECT_EQ(dictionary.GetRecord(0).GetCount(), dictionary.GetRecord(1).GetCount());
    // FindLanguage answers with the place in the file, not with a record number: English is 0 here
    // although it is record 1, the source.
    EXPECT_EQ(dictionary.FindLanguage("ENG"), 0);
    EXPECT_EQ(dictionary.FindLanguage("DEU"), 1);
    EXPECT_EQ(dictionary.Translate("&File"), "&Datei");
}
