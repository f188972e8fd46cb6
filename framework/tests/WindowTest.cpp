#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "framework/clock/Clock.h"
#include "framework/frame/WindowPlacement.h"
#include "framework/window/ScreenFit.h"
#include "framework/window/ScreenKeeper.h"
#include "framework/window/Wnd.h"

using framework::Clock;

namespace {

constexpr UINT WM_FIRST = WM_APP + 1;
constexpr UINT WM_SECOND = WM_APP + 2;

struct Delivered {
    int window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Delivered&) const = default;
};

class TestWindow : public QWidget, public CWnd {
public:
    explicit TestWindow(int number = 0, std::vector<Delivered>* log = nullptr)
        : CWnd(this), m_number(number), m_log(log) {
        MapMessage(WM_FIRST, &TestWindow::OnFirst);
        MapMessage(WM_SECOND, &TestWindow::OnSecond);
    }

    void OnTimer(UINT_PTR nIDEvent) override {
        fired.emplace_back(nIDEvent, Clock::now().count());
        if (onTimer) onTimer(nIDEvent);
    }

    LRESULT OnFirst(WPARAM wParam, LPARAM lParam) { return handle(WM_FIRST, wParam, lParam); }
    LRESULT OnSecond(WPARAM wParam, LPARAM lParam) { return handle(WM_SECOND, wParam, lParam); }

    std::vector<std::pair<UINT_PTR, long long>> fired;  // timer id, time
    std::function<void(UINT_PTR)> onTimer;
    std::function<void(UINT)> onMessage;
    int depth = 0;  // > 0 while a handler runs

private:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) {
        ++depth;
        if (m_log) m_log->push_back({m_number, message, wParam, lParam});
        if (onMessage) onMessage(message);
        --depth;
        return static_cast<LRESULT>(wParam) * 10;
    }

    int m_number;
    std::vector<Delivered>* m_log;
};

using Fired = std::vector<std::pair<UINT_PTR, long long>>;

// A window whose least height hangs on its width, as a text wrapped at it
// does: narrow (as made) it needs more than the screen's height, wide
// enough it asks for less as it is resized.
class WrappedText : public QDialog {
public:
    explicit WrappedText(int tall) : m_text(new QLabel("Wrapped", this)), m_tall(tall) {
        (new QVBoxLayout(this))->addWidget(m_text);
        m_text->setMinimumSize(400, tall);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QDialog::resizeEvent(event);
        m_text->setMinimumHeight(width() < 400 ? m_tall : 50);
    }

private:
    QLabel* m_text;
    int m_tall;
};

