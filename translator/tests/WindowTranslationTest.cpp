// Windows, menus and contained objects translated through the control's
// dispatch interface, on a small widget tree.

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>
#include <filesystem>

#include "framework/automation/ObjectContainer.h"
#include "framework/dialogs/Dialog.h"
#include "framework/window/Wnd.h"
#include "testing/TestRoot.h"
#include "translator/KSTranslator.h"
#include "translator/tests/TranslatorClient.h"

namespace com = platform::com;
using namespace kstranslator;
using com::Variant;
using translatortest::RunRegTool;
using translatortest::TranslatorClient;

namespace {

// A window of its own inside another (a page, a form view): it translates
// its controls itself.
class ChildWindow : public QWidget, public CWnd {
public:
    // QWidget stands before CWnd among the bases, so the widget is already constructed when its
    // pointer is handed to CWnd. The CWnd base is what makes the translator treat this widget as a
    // window of its own and leave its controls alone.
    explicit ChildWindow(QWidget* parent) : QWidget(parent), CWnd(this) {}
};

class Frame : public QMainWindow, public CWnd {
public:
    // The base order matters here too: the QMainWindow part must exist before CWnd receives the
    // pointer.
    Frame() : CWnd(this) {}
};

Variant Handle(const CWnd& wnd) {
    // The window handle travels in the variant as an integer of pointer size.
    return Variant::window(reinterpret_cast<intptr_t>(wnd.GetSafeHwnd()));
}

// T needs a constructor taking a text and a parent. The widget is a child of `parent` in either
// case; it joins a layout only if the parent already has one, so a group needs its setLayout call
// before controls are added to it.
template <typename T>
T* Add(QWidget* parent, const char* text) {
    auto* widget = new T(QString::fromUtf8(text), parent);
    if (parent->layout()) parent->layout()->addWidget(widget);
    return widget;
}

TranslatorClient LoadedControl(const std::string& path) {
    TranslatorClient control;
    // A dictionary that does not load is recorded as a failure at once, so the wrong captions that
    // follow can be traced back to it.
    QTest::qVerify(control.CallBool(dispidLoadDictionary, {path}), "LoadDictionary", "", __FILE__, __LINE__);
    return control;
}

// The fixture is read where it lies, without a copy, since the tests here load dictionaries and do
// not save them.
std::string Fixture(const char* name) {
    return (std::filesystem::path(KIVO_TRANSLATOR_FIXTURES) / name).string();
}

}  // namespace

class WindowTranslationTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the test slots. Without the registration no client could
    // make the control by its class id.
    void initTestCase() { QCOMPARE(RunRegTool({kLibrary}), 0); }

    void dialogCaptionAndControls() {
        CDialog dialog(100);
        dialog.setWindowTitle("Settings");
        auto* layout = new QVBoxLayout(&dialog);
        auto* ok = Add<QPushButton>(&dialog, "OK");
        auto* cancel = Add<QPushButton>(&dialog, "Cancel");
        auto* port = Add<QLabel>(&dialog, "Port");
        // The content of an edit field is translated like a caption, which the check for
        // "Schnittstelle 1" below relies on.
        auto* edit = Add<QLineEdit>(&dialog, "COM1");
        auto* empty = Add<QLabel>(&dialog, "Empty target");
        auto* unknown = Add<QLabel>(&dialog, "Nowhere");

        // Plain containers: their controls are the dialog's.
        auto* group = Add<QGroupBox>(&dialog, "Options");
        group->setLayout(new QVBoxLayout);
        auto* speed = Add<QCheckBox>(group, "Speed");
        auto* frame = new QFrame(&dialog);
        auto* inFrame = new QLabel("Port", frame);
        auto* panel = new QWidget(&dialog);
        auto* inPanel = new QLabel("Port", panel);
        auto* splitter = new QSplitter(&dialog);
        // The label is made without a parent; addWidget makes it a child of the splitter.
        auto* inSplitter = new QLabel("Port");
        splitter->addWidget(inSplitter);
        auto* scroll = new QScrollArea(&dialog);
        auto* inScroll = new QLabel("Port");
        // setWidget puts the label under the scroll area's viewport, not directly under the scroll
        // area. The viewport is an exact QWidget, so the translator takes it for a plain container
        // too and reaches the label one level further down.
        scroll->setWidget(inScroll);
        layout->addWidget(frame);
        layout->addWidget(panel);
        layout->addWidget(splitter);
        layout->addWidget(scroll);

        // Other windows: a child window's own text is translated, not its
        // controls; a window the dialog owns is not among its controls.
        auto* page = new ChildWindow(&dialog);
        page->setWindowTitle("Page");
        auto* inPage = new QLabel("Port", page);
        // The same group text as in the dialog, but inside the page. It must stay "Options", which
        // shows that the walk stops at the page and does not go on through containers within it.
        auto* groupInPage = new QGroupBox("Options", page);
        // A dialog with a parent is still a top-level window, so it appears among the child
        // widgets although it is no control. Its title has an entry in the dictionary, so an
        // unchanged title means it was skipped.
        auto* owned = new QDialog(&dialog);
        owned->setWindowTitle("Settings");

        TranslatorClient control = LoadedControl(Fixture("windows.dic"));
        // Shows that the dictionary does have this text, with an empty translation. The label that
        // still reads "Empty target" further down was therefore kept on purpose: an empty
        // translation must not blank a control.
        QCOMPARE(control.CallString(dispidTranslateString, {"Empty target"}), std::string());
        QVERIFY(control.CallBool(dispidTranslateWindow, {Handle(dialog)}));

        QCOMPARE(dialog.windowTitle(), QString("Einstellungen"));
        QCOMPARE(ok->text(), QString("OK"));
        QCOMPARE(cancel->text(), QString("Abbrechen"));
        QCOMPARE(port->text(), QString("Anschluss"));
        QCOMPARE(edit->text(), QString("Schnittstelle 1"));
        QCOMPARE(empty->text(), QString("Empty target"));
        QCOMPARE(unknown->text(), QString("Nowhere"));
        QCOMPARE(group->title(), QString("Optionen"));
        QCOMPARE(speed->text(), QString("Geschwindigkeit"));
        for (const QLabel* label : {inFrame, inPanel, inSplitter, inScroll})
            QCOMPARE(label->text(), QString("Anschluss"));

        QCOMPARE(page->windowTitle(), QString("Seite"));
        QCOMPARE(inPage->text(), QString("Port"));
        QCOMPARE(groupInPage->title(), QString("Options"));
        QCOMPARE(owned->windowTitle(), QString("Settings"));
    }

    void handles() {
        TranslatorClient control = LoadedControl(Fixture("windows.dic"));
        CDialog dialog(100);
        dialog.setWindowTitle("Settings");
        // The handle is kept as a number because it is used once more after the window has been
        // destroyed.
        const intptr_t handle = reinterpret_cast<intptr_t>(dialog.GetSafeHwnd());
        // Hosts may pass the handle as a plain integer.
        QVERIFY(control.CallBool(dispidTranslateWindow, {int32_t(handle)}));
        QCOMPARE(dialog.windowTitle(), QString("Einstellungen"));

        // CallBool also records a failed result code, so a handle that names no window must be
        // answered with S_OK and false, not with an error.
        QVERIFY(!control.CallBool(dispidTranslateWindow, {int32_t(0)}));
        dialog.DestroyWindow();
        // The number is the one that worked above; once the window is destroyed the control must
        // notice that it no longer names one and answer false.
        QVERIFY(!control.CallBool(dispidTranslateWindow, {Variant::window(handle)}));
    }

    // What the host does at start-up, with the shipped dictionary.
    void frameAndMenus() {
        TranslatorClient control = LoadedControl((kivo::testing::binDir() / "KSDicDEU.dic").string());
        // The active language is put as a number, which LanguageByName finds for "DEU". This must
        // come before the window is translated, as the texts are looked up for the current target.
        control.Put(dispidActiveLanguage, control.CallInt(dispidLanguageByName, {"DEU"}));

        Frame frame;
        frame.setWindowTitle("Workspace");
        QMenu* file = frame.menuBar()->addMenu("&File");
        QAction* open = file->addAction("&Open...");
        // The command id is kept in the action's data. It is set here so that the checks below can
        // show that translating the text leaves it alone.
        open->setData(57601);
        QAction* separator = file->addSeparator();
        QAction* exit = file->addAction("E&xit");
        exit->setData(57665);
        QAction* unknown = file->addAction("Nowhere");
        QMenu* view = frame.menuBar()->addMenu("&View");
        // A drop-down inside a drop-down: "Workspace" is reached only if the translator goes on
        // from View to Window.
        QMenu* window = view->addMenu("&Window");
        QAction* workspace = window->addAction("Workspace");

        QVERIFY(control.CallBool(dispidTranslateWindow, {Handle(frame)}));
        QCOMPARE(frame.windowTitle(), QString("Arbeitsbereich"));
        // A QMenu's title is the text of its menuAction, so translating the item in the menu bar
        // changes the title as well.
        QCOMPARE(file->title(), QString("&Datei"));
        QCOMPARE(open->text(), QString("&Öffnen..."));
        QCOMPARE(exit->text(), QString("&Beenden"));
        QCOMPARE(unknown->text(), QString("Nowhere"));
        QCOMPARE(view->title(), QString("&Ansicht"));
        QCOMPARE(window->title(), QString("&Fenster"));
        QCOMPARE(workspace->text(), QString("Arbeitsbereich"));

        // Items keep their ids, drop-downs and places.
        QCOMPARE(open->data().toInt(), 57601);
        QCOMPARE(exit->data().toInt(), 57665);
        QVERIFY(separator->isSeparator());
        // The lists compare action pointers, so the items must be the same objects in the same
        // order; a menu rebuilt with translated texts would fail here.
        QCOMPARE(file->actions(), (QList<QAction*>{open, separator, exit, unknown}));
        QCOMPARE(frame.menuBar()->actions(), (QList<QAction*>{file->menuAction(), view->menuAction()}));
        QCOMPARE(view->actions(), QList<QAction*>{window->menuAction()});
        QCOMPARE(window->menuAction()->menu(), window);
    }

    void containedObjects() {
        QObject form;
        for (int i = 0; i < 40; ++i) new QObject(&form);
        // Runs before the child without a caption is added, so exactly 40 objects get one.
        for (QObject* child : form.children()) child->setProperty("caption", "Open");
        new QObject(&form);  // no caption: not one of the form's controls
        const auto container = framework::makeObjectContainer(&form);
        // AddRef returns the new count, which is one more than the count at rest. The pair of
        // calls at the end reads it the same way, so equal numbers mean that the control gave back
        // every reference it took.
        const uint32_t references = container->AddRef();
        container->Release();

        TranslatorClient control = LoadedControl(Fixture("windows.dic"));
        // The control itself is an object but no container of controls, so the answer is false,
        // again with a successful result code.
        QVERIFY(!control.CallBool(dispidTranslateObject, {Variant(control.get())}));
        QVERIFY(
            control.CallBool(dispidTranslateObject, {Variant(static_cast<com::IUnknown*>(container.get()))}));

        int translated = 0;
        // Each comparison adds 1 or 0; the child without a caption adds 0.
        for (const QObject* child : form.children()) translated += child->property("caption") == "Öffnen";
        // Of the 40 captions 32 are translated. Children are listed in the order they were made,
        // and the two checks below show that the first is among the 32 and the fortieth is not.
        QCOMPARE(translated, 32);
        QCOMPARE(form.children().first()->property("caption").toString(), QString("Öffnen"));
        QCOMPARE(form.children()[39]->property("caption").toString(), QString("Open"));

        // The caller's object has as many references as before.
        QCOMPARE(container->AddRef(), references);
        container->Release();
    }
};

QTEST_MAIN(WindowTranslationTest)
#include "WindowTranslationTest.moc"
