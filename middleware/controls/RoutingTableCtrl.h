#pragma once

// The routing-table control and its editor: 1 (PLC handle, configuration)
// the PLC's table on line, 2 (path) a table file, 3 (kind 2, 4 or 8) a new
// table, 6 (0, model) whether it serves the model, 9 () closes the editor.

#include "middleware/controls/StandInControl.h"

namespace middleware::controls {

class CRoutingTableCtrl final : public CStandInControl {
public:
    CRoutingTableCtrl();

protected:
    bool Call(platform::com::DispId id, const Args& args) override;

private:
    bool OpenOnline(uint16_t hPLC, const std::string& config);
    bool OpenFile(const std::string& path);
    bool OpenNew(int16_t kind);
};

}  // namespace middleware::controls
