#include "middleware/transport/OwedAnswers.h"

#include <utility>

#include "middleware/server/Results.h"

namespace middleware {

uint64_t OwedAnswers::add(PlcTransport::Done done) {
    const uint64_t id = nextId_++;
    waiting_.emplace(id, std::move(done));
    return id;
}

void OwedAnswers::give(uint64_t id, PlcTransport::Answer answer) {
    const auto it = waiting_.find(id);
    if (it == waiting_.end()) return;
    // Out of the table before it runs: the answer may send the next command.
    PlcTransport::Done done = std::move(it->second);
    waiting_.erase(it);
    done(std::move(answer));
}

void OwedAnswers::abortAll() {
    std::map<uint64_t, PlcTransport::Done> waiting;
    waiting.swap(waiting_);
    for (auto& [id, done] : waiting) done(PlcTransport::Answer{kPlcAborted, {}});
}

}  // namespace middleware
