#pragma once

// kivo-middleware-stats: the middleware's statistics program. It reads the
// counters of the user's middleware server (started when none runs) and
// shows them until it is closed.

#include "framework/app/WinApp.h"
#include "platform/com/ComPtr.h"
#include "protocol/IRLYStatistics.h"

class CStatisticsApp : public CWinApp {
public:
    CStatisticsApp();
    bool InitInstance() override;
    int ExitInstance() override;

private:
    platform::com::ComPtr<middleware::IRLYStatistics> m_spStatistics;
};
