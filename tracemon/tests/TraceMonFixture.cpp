/*
 * Starts and ends tracemon inside the test process and writes trace lines to it. The constructor
 * initialises the application and takes frame, document and view from it; the writer is made on
 * first use, when the channel can exist. The destructor drops the writer before it ends the
 * application.
 */
#include "TraceMonFixture.h"

#include <QtGlobal>
#include <chrono>

#include "platform/registry/Registry.h"

namespace tracemon::testing {

using platform::registry::Hive;

void ClearSettings() {
    platform::registry::deleteKey(Hive::LocalMachine, kDebugKey);
    platform::registry::deleteKey(Hive::CurrentUser, kProfileKey);
}

void SetSwitches(bool enabled, const char* letters) {
    platform::registry::setValue(Hive::LocalMachine, kDebugKey, "TraceEnabled", uint32_t{enabled ? 1u : 0u});
    if (letters)
        platform::registry::setValue(Hive::LocalMachine, kDebugKey, "TraceFlags", std::string(letters));
}

CMainFrame& Running::StartFrame(CTraceMonApp& app, bool& started) {
    // Passed by reference because this runs while `frame` is being initialised. m_bStarted is
    // declared before `frame`, so its own initialiser has already run and does not overwrite the
    // result.
    started = app.InitInstance();
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    // tracemon takes a test's arguments for its own: run the tests without any.
    if (!frame) qFatal("tracemon did not start");
    return *frame;
}

Running::Running()
    : frame(StartFrame(app, m_bStarted)),
      doc(*dynamic_cast<CTraceMonDoc*>(frame.GetActiveDocument())),
      view(*dynamic_cast<CTraceMonView*>(frame.GetActiveView())) {}

Running::~Running() {
    m_pWriter.reset();
    app.ExitInstance();
}

rly::CTraceWriter& Running::Writer() {
    if (!m_pWriter) {
        // Patient: a test that drains must never lose a line to the clock.
        m_pWriter = std::make_unique<rly::CTraceWriter>(std::chrono::minutes(1));
        m_pWriter->MapTraceOutput();
    }
    return *m_pWriter;
}

void Running::Write(const char* category, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The list is passed on as it is; it has to be ended here, after the call.
    Writer().WriteTraceLine(category, format, args);
    va_end(args);
}

}  // namespace tracemon::testing
