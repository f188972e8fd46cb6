// KivoStudio's start-up, each case in a fresh process and program folder:
// the catalog chosen by drive version, language and the files there are,
// the settings it leaves, a catalog that cannot be opened, the limit of the
// catalog tables, and German from the first window on.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>
#include <string>

#include "framework/bars/StatusBar.h"
#include "framework/modal/ModalScript.h"
#include "platform/database/Database.h"
#include "platform/places/Places.h"
#include "platform/profile/Profile.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/support/Translate.h"
#include "studio/tests/StudioTestApp.h"
#include "testing/TestRoot.h"

namespace {

namespace fs = std::filesystem;
using framework::ModalKind;
using studiotest::ChooseVersion;
using studiotest::SettingsValue;
using studiotest::StartStudio;
using studiotest::VersionList;

// Puts a value straight into the settings file, past the application. Call it before StartStudio,
// which reads the file.
void WriteSetting(const char* section, const char* key, const char* value) {
    platform::profile::writeString(platform::places::homeDir() / "KDR.INI", section, key, value);
}

// Qt reads QT_QPA_PLATFORM when the QApplication is built, so this runs as a member constructed
// ahead of it. With the offscreen platform the tests need no display.
struct OffscreenPlatform {
    OffscreenPlatform() { qputenv("QT_QPA_PLATFORM", "offscreen"); }
};

// Members are built in the order declared and destroyed in reverse: the environment first, then
// the command line, the QApplication that reads it, the application, and the script. Reordering
// them would let one use another before it exists.
class Startup : public ::testing::Test {
protected:
    // `argument`, when given, follows the program's name on its command line.
    explicit Startup(std::string argument = {})
        : argument(std::move(argument)),
          argc(this->argument.empty() ? 1 : 2),
          argv{name, this->argument.data(), nullptr} {}
    // Takes the windows down before the application ends. No event loop runs here, so deferred
    // deletions have to be sent by hand. When start-up failed, m_pMainWnd is null, the cast gives
    // null and the frame step is skipped.
    ~Startup() override {
        if (auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd)) frame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.ExitInstance();
    }

    OffscreenPlatform platform;
    char name[11] = "kivostudio";
    std::string argument;
    // QApplication keeps a reference to argc and uses argv for its lifetime, so both are members
    // rather than locals. They are computed from argument, which must be declared above them.
    int argc;
    char* argv[3];
    QApplication qt{argc, argv};
    CPVLApp app;
    framework::ModalScript script;
};

// The program started with a project file named on its command line.
class StartupWithProject : public Startup {
protected:
    // Project is static, so it can be called before the base class is built. It just names the
    // path here; the test puts the file there before start-up.
    StartupWithProject() : Startup(Project().string()) {}
    static fs::path Project() { return kivo::testing::testRoot() / "projects" / "named.KDR"; }
};

TEST_F(Startup, AFirstStartOffersTheNewestDriveAndOpensTheLanguagesCatalog) {
    ASSERT_TRUE(StartStudio(app, script, [](CDialog& dialog) {
        QComboBox* list = VersionList(dialog);
        EXPECT_EQ(list->count(), 4);
        EXPECT_EQ(list->currentData().toInt(), 326);
        dialog.OnOK();
    }));
    EXPECT_TRUE(script.unexpected().empty());
    // For 326 the name carries the language alone; the 291 case further down gives
    // KivoStudio_291DEU.mdb, with the version in it.
    EXPECT_EQ(app.m_strDbFileName, "KivoStudioENG.mdb");
    EXPECT_EQ(SettingsValue("General", "OpenBuildVer"), "326");
    EXPECT_EQ(SettingsValue("General", "Language"), "ENG");
    EXPECT_EQ(app.m_strDbBuild, "326");
    EXPECT_FALSE(app.m_strDbVersion.isEmpty());
    // A code other than 0 in the first entry shows that the table was loaded; after a failed start
    // it stays 0.
    EXPECT_NE(app.m_errorMessages[0].code, 0);
    EXPECT_NE(app.m_alarmMessages[0].code, 0);

    // The writable program folder got what the program changes there.
    const fs::path home = platform::places::homeDir();
    EXPECT_TRUE(fs::is_directory(home / "Motors"));
    EXPECT_TRUE(fs::exists(home / "KSDicENG.dic"));
    // Appending an empty part gives the path a trailing separator, which m_szAppDir is expected to
    // carry.
    EXPECT_EQ(app.m_szAppDir.toStdString(), (home / "").string());
}

