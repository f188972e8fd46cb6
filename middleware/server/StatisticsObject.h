#pragma once

// IRLYStatistics: the server's counters as they stand.
//
// Main thread only.

#include "platform/com/Implements.h"
#include "protocol/IRLYStatistics.h"

namespace middleware {

class StatisticsObject final : public platform::com::Implements<IRLYStatistics> {
public:
    HRESULT GetCounters(ServerCounters* counters) override;
};

}  // namespace middleware
