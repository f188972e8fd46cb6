/*
 * Configures the shared PLC editor control with constants of static storage, because the base
 * keeps a reference to the kind.
 */
#include "middleware/controls/IOTableCtrl.h"

namespace middleware::controls {
namespace {

constexpr CStandInControl::Method kIoTableMethods[] = {{1, "hshvv"}, {4, ""}, {12, "hs"}};
constexpr CPlcEditorCtrl::Kind kIoTableKind{"IOTable", kIoTableMethods, 1, 4, 12, "I/O Table - %1"};

}  // namespace

CIOTableCtrl::CIOTableCtrl() : CPlcEditorCtrl(kIoTableKind) {}

}  // namespace middleware::controls
