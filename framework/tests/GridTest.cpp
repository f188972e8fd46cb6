#include <QAbstractItemView>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <memory>

#include "framework/grid/GridCtrl.h"
#include "framework/grid/GridDelegate.h"
#include "framework/grid/Twips.h"
#include "framework/modal/ModalScript.h"

namespace {

constexpr int IDC_GRID = 1002;

// A shown window holding one grid (and a line edit after it in the tab
// order) whose events are written to a log as short texts.
struct Fixture {
    Fixture(int rows, int cols) : window(std::make_unique<QWidget>()) {
        auto* layout = new QVBoxLayout(window.get());
        grid = new CGridCtrl(window.get(), IDC_GRID);
        next = new QLineEdit(window.get());
        layout->addWidget(grid);
        layout->addWidget(next);
        window->resize(420, 320);
        grid->SetRows(rows);
        grid->SetCols(cols);
        QObject::connect(grid, &CGridCtrl::BeforeEdit, [this](int r, int c, bool* cancel) {
            log << QString("BeforeEdit %1,%2").arg(r).arg(c);
            if (beforeEdit) beforeEdit(r, c, cancel);
        });
        QObject::connect(grid, &CGridCtrl::ValidateEdit, [this](int r, int c, bool* cancel) {
            log << QString("ValidateEdit %1,%2 %3").arg(r).arg(c).arg(grid->GetEditText());
            if (validateEdit) validateEdit(r, c, cancel);
        });
        QObject::connect(grid, &CGridCtrl::AfterEdit,
                         [this](int r, int c) { log << QString("AfterEdit %1,%2").arg(r).arg(c); });
        QObject::connect(grid, &CGridCtrl::ChangeEdit, [this] { log << "ChangeEdit"; });
        QObject::connect(grid, &CGridCtrl::CellChanged,
                         [this](int r, int c) { log << QString("CellChanged %1,%2").arg(r).arg(c); });
        QObject::connect(grid, &CGridCtrl::RowColChange, [this](int r0, int c0, int r1, int c1) {
            log << QString("RowColChange %1,%2>%3,%4").arg(r0).arg(c0).arg(r1).arg(c1);
        });
        QObject::connect(grid, &CGridCtrl::Click, [this] { log << "Click"; });
        window->show();
        window->activateWindow();
        grid->setFocus();
    }

    bool ready() { return QTest::qWaitForWindowActive(window.get()); }
    QWidget* body() const { return grid->focusProxy(); }
    // The open editor (a closed one may linger until the event loop deletes it).
    template <class Editor>
    Editor* editor() const {
        for (Editor* editor : grid->findChildren<Editor*>())
            if (editor->isVisible()) return editor;
        return nullptr;
    }
    QLineEdit* lineEditor() const { return editor<QLineEdit>(); }
    QComboBox* comboEditor() const { return editor<QComboBox>(); }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(body(), Qt::Key(k), modifiers);
    }
    void type(const QString& text) { QTest::keyClicks(body(), text); }
    // A click in the middle of the cell, on whichever pane shows it.
    void click(int row, int col, Qt::MouseButton button = Qt::LeftButton) {
        const QPoint centre = grid->GetCellRect(row, col).center();
        QWidget* target = grid->childAt(centre);
        QTest::mouseClick(target, button, Qt::NoModifier, target->mapFrom(grid, centre));
    }
    QColor pixel(int row, int col) const {
        return grid->grab().toImage().pixelColor(grid->GetCellRect(row, col).center());
    }

    std::unique_ptr<QWidget> window;
    CGridCtrl* grid = nullptr;
    QLineEdit* next = nullptr;
    QStringList log;
    std::function<void(int, int, bool*)> beforeEdit;
    std::function<void(int, int, bool*)> validateEdit;
};

// Refuses any text that is not a whole number.
void RefuseNonNumbers(CGridCtrl* grid, bool* cancel) {
    bool number = false;
    grid->GetEditText().toInt(&number);
    if (!number) *cancel = true;
}

}  // namespace

class GridTest : public QObject {
    Q_OBJECT

private slots:
    void cellsRowsAndColumns();
    void valuesAndCheckBoxes();
    void hiddenRowsAndColumnsLeaveTheView();
    void coloursByRangeAndInTheDrawing();
    void settingsByDispatchId();
    void sizesInTwips();
    void fittedTextsFitTheirCells();
    void widenedColumnsNarrowNone();
    void widenedForTheTextsAColumnWillHold();
    void cellsShowTheirColumnsShownTexts();
    void sizedToContentsAndExtended();
    void paneAroundAGridSizedToItsContentsShowsTheCellMovedTo();
    void typedEditAcceptedRaisesTheEventsInOrder();
    void editRefusedByValidationStaysOpen();
    void editEndedByTheProgramDropsARefusedText();
    void beforeEditRefusesOrTurnsEditingOff();
    void choiceListEditGivesIndexAndCode();
    void arrowDropsTheListWithOneClick();
    void checkBoxClickIsAnEdit();
    void keysMoveTheCurrentCellPastHiddenAndFixedCells();
    void moveRefusedBeforeRowColChange();
    void mouseMovesTheCurrentCellAndTellsTheCell();
    void eachDoubleClickOpensItsOwnRowThoughADialogTookTheLastRelease();
    void tabMovesBetweenCellsOrLeavesTheGrid();
    void fixedRowsStayWhileTheBodyScrolls();
    void aGridNeverShownMakesNoPanesAndShowsWhatWasSetLater();
    void rowsHiddenInOneStep();
    void equalHeaderCellsMerge();
    void ownerDrawingColoursCells();
    void printsThroughThePrintDialog();
};

