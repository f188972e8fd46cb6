#pragma once

// tracemon started in the test process, as its main() would start it, with
// the registry and profile cleared first.

#include <QString>
#include <cstdarg>
#include <memory>
#include <string>

#include "MainFrame.h"
#include "TraceMonApp.h"
#include "TraceMonDoc.h"
#include "TraceMonView.h"
#include "common/trace/TraceWriter.h"

namespace tracemon::testing {

inline constexpr const char* kDebugKey = "SOFTWARE\\Vantrel\\RLY20\\DEBUG";
inline constexpr const char* kProfileKey = "Software\\Vantrel\\RLY20\\TraceMon";

// Forgets every setting tracemon keeps.
void ClearSettings();
// TraceEnabled and TraceFlags as a test wants them (a null letters pointer
// leaves TraceFlags out).
void SetSwitches(bool enabled, const char* letters);

class Running {
    bool m_bStarted = false;  // set while `frame` is initialised

public:
    Running();
    ~Running();

    CTraceMonApp app;
    CMainFrame& frame;
    CTraceMonDoc& doc;
    CTraceMonView& view;

    // Lines from this process, after the channel exists.
    rly::CTraceWriter& Writer();
    void Write(const char* category, const char* format, ...) __attribute__((format(printf, 3, 4)));
    QString Text() const { return view.GetWindowText(); }
    bool Started() const { return m_bStarted; }

private:
    static CMainFrame& StartFrame(CTraceMonApp& app, bool& started);

    std::unique_ptr<rly::CTraceWriter> m_pWriter;
};

}  // namespace tracemon::testing
