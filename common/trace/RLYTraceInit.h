#pragma once

// Maps the trace channel while it lives. A library or program that traces
// defines one static instance, so that the channel is opened when it is
// loaded, or never.

#include "common/trace/Trace.h"

namespace rly {

class CRLYTraceInit {
public:
    CRLYTraceInit() { MapTraceOutput(); }
    ~CRLYTraceInit() { UnmapTraceOutput(); }
    CRLYTraceInit(const CRLYTraceInit&) = delete;
    CRLYTraceInit& operator=(const CRLYTraceInit&) = delete;
};

}  // namespace rly