void GridTest::cellsRowsAndColumns() {
    CGridCtrl grid(nullptr, IDC_GRID);
    QCOMPARE(CWnd::GetDlgCtrlID(&grid), IDC_GRID);
    QCOMPARE(grid.GetRows(), 2);
    QCOMPARE(grid.GetFixedRows(), 1);
    QCOMPARE(grid.GetRow(), 1);

    grid.SetRows(5);
    grid.SetCols(3);
    grid.SetFixedRows(9);
    QCOMPARE(grid.GetFixedRows(), 5);  // never more than the rows
    grid.SetRows(2);
    QCOMPARE(grid.GetFixedRows(), 2);
    grid.SetFixedRows(1);
    grid.SetRows(4);
    QCOMPARE(grid.GetRows(), 4);

    grid.SetTextMatrix(1, 0, "a1");
    grid.SetTextMatrix(2, 0, "a2");
    grid.SetTextMatrix(9, 9, "outside");
    QCOMPARE(grid.GetTextMatrix(9, 9), QString());
    QCOMPARE(grid.GetTextMatrix(-1, 0), QString());

    // AddItem splits at tabs, drops texts beyond the last column, inserts
    // before the row at the index.
    grid.AddItem("b0\tb1\tb2\textra", 2);
    QCOMPARE(grid.GetRows(), 5);
    QCOMPARE(grid.GetTextMatrix(2, 0), QString("b0"));
    QCOMPARE(grid.GetTextMatrix(2, 2), QString("b2"));
    QCOMPARE(grid.GetTextMatrix(3, 0), QString("a2"));
    grid.AddItem("last");
    QCOMPARE(grid.GetTextMatrix(5, 0), QString("last"));
    QCOMPARE(grid.GetTextMatrix(5, 1), QString());
    grid.RemoveItem(2);
    QCOMPARE(grid.GetTextMatrix(2, 0), QString("a2"));
    QCOMPARE(grid.GetRows(), 5);

    // Columns added later are empty; removed ones take their cells along.
    grid.SetCols(1);
    QCOMPARE(grid.GetCol(), 0);
    grid.SetCols(3);
    QCOMPARE(grid.GetTextMatrix(1, 0), QString("a1"));
    QCOMPARE(grid.GetTextMatrix(2, 2), QString());
    grid.SetCol(1);

    QStringList changed;
    connect(&grid, &CGridCtrl::CellChanged, [&](int r, int c) { changed << QString("%1,%2").arg(r).arg(c); });
    grid.SetTextMatrix(1, 0, "a1");  // unchanged: no event
    grid.SetText("current");
    QCOMPARE(grid.GetTextMatrix(1, 1), QString("current"));
    grid.Clear();
    QCOMPARE(grid.GetTextMatrix(1, 0), QString());
    QCOMPARE(grid.GetRows(), 5);
    QCOMPARE(changed, QStringList({"1,1", "1,0", "1,1", "2,0", "4,0"}));

    grid.SetRows(0);
    QCOMPARE(grid.GetRow(), -1);
    QCOMPARE(grid.GetText(), QString());
}

void GridTest::valuesAndCheckBoxes() {
    CGridCtrl grid;
    grid.SetRows(2);
    grid.SetCols(2);
    const std::pair<QString, double> values[] = {
        {"12.5 mm", 12.5}, {"-3", -3}, {"+7", 7},   {"TRUE", -1}, {"true", -1}, {"FALSE", 0},
        {"abc", 0},        {"", 0},    {".5", 0.5}, {"0x10", 0},  {"-", 0},     {" 42 ", 42},
    };
    for (const auto& [text, value] : values) {
        grid.SetTextMatrix(1, 1, text);
        QCOMPARE(grid.GetValueMatrix(1, 1), value);
    }

    grid.SetColDataType(1, GRID_DT_BOOLEAN);
    QCOMPARE(grid.GetColDataType(1), GRID_DT_BOOLEAN);
    grid.SetCellChecked(1, 1, true);
    QCOMPARE(grid.GetTextMatrix(1, 1), QString("TRUE"));
    QVERIFY(grid.GetCellChecked(1, 1));
    grid.SetTextMatrix(1, 1, "0");
    QVERIFY(!grid.GetCellChecked(1, 1));
    grid.SetTextMatrix(1, 1, "-1");
    QVERIFY(grid.GetCellChecked(1, 1));
    grid.SetCellChecked(1, 1, false);
    QCOMPARE(grid.GetTextMatrix(1, 1), QString("FALSE"));
}

void GridTest::hiddenRowsAndColumnsLeaveTheView() {
    Fixture f(5, 4);
    QVERIFY(f.ready());
    QVERIFY(!f.grid->GetCellRect(2, 1).isEmpty());
    const int below = f.grid->GetCellRect(3, 1).top();
    f.grid->SetRowHidden(2, true);
    f.grid->SetColHidden(2, true);
    f.grid->SetRowHidden(0, true);  // a fixed row
    QVERIFY(f.grid->GetRowHidden(2));
    QVERIFY(f.grid->GetCellRect(2, 1).isEmpty());
    QVERIFY(f.grid->GetCellRect(1, 2).isEmpty());
    QVERIFY(f.grid->GetCellRect(0, 1).isEmpty());
    QVERIFY(f.grid->GetCellRect(3, 1).top() < below);
    QCOMPARE(f.grid->GetCellRect(1, 3).left(), f.grid->GetCellRect(1, 1).right() + 1);

    f.grid->SetRowHidden(2, false);
    f.grid->SetRowHidden(0, false);
    QCOMPARE(f.grid->GetCellRect(3, 1).top(), below);
    QCOMPARE(f.grid->GetTextMatrix(2, 1), QString());  // hiding keeps the texts
}

void GridTest::coloursByRangeAndInTheDrawing() {
    Fixture f(5, 3);
    QVERIFY(f.ready());
    CGridCtrl* grid = f.grid;
    const OLE_COLOR red = 0x0000FF;
    QCOMPARE(grid->GetCellBackColor(0, 1), OleSysColor(15));  // fixed cells
    QCOMPARE(grid->GetCellBackColor(2, 1), OleSysColor(5));

    grid->SetCellBackColor(3, 2, 2, 1, red);  // corners in any order
    QCOMPARE(grid->GetCellBackColor(2, 1), red);
    QCOMPARE(grid->GetCellBackColor(3, 2), red);
    QCOMPARE(grid->GetCellBackColor(4, 1), OleSysColor(5));
    QCOMPARE(grid->GetCellBackColor(1, 1), OleSysColor(5));
    grid->SetCellBackColor(4, 0, 99, 99, 0x00FF00);  // clipped to the grid
    QCOMPARE(grid->GetCellBackColor(4, 2), OLE_COLOR(0x00FF00));
    grid->SetCellForeColor(1, 1, 1, 1, OleSysColor(24));
    QCOMPARE(grid->GetCellForeColor(1, 1), OleSysColor(24));

    grid->SetBackColor(0xFFFFFF);
    QCOMPARE(grid->GetCellBackColor(4, 1), OLE_COLOR(0x00FF00));  // a cell's own colour stays
    QCOMPARE(grid->GetCellBackColor(1, 2), OLE_COLOR(0xFFFFFF));
    QCOMPARE(f.pixel(2, 2), QColor(Qt::red));
    QCOMPARE(f.pixel(1, 2), QColor(Qt::white));

    // The selection is drawn in the selection colours; the current cell in
    // its own.
    grid->SetBackColorSel(0xC000FF);
    grid->Select(1, 1, 2, 2);
    QCOMPARE(f.pixel(2, 2), QColor(255, 0, 192));
    QCOMPARE(f.pixel(1, 2), QColor(255, 0, 192));
    grid->SetHighLight(GRID_HIGHLIGHT_NEVER);
    QCOMPARE(f.pixel(1, 2), QColor(Qt::white));
    grid->SetHighLight(GRID_HIGHLIGHT_ALWAYS);
    grid->SetSelectionMode(GRID_SEL_BYROW);
    grid->SetRow(3);
    QCOMPARE(f.pixel(3, 1), QColor(255, 0, 192));
    QCOMPARE(f.pixel(2, 2), QColor(Qt::red));
}

