#pragma once

// What the middleware server's objects share: the open projects, the open
// PLCs, the shared memory for replies, the timers and the configuration
// dialogs. One per server process, made on its main thread before the first
// object; every object reaches it through Server::current().
//
// Main thread only.

#include <memory>

#include "middleware/server/DialogHost.h"
#include "middleware/server/PlcTable.h"
#include "middleware/server/ProjectStore.h"
#include "middleware/server/ReplyRoom.h"
#include "middleware/server/ServerData.h"
#include "middleware/server/ServerStatistics.h"
#include "middleware/server/Timers.h"

namespace middleware {

class Server {
public:
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    static Server& current();

    // Creates the shared memory; false when it cannot be had.
    bool start();

    ProjectStore& projects() { return projects_; }
    PlcTable& plcs() { return plcs_; }
    ServerData& data() { return data_; }
    ReplyRoom& replies() { return *replies_; }
    Timers& timers() { return timers_; }
    DialogHost& dialogs() { return dialogs_; }
    // Communications objects alive (one per client instance).
    int& clients() { return clients_; }
    ServerStatistics& statistics() { return statistics_; }

private:
    Timers timers_;
    ServerData data_;
    // Shared with the completions of its posts, which may come after it.
    std::shared_ptr<ReplyRoom> replies_ = std::make_shared<ReplyRoom>(data_);
    ProjectStore projects_;
    PlcTable plcs_;
    DialogHost dialogs_;
    int clients_ = 0;
    ServerStatistics statistics_;
};

}  // namespace middleware
