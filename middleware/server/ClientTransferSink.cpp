#include "middleware/server/ClientTransferSink.h"

#include <cstring>

#include "platform/com/remote/Connection.h"

namespace middleware {

// A client in another process answers later, through the posted call's
// completion; one in this process answers at once (the completion then
// only says the call was made).
void ClientTransferSink::progress(uint32_t word, std::function<void(bool goOn)> answered) {
    auto direct = std::make_shared<int32_t>(0);
    platform::com::remote::PostDone done(
        [direct, answered = std::move(answered)](platform::com::HRESULT answer) {
            answered(answer == 0 && *direct == 0);
        });
    *direct = client_->callback->Reply(info_, word);
}

void ClientTransferSink::copy(uint32_t at, std::span<const uint8_t> bytes, std::function<void()> sent) {
    deliverReply(
        client_, copies_,
        [at, bytes = std::vector<uint8_t>(bytes.begin(), bytes.end())](ReplySpace& space,
                                                                       std::vector<uint32_t>& allocations) {
            constexpr uint32_t kHeader = 12;
            const auto size = static_cast<uint32_t>(bytes.size());
            const uint32_t offset = space.allocate(kHeader + size);
            if (!offset) return false;
            const uint32_t fields[] = {0, at, size};
            std::memcpy(space.at(offset), fields, sizeof fields);
            std::memcpy(space.at(offset) + kHeader, bytes.data(), size);
            allocations.push_back(offset);
            return true;
        },
        std::move(sent));
}

}  // namespace middleware
