/*
 * Shows the server's counters in a two-column list that a timer keeps current. The table kRows
 * drives both ends: OnCreate makes one list item per row, and OnRefresh fills item i from row i. A
 * timer tick whose read fails kills the timer, so the last values stay on display under the
 * changed state line.
 */
#include "middleware/stats/StatisticsFrame.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 1000;

// The name stays in its source language, because the table is built before main can install a
// translator; text() looks it up when the list is made. Lambdas without captures convert to the
// plain function pointer.
struct Row {
    const char* name;
    QString (*value)(const middleware::ServerCounters&);
};

// The context must equal the one in the QT_TRANSLATE_NOOP marks, or the lookup finds nothing and
// gives back the source text.
QString text(const char* source) {
    return QCoreApplication::translate("CStatisticsFrame", source);
}

QString number(uint64_t n) {
    return QString::number(n);
}

// The order here is the order on screen. The last row joins two counters: 3 blocks in use out of
// 64 reads "3 of 64".
const Row kRows[] = {
    {QT_TRANSLATE_NOOP("CStatisticsFrame", "Client instances"),
     [](const middleware::ServerCounters& c) { return number(c.clients); }},
    {QT_TRANSLATE_NOOP("CStatisticsFrame", "Open projects"),
     [](const middleware::ServerCounters& c) { return number(c.projects); }},
    {QT_TRANSLATE_NOOP("CStatisticsFrame", "Open PLCs"),
     [](const middleware::ServerCounters& c) { return number(c.plcs); }},
    {QT_TRANSLATE_NOOP("CStatisticsFrame", "Commands sent"),
     [](const middleware::ServerCounters& c) { return number(c.commands); }},
    {QT_TRANSLATE_NOOP("CStatisticsFrame", "Commands answered with an error"),
     [](const middleware::ServerCounters& c) { return number(c.commandErrors); }},
    {QT_TRANSLATE_NOOP("CStatisticsFrame", "Commands not answered in time"),
     [](const middleware::ServerCounters& c) { return number(c.timeouts); }},
    {QT_TRANSLATE_NOOP("CStatisticsFrame", "Transfers finished"),
     [](const middleware::ServerCounters& c) { return number(c.transfersDone); }},
    {QT_TRANSLATE_NOOP("CStatisticsFrame", "Transfers failed or stopped"),
     [](const middleware::ServerCounters& c) { return number(c.transfersFailed); }},
    {QT_TRANSLATE_NOOP("CStatisticsFrame", "Bytes transferred"),
     [](const middleware::ServerCounters& c) { return number(c.bytesTransferred); }},
    {QT_TRANSLATE_NOOP("CStatisticsFrame", "Shared memory blocks in use"),
     [](const middleware::ServerCounters& c) { return text("%1 of %2").arg(c.blocksInUse).arg(c.blocks); }},
};

}  // namespace

CStatisticsFrame::CStatisticsFrame(CounterReader read) : m_read(std::move(read)) {
    SetWindowClass("QFSStatistics");
    setWindowTitle(text("QF-Server Statistics"));
}

bool CStatisticsFrame::OnCreate() {
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    m_pList = new QTreeWidget(client);
    m_pList->setRootIsDecorated(false);
    m_pList->setHeaderLabels({text("Counter"), text("Value")});
    m_pList->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    for (const Row& row : kRows) new QTreeWidgetItem(m_pList, {text(row.name), QString()});
    m_pState = new QLabel(client);
    layout->addWidget(m_pList);
    layout->addWidget(m_pState);
    setCentralWidget(client);
    resize(380, 320);
    // Fills the list at once instead of leaving it empty until the first tick; the items and the
    // label must exist by now.
    OnRefresh();
    SetTimer(kRefreshTimer, kRefreshMs);
    return true;
}

void CStatisticsFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kRefreshTimer) OnRefresh();
}

void CStatisticsFrame::OnRefresh() {
    // A frame made without a reader is treated like a failed read.
    const std::optional<middleware::ServerCounters> counters = m_read ? m_read() : std::nullopt;
    if (!counters) {
        KillTimer(kRefreshTimer);
        m_pState->setText(text("The QF-Server has ended: its counters cannot be read."));
        return;
    }
    // Pairing by index holds only while the list is neither sorted nor given other top-level
    // items.
    for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i)
        m_pList->topLevelItem(i)->setText(1, kRows[i].value(*counters));
    m_pState->setText(text("Running"));
}
