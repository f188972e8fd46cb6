/*
 * Opens, renames and closes the error log window of one PLC. Opening first looks up the PLC's
 * name, and a PLC that is not open gets no window.
 */
#include "middleware/controls/PlcErrorStatusCtrl.h"

#include "middleware/controls/PlcErrorLogWnd.h"
#include "middleware/controls/PlcLookup.h"

namespace middleware::controls {
namespace {

constexpr CStandInControl::Method kErrorStatusMethods[] = {{1, "hsh"}, {4, ""}, {5, "s"}};

}  // namespace

CPlcErrorStatusCtrl::CPlcErrorStatusCtrl() : CStandInControl("PLCErrorStatus", kErrorStatusMethods) {}

bool CPlcErrorStatusCtrl::Call(platform::com::DispId id, const Args& args) {
    switch (id) {
        case 1:
            return OpenLog(static_cast<uint16_t>(args.Short(0)), args.Text(1));
        case 5:
            return SetPlcName(args.Text(0));
        default:
            // Of the ids in the method table only 4 gets here.
            return Close();
    }
}

bool CPlcErrorStatusCtrl::OpenLog(uint16_t hPLC, const std::string& config) {
    // The configuration's project handle matters only when the library reports none for the PLC.
    const auto name = openPlcName(hPLC, projectOf(config));
    if (!name) return false;
    return Open(new CPlcErrorLogWnd(hPLC, QString::fromStdString(*name), QString::fromStdString(config)));
}

bool CPlcErrorStatusCtrl::SetPlcName(const std::string& name) {
    // The cast holds because OpenLog opens nothing but a CPlcErrorLogWnd. Without a window the
    // name is dropped and the call still succeeds.
    if (auto* window = static_cast<CPlcErrorLogWnd*>(OpenWindow()))
        window->SetPlcName(QString::fromStdString(name));
    return true;
}

}  // namespace middleware::controls