// The note shows every line whole whatever width the window was given (its
// title's, the window manager's, one taken before its texts were set).
TEST_F(Startup, TheVersionNoteStandsWholeInANarrowerWindow) {
    ASSERT_TRUE(StartStudio(app, script, [](CDialog& dialog) {
        dialog.resize(306, 190);
        // The resize may post a layout request; it is delivered now so that the label has its
        // final size when measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const auto* note = qobject_cast<const QLabel*>(dialog.GetDlgItem(IDC_DRIVE_VERSION_NOTE));
        ASSERT_TRUE(note);
        const QRect room = note->contentsRect();
        // Height the wrapped text needs at the label's present width. The height given is
        // practically unlimited, so the result is not cut to the room there is.
        const QRect needed = note->fontMetrics().boundingRect(QRect(0, 0, room.width(), QWIDGETSIZE_MAX),
                                                              Qt::TextWordWrap, note->text());
        EXPECT_GE(room.height(), needed.height());
        dialog.OnOK();
    }));
}

TEST_F(Startup, TheChosenVersionAndTheLanguageNameTheCatalog) {
    // The longer word is cut to DEU and written back in that form, as the checks below show.
    WriteSetting("General", "Language", "DEUTSCH");
    ASSERT_TRUE(StartStudio(app, script, ChooseVersion(291)));
    EXPECT_EQ(app.m_szLanguage, "DEU");
    EXPECT_EQ(SettingsValue("General", "Language"), "DEU");
    // The German catalog of 2.91, with the catalog's texts in German.
    EXPECT_EQ(app.m_strDbFileName, "KivoStudio_291DEU.mdb");
    EXPECT_EQ(app.m_strDbBuild, "291");
    EXPECT_EQ(SettingsValue("General", "OpenBuildVer"), "291");
}

TEST_F(Startup, EscapeKeepsTheDefaultCatalogAndTheSetting) {
    WriteSetting("General", "OpenBuildVer", "300");
    ASSERT_TRUE(StartStudio(app, script, [](CDialog& dialog) {
        EXPECT_EQ(VersionList(dialog)->currentData().toInt(), 300);
        dialog.OnCancel();
    }));
    // Cancelling drops the choice: the default catalog opens, whose own build is 326, while the
    // setting stays 300.
    EXPECT_EQ(app.m_strDbFileName, "KivoStudio.mdb");
    EXPECT_EQ(app.m_strDbBuild, "326");
    EXPECT_EQ(SettingsValue("General", "OpenBuildVer"), "300");
}

TEST_F(Startup, AnUnknownRememberedVersionSelectsNothing) {
    WriteSetting("General", "OpenBuildVer", "999");
    ASSERT_TRUE(StartStudio(app, script, [](CDialog& dialog) {
        // 999 matches no entry, so the list has no current one. OK then falls back to the default
        // catalog and stores -1, the setting's default.
        EXPECT_EQ(VersionList(dialog)->currentIndex(), -1);
        dialog.OnOK();
    }));
    EXPECT_EQ(app.m_strDbFileName, "KivoStudio.mdb");
    EXPECT_EQ(SettingsValue("General", "OpenBuildVer"), "-1");
}

TEST_F(Startup, ACatalogThatCannotBeOpenedEndsTheProgramAfterOneReport) {
    script
        .runDialog(IDD_DRIVE_VERSION,
                   [this](CDialog& dialog) {
                       // Set while the dialog is up, and kept by Cancel, so InitInstance goes on
                       // to open a file that does not exist.
                       app.m_strDbFileName = "Missing.mdb";
                       dialog.OnCancel();
                   })
        .answerMessageBox(IDYES)
        .answerMessageBox(IDOK);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(script.unexpected().empty());
    const auto& shown = script.shown();
    // The version dialog is entry 0, so the two messages are entries 1 and 2.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].kind, ModalKind::MessageBox);
    EXPECT_EQ(shown[1].flags & MB_TYPEMASK, MB_YESNO);
    EXPECT_TRUE(shown[1].text.contains("(3024)")) << shown[1].text.toStdString();
    EXPECT_TRUE(shown[1].text.endsWith("\n\nWould you like to see help?"));
    // Yes: help that this system cannot open, said so.
    EXPECT_EQ(shown[2].text, "Help files cannot be opened on this system.");

    EXPECT_EQ(app.m_pDatabase, nullptr);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(app.m_strDbBuild.isEmpty());
    EXPECT_EQ(app.m_errorMessages[0].code, 0);
}

