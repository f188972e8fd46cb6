// The statistics program's window: the server's counters as it reads them,
// and what it says once they can no longer be read.

#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include "framework/clock/Clock.h"
#include "middleware/stats/StatisticsFrame.h"

// Drives the window from a lambda in place of a running server, so the test sets the counters, can
// take them away and counts how often they are read. The clock is manual: the window refreshes
// when the test advances it, so a change to the counters has to be made before the advance that
// should show it.
class StatisticsFrameTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { framework::Clock::setManual(true); }

    void showsTheCountersUntilTheServerCannotBeRead() {
        std::optional<middleware::ServerCounters> now = middleware::ServerCounters{};
        now->plcs = 2;
        now->transfersFailed = 1;
        now->blocksInUse = 5;
        now->blocks = 40000;
        int reads = 0;
        auto* frame = new CStatisticsFrame([&] {
            ++reads;
            return now;
        });
        QVERIFY(frame->LoadFrame());
        QCOMPARE(frame->GetWindowClass(), QString("QFSStatistics"));
        // Gives the second column of the row with exactly this name. A row that is missing or
        // listed twice gives "?", so the comparison fails instead of reading a wrong row.
        auto value = [&](const QString& name) {
            const auto found = frame->List().findItems(name, Qt::MatchExactly);
            return found.size() == 1 ? found.front()->text(1) : QString("?");
        };
        QCOMPARE(value("Open PLCs"), QString("2"));
        QCOMPARE(value("Transfers failed or stopped"), QString("1"));
        QCOMPARE(value("Shared memory blocks in use"), QString("5 of 40000"));
        QCOMPARE(frame->State().text(), QString("Running"));

        now->plcs = 3;
        framework::Clock::advance(std::chrono::seconds(1));
        QCOMPARE(value("Open PLCs"), QString("3"));

        // The server has gone: the last counters stay, and it stops asking.
        now.reset();
        framework::Clock::advance(std::chrono::seconds(1));
        QVERIFY(frame->State().text().contains("ended"));
        QCOMPARE(value("Open PLCs"), QString("3"));
        // Five seconds would raise the count if the window still refreshed once a second.
        const int asked = reads;
        framework::Clock::advance(std::chrono::seconds(5));
        QCOMPARE(reads, asked);
        frame->close();
    }
};

QTEST_MAIN(StatisticsFrameTest)
#include "StatisticsFrameTest.moc"
