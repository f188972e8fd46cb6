#include "middleware/server/ReplyRoom.h"

#include <algorithm>
#include <utility>

#include "platform/com/remote/Connection.h"

namespace middleware {

void ReplyRoom::deliver(const std::shared_ptr<ClientLink>& client, WaitingReply reply) {
    client->waiting.push_back(std::move(reply));
    // Replies reach a client in the order they were given: behind one that
    // waits, a new one waits too.
    if (client->waiting.size() == 1 && !postWaiting(client)) waiting_.push_back(client);
}

bool ReplyRoom::postWaiting(const std::shared_ptr<ClientLink>& client) {
    const bool outer = !std::exchange(posting_, true);
    while (!client->waiting.empty() && post(client, client->waiting.front())) client->waiting.pop_front();
    if (outer) posting_ = false;
    if (outer && std::exchange(freedMeanwhile_, false)) freed();
    return client->waiting.empty();
}

bool ReplyRoom::post(const std::shared_ptr<ClientLink>& client, WaitingReply& reply) {
    ReplySpace space(data_, *client);
    std::vector<uint32_t> allocations;
    if (!reply.write(space, allocations) || allocations.empty()) return false;
    const std::size_t blocks = space.blocksTaken();
    client->blocksHeld += blocks;
    {
        // The client tells when it has handled the reply with its next
        // message: only replies that wait behind this one need the room at once.
        using platform::com::remote::PostDone;
        const auto answer = client->waiting.size() > 1 ? PostDone::Answer::Awaited : PostDone::Answer::Tidy;
        PostDone handled(
            [room = weak_from_this(), client, allocations, blocks](platform::com::HRESULT) {
                const auto self = room.lock();
                if (!self || self->closed_) return;  // the server has gone or is going
                for (const uint32_t offset : allocations) self->data_.free(offset);
                client->blocksHeld -= blocks;
                self->freed();
            },
            answer);
        client->callback->Reply(reply.info, allocations.front());
    }
    if (reply.sent) reply.sent();
    return true;
}

void ReplyRoom::freed() {
    if (posting_) {
        freedMeanwhile_ = true;
        return;
    }
    const auto clients = std::exchange(waiting_, {});
    for (const auto& weak : clients) {
        const auto client = weak.lock();
        if (client && !postWaiting(client)) waiting_.push_back(client);
    }
}

}  // namespace middleware