TEST_F(Startup, TheRowLimitOfACatalogTableIsReportedOnce) {
    // Calls the loaders directly on a small database of its own, without InitInstance, so the row
    // count is under the test's control.
    app.m_pDatabase = std::make_unique<platform::database::Database>();
    app.m_pDatabase->open(kivo::testing::testRoot() / "catalog.mdb",
                          platform::database::Database::OpenMode::Create);
    // The recursive query counts i from 1 to 300, giving more rows than the table in memory takes,
    // with ErrCode equal to the row number. No alarm table is created, which makes LoadAlarms
    // fail.
    app.m_pDatabase->runScript(
        "CREATE TABLE ErrorMessages (ErrCode LONG, ErrMessages TEXT(255));"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
        "INSERT INTO ErrorMessages SELECT i, 'Error ' || i FROM n;");
    script.answerMessageBox(IDOK).answerMessageBox(IDNO);
    app.LoadErrorMessages();
    app.LoadAlarms();  // no such table: reported, start-up would go on

    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].text, "Loaded 255 of 255 total records");
    EXPECT_TRUE(script.shown()[1].text.contains("Would you like to see help?"));
    EXPECT_TRUE(script.unexpected().empty());
    // Codes 1 to 255 fill indexes 0 to 254; index 255 holds -1 as the end mark, and rows 256 to
    // 300 are left out.
    EXPECT_EQ(app.m_errorMessages[254].code, 255);
    EXPECT_EQ(app.m_errorMessages[255].code, -1);
    EXPECT_EQ(app.m_alarmMessages[0].code, 0);
}

TEST_F(Startup, GermanReachesTheMenusPanesAndDialogs) {
    WriteSetting("General", "Language", "DEU");
    ASSERT_TRUE(StartStudio(app, script, [](CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Auswahl der Antriebsversion");
        EXPECT_EQ(VersionList(dialog)->itemText(3), "Antriebsversion 3.26 oder höher");
        dialog.OnOK();
    }));
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    QStringList titles;
    for (QAction* popup : frame->menuBar()->actions()) titles << popup->text();
    EXPECT_EQ(titles, (QStringList{"&Datei", "&Bearbeiten", "&Ansicht", "&Ausführen", "&Kommunikation",
                                   "E&xtras", "&Wartung", "&Fenster", "&Hilfe"}));
    EXPECT_EQ(frame->GetCommandAction(ID_FILE_NEW)->text(), "&Neues Projekt\tStrg+N");
    EXPECT_EQ(frame->GetCommandAction(ID_IMPORT_MOTOR)->text(), "Motor &importieren");

    frame->UpdateCmdUI();
    EXPECT_EQ(frame->GetCommandAction(ID_APP_ABOUT)->text(), "&Info über KivoStudio...");
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(frame->m_wndStatusBar.CommandToIndex(ID_INDICATOR_ONLINE)),
              "Offline");
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(frame->m_wndStatusBar.CommandToIndex(ID_INDICATOR_AXIS)),
              "Achse-0");
    QString tip;
    ASSERT_TRUE(frame->OnToolTipText(ID_IMPORT_MOTOR, tip));
    EXPECT_EQ(tip, "Motor importieren");
    // Messages, those that a path follows included.
    EXPECT_EQ(TranslateString("The chart could not be saved in ") + "/x.dat",
              "Das Diagramm konnte nicht gespeichert werden:\n/x.dat");
    EXPECT_EQ(TranslateString("Profile %s, segment %s: %s"), "Profil %s, Segment %s: %s");
    EXPECT_EQ(TranslateString("its master end is not above its master start"),
              "das Ende der Leitachse liegt nicht über dem Start der Leitachse");
    // Qt's own texts: the buttons of message boxes, the file dialogs.
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::No)->text(), "&Nein");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "Abbrechen");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), "Datei&name:");

    // Queued first, because OnCommand returns after the modal dialog has been answered.
    script.runDialog(IDD_ABOUTBOX, [](CDialog& about) {
        EXPECT_EQ(about.windowTitle(), "Info über KivoStudio");
        about.OnOK();
    });
    frame->OnCommand(ID_APP_ABOUT);
    EXPECT_TRUE(script.unexpected().empty());
}

// A project named on the command line opens once the program has started,
// as File > Open opens it.
TEST_F(StartupWithProject, AProjectNamedOnTheCommandLineOpens) {
    fs::create_directories(Project().parent_path());
    // The path is already on the command line, so the file has to be in place before start-up
    // looks for it.
    fs::copy_file(fs::path(KIVO_FIXTURES) / "project-326.KDR", Project());
    ASSERT_TRUE(StartStudio(app, script, ChooseVersion(326)));
    EXPECT_TRUE(script.unexpected().empty());
    // Checked straight after InitInstance returns, with no event loop in between, so the project
    // must be open by then.
    EXPECT_EQ(app.m_nProjectState, PROJECT_OPENED);
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->windowTitle(), "KivoStudio - " + QString::fromStdString(Project().string()));
}

}  // namespace