void GridTest::settingsByDispatchId() {
    Fixture f(4, 3);
    QVERIFY(f.ready());
    CGridCtrl* grid = f.grid;
    QVERIFY(grid->SetProperty(GRID_DISPID_TABMOVESCELLS, 1));
    QVERIFY(grid->GetTabMovesCells());
    QVERIFY(grid->SetProperty(GRID_DISPID_SELECTIONMODE, 1));
    QCOMPARE(grid->GetSelectionMode(), GRID_SEL_BYROW);
    QVERIFY(grid->SetProperty(GRID_DISPID_HIGHLIGHT, 2));
    QCOMPARE(grid->GetHighLight(), GRID_HIGHLIGHT_WITHFOCUS);
    QVERIFY(grid->SetIndexedProperty(GRID_DISPID_COLALIGNMENT, 1, 4));
    QCOMPARE(grid->GetColAlignment(1), GRID_ALIGN_CENTERCENTER);
    QVERIFY(grid->SetIndexedProperty(GRID_DISPID_ISSUBTOTAL, 2, 1));
    QVERIFY(grid->GetIsSubtotal(2));
    QVERIFY(grid->SetCellProperty(GRID_CELLPROP_FONTBOLD, 0, 0, 1, 2, 1));
    QVERIFY(grid->GetCellFontBold(1, 2));
    QVERIFY(!grid->GetCellFontBold(2, 2));

    // Merging a header row: the texts join once the event loop has run.
    for (int col = 0; col < 3; ++col) grid->SetTextMatrix(0, col, "Watch List");
    grid->SetFixedCols(0);
    QVERIFY(grid->SetProperty(GRID_DISPID_MERGECELLS, 2));
    QVERIFY(grid->SetIndexedProperty(GRID_DISPID_MERGEROW, 0, 1));
    QCoreApplication::processEvents();
    QCOMPARE(grid->GetCellRect(0, 0).width(), 3 * TwipsToPixelsX(grid->GetColWidth(0)));

    // Ids that only decide the look elsewhere are taken; unknown ones not.
    for (DISPID id : {12, 30, 31, 41, 61, 66, 103, 178}) QVERIFY(grid->SetProperty(id, 1));
    for (DISPID id : {119, 145, 157}) QVERIFY(grid->SetIndexedProperty(id, 0, 1));
    QVERIFY(!grid->SetProperty(999, 1));
    QVERIFY(!grid->SetIndexedProperty(GRID_DISPID_TABMOVESCELLS, 0, 1));
    QVERIFY(!grid->SetCellProperty(6, 0, 0, 0, 0, 1));
}

void GridTest::sizesInTwips() {
    Fixture f(4, 3);
    QVERIFY(f.ready());
    CGridCtrl* grid = f.grid;
    grid->SetColWidth(1, 2000);
    grid->SetRowHeight(1, 300);
    QCOMPARE(grid->GetColWidth(1), 2000);
    QCOMPARE(grid->GetRowHeight(1), 300);
    QCOMPARE(grid->GetCellRect(1, 1).width(), TwipsToPixelsX(2000));
    QCOMPARE(grid->GetCellRect(1, 1).height(), TwipsToPixelsY(300));
    // Fixed columns lie left of the scrolling ones in any case.
    grid->SetColWidth(0, 200);
    QCOMPARE(grid->GetCellRect(1, 1).left(), grid->GetCellRect(1, 0).right() + 1);

    grid->SetColWidth(1, 300);
    grid->SetTextMatrix(2, 2, "a much longer text than fits the default width");
    grid->SetTextMatrix(3, 2, "short");
    grid->AutoSize(2);
    const int fitted = grid->GetColWidth(2);
    QVERIFY(fitted > 960);
    QCOMPARE(TwipsToPixelsX(fitted), grid->GetCellRect(2, 2).width());
    // The same texts in a bigger font, the grid's or a cell's, fit wider.
    const QFont plain = grid->font();
    QFont bigger = plain;
    bigger.setPointSizeF(plain.pointSizeF() * 2);
    grid->setFont(bigger);
    grid->AutoSize(2);
    QVERIFY(grid->GetColWidth(2) > fitted * 3 / 2);
    grid->setFont(plain);
    grid->AutoSize(2);
    QCOMPARE(grid->GetColWidth(2), fitted);
    grid->SetCellFontSize(2, 2, 2, 2, static_cast<float>(plain.pointSizeF() * 2));
    grid->AutoSize(2);
    QVERIFY(grid->GetColWidth(2) > fitted * 3 / 2);
    grid->SetCellFontSize(2, 2, 2, 2, 0);
    grid->SetRowHidden(2, true);  // rows out of view do not count
    grid->AutoSize(2);
    QVERIFY(grid->GetColWidth(2) < fitted);
    grid->SetColWidth(2, -1);
    QCOMPARE(grid->GetColWidth(2), 960);
    // A text merged over columns fits them together: the last shown column
    // of the span takes what the others leave it short.
    grid->SetMergeCells(GRID_MERGE_ON);
    grid->SetMergeRow(0, true);
    const QString header = "a header that is wider than its columns";
    for (int col = 0; col < 3; ++col) grid->SetTextMatrix(0, col, header);
    grid->SetColHidden(1, true);
    grid->AutoSize(0, 2);
    const QFontMetrics metrics(grid->font());
    QVERIFY(TwipsToPixelsX(grid->GetColWidth(0)) + TwipsToPixelsX(grid->GetColWidth(2)) >=
            metrics.horizontalAdvance(header));
}

// Texts told as the grid draws them: a fitted column shows its texts whole,
// a check box included; the room is the painted cell, a pixel narrower than
// its column for the grid line.
void GridTest::fittedTextsFitTheirCells() {
    Fixture f(6, 3);
    QVERIFY(f.ready());
    CGridCtrl* grid = f.grid;
    const QStringList texts = {"Segment#", "Master Start", "Master End", "Curve Shape", "Slave Width"};
    for (int row = 1; row <= texts.size(); ++row) grid->SetTextMatrix(row, 1, texts[row - 1]);
    grid->SetColDataType(2, GRID_DT_BOOLEAN);
    grid->SetCellChecked(1, 2, true);
    grid->SetColWidth(2, 30);
    grid->AutoSize(1, 2);
    const std::vector<framework::DrawnText> drawn = grid->GetDrawnTexts();
    int checks = 0;
    for (const framework::DrawnText& text : drawn) {
        const QSize needed =
            text.needed.isEmpty()
                ? QFontMetrics(text.font).boundingRect(text.rect, text.flags, text.text).size()
                : text.needed;
        QVERIFY2(needed.width() <= text.rect.width() && needed.height() <= text.rect.height(),
                 qPrintable(text.part + " " + text.text));
        if (!text.needed.isEmpty()) ++checks;
    }
    QCOMPARE(checks, 5);  // the scrolling rows' boxes of the check-box column
    // Widening keeps a width set before as the least one.
    grid->SetColWidth(0, 2000);
    grid->SetTextMatrix(2, 0, "x");
    grid->WidenToFit(0, 1);
    QCOMPARE(grid->GetColWidth(0), 2000);
    grid->SetTextMatrix(3, 0, "a text wider than two thousand twips of the default font, surely");
    grid->WidenToFit(0);
    QVERIFY(grid->GetColWidth(0) > 2000);
}

