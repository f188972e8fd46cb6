#pragma once

// The PLC error status control: 1 (PLC handle, configuration or none, 16)
// opens the window with the PLC's error log, titled with the open PLC's
// name, 4 () closes it, 5 (PLC name) names the PLC in the open window's
// title instead.

#include "middleware/controls/StandInControl.h"

namespace middleware::controls {

class CPlcErrorStatusCtrl final : public CStandInControl {
public:
    CPlcErrorStatusCtrl();

protected:
    bool Call(platform::com::DispId id, const Args& args) override;

private:
    bool OpenLog(uint16_t hPLC, const std::string& config);
    bool SetPlcName(const std::string& name);
};

}  // namespace middleware::controls
