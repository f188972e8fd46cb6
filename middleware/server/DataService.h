#pragma once

// The reads and writes of points that one client asked for: each read is
// made at once and, when repeated, again at its interval (reported only on
// change when asked so); each write is answered with a completion reply.
// Points are reached through the PLC open under their handle, or through a
// transport of the read's own for the PLC their configuration names. The
// mode point reads and sets a PLC's operating mode.
//
// A read whose open PLC closes ends; the client's reads end with the
// service.
//
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <span>

#include "middleware/server/ClientLink.h"
#include "middleware/server/PlcTable.h"
#include "protocol/DataExchange.h"
#include "rlyresult.h"

namespace middleware {

class DataService {
public:
    DataService(std::shared_ptr<ClientLink> client, PlcOwner owner);
    ~DataService();
    DataService(const DataService&) = delete;
    DataService& operator=(const DataService&) = delete;

    // With kReadStop: stops this client's reads of these points (of every
    // point, when none is given).
    RLYRESULT read(std::span<const PointEntry> points, const DataTiming& timing, RLYCALLBACKINFO* info);
    RLYRESULT write(std::span<const PointEntry> points, std::span<const uint8_t> value,
                    RLYCALLBACKINFO* info);
    void stopAll();

    // A point as a request names it, resolved.
    struct Target;
    class Transports;
    class Read;
    class Write;

private:
    std::shared_ptr<ClientLink> client_;
    PlcOwner owner_;
    // Each kept until it is done (or the client goes).
    std::map<uint64_t, std::shared_ptr<Read>> reads_;
    std::map<uint64_t, std::shared_ptr<Write>> writes_;
    uint64_t nextRequest_ = 1;
};

}  // namespace middleware
