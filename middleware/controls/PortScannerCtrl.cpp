/*
 * Answers the control's one member with a new port scan window, for which Open first closes the
 * one still open.
 */
#include "middleware/controls/PortScannerCtrl.h"

#include "middleware/controls/PortScanWnd.h"

namespace middleware::controls {
namespace {

constexpr CStandInControl::Method kScannerMethods[] = {{1, ""}};

}  // namespace

CPortScannerCtrl::CPortScannerCtrl() : CStandInControl("PortScanner", kScannerMethods) {}

bool CPortScannerCtrl::Call(platform::com::DispId, const Args&) {
    return Open(new CPortScanWnd);
}

}  // namespace middleware::controls
