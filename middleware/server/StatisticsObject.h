#pragma once

// IRLYStatistics: the server's counters as they stand.
//
// Main thread only.

#include "middleware/protocol/IRLYStatistics.h"
#include "platform/com/Implements.h"

namespace middleware {

class StatisticsObject final : public platform::com::Implements<IRLYStatistics> {
public:
    HRESULT GetCounters(ServerCounters* counters) override;
};

}  // namespace middleware
