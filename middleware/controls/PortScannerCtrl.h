#pragma once

// The serial-port scanner control: 1 () scans the serial ports and lists
// those with a PLC behind them in its window.

#include "middleware/controls/StandInControl.h"

namespace middleware::controls {

class CPortScannerCtrl final : public CStandInControl {
public:
    CPortScannerCtrl();

protected:
    bool Call(platform::com::DispId id, const Args& args) override;
};

}  // namespace middleware::controls