// Widening to the texts narrows no column: only shown rows count (for
// AutoSizeRow the one row alone), and a text merged across columns counts
// for none of them.
void GridTest::widenedColumnsNarrowNone() {
    Fixture f(4, 3);
    QVERIFY(f.ready());
    CGridCtrl* grid = f.grid;
    grid->SetFixedCols(0);
    const QString wide = "a text wider than two thousand twips of the default font, surely";
    grid->SetColWidth(0, 2000);
    grid->SetColWidth(1, 2000);
    grid->SetTextMatrix(1, 0, "x");
    grid->SetTextMatrix(2, 0, wide);
    grid->SetRowHidden(2, true);
    grid->SetMergeCells(GRID_MERGE_ON);
    grid->SetMergeRow(3, true);
    grid->SetTextMatrix(3, 0, wide);
    grid->SetTextMatrix(3, 1, wide);
    grid->WidenToFit(0, 1);
    QCOMPARE(grid->GetColWidth(0), 2000);
    QCOMPARE(grid->GetColWidth(1), 2000);

    grid->SetRowHidden(2, false);
    grid->AutoSizeRow(1, 0, 1);
    QCOMPARE(grid->GetColWidth(0), 2000);
    grid->AutoSizeRow(2, 1, 0);
    QVERIFY(grid->GetColWidth(0) > 2000);
    QCOMPARE(grid->GetColWidth(1), 2000);
}

// A column widened for the texts it will hold shows each whole, also in
// its current cell, where a list's button takes part of the room; fitted
// only to what it holds now, it would cut the text beside the button.
void GridTest::widenedForTheTextsAColumnWillHold() {
    Fixture f(2, 2);
    QVERIFY(f.ready());
    CGridCtrl* grid = f.grid;
    grid->SetEditable(GRID_EDIT_KBDMOUSE);
    grid->SetColComboList(1, "...");
    grid->SetTextMatrix(1, 1, "sin(-90 to 90)");
    grid->Select(1, 1, 1, 1);
    const auto shownWhole = [grid] {
        for (const framework::DrawnText& text : grid->GetDrawnTexts())
            if (text.part == "cell 1,1")
                return QFontMetrics(text.font).boundingRect(text.rect, text.flags, text.text).width() <=
                       text.rect.width();
        return false;
    };
    grid->AutoSize(1);
    QVERIFY(!shownWhole());
    grid->WidenForTexts(1, {"Straight Line", "sin(-90 to 90)"});
    QVERIFY(shownWhole());
    const int widened = grid->GetColWidth(1);
    grid->WidenForTexts(1, {"x"});
    QCOMPARE(grid->GetColWidth(1), widened);

    // The box that edits a cell of a list shows the value whole beside its
    // arrow: over a column fitted to the text alone it is wider than the
    // cell; a column widened for the list's values holds it.
    grid->SetColComboList(1, "|1|10|100|1000");
    grid->SetTextMatrix(1, 1, "100");
    const auto editorShowsTheValue = [&f, grid](bool withinTheCell) {
        if (!grid->EditCell()) return false;
        QComboBox* combo = f.comboEditor();
        const QLineEdit* line = combo ? combo->lineEdit() : nullptr;
        const bool whole = line && line->width() >= line->fontMetrics().horizontalAdvance("100") + 4;
        const bool within = combo && combo->width() <= grid->GetCellRect(1, 1).width();
        if (combo) QTest::keyClick(combo, Qt::Key_Escape);
        return whole && within == withinTheCell && !grid->IsEditing();
    };
    grid->AutoSize(1);
    QVERIFY(editorShowsTheValue(false));
    grid->WidenForTexts(1, {"1", "10", "100", "1000"});
    QVERIFY(editorShowsTheValue(true));
}

// A column's cells hold their texts as the program set them and show them
// as the column says, where it says so: drawn, and fitted, so; the rest
// show what they hold.
void GridTest::cellsShowTheirColumnsShownTexts() {
    Fixture f(3, 2);
    QVERIFY(f.ready());
    CGridCtrl* grid = f.grid;
    grid->SetColShownTexts(1, {{"Line", "A line shown in other words"}});
    grid->SetTextMatrix(1, 1, "Line");
    grid->SetTextMatrix(2, 1, "Other");
    QCOMPARE(grid->GetTextMatrix(1, 1), QString("Line"));
    const auto drawn = [grid](const QString& part) {
        for (const framework::DrawnText& text : grid->GetDrawnTexts())
            if (text.part == part) return text;
        return framework::DrawnText();
    };
    QCOMPARE(drawn("cell 1,1").text, QString("A line shown in other words"));
    QCOMPARE(drawn("cell 2,1").text, QString("Other"));
    grid->AutoSize(1);
    const framework::DrawnText fitted = drawn("cell 1,1");
    QVERIFY(QFontMetrics(fitted.font).boundingRect(fitted.rect, fitted.flags, fitted.text).width() <=
            fitted.rect.width());
}

// A grid sized to its contents in a layout shows every cell without
// scrolling; one whose last column takes the rest fills its width, and a
// tall cell with word wrap shows a long text in lines.
void GridTest::sizedToContentsAndExtended() {
    Fixture f(4, 3);
    QVERIFY(f.ready());
    CGridCtrl* grid = f.grid;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            grid->SetTextMatrix(row, col, QString("cell %1 %2").arg(row).arg(col));
    grid->AutoSize(0, 2);
    grid->SetSizeToContents(Qt::Horizontal | Qt::Vertical);
    f.window->layout()->setAlignment(grid, Qt::AlignLeft | Qt::AlignTop);
    QTRY_COMPARE(grid->size(), grid->GetContentsSize());
    for (const framework::DrawnText& text : grid->GetDrawnTexts())
        QVERIFY2(text.clip.contains(text.rect), qPrintable(text.part));
    // Sizes follow a wider column.
    grid->SetColWidth(2, grid->GetColWidth(2) + 600);
    QTRY_COMPARE(grid->size(), grid->GetContentsSize());

    grid->SetSizeToContents({});
    f.window->layout()->setAlignment(grid, {});
    grid->SetExtendLastCol(true);
    QTRY_COMPARE(grid->GetCellRect(1, 2).right(), grid->contentsRect().right());
    grid->SetExtendLastCol(false);
    QTRY_VERIFY(grid->GetCellRect(1, 2).right() < grid->contentsRect().right());

    const QString longText = "a description far longer than the cell is wide, which the cell shows in lines";
    grid->SetTextMatrix(3, 1, longText);
    grid->SetColWidth(1, 3000);
    grid->SetRowHeight(3, 1200);
    const auto cell = [grid] {
        for (const framework::DrawnText& text : grid->GetDrawnTexts())
            if (text.part == "cell 3,1") return text;
        return framework::DrawnText();
    };
    const auto fits = [](const framework::DrawnText& text) {
        return text.rect.contains(QFontMetrics(text.font).boundingRect(text.rect, text.flags, text.text));
    };
    QVERIFY(!fits(cell()));
    grid->SetWordWrap(true);
    QVERIFY(grid->GetWordWrap());
    QVERIFY(fits(cell()));
}

