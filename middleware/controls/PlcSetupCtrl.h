#pragma once

// The PLC set-up control: 1 (PLC handle, configuration, 0, variant) opens
// its editor, 4 () closes it, 11 (0, model) tells whether it serves the
// model.

#include "middleware/controls/PlcEditorCtrl.h"

namespace middleware::controls {

class CPlcSetupCtrl final : public CPlcEditorCtrl {
public:
    CPlcSetupCtrl();
};

}  // namespace middleware::controls