// The window's frame lies wholly on its screen.
bool OnScreen(const QWidget& window) {
    return WindowScreenArea(&window).contains(WindowFrameRect(&window));
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { Clock::setManual(true); }

    void timersFireInDueOrderAndRepeat() {
        TestWindow wnd;
        const long long t0 = Clock::now().count();
        QVERIFY(wnd.SetTimer(1, 30));
        QVERIFY(wnd.SetTimer(2, 20));
        QVERIFY(wnd.SetTimer(3, 30));
        Clock::advance(Clock::Ms(19));
        QVERIFY(wnd.fired.empty());
        Clock::advance(Clock::Ms(41));
        // Equal due times fire in the order the timers were set.
        const Fired expected = {{2, t0 + 20}, {1, t0 + 30}, {3, t0 + 30}, {2, t0 + 40},
                                {1, t0 + 60}, {2, t0 + 60}, {3, t0 + 60}};
        QCOMPARE(wnd.fired, expected);
    }

    void killAndResetTimers() {
        TestWindow wnd;
        const long long t0 = Clock::now().count();
        wnd.SetTimer(1, 10);
        wnd.SetTimer(2, 10);
        Clock::advance(Clock::Ms(10));
        QVERIFY(wnd.KillTimer(2));
        QVERIFY(!wnd.KillTimer(2));
        QVERIFY(!wnd.KillTimer(99));
        wnd.SetTimer(1, 25);  // restarts the running id with the new period
        Clock::advance(Clock::Ms(60));
        const Fired expected = {{1, t0 + 10}, {2, t0 + 10}, {1, t0 + 35}, {1, t0 + 60}};
        QCOMPARE(wnd.fired, expected);
    }

    void killInsideOnTimer() {
        TestWindow wnd;
        const long long t0 = Clock::now().count();
        wnd.onTimer = [&wnd](UINT_PTR id) {
            if (id == 1) wnd.KillTimer(1);  // itself
            if (id == 2) wnd.KillTimer(3);  // one due at the same moment
        };
        wnd.SetTimer(1, 10);
        wnd.SetTimer(2, 10);
        wnd.SetTimer(3, 10);
        Clock::advance(Clock::Ms(50));
        const Fired expected = {{1, t0 + 10}, {2, t0 + 10}, {2, t0 + 20},
                                {2, t0 + 30}, {2, t0 + 40}, {2, t0 + 50}};
        QCOMPARE(wnd.fired, expected);
    }

    void blockedThreadCatchesUpWithOneTick() {
        TestWindow wnd;
        const long long t0 = Clock::now().count();
        wnd.SetTimer(7, 10);
        Clock::sleep(Clock::Ms(35));
        QVERIFY(wnd.fired.empty());
        QCOMPARE(Clock::now().count(), t0 + 35);
        Clock::advance(Clock::Ms(20));
        const Fired expected = {{7, t0 + 35}, {7, t0 + 45}, {7, t0 + 55}};
        QCOMPARE(wnd.fired, expected);
    }

    void timersEndWithTheWindow() {
        auto wnd = std::make_unique<TestWindow>();
        wnd->SetTimer(1, 10);
        wnd->DestroyWindow();
        QVERIFY(!wnd->SetTimer(2, 10));
        Clock::advance(Clock::Ms(30));
        QVERIFY(wnd->fired.empty());
    }

    void timersRunOnTheRealClock() {
        Clock::setManual(false);
        TestWindow wnd;
        wnd.SetTimer(5, 5);
        QTRY_VERIFY_WITH_TIMEOUT(wnd.fired.size() >= 2, 10000);
        QVERIFY(wnd.KillTimer(5));
    }

    void postedMessagesRunLaterInOrder() {
        std::vector<Delivered> log;
        TestWindow a(1, &log);
        TestWindow b(2, &log);
        QVERIFY(a.PostMessage(WM_FIRST, 1, -1));
        QVERIFY(b.PostMessage(WM_SECOND, 2, -2));
        QVERIFY(a.PostMessage(WM_SECOND, 3, -3));
        QVERIFY(log.empty());
        QCoreApplication::sendPostedEvents();
        const std::vector<Delivered> expected = {
            {1, WM_FIRST, 1, -1}, {2, WM_SECOND, 2, -2}, {1, WM_SECOND, 3, -3}};
        QCOMPARE(log, expected);
    }

    void messagePostedByAHandlerRunsAfterIt() {
        std::vector<Delivered> log;
        TestWindow wnd(1, &log);
        bool nested = false;
        wnd.onMessage = [&](UINT message) {
            if (message == WM_FIRST) wnd.PostMessage(WM_SECOND, 2);
            if (message == WM_SECOND) nested = wnd.depth > 1;
        };
        wnd.PostMessage(WM_FIRST, 1);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(log.size(), size_t(2));
        QVERIFY(!nested);
    }

    void sentMessagesAreDirectCalls() {
        std::vector<Delivered> log;
        TestWindow wnd(1, &log);
        QCOMPARE(wnd.SendMessage(WM_FIRST, 4, 5), LRESULT(40));
        const std::vector<Delivered> expected = {{1, WM_FIRST, 4, 5}};
        QCOMPARE(log, expected);
        QCOMPARE(wnd.SendMessage(WM_APP + 99), LRESULT(0));  // no handler
    }

    void messagesForAGoneWindowAreDropped() {
        std::vector<Delivered> log;
        auto deleted = std::make_unique<TestWindow>(1, &log);
        TestWindow destroyed(2, &log);
        const HWND deletedHandle = deleted->GetSafeHwnd();
        deleted->PostMessage(WM_FIRST);
        destroyed.PostMessage(WM_FIRST);
        deleted.reset();
        QVERIFY(destroyed.DestroyWindow());
        QCoreApplication::sendPostedEvents();
        QVERIFY(log.empty());
        QVERIFY(!PostMessage(deletedHandle, WM_FIRST));
        QVERIFY(!destroyed.PostMessage(WM_FIRST));
        QVERIFY(!destroyed.GetSafeHwnd());
        QVERIFY(!CWnd::FromHandle(deletedHandle));
    }

    void otherThreadsPostThroughTheHandle() {
        std::vector<Delivered> log;
        TestWindow wnd(1, &log);
        const HWND handle = wnd.GetSafeHwnd();
        QCOMPARE(CWnd::FromHandle(handle), static_cast<CWnd*>(&wnd));
        constexpr int kCount = 200;
        std::thread poster([handle] {
            for (int i = 0; i < kCount; ++i) PostMessage(handle, WM_FIRST, WPARAM(i));
        });
        poster.join();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(log.size(), size_t(kCount));
        for (int i = 0; i < kCount; ++i) QCOMPARE(log[i].wParam, WPARAM(i));
    }

    void controlsAreFoundByIdButNotInsideChildWindows() {
        TestWindow wnd;
        auto* group = new QGroupBox(&wnd);
        auto* edit = new QLineEdit(group);
        CWnd::SetDlgCtrlID(edit, 1103);
        auto* child = new TestWindow;
        child->setParent(&wnd);
        CWnd::SetDlgCtrlID(child, 1200);
        auto* inner = new QLineEdit(child);
        CWnd::SetDlgCtrlID(inner, 1300);

        QCOMPARE(wnd.GetDlgItem(1103), static_cast<QWidget*>(edit));
        QCOMPARE(wnd.GetDlgItem(1200), static_cast<QWidget*>(child));
        QVERIFY(!wnd.GetDlgItem(1300));
        QCOMPARE(child->GetDlgItem(1300), static_cast<QWidget*>(inner));
        QCOMPARE(CWnd::GetDlgCtrlID(group), 0);
    }

    // Every window is kept wholly on its screen, frame and all: one the
    // program put partly off it, one the window system placed, one whose
    // layout grows after it is shown (from where it stands), one restored
    // from a placement kept on a larger screen (shown, or first hidden and
    // then maximized, whose normal place is fitted too), one placed by its
    // frame. One larger than the screen keeps its title bar on it.
    void windowsAreKeptOnTheirScreen() {
        QDialog placed;
        placed.resize(300, 200);
        const QRect area = WindowScreenArea(&placed);
        placed.move(area.right() - 100, area.bottom() - 50);
        placed.show();
        QVERIFY(OnScreen(placed));

        QWidget unplaced;
        unplaced.resize(200, 100);
        unplaced.show();
        QVERIFY(QTest::qWaitForWindowExposed(&unplaced));
        QVERIFY(OnScreen(unplaced));

        QDialog growing;
        auto* label = new QLabel("Values", &growing);
        (new QVBoxLayout(&growing))->addWidget(label);
        growing.move(area.center());
        growing.show();
        QVERIFY(OnScreen(growing));
        label->setMinimumWidth(area.width() * 3 / 4);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(growing.width() >= area.width() * 3 / 4);
        QVERIFY(OnScreen(growing));

        // Saved on a screen 1600 x 1000 to the right of this one's width.
        WINDOWPLACEMENT larger;
        larger.rcNormalPosition = {area.width() - 100, 200, area.width() + 500, 900};
        QWidget restored;
        QVERIFY(SetWindowPlacement(&restored, &larger));
        QVERIFY(OnScreen(restored));
        QWidget maximized;
        larger.showCmd = SW_HIDE;
        QVERIFY(SetWindowPlacement(&maximized, &larger));
        ShowWindow(&maximized, SW_SHOWMAXIMIZED);
        QVERIFY(maximized.isMaximized());
        WINDOWPLACEMENT kept;
        QVERIFY(GetWindowPlacement(&maximized, &kept));
        const RECT& normal = kept.rcNormalPosition;
        QVERIFY(area.contains(
            QRect(normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top)));

        // A window placed by its frame has that frame once it is shown.
        QWidget tool;
        const QRect frame(area.topLeft() + QPoint(40, 30), QSize(300, 200));
        tool.show();
        framework::PlaceWindowFrame(&tool, frame);
        QVERIFY(QTest::qWaitForWindowExposed(&tool));
        QCOMPARE(WindowFrameRect(&tool), frame);

        // One made taller than the screen, which its layout asks for less
        // once it is wide, is shown within the screen from the start: a
        // window mapped taller than its screen is the window manager's to
        // place.
        WrappedText wrapped(area.height() * 2);
        wrapped.show();
        QVERIFY(WindowFrameRect(&wrapped).height() <= area.height());

        QWidget huge;
        huge.setMinimumSize(area.size() + QSize(100, 100));
        huge.move(area.topLeft() + QPoint(50, 50));
        huge.show();
        QCOMPARE(WindowFrameRect(&huge).topLeft(), area.topLeft());
    }
};

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