// A grid sized to its contents in a pane narrower than it (a scroll area)
// does not scroll itself: the pane scrolls to the cell the user clicks or
// moves to, so that the whole cell, its list's arrow with it, lies in view.
void GridTest::paneAroundAGridSizedToItsContentsShowsTheCellMovedTo() {
    QScrollArea pane;
    pane.setWidgetResizable(true);
    auto* form = new QWidget;
    auto* grid = new CGridCtrl(nullptr, IDC_GRID);
    auto* layout = new QVBoxLayout(form);
    layout->addWidget(grid, 0, Qt::AlignLeft | Qt::AlignTop);
    pane.setWidget(form);
    grid->SetRows(3);
    grid->SetCols(4);
    for (int col = 0; col < 4; ++col) grid->SetColWidth(col, 2000);
    // Its cells become editable only once clicked.
    grid->SetColComboList(2, "|1|10|100|1000");
    grid->SetColComboList(3, "|1|10|100|1000");
    grid->SetSizeToContents(Qt::Horizontal | Qt::Vertical);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QTRY_COMPARE(grid->size(), grid->GetContentsSize());
    // Half of column 2 shows.
    const auto inPane = [&](int row, int col) {
        const QRect cell = grid->GetCellRect(row, col);
        return QRect(grid->mapTo(pane.viewport(), cell.topLeft()), cell.size());
    };
    const int half = inPane(1, 2).center().x();
    pane.resize(2 * pane.frameWidth() + half, 2 * pane.frameWidth() + 4 * grid->height());
    QTRY_COMPARE(pane.viewport()->width(), half);
    const auto shown = [&](int row, int col) { return pane.viewport()->rect().contains(inPane(row, col)); };
    QVERIFY(!shown(1, 2));

    const QPoint visible(grid->mapFrom(pane.viewport(), QPoint(pane.viewport()->width() - 3, 0)).x(),
                         grid->GetCellRect(1, 2).center().y());
    QWidget* target = grid->childAt(visible);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(grid, visible));
    QCOMPARE(grid->GetCol(), 2);
    QVERIFY(shown(1, 2));
    QTest::keyClick(grid->focusProxy(), Qt::Key_Right);
    QCOMPARE(grid->GetCol(), 3);
    QVERIFY(shown(1, 3));
}

void GridTest::typedEditAcceptedRaisesTheEventsInOrder() {
    Fixture f(3, 3);
    QVERIFY(f.ready());
    f.grid->SetEditable(GRID_EDIT_KBDMOUSE);
    f.type("4");
    QVERIFY(f.grid->IsEditing());
    QVERIFY(f.lineEditor());
    QTest::keyClicks(f.lineEditor(), "2");
    QCOMPARE(f.grid->GetEditText(), QString("42"));
    QTest::keyClick(f.lineEditor(), Qt::Key_PageDown);  // the editor leaves it; the grid must too
    QVERIFY(f.grid->IsEditing());
    QTest::keyClick(f.lineEditor(), Qt::Key_Return);
    QVERIFY(!f.grid->IsEditing());
    QCOMPARE(f.grid->GetTextMatrix(1, 1), QString("42"));
    QCOMPARE(f.log, QStringList({"BeforeEdit 1,1", "ChangeEdit", "ChangeEdit", "ValidateEdit 1,1 42",
                                 "CellChanged 1,1", "AfterEdit 1,1"}));

    // The same text again: AfterEdit without CellChanged; Down leaves the
    // cell for the one below.
    f.log.clear();
    f.key(Qt::Key_F2);
    QTest::keyClick(f.lineEditor(), Qt::Key_Down);
    QCOMPARE(f.log,
             QStringList({"BeforeEdit 1,1", "ValidateEdit 1,1 42", "AfterEdit 1,1", "RowColChange 1,1>2,1"}));
    QCOMPARE(f.grid->GetRow(), 2);

    // A grid that is not editable takes no typing.
    f.log.clear();
    f.grid->SetEditable(GRID_EDIT_NONE);
    f.type("5");
    QVERIFY(!f.grid->IsEditing());
    QVERIFY(f.log.isEmpty());
}

void GridTest::editRefusedByValidationStaysOpen() {
    Fixture f(3, 3);
    QVERIFY(f.ready());
    f.grid->SetEditable(GRID_EDIT_KBD);
    f.grid->SetTextMatrix(1, 1, "10");
    f.validateEdit = [&](int, int, bool* cancel) { RefuseNonNumbers(f.grid, cancel); };
    f.log.clear();
    f.type("x");
    QTest::keyClick(f.lineEditor(), Qt::Key_Return);
    QVERIFY(f.grid->IsEditing());
    QCOMPARE(f.grid->GetEditText(), QString("x"));
    QCOMPARE(f.grid->GetTextMatrix(1, 1), QString("10"));
    QCOMPARE(f.log.last(), QString("ValidateEdit 1,1 x"));

    // Clicking another cell is refused the same way; Escape drops the text.
    f.click(2, 2);
    QCoreApplication::processEvents();
    QVERIFY(f.grid->IsEditing());
    QCOMPARE(f.grid->GetRow(), 1);
    QCOMPARE(f.log.count("ValidateEdit 1,1 x"), 2);  // once for Enter, once for the click
    QTest::keyClick(f.lineEditor(), Qt::Key_Escape);
    QVERIFY(!f.grid->IsEditing());
    QCOMPARE(f.grid->GetTextMatrix(1, 1), QString("10"));
    QVERIFY(!f.log.contains("AfterEdit 1,1"));

    // F2 offers the whole text, which typing replaces.
    f.key(Qt::Key_F2);
    QTest::keyClicks(f.lineEditor(), "77");
    QTest::keyClick(f.lineEditor(), Qt::Key_Return);
    QCOMPARE(f.grid->GetTextMatrix(1, 1), QString("77"));
}

void GridTest::editEndedByTheProgramDropsARefusedText() {
    Fixture f(3, 3);
    QVERIFY(f.ready());
    f.grid->SetEditable(GRID_EDIT_KBD);
    f.grid->SetTextMatrix(1, 1, "10");
    f.validateEdit = [&](int, int, bool* cancel) { RefuseNonNumbers(f.grid, cancel); };
    f.type("x");
    f.grid->SetRow(f.grid->GetRow());  // how a program ends an edit in progress
    QVERIFY(!f.grid->IsEditing());
    QCOMPARE(f.grid->GetTextMatrix(1, 1), QString("10"));

    // An acceptable text is kept.
    f.log.clear();
    f.type("5");
    f.grid->SetRow(f.grid->GetRow());
    QCOMPARE(f.grid->GetTextMatrix(1, 1), QString("5"));
    QCOMPARE(f.log.last(), QString("AfterEdit 1,1"));

    // Leaving the grid keeps the text once the focus has moved.
    f.type("6");
    f.next->setFocus();
    QVERIFY(f.grid->IsEditing());
    QTRY_VERIFY(!f.grid->IsEditing());
    QCOMPARE(f.grid->GetTextMatrix(1, 1), QString("6"));
}

