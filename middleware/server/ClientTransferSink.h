#pragma once

// A transfer's client at the other end of its link: progress words go to
// the request's record as they are, the bytes of an upload into the
// client's buffer as memory-copy records (destination base 0, offset,
// length, the bytes) to the request's second record. The client's answer to
// a progress word is 0 to go on; anything else, or a client that has gone,
// stops the transfer.
//
// Main thread only.

#include <memory>

#include "middleware/server/ClientLink.h"
#include "middleware/server/Transfer.h"

namespace middleware {

class ClientTransferSink final : public TransferSink {
public:
    ClientTransferSink(std::shared_ptr<ClientLink> client, RLYCALLBACKINFO* info, RLYCALLBACKINFO* copies)
        : client_(std::move(client)), info_(info), copies_(copies) {}

    void progress(uint32_t word, std::function<void(bool goOn)> answered) override;
    void copy(uint32_t at, std::span<const uint8_t> bytes, std::function<void()> sent) override;

private:
    std::shared_ptr<ClientLink> client_;
    RLYCALLBACKINFO* info_;
    RLYCALLBACKINFO* copies_;
};

}  // namespace middleware
