#pragma once

// A control that edits one side of a PLC's set-up for the PLC models it
// serves: asked whether it serves a model, it opens its editor for an open
// PLC, naming the PLC and the configuration it edits, and closes it again.
// The I/O table and PLC set-up controls are such controls.

#include "middleware/controls/StandInControl.h"

namespace middleware::controls {

class CPlcEditorCtrl : public CStandInControl {
public:
    struct Kind {
        const char* name;  // in the call record
        std::span<const Method> methods;
        platform::com::DispId open;    // (PLC handle, configuration, 0, variants...)
        platform::com::DispId close;   // ()
        platform::com::DispId serves;  // (0, model)
        const char* title;             // of the editor, before the PLC's name
    };

protected:
    explicit CPlcEditorCtrl(const Kind& kind);

    bool Call(platform::com::DispId id, const Args& args) override;

private:
    bool OpenEditor(uint16_t hPLC, const std::string& config);

    const Kind& m_kind;
};

}  // namespace middleware::controls
