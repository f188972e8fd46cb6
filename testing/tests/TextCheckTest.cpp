// The text check's measures on a small window of its own: a label, a
// button, a group box, edit fields and a spin box too narrow for their
// texts, a wrapped label whose breaks by hand fall inside a sentence, two
// labels drawn over one another, a grid cell cut by its column, one
// reaching past the grid's edge (its short text would fit in the part
// shown) and one pushed out of it, and a window too
// narrow for its title; the same window wide enough has none of them. A
// read-only text box's lines, their fields set by tabs. A message box's
// lines compared one by one between the languages, and a sheet that
// changes its size from tab to tab. A window larger than its screen or
// partly off it, and long texts that scroll in their fields or panes.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "framework/dialogs/MessageBox.h"
#include "framework/dialogs/PropertyPage.h"
#include "framework/dialogs/PropertySheet.h"
#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalScript.h"
#include "framework/window/ScreenFit.h"
#include "framework/window/ScreenKeeper.h"
#include "testing/TextCheck.h"

using kivo::textcheck::Finding;

namespace {

struct Window {
    Window() {
        window.setWindowTitle("A window title wider than the window");
        label = new QLabel("A label with a long text", &window);
        button = new QPushButton("A button with a long text", &window);
        group = new QGroupBox("A group box title that is long", &window);
        under = new QLabel("Under", &window);
        over = new QLabel("Over", &window);
        edit = new QLineEdit("1000", &window);
        spin = new QSpinBox(&window);
        spin->setRange(0, 5000);
        spin->setValue(2000);
        combo = new QComboBox(&window);
        combo->setEditable(true);
        combo->setEditText("3000");
        wrapped = new QLabel("Broken by hand (in\nthe middle).\nAt a sentence's end.\nShort", &window);
        wrapped->setWordWrap(true);
        grid = new CGridCtrl(&window);
        grid->SetRows(2);
        grid->SetCols(3);
        grid->SetTextMatrix(1, 0, "a cell text longer than its column");
        grid->SetTextMatrix(1, 1, "10");
        grid->SetTextMatrix(1, 2, "pushed out");
        grid->SetColWidth(0, 600);
        grid->SetColWidth(1, 1500);
        window.show();
    }
    // Places the controls narrow, or wide enough for their texts.
    void LayOut(bool wide) {
        const int w = wide ? 400 : 60;
        window.resize(wide ? 600 : 120, 420);
        label->setGeometry(5, 5, w, 20);
        button->setGeometry(5, 30, w, 28);
        group->setGeometry(5, 65, w, 40);
        under->setGeometry(5, 110, 60, 20);
        over->setGeometry(wide ? 100 : 20, 110, 60, 20);
        grid->setGeometry(5, 140, wide ? 500 : 100, 80);
        if (wide) grid->AutoSize(0, 2);
        for (QWidget* field : std::initializer_list<QWidget*>{edit, spin, combo})
            field->setGeometry(5, 230 + 30 * (field == spin) + 60 * (field == combo), wide ? 120 : 30, 26);
        wrapped->setGeometry(5, 320, w, 80);
        QCoreApplication::processEvents();
    }
    std::vector<Finding> Findings() {
        return kivo::textcheck::findingsOf("window", kivo::textcheck::measureWindow(&window));
    }

    QWidget window;
    QLabel* label;
    QPushButton* button;
    QGroupBox* group;
    QLabel* under;
    QLabel* over;
    QLineEdit* edit;
    QSpinBox* spin;
    QComboBox* combo;
    QLabel* wrapped;
    CGridCtrl* grid;
};

// A tabbed sheet whose second page grows when it is first shown.
class GrowingPage : public CPropertyPage {
public:
    explicit GrowingPage(const char* title) : CPropertyPage(300) {
        setWindowTitle(title);
        new QVBoxLayout(this);
        layout()->addWidget(new QLabel("Short", this));
    }
    bool OnInitDialog() override {
        if (windowTitle() == "Second")
            layout()->addWidget(new QLabel("A text far wider than anything on the first page", this));
        return CPropertyPage::OnInitDialog();
    }
};

class Sheet : public CPropertySheet {
public:
    Sheet() : CPropertySheet("Sheet", nullptr, 0, Style::Tabs) {
        AddPage(&first);
        AddPage(&second);
    }
    GrowingPage first{"First"};
    GrowingPage second{"Second"};
};

bool Has(const std::vector<Finding>& findings, Finding::Kind kind, const QString& text) {
    return std::any_of(findings.begin(), findings.end(),
                       [&](const Finding& f) { return f.kind == kind && f.text == text; });
}

}  // namespace

