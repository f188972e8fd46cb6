// Wizard and tab sheets, the spin control and the data exchange: the buttons ask the active page,
// pages are made on their first showing, leaving a page checks its values,
// and a page may steer the wizard past other pages.

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "framework/clock/Clock.h"
#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/EditFit.h"
#include "framework/dialogs/PropertyPage.h"
#include "framework/dialogs/PropertySheet.h"
#include "framework/dialogs/SpinButtonCtrl.h"
#include "framework/dialogs/ValueField.h"
#include "framework/modal/ModalScript.h"
#include "framework/resource/Translation.h"

using framework::Clock;
using framework::ModalKind;
using framework::ModalScript;

namespace {

constexpr int IDC_VALUE = 1001;
constexpr int IDC_FIRST_FORM = 1002;
constexpr int IDC_USE = 1005;

// A page with a number (1 to 100), a radio group of three and a check box;
// it counts the calls the sheet makes and can be told how to answer them.
class TestPage : public CPropertyPage {
public:
    explicit TestPage(UINT nID) : CPropertyPage(nID), m_edit(new QLineEdit(this)) {
        SetDlgCtrlID(m_edit, IDC_VALUE);
        m_edit->setAccessibleName("Gain");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_edit);
        auto* group = new QButtonGroup(this);
        for (int i = 0; i < 3; ++i) {
            auto* radio = new QRadioButton(QString::number(i), this);
            SetDlgCtrlID(radio, IDC_FIRST_FORM + i);
            group->addButton(radio, i);
            layout->addWidget(radio);
        }
        auto* check = new QCheckBox("Use", this);
        SetDlgCtrlID(check, IDC_USE);
        layout->addWidget(check);
    }

    bool OnInitDialog() override {
        ++inits;
        return CPropertyPage::OnInitDialog();
    }
    bool OnSetActive() override {
        ++activations;
        if (GetSheet()) GetSheet()->SetWizardButtons(buttons);
        return skip ? false : CPropertyPage::OnSetActive();
    }
    LRESULT OnWizardNext() override {
        if (onNext) return onNext();
        return CPropertyPage::OnWizardNext();
    }
    bool OnWizardFinish() override {
        ++finishes;
        return finish;
    }
    bool OnQueryCancel() override { return cancel; }
    void OnOK() override { ++oks; }
    void OnCancel() override { ++cancels; }

    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_VALUE, value);
        DDV_MinMaxInt(pDX, value, 1, 100);
        DDX_Radio(pDX, IDC_FIRST_FORM, form);
        DDX_Check(pDX, IDC_USE, use);
    }

    void Type(const QString& text) { m_edit->setText(text); }
    QString Shown() const { return m_edit->text(); }

    int value = 5;
    int form = 1;
    bool use = false;
    int inits = 0;
    int activations = 0;
    int finishes = 0;
    int oks = 0;
    int cancels = 0;
    bool skip = false;
    bool finish = true;
    bool cancel = true;
    DWORD buttons = PSWIZB_BACK | PSWIZB_NEXT;
    std::function<LRESULT()> onNext;

private:
    QLineEdit* m_edit;
};

class TestSheet : public CPropertySheet {
public:
    TestSheet() : CPropertySheet("Set-up") {
        for (TestPage* page : {&first, &second, &third, &last}) AddPage(page);
    }
    TestPage first{201};
    TestPage second{202};
    TestPage third{203};
    TestPage last{204};
};

class TabSheet : public CPropertySheet {
public:
    TabSheet() : CPropertySheet("Settings", nullptr, 0, Style::Tabs) {
        first.setWindowTitle("First");
        second.setWindowTitle("Second");
        third.setWindowTitle("Third");
        for (TestPage* page : {&first, &second, &third}) AddPage(page);
    }
    TestPage first{211};
    TestPage second{212};
    TestPage third{213};
};

// Runs the sheet modally with `steps` working the live sheet.
INT_PTR Run(TestSheet& sheet, ModalScript& script, const std::function<void(TestSheet&)>& steps) {
    script.runDialog(0, [&](CDialog& dialog) { steps(dynamic_cast<TestSheet&>(dialog)); });
    return sheet.DoModal();
}

}  // namespace

class PropertySheetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QGuiApplication::setApplicationDisplayName("Test"); }

    // Next and Back walk the pages; a page is made once, on its first
    // showing, and its values go into its controls again on later showings.
    void pagesAreMadeWhenFirstShown() {
        ModalScript script;
        TestSheet sheet;
        const INT_PTR result = Run(sheet, script, [](TestSheet& s) {
            QCOMPARE(s.GetActiveIndex(), 0);
            QCOMPARE(s.first.inits, 1);
            QCOMPARE(s.second.inits, 0);
            QCOMPARE(s.first.Shown(), QString("5"));
            QVERIFY(s.PressButton(PSBTN_NEXT));
            QCOMPARE(s.GetActivePage(), &s.second);
            QCOMPARE(s.second.inits, 1);
            s.second.value = 9;  // not shown until the page is shown again
            QVERIFY(s.PressButton(PSBTN_BACK));
            QCOMPARE(s.GetActiveIndex(), 0);
            // Leaving took the control's text back.
            QCOMPARE(s.second.value, 5);
            QVERIFY(s.PressButton(PSBTN_NEXT));
            QCOMPARE(s.second.inits, 1);
            QCOMPARE(s.second.activations, 2);
            s.PressButton(PSBTN_CANCEL);
        });
        QCOMPARE(result, INT_PTR(IDCANCEL));
        QVERIFY(script.unexpected().empty());
    }

    // Leaving a page checks its values: a refused one is told, with the
    // field's name, and keeps the page, with the focus on the field. Back
    // checks too.
    void leavingAPageChecksItsValues() {
        ModalScript script;
        TestSheet sheet;
        Run(sheet, script, [&](TestSheet& s) {
            for (const char* text : {"abc", "101", "0", " 100000000000"}) {
                s.first.Type(text);
                script.answerMessageBox(IDOK);
                QVERIFY(s.PressButton(PSBTN_NEXT));
                QCOMPARE(s.GetActiveIndex(), 0);
            }
            QCOMPARE(script.shown()[1].text, QString("Gain:\nPlease enter an integer."));
            QCOMPARE(script.shown()[2].text, QString("Gain:\nPlease enter an integer between 1 and 100."));
            QCOMPARE(script.shown()[4].text, QString("Gain:\nPlease enter an integer."));
            // A number out of range was still read.
            QCOMPARE(s.first.value, 0);
            s.first.Type(" 100 ");
            QVERIFY(s.PressButton(PSBTN_NEXT));
            QCOMPARE(s.first.value, 100);
            s.second.Type("x");
            script.answerMessageBox(IDOK);
            s.PressButton(PSBTN_BACK);
            QCOMPARE(s.GetActiveIndex(), 1);
            s.second.Type("7");
            s.PressButton(PSBTN_BACK);
            QCOMPARE(s.GetActiveIndex(), 0);
            s.PressButton(PSBTN_CANCEL);
        });
        QVERIFY(script.unexpected().empty());
    }

    // A page may say where Next goes: -1 stays, a template id jumps there,
    // and a page that moved the sheet itself is stepped on from where it
    // moved it (the pages in between are made and shown in passing).
    void nextGoesWhereThePageSays() {
        ModalScript script;
        TestSheet sheet;
        Run(sheet, script, [](TestSheet& s) {
            s.first.onNext = [] { return LRESULT(-1); };
            QVERIFY(s.PressButton(PSBTN_NEXT));
            QCOMPARE(s.GetActiveIndex(), 0);
            s.first.onNext = [] { return LRESULT(204); };
            s.PressButton(PSBTN_NEXT);
            QCOMPARE(s.GetActivePage(), &s.last);
            QCOMPARE(s.second.inits, 0);
            s.PressButton(PSBTN_BACK);
            QCOMPARE(s.GetActivePage(), &s.third);
            QVERIFY(s.SetActivePage(0));
            s.first.onNext = [&s] {
                s.SetActivePage(1);
                return LRESULT(0);
            };
            s.PressButton(PSBTN_NEXT);
            QCOMPARE(s.GetActivePage(), &s.third);
            QCOMPARE(s.second.activations, 1);
            // A page that refuses its activation is passed over.
            s.second.skip = true;
            s.PressButton(PSBTN_BACK);
            QCOMPARE(s.GetActivePage(), &s.first);
            s.PressButton(PSBTN_CANCEL);
        });
    }

    // Finish ends the sheet with ID_WIZFINISH without checking the page;
    // a page may refuse Finish and Cancel.
    void finishAndCancel() {
        {
            ModalScript script;
            TestSheet sheet;
            const INT_PTR result = Run(sheet, script, [](TestSheet& s) {
                s.first.buttons = PSWIZB_NEXT | PSWIZB_FINISH;
                s.first.OnSetActive();
                s.first.Type("not checked");
                s.first.finish = false;
                QVERIFY(s.PressButton(PSBTN_FINISH));
                QCOMPARE(s.first.finishes, 1);
                s.first.cancel = false;
                QVERIFY(s.PressButton(PSBTN_CANCEL));
                s.reject();  // Escape
                QVERIFY(s.isVisible());
                s.first.finish = true;
                s.PressButton(PSBTN_FINISH);
            });
            QCOMPARE(result, INT_PTR(ID_WIZFINISH));
            QVERIFY(script.unexpected().empty());
            QCOMPARE(sheet.first.value, 5);
        }
        {
            ModalScript script;
            TestSheet sheet;
            QCOMPARE(Run(sheet, script, [](TestSheet& s) { s.reject(); }), INT_PTR(IDCANCEL));
        }
    }

    // The buttons the pages allow; a button that cannot be pressed does
    // nothing. A Finish text leaves Finish and Cancel.
    void wizardButtons() {
        ModalScript script;
        TestSheet sheet;
        Run(sheet, script, [](TestSheet& s) {
            auto* back = qobject_cast<QPushButton*>(s.GetDlgItem(ID_WIZBACK));
            auto* next = qobject_cast<QPushButton*>(s.GetDlgItem(ID_WIZNEXT));
            auto* finish = qobject_cast<QPushButton*>(s.GetDlgItem(ID_WIZFINISH));
            QVERIFY(back && next && finish && s.GetDlgItem(IDCANCEL));
            s.SetWizardButtons(PSWIZB_NEXT);
            QVERIFY(!back->isEnabled() && next->isEnabled() && !finish->isEnabled());
            QVERIFY(!s.PressButton(PSBTN_BACK));
            QVERIFY(!s.PressButton(PSBTN_FINISH));
            s.SetWizardButtons(PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
            QVERIFY(!s.PressButton(PSBTN_NEXT));
            QCOMPARE(s.GetActiveIndex(), 0);
            s.SetFinishText("Done");
            QCOMPARE(finish->text(), QString("Done"));
            QVERIFY(finish->isEnabled());
            QVERIFY(back->isHidden() && next->isHidden());
            QVERIFY(!s.PressButton(PSBTN_NEXT));
            s.PressButton(PSBTN_FINISH);
        });
    }

    // The exchange both ways: a radio group's -1 checks none, a check box
    // follows its member; an unsigned number refuses a sign.
    void exchangeBothWays() {
        TestPage page(201);
        page.form = -1;
        page.use = true;
        QVERIFY(page.UpdateData(false));
        for (int i = 0; i < 3; ++i)
            QVERIFY(!qobject_cast<QAbstractButton*>(page.GetDlgItem(IDC_FIRST_FORM + i))->isChecked());
        QVERIFY(qobject_cast<QAbstractButton*>(page.GetDlgItem(IDC_USE))->isChecked());
        qobject_cast<QAbstractButton*>(page.GetDlgItem(IDC_FIRST_FORM + 2))->setChecked(true);
        qobject_cast<QAbstractButton*>(page.GetDlgItem(IDC_USE))->setChecked(false);
        QVERIFY(page.UpdateData(true));
        QCOMPARE(page.form, 2);
        QVERIFY(!page.use);
        page.form = 0;
        QVERIFY(page.UpdateData(false));
        QVERIFY(qobject_cast<QAbstractButton*>(page.GetDlgItem(IDC_FIRST_FORM))->isChecked());

        ModalScript script;
        script.answerMessageBox(IDOK);
        unsigned int count = 7;
        CDataExchange dx(&page, true);
        page.Type("-1");
        DDX_Text(&dx, IDC_VALUE, count);
        QVERIFY(dx.Failed());
        QCOMPARE(count, 7u);
        QCOMPARE(script.shown().back().text, QString("Gain:\nPlease enter a positive integer."));
    }

    // OK of a dialog takes its values first and stays open when they fail.
    void dialogOkChecksItsValues() {
        class NumberDlg : public CDialog {
        public:
            NumberDlg() : CDialog(300), edit(new QLineEdit(this)) { SetDlgCtrlID(edit, IDC_VALUE); }
            void DoDataExchange(CDataExchange* pDX) override {
                DDX_Text(pDX, IDC_VALUE, value);
                DDV_MinMaxInt(pDX, value, 0, 10);
            }
            QLineEdit* edit;
            int value = 3;
        };
        ModalScript script;
        script.runDialog(300, [&script](CDialog& dialog) {
            auto& dlg = static_cast<NumberDlg&>(dialog);
            QCOMPARE(dlg.edit->text(), QString("3"));
            dlg.edit->setText("11");
            script.answerMessageBox(IDOK);
            dlg.OnOK();
            QVERIFY(dlg.isVisible());
            dlg.edit->setText("10");
            dlg.OnOK();
        });
        NumberDlg dlg;
        QCOMPARE(dlg.DoModal(), INT_PTR(IDOK));
        QCOMPARE(dlg.value, 10);
        QCOMPARE(script.shown()[1].text, QString("Please enter an integer between 0 and 10."));
        QVERIFY(script.unexpected().empty());
    }

    // Tabs: choosing a tab leaves the page as Next does; OK checks the
    // active page, then every page shown gets its OK; Cancel tells every
    // page shown. Pages never shown hear nothing.
    void tabSheetEndsWithOkOrCancel() {
        for (const bool ok : {true, false}) {
            ModalScript script;
            TabSheet sheet;
            script.runDialog(0, [&](CDialog&) {
                QVERIFY(!sheet.GetDlgItem(ID_WIZNEXT)->isVisible());
                QVERIFY(sheet.GetDlgItem(IDOK)->isVisible());
                QVERIFY(sheet.SetActivePage(1));
                sheet.second.Type("0");
                script.answerMessageBox(IDOK);
                QVERIFY(!sheet.SetActivePage(0));
                QVERIFY(!sheet.PressButton(PSBTN_OK) || sheet.isVisible());
                QCOMPARE(sheet.GetActiveIndex(), 1);
                QCOMPARE(sheet.second.oks, 0);
                sheet.second.Type("7");
                QVERIFY(sheet.PressButton(ok ? PSBTN_OK : PSBTN_CANCEL));
            });
            QCOMPARE(sheet.DoModal(), INT_PTR(ok ? IDOK : IDCANCEL));
            QCOMPARE(script.shown().size(), std::size_t{3});  // the sheet and two refusals
            QCOMPARE(sheet.first.oks + sheet.second.oks, ok ? 2 : 0);
            QCOMPARE(sheet.first.cancels + sheet.second.cancels, ok ? 0 : 2);
            QCOMPARE(sheet.third.oks + sheet.third.cancels + sheet.third.inits, 0);
            QCOMPARE(sheet.second.value, ok ? 7 : 0);
        }
    }

    // A tabbed sheet is as large as its largest page as that page will show
    // when first made, translated: stepping through the tabs keeps its size.
    void tabSheetKeepsItsSize() {
        AfxSetWindowTranslator([](CWnd* pWnd) {
            auto* page = dynamic_cast<TestPage*>(pWnd);
            if (!page || page->windowTitle() != "Third") return;
            for (QCheckBox* use : page->findChildren<QCheckBox*>())
                if (use->text() == "Use") use->setText("Use this value on every later page as well");
        });
        ModalScript script;
        TabSheet sheet;
        script.runDialog(0, [](CDialog& dialog) {
            auto& s = dynamic_cast<TabSheet&>(dialog);
            const QSize first = s.size();
            for (int page : {1, 2, 0}) {
                QVERIFY(s.SetActivePage(page));
                QCoreApplication::processEvents();
                QCOMPARE(s.size(), first);
            }
            s.EndDialog(IDCANCEL);
        });
        sheet.DoModal();
        AfxSetWindowTranslator({});
        QVERIFY(script.unexpected().empty());
    }

    // Inside a dialog: no buttons of its own, every page made at once by
    // activating them in turn, each told when it becomes active, and
    // Escape in a page reaching the dialog.
    void sheetAsAChildOfADialog() {
        ModalScript script;
        CDialog dialog(300);
        TabSheet sheet;
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(&sheet);
        QVERIFY(sheet.CreateChild(&dialog));
        QVERIFY(sheet.IsChild());
        QCOMPARE(sheet.parentWidget(), &dialog);
        QVERIFY(!sheet.isWindow());
        for (int page = 0; page < sheet.GetPageCount(); ++page) QVERIFY(sheet.SetActivePage(page));
        QCOMPARE(sheet.first.inits + sheet.second.inits + sheet.third.inits, 3);
        QCOMPARE(sheet.third.activations, 1);
        script.runDialog(300, [&](CDialog&) {
            QVERIFY(!sheet.GetDlgItem(IDOK)->isVisible());
            QVERIFY(!sheet.GetDlgItem(IDCANCEL)->isVisible());
            QVERIFY(sheet.SetActivePage(0));
            QCOMPARE(sheet.first.activations, 3);  // made, then activated in turn, then again
            QTest::keyClick(sheet.first.GetDlgItem(IDC_VALUE), Qt::Key_Escape);
        });
        QCOMPARE(dialog.DoModal(), INT_PTR(IDCANCEL));
        QVERIFY(script.unexpected().empty());
        layout->removeWidget(&sheet);
        sheet.setParent(nullptr);
    }

    // The spin keeps its buddy within range, follows what is typed, and
    // steps faster the longer an arrow is held down. A step that changes
    // the buddy is an edit of the user's; the program's SetPos is none.
    void spinStepsItsBuddy() {
        Clock::setManual(true);
        QWidget parent;
        auto* edit = new QLineEdit(&parent);
        auto* spin = new CSpinButtonCtrl(&parent);
        spin->SetBuddy(edit);
        QSignalSpy edited(spin, &CSpinButtonCtrl::stepped);
        spin->SetRange(5000, 0);
        spin->SetAccel({{0, 1}, {1, 10}, {2, 100}});
        spin->SetPos(6000);
        QCOMPARE(edit->text(), QString("5000"));
        // However narrow its place, the buddy shows the range's widest value.
        QVERIFY(edit->minimumWidth() > edit->fontMetrics().horizontalAdvance("5000") + 4);
        spin->Step(1);  // at the top already
        QCOMPARE(edited.count(), 0);
        edit->setText("1200");
        spin->Step(1);
        QCOMPARE(edit->text(), QString("1201"));
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.takeFirst().at(0).toInt(), 1201);
        auto* up = parent.findChildren<QAbstractButton*>().front();
        QTest::mousePress(up, Qt::LeftButton);
        Clock::advance(std::chrono::milliseconds(1100));
        spin->Step(1);
        QCOMPARE(spin->GetPos(), 1211);
        Clock::advance(std::chrono::milliseconds(1000));
        QTest::mouseRelease(up, Qt::LeftButton);
        QCOMPARE(spin->GetPos(), 1311);
        // Released, it steps by one again.
        spin->Step(-1);
        QCOMPARE(spin->GetPos(), 1310);
        Clock::setManual(false);
    }

    // A field fitted to a text shows it whole, but a text longer than
    // half the screen does not widen its window past that: it scrolls in
    // the field, which shows it from its start.
    void fieldsFittedToTheirTextsWithinTheScreen() {
        const QString shortText = "A PLC's comment";
        const QString longText = QString("A PLC's comment ").repeated(200);
        QLineEdit edit;
        const int half = edit.screen()->availableGeometry().width() / 2;
        FitEditToTexts(&edit, {shortText});
        QVERIFY(edit.minimumWidth() > edit.fontMetrics().horizontalAdvance(shortText));
        FitEditToTexts(&edit, {longText});
        QCOMPARE(edit.minimumWidth(), half);

        CValueField field;
        QVERIFY(field.isReadOnly());
        field.setText(shortText);
        const int fitted = field.sizeHint().width();
        QVERIFY(fitted > field.fontMetrics().horizontalAdvance(shortText) && fitted < half);
        for (int times = 0; times < 2; ++times) {  // set again, unchanged
            field.setText(longText);
            QCOMPARE(field.cursorPosition(), 0);
        }
        QCOMPARE(field.sizeHint().width(), half);
        QCOMPARE(field.minimumSizeHint(), field.sizeHint());
    }
};

QTEST_MAIN(PropertySheetTest)
#include "PropertySheetTest.moc"
