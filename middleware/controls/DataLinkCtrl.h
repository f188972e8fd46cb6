#pragma once

// The data-link control and its editor: 2 () an editor is open, 3 (PLC
// handle, model) whether it serves the model, 4 () closes the editor, 5
// (kind 0 Tessel Link or 1 VEXTOR Link) a new table, 6 (project handle, PLC
// handle, link flag, unit value) the PLC's table on line, 7 (link flag,
// path) a table file, 8 () the editor is idle: no question of its waits for
// its user and no save runs (changes it holds are asked about when it is
// closed).

#include "middleware/controls/StandInControl.h"

namespace middleware::controls {

class CDataLinkCtrl final : public CStandInControl {
public:
    CDataLinkCtrl();

protected:
    bool Call(platform::com::DispId id, const Args& args) override;

private:
    bool IsIdle() const;
    bool OpenNew(int16_t kind);
    bool OpenOnline(uint16_t hProject, uint16_t hPLC, int16_t link, int16_t unit);
    bool OpenFile(int16_t link, const std::string& path);
};

}  // namespace middleware::controls
