#pragma once

// The I/O table control: 1 (PLC handle, configuration, 0, variant, variant)
// opens its editor, 4 () closes it, 12 (0, model) tells whether it serves
// the model.

#include "middleware/controls/PlcEditorCtrl.h"

namespace middleware::controls {

class CIOTableCtrl final : public CPlcEditorCtrl {
public:
    CIOTableCtrl();
};

}  // namespace middleware::controls
