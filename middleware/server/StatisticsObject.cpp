/*
 * Hands a client one snapshot of the server's state, joined at the moment of the call from two
 * sources: sizes read from the server's live tables and memory, and running totals kept in
 * ServerStatistics.
 */
#include "middleware/server/StatisticsObject.h"

#include "middleware/server/Results.h"
#include "middleware/server/Server.h"

namespace middleware {

HRESULT StatisticsObject::GetCounters(ServerCounters* counters) {
    if (!counters) return answer(kCommsBadArgument);
    Server& server = Server::current();
    // The initializer below goes by position, so its order must stay that of ServerCounters'
    // fields; the first five are narrowed to 32 bits.
    const ServerStatistics& s = server.statistics();
    *counters = ServerCounters{static_cast<uint32_t>(server.clients()),
                               static_cast<uint32_t>(server.projects().handles().size()),
                               static_cast<uint32_t>(server.plcs().size()),
                               static_cast<uint32_t>(server.data().blocksInUse()),
                               static_cast<uint32_t>(ServerData::kBlocks),
                               s.commands,
                               s.commandErrors,
                               s.timeouts,
                               s.transfersDone,
                               s.transfersFailed,
                               s.bytesTransferred};
    return answer(kCommsDone);
}

}  // namespace middleware
