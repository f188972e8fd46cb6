#include "common/trace/RLYTraceInit.h"

namespace {

// Opens the trace channel when the library is loaded: a program loaded
// before the viewer started traces nothing.
const rly::CRLYTraceInit g_traceInit;

}  // namespace