void GridTest::beforeEditRefusesOrTurnsEditingOff() {
    Fixture f(3, 3);
    QVERIFY(f.ready());
    f.grid->SetEditable(GRID_EDIT_KBDMOUSE);
    f.beforeEdit = [&](int, int col, bool* cancel) {
        if (col == 1) *cancel = true;
        if (col == 2) f.grid->SetEditable(GRID_EDIT_NONE);
    };
    f.type("1");
    QVERIFY(!f.grid->IsEditing());
    f.grid->SetCol(2);
    f.type("1");
    QVERIFY(!f.grid->IsEditing());
    // The program's EditCell is not bound by the editable switch.
    f.beforeEdit = nullptr;
    QVERIFY(f.grid->EditCell());
    QVERIFY(f.grid->IsEditing());
    QCOMPARE(f.grid->GetEditText(), QString());
}

void GridTest::choiceListEditGivesIndexAndCode() {
    Fixture f(3, 3);
    QVERIFY(f.ready());
    f.grid->SetEditable(GRID_EDIT_KBDMOUSE);
    f.grid->SetColComboList(1, "#00;No trigger|#01;Rising edge|#10;Falling edge");
    f.grid->SetTextMatrix(1, 1, "Rising edge");
    QString codeAfterEdit;
    connect(f.grid, &CGridCtrl::AfterEdit, [&] { codeAfterEdit = f.grid->GetComboData(); });

    QVERIFY(f.grid->EditCell());
    QComboBox* combo = f.comboEditor();
    QVERIFY(combo);
    QVERIFY(!combo->isEditable());
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->currentIndex(), 1);
    // While its list is dropped down the list has the focus, whatever
    // reason the window system gives for taking it from the editor.
    combo->showPopup();
    QVERIFY(combo->view()->isVisible());
    QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(combo, &focusOut);
    QVERIFY(f.grid->IsEditing());
    combo->hidePopup();
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Return);
    QVERIFY(!f.grid->IsEditing());
    QCOMPARE(f.grid->GetTextMatrix(1, 1), QString("Falling edge"));
    QCOMPARE(f.grid->GetComboIndex(), 2);
    QCOMPARE(codeAfterEdit, QString("10"));
    QCOMPARE(f.grid->GetComboData(0), QString("00"));

    // A list set for one edit takes the place of the column's; typed values
    // are allowed when it begins with "|"; the edit's end empties it.
    f.beforeEdit = [&](int, int, bool*) { f.grid->SetComboList("|250|375|500"); };
    QVERIFY(f.grid->EditCell());
    combo = f.comboEditor();
    QVERIFY(combo && combo->isEditable());
    QCOMPARE(combo->count(), 3);
    combo->lineEdit()->setText("300");
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(f.grid->GetTextMatrix(1, 1), QString("300"));
    QCOMPARE(f.grid->GetComboIndex(), -1);
    QCOMPARE(f.grid->GetComboList(), QString());

    // A value picked from its dropped-down list is the whole edit, as in a
    // fixed list; the arrow keys in the closed box leave the edit open.
    QVERIFY(f.grid->EditCell());
    combo = f.comboEditor();
    QTest::keyClick(combo, Qt::Key_Down);
    QVERIFY(f.grid->IsEditing());
    combo->showPopup();
    combo->view()->setCurrentIndex(combo->model()->index(2, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QVERIFY(!f.grid->IsEditing());
    QCOMPARE(f.grid->GetTextMatrix(1, 1), QString("500"));
    QCOMPARE(f.grid->GetComboIndex(), 2);
}

// One click on the current cell's arrow drops its list down, and the list
// stays down when the button comes up (a list that takes typed values
// drops below its box, where that release lands): a pick from it ends the
// edit.
void GridTest::arrowDropsTheListWithOneClick() {
    Fixture f(3, 3);
    QVERIFY(f.ready());
    f.grid->SetEditable(GRID_EDIT_KBDMOUSE);
    f.grid->SetColComboList(1, "|1|10|100|1000");
    f.grid->SetTextMatrix(1, 1, "100");
    f.click(1, 1);
    QVERIFY(!f.grid->IsEditing());
    // Through the window system, which hands a release to a list that is
    // down.
    const QPoint arrow = framework::GridDelegate::buttonRect(f.grid->GetCellRect(1, 1)).center();
    QWindow* window = f.window->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, f.grid->mapTo(f.window.get(), arrow));
    QComboBox* combo = f.comboEditor();
    QVERIFY(combo);
    QVERIFY(combo->view()->isVisible());
    combo->view()->setCurrentIndex(combo->model()->index(3, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QVERIFY(!f.grid->IsEditing());
    QCOMPARE(f.grid->GetTextMatrix(1, 1), QString("1000"));
}

void GridTest::checkBoxClickIsAnEdit() {
    Fixture f(3, 3);
    QVERIFY(f.ready());
    f.grid->SetColDataType(2, GRID_DT_BOOLEAN);
    f.grid->SetCellChecked(1, 2, false);
    f.log.clear();
    f.click(1, 2);  // not editable: only the move
    QCOMPARE(f.log, QStringList({"RowColChange 1,1>1,2", "Click"}));

    f.grid->SetEditable(GRID_EDIT_KBDMOUSE);
    f.log.clear();
    f.click(1, 2);
    QCOMPARE(f.log, QStringList({"BeforeEdit 1,2", "ValidateEdit 1,2 TRUE", "CellChanged 1,2",
                                 "AfterEdit 1,2", "Click"}));
    QVERIFY(f.grid->GetCellChecked(1, 2));

    f.validateEdit = [](int, int, bool* cancel) { *cancel = true; };
    f.key(Qt::Key_Space);
    QVERIFY(f.grid->GetCellChecked(1, 2));
    f.validateEdit = nullptr;
    f.key(Qt::Key_Space);
    QCOMPARE(f.grid->GetTextMatrix(1, 2), QString("FALSE"));
}

void GridTest::keysMoveTheCurrentCellPastHiddenAndFixedCells() {
    Fixture f(6, 5);
    QVERIFY(f.ready());
    f.grid->SetRowHidden(3, true);
    f.grid->SetColHidden(2, true);
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Down);
    QCOMPARE(f.grid->GetRow(), 4);
    f.key(Qt::Key_Right);
    QCOMPARE(f.grid->GetCol(), 3);
    f.key(Qt::Key_End);
    f.key(Qt::Key_Right);
    QCOMPARE(f.grid->GetCol(), 4);
    for (int i = 0; i < 6; ++i) f.key(Qt::Key_Up);
    QCOMPARE(f.grid->GetRow(), 1);  // never into the fixed row
    f.key(Qt::Key_Home);
    f.key(Qt::Key_Left);
    QCOMPARE(f.grid->GetCol(), 1);
    QCOMPARE(f.log, QStringList({"RowColChange 1,1>2,1", "RowColChange 2,1>4,1", "RowColChange 4,1>4,3",
                                 "RowColChange 4,3>4,4", "RowColChange 4,4>2,4", "RowColChange 2,4>1,4",
                                 "RowColChange 1,4>1,1"}));

    // Shift extends the selection and leaves the current cell.
    f.key(Qt::Key_Down, Qt::ShiftModifier);
    f.key(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(f.grid->GetRow(), 1);
    QCOMPARE(f.grid->GetRowSel(), 4);
    f.grid->SetRow(2);
    QCOMPARE(f.grid->GetRowSel(), 2);

    // The owner may take a key first.
    connect(f.grid, &CGridCtrl::KeyDown, [](int* key, Qt::KeyboardModifiers) {
        if (*key == Qt::Key_Down) *key = 0;
    });
    f.key(Qt::Key_Down);
    QCOMPARE(f.grid->GetRow(), 2);
}

void GridTest::moveRefusedBeforeRowColChange() {
    Fixture f(4, 3);
    QVERIFY(f.ready());
    f.grid->SetFixedCols(0);
    // The cursor may only stay in column 1.
    connect(f.grid, &CGridCtrl::BeforeRowColChange,
            [](int, int, int, int newCol, bool* cancel) { *cancel = newCol != 1; });
    f.key(Qt::Key_Right);
    f.click(2, 2);
    f.grid->SetCol(0);
    QCOMPARE(f.grid->GetCol(), 1);
    QCOMPARE(f.grid->GetRow(), 1);
    f.grid->SetRow(3);
    QCOMPARE(f.grid->GetRow(), 3);
    f.grid->Select(2, 0, 3, 2);
    QCOMPARE(f.grid->GetRow(), 3);
}

void GridTest::mouseMovesTheCurrentCellAndTellsTheCell() {
    Fixture f(4, 4);
    QVERIFY(f.ready());
    int downRow = -2;
    connect(f.grid, &CGridCtrl::MouseDown,
            [&](Qt::MouseButton, Qt::KeyboardModifiers, int, int) { downRow = f.grid->GetMouseRow(); });
    int doubleClicks = 0;
    connect(f.grid, &CGridCtrl::DblClick, [&] { ++doubleClicks; });

    f.click(2, 3);
    QCOMPARE(f.grid->GetRow(), 2);
    QCOMPARE(f.grid->GetCol(), 3);
    QCOMPARE(downRow, 2);
    QCOMPARE(f.grid->GetMouseCol(), 3);

    f.click(0, 2);  // a fixed cell
    QCOMPARE(f.grid->GetMouseRow(), 0);
    QCOMPARE(f.grid->GetRow(), 2);
    f.click(3, 1, Qt::RightButton);
    QCOMPARE(f.grid->GetMouseRow(), 3);
    QCOMPARE(f.grid->GetRow(), 2);

    // A double click on the current cell of a grid editable by mouse edits it.
    f.grid->SetEditable(GRID_EDIT_KBDMOUSE);
    const QPoint centre = f.grid->GetCellRect(2, 3).center();
    QWidget* viewport = f.grid->childAt(centre);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, viewport->mapFrom(f.grid, centre));
    QCOMPARE(doubleClicks, 1);
    QVERIFY(f.grid->IsEditing());
}

// A grid whose cursor stays in one column and whose Click makes the row
// clicked current, so that a double click opens that row. A double click
// that opens a dialog loses its last release to the dialog: the next
// double click, on another row, still clicks first.
void GridTest::eachDoubleClickOpensItsOwnRowThoughADialogTookTheLastRelease() {
    Fixture f(6, 2);
    QVERIFY(f.ready());
    f.grid->SetFixedCols(0);
    connect(f.grid, &CGridCtrl::BeforeRowColChange,
            [](int, int, int, int newCol, bool* cancel) { *cancel = newCol != 1; });
    connect(f.grid, &CGridCtrl::Click, [&] { f.grid->SetRow(f.grid->GetMouseRow()); });
    QList<int> opened;
    connect(f.grid, &CGridCtrl::DblClick, [&] { opened << f.grid->GetRow(); });

    const struct {
        int row;
        bool dialog;  // the release goes to the dialog the double click opened
    } doubleClicks[] = {{3, true}, {5, true}, {2, false}, {4, false}, {1, true}};
    QList<int> rows;
    for (const auto& d : doubleClicks) {
        const QPoint centre = f.grid->GetCellRect(d.row, 0).center();
        QWidget* viewport = f.grid->childAt(centre);
        const QPoint at = viewport->mapFrom(f.grid, centre);
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(d.dialog ? static_cast<QWidget*>(f.next) : viewport, Qt::LeftButton);
        rows << d.row;
    }
    QCOMPARE(opened, rows);
}

void GridTest::tabMovesBetweenCellsOrLeavesTheGrid() {
    Fixture f(3, 3);
    QVERIFY(f.ready());
    QVERIFY(f.body()->hasFocus());
    f.grid->SetTabMovesCells(true);
    f.key(Qt::Key_Tab);
    QCOMPARE(f.grid->GetCol(), 2);
    f.key(Qt::Key_Tab);
    QCOMPARE(f.grid->GetRow(), 2);
    QCOMPARE(f.grid->GetCol(), 1);
    f.key(Qt::Key_Backtab);
    QCOMPARE(f.grid->GetRow(), 1);
    QCOMPARE(f.grid->GetCol(), 2);
    QVERIFY(f.body()->hasFocus());

    // Switched off (by the owner, from KeyDown), Tab leaves the grid.
    connect(f.grid, &CGridCtrl::KeyDown, [&](int* key, Qt::KeyboardModifiers) {
        if (*key == Qt::Key_Tab && f.grid->GetCol() == f.grid->GetCols() - 1) f.grid->SetTabMovesCells(false);
    });
    QTest::keyClick(f.body(), Qt::Key_Tab);
    QTRY_VERIFY(f.next->hasFocus());
    QCOMPARE(f.grid->GetCol(), 2);
}

void GridTest::fixedRowsStayWhileTheBodyScrolls() {
    Fixture f(200, 4);
    QVERIFY(f.ready());
    const QRect header = f.grid->GetCellRect(0, 1);
    QCOMPARE(f.grid->GetTopRow(), 1);
    f.grid->SetTopRow(100);
    QCOMPARE(f.grid->GetTopRow(), 100);
    QCOMPARE(f.grid->GetCellRect(0, 1), header);
    QCOMPARE(f.grid->GetCellRect(100, 1).top(), header.bottom() + 1);
    QVERIFY(f.grid->GetCellRect(5, 1).isEmpty());
    // The fixed column scrolls with the rows.
    QCOMPARE(f.grid->GetCellRect(100, 0).top(), header.bottom() + 1);

    f.grid->SetRow(150);
    f.grid->ShowCell(150, 1);
    QVERIFY(!f.grid->GetCellRect(150, 1).isEmpty());
    QCOMPARE(f.grid->GetRightCol(), 3);
    // Rows added just now are shown at once, before the view lays itself
    // out again.
    for (int added = 200; added < 203; ++added) {
        f.grid->AddItem("added");
        f.grid->ShowCell(added, 1);
        QVERIFY2(!f.grid->GetCellRect(added, 1).isEmpty(), qPrintable(QString::number(added)));
    }

    // A grid scrolled before it is first shown shows that row on top.
    CGridCtrl hidden;
    hidden.SetRows(200);
    hidden.SetTopRow(50);
    QCOMPARE(hidden.GetTopRow(), 50);
    hidden.resize(300, 200);
    hidden.show();
    QTRY_VERIFY(!hidden.GetCellRect(50, 1).isEmpty());
    QCOMPARE(hidden.GetTopRow(), 50);
}

// The panes (table views) of a grid cost more than its cells: a grid that
// is never seen makes none, and shows everything set before once it is.
void GridTest::aGridNeverShownMakesNoPanesAndShowsWhatWasSetLater() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new CGridCtrl(&window, IDC_GRID);
    layout->addWidget(grid);
    window.resize(420, 320);
    grid->SetRows(300);
    grid->SetCols(4);
    grid->SetFixedCols(1);
    grid->SetRowsHidden(1, 299, true);
    grid->SetRowsHidden(3, 5, false);
    grid->SetColHidden(3, true);
    grid->SetColWidth(1, 2000);
    grid->SetRowHeight(4, 600);
    grid->SetMergeCells(GRID_MERGE_ON);
    grid->SetMergeRow(0, true);
    grid->SetTextMatrix(0, 1, "Head");
    grid->SetTextMatrix(0, 2, "Head");
    grid->SetTextMatrix(4, 1, "kept");
    QCoreApplication::processEvents();  // the merge is worked out from the event loop
    QVERIFY(grid->findChildren<QAbstractItemView*>().isEmpty());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!grid->findChildren<QAbstractItemView*>().isEmpty());
    QVERIFY(grid->GetCellRect(1, 1).isEmpty());
    QVERIFY(grid->GetCellRect(2, 1).isEmpty());
    QCOMPARE(grid->GetCellRect(3, 1).top(), grid->GetCellRect(0, 1).bottom() + 1);
    QCOMPARE(grid->GetCellRect(3, 1).width(), TwipsToPixelsX(2000));
    QCOMPARE(grid->GetCellRect(4, 1).height(), TwipsToPixelsY(600));
    QVERIFY(grid->GetCellRect(3, 3).isEmpty());
    QCOMPARE(grid->GetTextMatrix(4, 1), QString("kept"));
    // The header cells of columns 1 and 2 are one.
    QCOMPARE(grid->GetCellRect(0, 2), grid->GetCellRect(0, 1));
    QVERIFY(grid->GetCellRect(0, 1).width() > TwipsToPixelsX(2000));
    // The fixed column stays when the body scrolls.
    QCOMPARE(grid->GetCellRect(3, 0).right() + 1, grid->GetCellRect(3, 1).left());
}

