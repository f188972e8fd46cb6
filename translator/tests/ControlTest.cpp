// The control as the host drives it: registered, made by class id, called by
// dispatch id; its errors, state rules, persistence, property page and About box.

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "framework/dialogs/Dialog.h"
#include "framework/modal/ModalScript.h"
#include "platform/com/Creation.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/Registration.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "platform/registry/Registry.h"
#include "testing/TestRoot.h"
#include "translator/KSTranslator.h"
#include "translator/Resource.h"
#include "translator/control/KSTranslatorCtrl.h"
#include "translator/control/PropExchange.h"
#include "translator/tests/TranslatorClient.h"

namespace com = platform::com;
namespace fs = std::filesystem;
using namespace kstranslator;
using com::InvokeKind;
using com::Variant;
using framework::ModalKind;
using framework::ModalScript;
using translatortest::RunRegTool;
using translatortest::TranslatorClient;

// Lets the data tables of the tests carry an InvokeKind in a column. The macro specialises a Qt
// template and so has to stand outside the namespaces.
Q_DECLARE_METATYPE(InvokeKind)

namespace {

// The running test function's own folder.
fs::path Folder() {
    // The data tag is null in tests without a data table, hence the empty string. With a table
    // each row gets a subfolder, so the files of the rows "deleted" and "read-only" do not meet.
    const fs::path folder = kivo::testing::testRoot() / QTest::currentTestFunction() /
                            (QTest::currentDataTag() ? QTest::currentDataTag() : "");
    // Does nothing when the folder is already there, so a test can call Folder and Fixture several
    // times.
    fs::create_directories(folder);
    return folder;
}

// A copy of a fixture that the test may change.
std::string Fixture(const std::string& name) {
    const fs::path copy = Folder() / name;
    // Overwriting puts the fixture's own contents back when an earlier copy of the same name is
    // still in the folder.
    fs::copy_file(fs::path(KIVO_TRANSLATOR_FIXTURES) / name, copy, fs::copy_options::overwrite_existing);
    return copy.string();
}

std::string ReadFile(const std::string& path) {
    // The substitute text makes a failed read show up as a plain difference in the comparison that
    // follows.
    return platform::files::readFile(path).value_or("<unreadable>");
}

std::string Translate(TranslatorClient& control, const char* text) {
    return control.CallString(dispidTranslateString, {text});
}

// This and the next three helpers work on a bare IDispatch, for the tests that hold a
// CKSTranslatorCtrl directly and not through a TranslatorClient.
bool GetBool(com::IDispatch* control, com::DispId id) {
    Variant value;
    bool flag = false;
    control->Invoke(id, InvokeKind::PropertyGet, {}, &value, nullptr);
    value.toBool(flag);
    return flag;
}

std::string GetString(com::IDispatch* control, com::DispId id) {
    Variant value;
    std::string text;
    control->Invoke(id, InvokeKind::PropertyGet, {}, &value, nullptr);
    value.toString(text);
    return text;
}

void Put(com::IDispatch* control, com::DispId id, Variant value) {
    // A failed QCOMPARE records the failure and returns from this helper, not from the test
    // function that called it.
    QCOMPARE(control->Invoke(id, InvokeKind::PropertyPut, {&value, 1}, nullptr, nullptr), com::S_OK);
}

std::string CallString(com::IDispatch* control, com::DispId id, Variant argument) {
    Variant value;
    std::string text;
    control->Invoke(id, InvokeKind::Method, {&argument, 1}, &value, nullptr);
    value.toString(text);
    return text;
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration, after initTestCase. The first
// registers the control, the last takes the registration away, and the tests between them rely on
// it. Each test makes its own control, and those that need a dictionary work on files in their own
// folder, so settings and changed files do not pass from one to the next.
class ControlTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(RunRegTool({kLibrary}), 0); }