class TextCheckTest : public QObject {
    Q_OBJECT

private slots:
    void cutAndOverlappingTexts() {
        Window w;
        w.LayOut(false);
        const std::vector<Finding> narrow = w.Findings();
        for (const char* text :
             {"A label with a long text", "A button with a long text", "A group box title that is long",
              "1000", "2000", "3000", "Broken by hand (in", "a cell text longer than its column", "10",
              "pushed out", "A window title wider than the window"})
            QVERIFY2(Has(narrow, Finding::Kind::Cut, text), text);
        // Lines broken at a sentence's end, or not followed by more, may wrap.
        for (const char* text : {"the middle).", "At a sentence's end.", "Short"})
            QVERIFY2(!Has(narrow, Finding::Kind::Cut, text), text);
        QVERIFY(Has(narrow, Finding::Kind::Overlap, "Under") || Has(narrow, Finding::Kind::Overlap, "Over"));

        w.LayOut(true);
        const std::vector<Finding> wide = w.Findings();
        for (const Finding& f : wide)
            QFAIL(qPrintable(f.control + " " + f.text + " " + f.needed + " " + f.given));
    }

    void linesOfAReadOnlyTextBox() {
        QPlainTextEdit box;
        box.setReadOnly(true);
        box.setPlainText("\tShort: \tNo\n\tA label longer than its tab stop: \tYes");
        box.setTabStopDistance(80);
        box.resize(400, 100);
        box.show();
        QCoreApplication::processEvents();
        const auto findings = [&box] {
            return kivo::textcheck::findingsOf("box", kivo::textcheck::measureWindow(&box));
        };
        std::vector<Finding> found = findings();
        QVERIFY(Has(found, Finding::Kind::Cut, "A label longer than its tab stop: "));
        QCOMPARE(found.size(), std::size_t{1});

        // Tab stops wide enough, in a box too narrow for the values after them.
        box.setTabStopDistance(250);
        box.resize(300, 100);
        QCoreApplication::processEvents();
        found = findings();
        QVERIFY(Has(found, Finding::Kind::Cut, "Yes"));
        QVERIFY(Has(found, Finding::Kind::Cut, "No"));
        QVERIFY(!Has(found, Finding::Kind::Cut, "A label longer than its tab stop: "));

        // What a user types is the user's: not measured.
        box.setReadOnly(false);
        QVERIFY(findings().empty());
    }

    // A window fits its screen with a window manager's frame around it,
    // and its frame lies wholly on it (a maximized one is the window
    // manager's to fit); a window in a client area lies inside that area,
    // or the area scrolls to it.
    void windowsOnTheirScreen() {
        // Unkept, as a program without the screen keeper would leave them.
        auto* keeper = qApp->findChild<framework::ScreenKeeper*>();
        QVERIFY(keeper);
        qApp->removeEventFilter(keeper);
        const std::unique_ptr<QObject, void (*)(QObject*)> keptAgain(
            keeper, [](QObject* k) { qApp->installEventFilter(k); });
        QWidget window;
        window.setWindowTitle("Window");
        const QRect screen = WindowScreenArea(&window);
        const auto found = [&window] {
            kivo::textcheck::Session session("ENG");
            session.check(&window);
            return session.findings();
        };
        window.setGeometry(QRect(screen.topLeft() + QPoint(10, 40), screen.size() / 2));
        QVERIFY(found().empty());
        window.resize(screen.width() / 2, screen.height());
        QVERIFY(Has(found(), Finding::Kind::Large, "Window"));
        window.showMaximized();
        QVERIFY(found().empty());
        window.showNormal();
        // The title bar above the screen, and the right edge past it.
        for (const QPoint corner : {QPoint(screen.left() + 10, screen.top()),
                                    QPoint(screen.right() - screen.width() / 4, screen.top() + 40)}) {
            window.setGeometry(QRect(corner, screen.size() / 2));
            QVERIFY(Has(found(), Finding::Kind::Outside, "Window"));
        }

        QMdiArea area;
        area.resize(400, 300);
        QWidget* child = area.addSubWindow(new QWidget);
        child->setWindowTitle("Child");
        area.show();
        child->setGeometry(10, 10, 200, 150);
        kivo::textcheck::Session inside("ENG");
        inside.check(child);
        QVERIFY(!Has(inside.findings(), Finding::Kind::Outside, "Child"));
        child->setGeometry(300, 10, 200, 150);
        kivo::textcheck::Session outside("ENG");
        outside.check(child);
        QVERIFY(Has(outside.findings(), Finding::Kind::Outside, "Child"));
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        kivo::textcheck::Session scrolled("ENG");
        scrolled.check(child);
        QVERIFY(!Has(scrolled.findings(), Finding::Kind::Outside, "Child"));
    }