void GridTest::rowsHiddenInOneStep() {
    Fixture f(10, 3);
    QVERIFY(f.ready());
    CGridCtrl* grid = f.grid;
    grid->SetEditable(GRID_EDIT_KBD);
    grid->SetRow(6);
    grid->SetCol(1);
    QVERIFY(grid->EditCell());
    grid->SetRowsHidden(9, 4, true);  // ends in any order, the edit in the range dropped
    QVERIFY(!grid->IsEditing());
    for (int row = 0; row < 10; ++row) QCOMPARE(grid->GetRowHidden(row), row >= 4);
    QVERIFY(grid->GetCellRect(5, 1).isEmpty());
    grid->SetRowsHidden(-5, 99, false);  // clipped to the grid
    for (int row = 0; row < 10; ++row) QVERIFY(!grid->GetRowHidden(row));
    QVERIFY(!grid->GetCellRect(5, 1).isEmpty());
}

void GridTest::equalHeaderCellsMerge() {
    Fixture f(6, 7);
    QVERIFY(f.ready());
    CGridCtrl* grid = f.grid;
    grid->SetFixedCols(2);
    const char* header[] = {"Axis", "Axis", "Variables", "Scale", "Color", "Color", "Value"};
    for (int col = 0; col < 7; ++col) grid->SetTextMatrix(0, col, header[col]);
    grid->SetTextMatrix(1, 0, "X");
    for (int row = 2; row < 6; ++row) grid->SetTextMatrix(row, 0, "Y");
    grid->SetColWidth(0, 200);
    grid->SetColWidth(1, 500);
    grid->SetMergeCells(GRID_MERGE_ON);
    grid->SetMergeRow(0, true);
    grid->SetMergeCol(0, true);
    grid->SetMergeCol(1, true);
    QCoreApplication::processEvents();

    QCOMPARE(grid->GetCellRect(0, 0).width(), TwipsToPixelsX(200) + TwipsToPixelsX(500));
    QCOMPARE(grid->GetCellRect(0, 4).width(), 2 * TwipsToPixelsX(960));
    QCOMPARE(grid->GetCellRect(2, 0).height(), 4 * grid->GetCellRect(1, 0).height());
    QCOMPARE(grid->GetCellRect(1, 0).width(), TwipsToPixelsX(200));

    // Texts that stop being equal part again.
    grid->SetTextMatrix(5, 0, "Z");
    QCoreApplication::processEvents();
    QCOMPARE(grid->GetCellRect(2, 0).height(), 3 * grid->GetCellRect(1, 0).height());
    grid->SetMergeCells(GRID_MERGE_NEVER);
    QCoreApplication::processEvents();
    QCOMPARE(grid->GetCellRect(0, 0).width(), TwipsToPixelsX(200));
}