    // Watches the registry folder while the control is registered and counts how often the hive
    // file is replaced. It starts by unregistering, so that the registration has values to write,
    // and it ends with the control registered again for the tests that follow.
    void registeringReplacesTheRegistryFileOnce() {
        // Every replacement of the hive file is flushed to the disk: a
        // registration of six values is written in one.
        QCOMPARE(RunRegTool({"/u", kLibrary}), 0);
        // Without IN_NONBLOCK the read loop below would wait for further events once the queue is
        // empty; with it, read returns -1 and the loop ends.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        // A file replaced by renaming another one over it is reported as IN_MOVED_TO. The watch is
        // on the folder because a watch on the file would stay with the old inode.
        QVERIFY(::inotify_add_watch(watch, platform::places::registryDir().c_str(), IN_MOVED_TO) >= 0);
        QCOMPARE(RunRegTool({kLibrary}), 0);
        int replaced = 0;
        // The buffer is read through inotify_event pointers, so it needs the alignment of that
        // type and not just that of char.
        alignas(inotify_event) char events[4096];
        for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
            for (const char* p = events; p < events + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                // An event without a name has length 0 and no name bytes to read. The name is
                // padded with null characters, which the string_view leaves out because it stops
                // at the first one.
                if (event->len && std::string_view(event->name) == "HKEY_LOCAL_MACHINE.hive") ++replaced;
                // Events differ in size: the fixed head is followed by len bytes of name, padding
                // included, so the next event starts after both.
                p += sizeof(inotify_event) + event->len;
            }
        }
        ::close(watch);
        QCOMPARE(replaced, 1);
        QVERIFY(com::registeredServer(CLSID_KSTranslator, com::ServerKind::InProcess));
    }

    // Checks the way from the registry to a living object: class id to library path and display
    // name, program id to class id, and class id to an instance.
    void createdByClassIdAndProgId() {
        const auto server = com::registeredServer(CLSID_KSTranslator, com::ServerKind::InProcess);
        QVERIFY(server);
        QCOMPARE(*server, kivo::testing::binDir() / kLibrary);
        const auto name =
            platform::registry::getValue(platform::registry::Hive::LocalMachine,
                                         "SOFTWARE\\Classes\\CLSID\\" + CLSID_KSTranslator.toString(), "");
        QVERIFY(name);
        QCOMPARE(std::get<std::string>(*name), std::string("KSTranslator Control"));

        com::Guid classId;
        QCOMPARE(com::classIdFromProgId(kProgId, classId), com::S_OK);
        QCOMPARE(classId, CLSID_KSTranslator);

        // The object count is compared with its value before the creation, so the check does not
        // depend on what is alive already.
        const int32_t idle = CKSTranslatorCtrl::Module().count();
        {
            // The inner block ends the life of the pointer. The count has to go up by one inside
            // it and be back at the old value after it, which shows that releasing the last
            // reference destroys the control.
            com::ComPtr<com::IDispatch> control;
            QCOMPARE(com::createInstance(classId, control), com::S_OK);
            QCOMPARE(CKSTranslatorCtrl::Module().count(), idle + 1);
        }
        QCOMPARE(CKSTranslatorCtrl::Module().count(), idle);
    }

    void dispatchNames() {
        // The numbers are written out and not taken from the dispid constants, so a changed
        // constant is noticed: hosts may have stored these ids. "translatestring" is in lower case
        // because Automation names are matched without regard to case.
        const std::pair<std::string_view, com::DispId> names[] = {
            {"CaseSensitive", 1},   {"FilterSymbol", 2},    {"DictionaryFileName", 3},
            {"ActiveLanguage", 4},  {"Initialize", 5},      {"UnInitialize", 6},
            {"TranslateWindow", 7}, {"TranslateObject", 8}, {"translatestring", 9},
            {"LoadDictionary", 10}, {"LanguageByName", 11}, {"LanguageByIndex", 12},
            {"LanguageCount", 13},  {"AboutBox", -552},
        };
        TranslatorClient control;
        for (const auto& [name, id] : names) {
            com::DispId found = 0;
            QCOMPARE(control.get()->GetIDsOfNames({&name, 1}, &found), com::S_OK);
            QCOMPARE(found, id);
        }
        // "Translate" is the beginning of several member names, so this also shows that a partial
        // name is not accepted.
        const std::string_view unknown = "Translate";
        com::DispId found = 0;
        QCOMPARE(control.get()->GetIDsOfNames({&unknown, 1}, &found), com::DISP_E_UNKNOWNNAME);
    }

    // Each row breaks one rule of a call. The arguments column is just a count, as callRules fills
    // the list with that many copies of one text.
    void callRules_data() {
        QTest::addColumn<int>("member");
        QTest::addColumn<InvokeKind>("kind");
        QTest::addColumn<int>("arguments");
        QTest::addColumn<int>("result");
        QTest::newRow("unknown id") << 99 << InvokeKind::Method << 0 << int(com::DISP_E_MEMBERNOTFOUND);
        // One argument is the right number for this method, so the wrong kind of call is the sole
        // reason for the refusal.
        QTest::newRow("method as property")
            << int(dispidTranslateString) << InvokeKind::PropertyGet << 1 << int(com::DISP_E_MEMBERNOTFOUND);
        QTest::newRow("property as method")
            << int(dispidCaseSensitive) << InvokeKind::Method << 0 << int(com::DISP_E_MEMBERNOTFOUND);
        QTest::newRow("too few") << int(dispidTranslateString) << InvokeKind::Method << 0
                                 << int(com::DISP_E_BADPARAMCOUNT);
        QTest::newRow("too many") << int(dispidLanguageCount) << InvokeKind::Method << 1
                                  << int(com::DISP_E_BADPARAMCOUNT);
        QTest::newRow("get with argument")
            << int(dispidActiveLanguage) << InvokeKind::PropertyGet << 1 << int(com::DISP_E_BADPARAMCOUNT);
        QTest::newRow("text for a handle")
            << int(dispidTranslateWindow) << InvokeKind::Method << 1 << int(com::DISP_E_TYPEMISMATCH);
        QTest::newRow("text for a flag")
            << int(dispidCaseSensitive) << InvokeKind::PropertyPut << 1 << int(com::DISP_E_TYPEMISMATCH);
    }

    void callRules() {
        QFETCH(int, member);
        QFETCH(InvokeKind, kind);
        QFETCH(int, arguments);
        QFETCH(int, result);
        TranslatorClient control;
        // The text converts neither to a window handle nor to a flag, which the two type rows
        // need. In the other rows the call is refused for its id, kind or argument count.
        const std::vector<Variant> args(static_cast<std::size_t>(arguments), Variant("not a number"));
        Variant answer;
        QCOMPARE(control.get()->Invoke(member, kind, args, &answer, nullptr), result);
    }

    // Pins the state of a fresh control: the default properties, no languages, -1 as the active
    // one, and translation members that give the text back or answer false and raise no error.
    void translationWaitsForADictionary() {
        TranslatorClient control;
        QCOMPARE(GetBool(control.get(), dispidCaseSensitive), false);
        QCOMPARE(GetBool(control.get(), dispidFilterSymbol), true);
        QCOMPARE(GetString(control.get(), dispidDictionaryFileName), std::string());
        QCOMPARE(control.GetInt(dispidActiveLanguage), -1);
        QCOMPARE(control.CallInt(dispidLanguageCount), 0);
        QCOMPARE(control.CallString(dispidLanguageByIndex, {int32_t(0)}), std::string());
        QCOMPARE(Translate(control, "File"), std::string("File"));
        QCOMPARE(control.CallBool(dispidTranslateWindow, {Variant::window(1)}), false);
        QCOMPARE(control.CallBool(dispidTranslateObject, {Variant(control.get())}), false);

        // A failed load leaves the translation members idle again.
        const std::string path = Fixture("languages.dic");
        QVERIFY(control.CallBool(dispidLoadDictionary, {path}));
        QCOMPARE(Translate(control, "File"), std::string("Datei"));
        // CDictionary::LoadFile is documented to keep its records when a file cannot be read, so
        // the return to untranslated text asked for here has to come from the control.
        QVERIFY(!control.CallBool(dispidLoadDictionary, {(Folder() / "missing.dic").string()}));
        QCOMPARE(Translate(control, "File"), std::string("File"));
    }

    void errorReports_data() {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("member");
        QTest::addColumn<InvokeKind>("kind");
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QString>("description");
        QTest::newRow("language before loading")
            << false << int(dispidActiveLanguage) << InvokeKind::PropertyPut << QVariant(0)
            << "Dictionary file was not loaded !";
        // The fixture has three languages with the indexes 0 to 2, so 3 is the first value past
        // the end.
        QTest::newRow("language past the last")
            << true << int(dispidActiveLanguage) << InvokeKind::PropertyPut << QVariant(3)
            << "Active language must be from 0 to 2";
        // -1 is what LanguageByName answers for an unknown name. A host that passes this answer
        // straight on to ActiveLanguage ends up in this case.
        QTest::newRow("language not found") << true << int(dispidActiveLanguage) << InvokeKind::PropertyPut
                                            << QVariant(-1) << "Active language must be from 0 to 2";
        QTest::newRow("empty path") << true << int(dispidInitialize) << InvokeKind::Method
                                    << QVariant(QString()) << " Dictionary file path is invalid !";
    }

    void errorReports() {
        QFETCH(bool, loaded);
        QFETCH(int, member);
        QFETCH(InvokeKind, kind);
        QFETCH(QVariant, argument);
        QFETCH(QString, description);
        TranslatorClient control;
        if (loaded) QVERIFY(control.CallBool(dispidLoadDictionary, {Fixture("languages.dic")}));
        // Taken before the faulty call and compared after it: -1 while nothing is loaded, 1 with
        // the fixture.
        const int32_t language = control.GetInt(dispidActiveLanguage);

        ModalScript script;
        // The answer must be queued before Invoke, because the message box opens and closes inside
        // that call.
        script.answerMessageBox(IDOK);
        // The column holds either a number or a text. The number has to arrive as an int32_t and
        // the text as a std::string, so the QVariant's type picks the Variant constructor.
        const Variant arg = argument.typeId() == QMetaType::Int ? Variant(int32_t(argument.toInt()))
                                                                : Variant(argument.toString().toStdString());
        Variant result;
        // Invoke still returns S_OK. The caller learns of the mistake from the message box and
        // from the error info, both checked below.
        QCOMPARE(control.get()->Invoke(member, kind, {&arg, 1}, &result, nullptr), com::S_OK);

        QCOMPARE(script.shown().size(), std::size_t(1));
        QCOMPARE(script.shown()[0].kind, ModalKind::MessageBox);
        QCOMPARE(script.shown()[0].text, description);
        QCOMPARE(script.shown()[0].caption, QString("Invalid parameter"));
        QCOMPARE(script.shown()[0].flags, MB_OK);
        const std::optional<com::ErrorInfo> error = com::takeErrorInfo();
        QVERIFY(error);
        QCOMPARE(error->code, static_cast<com::HRESULT>(0x800A0005u));
        QCOMPARE(error->source, std::string("Invalid parameter"));
        QCOMPARE(error->description, description.toStdString());

        // Nothing changed, and the next call does not carry the error on.
        if (member == dispidInitialize) QCOMPARE(result.type(), com::VariantType::Bool);
        QCOMPARE(control.GetInt(dispidActiveLanguage), language);
        // The row with the empty path has a dictionary loaded, and it must go on translating:
        // Initialize refuses an empty path without dropping what is there.
        QCOMPARE(Translate(control, "File"), std::string(loaded ? "Datei" : "File"));
        QVERIFY(!com::takeErrorInfo());
        QVERIFY(script.unexpected().empty());
    }

    // Covers the three ways to name a dictionary and what an empty path means to two of them:
    // LoadDictionary reloads the current file, while DictionaryFileName stops the translation. The
    // third, Initialize, reports an empty path as an error, see errorReports.
    void loadingPaths() {
        TranslatorClient control;
        const std::string path = Fixture("languages.dic");
        const fs::path before = fs::current_path();
        fs::current_path(Folder());
        const bool initialized = control.CallBool(dispidInitialize, {"languages.dic"});
        // The directory is restored before the result is checked. A failed QVERIFY leaves the
        // function at once, and the later tests would then run in this folder.
        fs::current_path(before);
        QVERIFY(initialized);
        QCOMPARE(Translate(control, "Open"), std::string("Öffnen"));

        // An empty path reloads the current file.
        QVERIFY(control.CallBool(dispidLoadDictionary, {""}));
        // The current directory has changed back since the first load, so the reload works only if
        // the control kept a file name that does not depend on it.
        QCOMPARE(Translate(control, "Open"), std::string("Öffnen"));

        TranslatorClient other;
        // Setting the property loads the file as well; no call of LoadDictionary is needed.
        other.Put(dispidDictionaryFileName, path);
        QCOMPARE(GetString(other.get(), dispidDictionaryFileName), path);
        QCOMPARE(Translate(other, "Open"), std::string("Öffnen"));
        other.Put(dispidDictionaryFileName, "");
        QCOMPARE(Translate(other, "Open"), std::string("Open"));
    }

    void activeLanguage() {
        TranslatorClient control;
        QVERIFY(control.CallBool(dispidLoadDictionary, {Fixture("languages.dic")}));
        QCOMPARE(control.CallInt(dispidLanguageCount), 3);
        QCOMPARE(control.CallString(dispidLanguageByIndex, {int32_t(2)}), std::string("Français (FRA)"));
        // An index on either side of the range 0 to 2 gives an empty name, with no error reported.
        QCOMPARE(control.CallString(dispidLanguageByIndex, {int32_t(-1)}), std::string());
        QCOMPARE(control.CallString(dispidLanguageByIndex, {int32_t(3)}), std::string());
        QCOMPARE(control.CallInt(dispidLanguageByName, {"FRA"}), 2);
        // The search minds case: "FRA" is part of "Français (FRA)", "fra" is not.
        QCOMPARE(control.CallInt(dispidLanguageByName, {"fra"}), -1);
        QCOMPARE(control.GetInt(dispidActiveLanguage), 1);

        control.Put(dispidActiveLanguage, control.CallInt(dispidLanguageByName, {"FRA"}));
        QCOMPARE(control.GetInt(dispidActiveLanguage), 2);
        // The former target is now the source, since its texts are the ones on screen. After the
        // switch from language 1 to 2 the German "Datei" is looked up; after the switch from 2 to
        // 0 it is the French "Fichier".
        QCOMPARE(Translate(control, "Datei"), std::string("Fichier"));
        control.Put(dispidActiveLanguage, int32_t(0));
        QCOMPARE(Translate(control, "Fichier"), std::string("File"));

        // The target's index is that of the first name that contains it.
        const fs::path english = Folder() / "english.dic";
        std::ofstream(english) << "{Configuration}\nActive Language=English\nNative Language=English\n"
                                  "{English (UK)}\nColour\n{English}\nColor\n";
        QVERIFY(control.CallBool(dispidLoadDictionary, {english.string()}));
        // The target "English" is section 1, but section 0, "English (UK)", contains that word too
        // and comes first, so 0 is read back.
        QCOMPARE(control.GetInt(dispidActiveLanguage), 0);
    }

    void comparisonProperties() {
        TranslatorClient control;
        QVERIFY(control.CallBool(dispidLoadDictionary, {Fixture("languages.dic")}));
        QCOMPARE(Translate(control, "open"), std::string("Öffnen"));
        control.Put(dispidCaseSensitive, true);
        QCOMPARE(GetBool(control.get(), dispidCaseSensitive), true);
        // The new setting takes effect without a reload: CLanguageTexts::Find rebuilds its index
        // when the comparison differs from the one it was made for. The "Open" of the dictionary
        // then no longer equals "open".
        QCOMPARE(Translate(control, "open"), std::string("open"));

        // With filtering on, the backslash sequence is dropped from the stored text before
        // comparing, so "Name:Value" finds it. The translation comes back with its own sequence
        // expanded to a real tab.
        QCOMPARE(Translate(control, "Name:Value"), std::string("Name:\tWert"));
        control.Put(dispidFilterSymbol, false);
        QCOMPARE(GetBool(control.get(), dispidFilterSymbol), false);
        QCOMPARE(Translate(control, "Name:Value"), std::string("Name:Value"));
        // With filtering off, a text has to be spelled as in the file, with a backslash and a "t".
        // The answer is expanded all the same, because the setting concerns the comparison alone.
        QCOMPARE(Translate(control, "Name:\\tValue"), std::string("Name:\tWert"));
    }

    void unInitializeWritesTheHeader() {
        TranslatorClient control;
        const std::string path = Fixture("languages.dic");
        QVERIFY(control.CallBool(dispidInitialize, {path}));
        control.Put(dispidActiveLanguage, int32_t(2));
        control.Call(dispidUnInitialize);
        // With French as the target and German as the source this text would become "Fichier".
        // That it comes back unchanged shows that UnInitialize has ended the translation.
        QCOMPARE(Translate(control, "Datei"), std::string("Datei"));
        // The active language is the one chosen above, the native language is still English, and
        // the lines end in CR LF. The fourth line is checked to show that the sections follow
        // directly after the header.
        QVERIFY(
            ReadFile(path).starts_with("{Configuration}\r\nActive Language=Français (FRA)\r\nNative "
                                       "Language=English (ENG)\r\n{English (ENG)}\r\n"));
        QVERIFY(control.CallBool(dispidLoadDictionary, {path}));
        // The fixture starts with language 1, so 2 can only come from the rewritten header.
        QCOMPARE(control.GetInt(dispidActiveLanguage), 2);
    }

    void unInitializeReportsFileErrors_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("deleted") << false;
        // Renaming a temporary file over a read-only one needs write permission for the folder,
        // not for the file. This row therefore asks that saving respects the mode of the file
        // itself.
        QTest::newRow("read-only") << true;
    }

    void unInitializeReportsFileErrors() {
        QFETCH(bool, readOnly);
        // Permission bits do not stop root, so the write would succeed and no message box would
        // appear.
        if (readOnly && ::geteuid() == 0) QSKIP("root writes read-only files");
        TranslatorClient control;
        const std::string path = Fixture("languages.dic");
        const std::string original = ReadFile(path);
        // The file is spoiled after loading, so that the control has a configuration to save and
        // fails at the writing.
        QVERIFY(control.CallBool(dispidLoadDictionary, {path}));
        if (readOnly)
            QCOMPARE(::chmod(path.c_str(), 0444), 0);
        else
            fs::remove(path);

        ModalScript script;
        script.answerMessageBox(IDOK);
        control.Call(dispidUnInitialize);
        QCOMPARE(script.shown().size(), std::size_t(1));
        // These flags and the path in the text are what ShowFileErrorBox gives to its message box.
        QCOMPARE(script.shown()[0].flags, MB_OK | MB_ICONEXCLAMATION);
        QVERIFY(script.shown()[0].text.contains(QString::fromStdString(path)));
        QVERIFY(script.unexpected().empty());
        if (readOnly) QCOMPARE(ReadFile(path), original);
    }

    // Saves the properties of one control and loads them into a second one. Both are made
    // directly, since IsModified, DoPropExchange and OnResetState are called on the class and not
    // through dispatch ids.
    void persistence() {
        const std::string path = Fixture("languages.dic");
        const auto control = com::ComPtr<CKSTranslatorCtrl>::adopt(new CKSTranslatorCtrl);
        QVERIFY(!control->IsModified());
        // Both flags get the opposite of their defaults, so that the second control cannot show
        // the right values by chance.
        Put(control.get(), dispidFilterSymbol, false);
        Put(control.get(), dispidCaseSensitive, true);
        Put(control.get(), dispidDictionaryFileName, path);
        QVERIFY(control->IsModified());

        CPropExchange saved = CPropExchange::Saving();
        control->DoPropExchange(saved);
        const CPropExchange::Values& values = saved.GetValues();
        QCOMPARE(values.size(), std::size_t(4));
        const char* names[] = {"_Version", "FilterSymbol", "CaseSensitive", "DictionaryFileName"};
        // Names are compared by position, so the order in which DoPropExchange writes them is part
        // of what is pinned here.
        for (std::size_t i = 0; i < 4; ++i) QCOMPARE(values[i].first, std::string(names[i]));
        int32_t version = 0;
        QCOMPARE(values[0].second.toInt32(version), com::S_OK);
        QCOMPARE(version, 0x00010000);

        // Loading sets the properties; the dictionary follows only the interface.
        const auto loaded = com::ComPtr<CKSTranslatorCtrl>::adopt(new CKSTranslatorCtrl);
        CPropExchange load = CPropExchange::Loading(values);
        loaded->DoPropExchange(load);
        // Values that come from storage do not count as a change, whereas the property puts on the
        // first control did.
        QVERIFY(!loaded->IsModified());
        QCOMPARE(GetBool(loaded.get(), dispidFilterSymbol), false);
        QCOMPARE(GetBool(loaded.get(), dispidCaseSensitive), true);
        QCOMPARE(GetString(loaded.get(), dispidDictionaryFileName), path);
        QCOMPARE(CallString(loaded.get(), dispidTranslateString, "File"), std::string("File"));
        Variant ok;
        const Variant file(path);
        loaded->Invoke(dispidLoadDictionary, InvokeKind::Method, {&file, 1}, &ok, nullptr);
        // CaseSensitive reads true and FilterSymbol false, yet "open" and "Name:Value" are still
        // found. The loaded values are held by the control, while the dictionary keeps comparing
        // by its defaults until a property is put.
        QCOMPARE(CallString(loaded.get(), dispidTranslateString, "open"), std::string("Öffnen"));
        QCOMPARE(CallString(loaded.get(), dispidTranslateString, "Name:Value"), std::string("Name:\tWert"));

        loaded->OnResetState();
        QCOMPARE(GetBool(loaded.get(), dispidFilterSymbol), true);
        QCOMPARE(GetBool(loaded.get(), dispidCaseSensitive), false);
        // The reset brings back the two flags but keeps the file name.
        QCOMPARE(GetString(loaded.get(), dispidDictionaryFileName), path);
    }

    // Opens the property page twice, once accepted and once cancelled, with the file dialog of the
    // Browse button inside the first run. The control must take over the changes of the first run
    // and none of the second.
    void propertyPage() {
        const std::string first = Fixture("languages.dic");
        const std::string second = Fixture("sections.dic");
        const auto control = com::ComPtr<CKSTranslatorCtrl>::adopt(new CKSTranslatorCtrl);
        Put(control.get(), dispidDictionaryFileName, first);

        ModalScript script;
        // The answers are queued in the order in which the windows open: page, file dialog, page.
        // The file dialog comes second because the click in the first callback opens it while the
        // page is still up.
        script
            .runDialog(IDD_PROPPAGE_KSTRANSLATOR,
                       [&](CDialog& page) {
                           auto* fileName = qobject_cast<QLineEdit*>(page.GetDlgItem(IDC_FILENAME));
                           auto* caseSensitive = qobject_cast<QCheckBox*>(page.GetDlgItem(IDC_CASESENSITIVE));
                           auto* filterSymbol = qobject_cast<QCheckBox*>(page.GetDlgItem(IDC_FILTERSYMBOL));
                           QCOMPARE(page.windowTitle(), QString("General"));
                           QCOMPARE(fileName->text().toStdString(), first);
                           QVERIFY(!caseSensitive->isChecked());
                           QVERIFY(filterSymbol->isChecked());
                           caseSensitive->setChecked(true);
                           // The click returns after the file dialog has been answered, so the new
                           // name can be checked on the next line.
                           qobject_cast<QPushButton*>(page.GetDlgItem(IDC_BROWSE))->click();
                           QCOMPARE(fileName->text().toStdString(), second);
                           // Choosing a file must not reset a check box that has been changed but
                           // not yet accepted.
                           QVERIFY(caseSensitive->isChecked());
                           page.accept();
                       })
            .answerFileDialog(QString::fromStdString(second))
            .runDialog(IDD_PROPPAGE_KSTRANSLATOR, [](CDialog& page) {
                qobject_cast<QCheckBox*>(page.GetDlgItem(IDC_FILTERSYMBOL))->setChecked(false);
                page.reject();
            });
        control->OnProperties();
        control->OnProperties();
        QVERIFY(script.unexpected().empty());
        // No answer is left over, so both pages and the file dialog really did open.
        QCOMPARE(script.pendingAnswers(), std::size_t(0));

        // Windows are recorded in the order of opening, which puts the file dialog at index 1,
        // between the two pages.
        const framework::ModalRecord& browse = script.shown()[1];
        QCOMPARE(browse.kind, ModalKind::FileOpen);
        QCOMPARE(browse.filter, QString("Dictionary Files (*.dic)|*.dic|All Files (*.*)|*.*||"));
        QCOMPARE(browse.defaultExt, QString("dic"));
        QCOMPARE(browse.flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);

        QCOMPARE(GetBool(control.get(), dispidCaseSensitive), true);
        // The second page cleared this box and was then cancelled, so the control still has the
        // value from the first.
        QCOMPARE(GetBool(control.get(), dispidFilterSymbol), true);
        QCOMPARE(GetString(control.get(), dispidDictionaryFileName), second);
        // Accepting the page also loads the chosen file: this text is translated without a call of
        // LoadDictionary.
        QCOMPARE(CallString(control.get(), dispidTranslateString, "Two"), std::string("Zwei"));
    }

    void aboutBox() {
        TranslatorClient control;
        ModalScript script;
        script.runDialog(IDD_ABOUTBOX_KSTRANSLATOR, [](CDialog& about) {
            QCOMPARE(about.windowTitle(), QString("About KSTranslator Control"));
            bool named = false;
            bool pictured = false;
            // Text and picture may be on different labels, so both flags are gathered over all of
            // them and checked after the loop.
            for (const QLabel* label : about.findChildren<QLabel*>()) {
                named = named || label->text() == "KSTranslator Control, Version 1.0";
                pictured = pictured || !label->pixmap().isNull();
            }
            QVERIFY(named);
            QVERIFY(pictured);
            // Closes the dialog from inside the callback; the IDOK recorded as its result below
            // comes from this click.
            qobject_cast<QPushButton*>(about.GetDlgItem(IDOK))->click();
        });
        control.Call(dispidAboutBox);
        QCOMPARE(script.shown().size(), std::size_t(1));
        QCOMPARE(script.shown()[0].result, IDOK);
        QVERIFY(script.unexpected().empty());
    }

    // Has to stay the last test, because creating the control by class id fails from here on. The
    // two error codes differ since the class id and the program id are looked up separately, and
    // both entries must be gone.
    void unregistering() {
        QCOMPARE(RunRegTool({"/u", kLibrary}), 0);
        com::ComPtr<com::IDispatch> control;
        QCOMPARE(com::createInstance(CLSID_KSTranslator, control), com::REGDB_E_CLASSNOTREG);
        com::Guid classId;
        QCOMPARE(com::classIdFromProgId(kProgId, classId), com::CO_E_CLASSSTRING);
    }
};

// Supplies main with the application object that the dialogs need. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(ControlTest)
#include "ControlTest.moc"
