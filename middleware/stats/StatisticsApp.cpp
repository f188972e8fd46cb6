/*
 * Runs the statistics program: it creates the server's statistics object and gives the frame a
 * reader that fetches the counters from it.
 */
#include "middleware/stats/StatisticsApp.h"

#include "middleware/stats/StatisticsFrame.h"
#include "platform/com/Creation.h"
#include "protocol/Remoting.h"
#include "protocol/ServerIds.h"

CStatisticsApp::CStatisticsApp() : CWinApp("QF-Server Statistics") {}

bool CStatisticsApp::InitInstance() {
    middleware::registerRemoteInterfaces();
    platform::com::createInstance(middleware::CLSID_RLYStatistics, m_spStatistics);
    auto* frame = new CStatisticsFrame([this]() -> std::optional<middleware::ServerCounters> {
        // A missing object and a failed call both become nullopt, which the frame shows as the
        // server's end.
        middleware::ServerCounters counters{};
        if (!m_spStatistics || platform::com::failed(m_spStatistics->GetCounters(&counters)))
            return std::nullopt;
        return counters;
    });
    if (!frame->LoadFrame()) {
        // Still owned here, as it has not become the main window.
        delete frame;
        return false;
    }
    m_pMainWnd = frame;
    frame->show();
    return true;
}

int CStatisticsApp::ExitInstance() {
    const int code = CWinApp::ExitInstance();
    m_spStatistics.reset();
    return code;
}
