/*
 * Binds the shared PLC editor control to the set-up's name, member table, three member ids and
 * window title.
 */
#include "middleware/controls/PlcSetupCtrl.h"

namespace middleware::controls {
namespace {

constexpr CStandInControl::Method kPlcSetupMethods[] = {{1, "hshv"}, {4, ""}, {11, "hs"}};
constexpr CPlcEditorCtrl::Kind kPlcSetupKind{"PLCSetup", kPlcSetupMethods, 1, 4, 11, "PLC Setup - %1"};

}  // namespace

CPlcSetupCtrl::CPlcSetupCtrl() : CPlcEditorCtrl(kPlcSetupKind) {}

}  // namespace middleware::controls