    // A text longer than a field may be made (half the screen) scrolls in
    // its field: in an edit field that wide, and in a list that scrolls
    // sideways to it, whole in its column. A shorter text shows whole.
    void longTextsScrollInTheirFields() {
        QWidget window;
        const int half = window.screen()->availableGeometry().width() / 2;
        const QString longText = QString("A PLC's comment ").repeated(60);
        auto* edit = new QLineEdit(longText, &window);
        auto* list = new QTreeWidget(&window);
        list->setHeaderLabels({"Name", "Comment", "Device"});
        new QTreeWidgetItem(list, {"Press", longText, "MX7G"});
        for (int column = 0; column < 3; ++column) list->resizeColumnToContents(column);
        edit->setGeometry(0, 0, half, 30);
        list->setGeometry(0, 40, half, 100);
        window.resize(half + 10, 150);
        window.show();
        QCoreApplication::processEvents();
        std::vector<Finding> found =
            kivo::textcheck::findingsOf("window", kivo::textcheck::measureWindow(&window));
        QVERIFY(!Has(found, Finding::Kind::Cut, longText));
        QVERIFY(Has(found, Finding::Kind::Cut, "MX7G"));  // past the list's edge, and short

        edit->setGeometry(0, 0, half - 10, 30);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QCoreApplication::processEvents();
        found = kivo::textcheck::findingsOf("window", kivo::textcheck::measureWindow(&window));
        QCOMPARE(std::count_if(
                     found.begin(), found.end(),
                     [&](const Finding& f) { return f.kind == Finding::Kind::Cut && f.text == longText; }),
                 2);

        // A pane that scrolls sideways shows what it holds as it scrolls.
        QScrollArea pane;
        pane.setWidget(new QLabel("A setting beyond the pane's right edge"));
        pane.resize(80, 100);
        pane.show();
        QCoreApplication::processEvents();
        const auto paneCuts = [&pane] {
            return Has(kivo::textcheck::findingsOf("pane", kivo::textcheck::measureWindow(&pane)),
                       Finding::Kind::Cut, "A setting beyond the pane's right edge");
        };
        QVERIFY(!paneCuts());
        pane.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QVERIFY(paneCuts());
    }

    // A message box's lines are compared one by one, whatever ends them: a
    // German box whose second line came untranslated from elsewhere reads
    // as English there. Each box shows its lines whole.
    void messageBoxLinesComparedOneByOne_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("LF") << "\n";
        QTest::newRow("CR LF") << "\r\n";
        QTest::newRow("CR") << "\r";
    }
    void messageBoxLinesComparedOneByOne() {
        QFETCH(QString, end);
        const auto shown = [](const QString& language, const QString& text) {
            kivo::textcheck::Session session(language);
            framework::ModalScript script;
            script.answerMessageBox(IDOK);
            AfxMessageBox(text, MB_OK);
            session.checkModals(script, "box");
            return session;
        };
        const QString reason = "From Communications Driver: Communications Failed";
        const kivo::textcheck::Session english = shown("ENG", "Cannot open the port" + end + reason);
        const kivo::textcheck::Session german =
            shown("DEU", "Die Schnittstelle kann nicht geöffnet werden" + end + reason);
        for (const auto* session : {&english, &german})
            for (const Finding& f : session->findings())
                QFAIL(qPrintable(f.control + " \"" + f.text + "\" " + f.needed + " " + f.given));
        QStringList lines;  // the box's title and button are alike here too
        for (const Finding& f : kivo::textcheck::textsAlike(english.seen(), german.seen()))
            if (f.control.startsWith("(text line")) lines << f.text;
        QCOMPARE(lines, QStringList{reason});
    }

    // Stepping through the tabs, the sheet keeps its size.
    void sheetThatChangesItsSize() {
        kivo::textcheck::Session session("ENG");
        framework::ModalScript script;
        script.runDialog(0, [&session](CDialog& dialog) {
            session.checkPages(dynamic_cast<CPropertySheet&>(dialog));
            dialog.EndDialog(IDCANCEL);
        });
        Sheet sheet;
        sheet.DoModal();
        QVERIFY(Has(session.findings(), Finding::Kind::Resized, "Sheet"));
    }

    void templatesOfResourceHeaders() {
        const auto templates = kivo::textcheck::dialogTemplatesIn({KIVO_FIXTURE_HEADER});
        QCOMPARE(templates.size(), std::size_t{2});
        QCOMPARE(templates[0], (std::pair<int, QString>(100, "IDD_ABOUTBOX")));
        QCOMPARE(templates[1], (std::pair<int, QString>(102, "IDD_SETTINGS")));
    }
};

QTEST_MAIN(TextCheckTest)
#include "TextCheckTest.moc"
