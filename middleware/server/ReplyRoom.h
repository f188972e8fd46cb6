#pragma once

// The shared memory's room for replies, shared out among the clients. A
// reply is written and posted at once when its client's share has room
// (ReplySpace); otherwise it waits, behind the client's earlier ones, until
// records are freed (a client handled a reply, or went). Nothing polls: a
// free is what tries again.
//
// Main thread only.

#include <memory>
#include <vector>

#include "middleware/server/ClientLink.h"

namespace middleware {

class ReplyRoom : public std::enable_shared_from_this<ReplyRoom> {
public:
    explicit ReplyRoom(ServerData& data) : data_(data) {}
    ReplyRoom(const ReplyRoom&) = delete;
    ReplyRoom& operator=(const ReplyRoom&) = delete;

    void deliver(const std::shared_ptr<ClientLink>& client, WaitingReply reply);
    // The server ends, its links broken: the replies it posted stay where
    // they lie, freed by nothing that comes later. A client may still be
    // reading one (it takes only what it read while the server lived); the
    // next server empties the memory.
    void close() { closed_ = true; }

private:
    // Posts what waits of `client` while there is room; whether all went.
    bool postWaiting(const std::shared_ptr<ClientLink>& client);
    bool post(const std::shared_ptr<ClientLink>& client, WaitingReply& reply);
    void freed();

    ServerData& data_;
    // Clients whose replies wait, in the order they began to wait.
    std::vector<std::weak_ptr<ClientLink>> waiting_;
    bool posting_ = false;         // a post may free at once (a client in this process) ...
    bool freedMeanwhile_ = false;  // ... which is then taken up when it returns
    bool closed_ = false;
};

}  // namespace middleware
