#include "middleware/controls/IOTableCtrl.h"

namespace middleware::controls {
namespace {

constexpr CStandInControl::Method kMethods[] = {{1, "hshvv"}, {4, ""}, {12, "hs"}};
constexpr CPlcEditorCtrl::Kind kKind{"IOTable", kMethods, 1, 4, 12, "I/O Table - %1"};

}  // namespace

CIOTableCtrl::CIOTableCtrl() : CPlcEditorCtrl(kKind) {}

}  // namespace middleware::controls
