#include "middleware/controls/PortScannerCtrl.h"

#include "middleware/controls/PortScanWnd.h"

namespace middleware::controls {
namespace {

constexpr CStandInControl::Method kMethods[] = {{1, ""}};

}  // namespace

CPortScannerCtrl::CPortScannerCtrl() : CStandInControl("PortScanner", kMethods) {}

bool CPortScannerCtrl::Call(platform::com::DispId, const Args&) {
    Open(new CPortScanWnd);
    return true;
}

}  // namespace middleware::controls
