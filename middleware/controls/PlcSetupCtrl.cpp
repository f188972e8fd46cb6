#include "middleware/controls/PlcSetupCtrl.h"

namespace middleware::controls {
namespace {

constexpr CStandInControl::Method kMethods[] = {{1, "hshv"}, {4, ""}, {11, "hs"}};
constexpr CPlcEditorCtrl::Kind kKind{"PLCSetup", kMethods, 1, 4, 11, "PLC Setup - %1"};

}  // namespace

CPlcSetupCtrl::CPlcSetupCtrl() : CPlcEditorCtrl(kKind) {}

}  // namespace middleware::controls