void GridTest::ownerDrawingColoursCells() {
    Fixture f(4, 4);
    QVERIFY(f.ready());
    f.grid->SetCellBackColor(2, 2, 2, 2, 0x00FF00);
    connect(f.grid, &CGridCtrl::DrawCell,
            [](QPainter* painter, int row, int col, const QRect& rect, bool* done) {
                if (row == 2 && col == 2 && painter->background().color() == QColor(Qt::green))
                    painter->setBackground(QColor(Qt::red));
                if (row == 3 && col == 3) {
                    painter->fillRect(rect, Qt::blue);
                    *done = true;
                }
            });
    QCOMPARE(f.pixel(2, 2), QColor(Qt::green));
    f.grid->SetOwnerDraw(true);
    QCOMPARE(f.pixel(2, 2), QColor(Qt::red));
    QCOMPARE(f.pixel(3, 3), QColor(Qt::blue));
}

void GridTest::printsThroughThePrintDialog() {
    CGridCtrl grid;
    grid.SetRows(120);
    grid.SetCols(4);
    for (int row = 0; row < 120; ++row) grid.SetTextMatrix(row, 1, QString::number(row));
    grid.SetColHidden(2, true);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("grid.pdf");

    framework::ModalScript script;
    script.answerPrintDialog(IDCANCEL).answerPrintDialog(IDOK, pdf);
    QVERIFY(!grid.PrintGrid("Parameters", true, GRID_PRINT_PORTRAIT, 1440, 1440));
    QVERIFY(!QFileInfo::exists(pdf));
    QVERIFY(grid.PrintGrid("Parameters", true, GRID_PRINT_PORTRAIT, 1440, 1440));
    QVERIFY(QFileInfo(pdf).size() > 0);
    QVERIFY(script.unexpected().empty());
    QCOMPARE(script.shown().size(), size_t(2));
}

QTEST_MAIN(GridTest)
#include "GridTest.moc"
