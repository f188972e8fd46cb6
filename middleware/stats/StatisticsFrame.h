#pragma once

// The main window of the middleware's statistics program: the server's
// counters in a list, read again every second, and a line that says when
// the server can no longer be read. Other programs find it by its window
// class, "QFSStatistics".
//
// GUI thread only.

#include <functional>
#include <optional>

#include "framework/frame/FrameWnd.h"
#include "protocol/IRLYStatistics.h"

class QLabel;
class QTreeWidget;

class CStatisticsFrame : public CFrameWnd {
public:
    // What the server counts now; nullopt when it cannot be read (any more).
    using CounterReader = std::function<std::optional<middleware::ServerCounters>()>;

    explicit CStatisticsFrame(CounterReader read);

    bool OnCreate() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    // Reads the counters and shows them; stops reading once they cannot be read.
    void OnRefresh();

    QTreeWidget& List() { return *m_pList; }
    QLabel& State() { return *m_pState; }

private:
    CounterReader m_read;
    QTreeWidget* m_pList = nullptr;
    QLabel* m_pState = nullptr;
};
