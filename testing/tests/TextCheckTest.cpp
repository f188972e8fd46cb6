// The text check's measures on a small window of its own: a label, a
// button and a group box too narrow for their texts, two labels drawn
// over one another, a grid cell cut by its column and one reaching past the
// grid's edge, and a window too narrow for its title; the same window wide
// enough has none of them. A read-only text box's lines, their fields set
// by tabs.

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "framework/grid/GridCtrl.h"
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
        grid = new CGridCtrl(&window);
        grid->SetRows(2);
        grid->SetCols(2);
        grid->SetTextMatrix(1, 0, "a cell text longer than its column");
        grid->SetTextMatrix(1, 1, "past the edge");
        grid->SetColWidth(0, 600);
        grid->SetColWidth(1, 1500);
        window.show();
    }
    // Places the controls narrow, or wide enough for their texts.
    void LayOut(bool wide) {
        const int w = wide ? 400 : 60;
        window.resize(wide ? 600 : 120, 360);
        label->setGeometry(5, 5, w, 20);
        button->setGeometry(5, 30, w, 28);
        group->setGeometry(5, 65, w, 40);
        under->setGeometry(5, 110, 60, 20);
        over->setGeometry(wide ? 100 : 20, 110, 60, 20);
        grid->setGeometry(5, 140, wide ? 500 : 100, 80);
        if (wide) grid->AutoSize(0, 1);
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
    CGridCtrl* grid;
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
              "a cell text longer than its column", "past the edge", "A window title wider than the window"})
            QVERIFY2(Has(narrow, Finding::Kind::Cut, text), text);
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

    void templatesOfResourceHeaders() {
        const auto templates = kivo::textcheck::dialogTemplatesIn({KIVO_FIXTURE_HEADER});
        QCOMPARE(templates.size(), std::size_t{2});
        QCOMPARE(templates[0], (std::pair<int, QString>(100, "IDD_ABOUTBOX")));
        QCOMPARE(templates[1], (std::pair<int, QString>(102, "IDD_SETTINGS")));
    }
};

QTEST_MAIN(TextCheckTest)
#include "TextCheckTest.moc"
