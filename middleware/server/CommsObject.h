#pragma once

// IRLYComms, one per client instance: opens PLCs (which it closes when it
// goes), sends them commands and delivers every answer to the client's
// registered callback as a reply record in the shared memory. The record
// stays allocated until the client has handled the reply (or cannot any
// more).
//
// Main thread only.

#include <memory>

#include "middleware/protocol/IRLYComms.h"
#include "middleware/server/PlcTable.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Implements.h"

namespace middleware {

class CommsObject final : public platform::com::Implements<IRLYComms> {
public:
    CommsObject();

    HRESULT OpenPLC(const char16_t* config, uint16_t mode, uint16_t* handle, uint32_t* scratch) override;
    HRESULT ClosePLC(uint16_t handle) override;
    HRESULT SendCommand(uint16_t handle, uint16_t command, std::span<const uint8_t> block,
                        RLYCALLBACKINFO* info) override;
    HRESULT RegisterCallback(IRLYServerCallback* callback, uint32_t base) override;
    HRESULT OnlineConfig(uint16_t handle, const char16_t* newConfig, char16_t** oldConfig, uint32_t newMode,
                         uint32_t* oldMode) override;

    // Where this client's replies go; kept by the answers still on their
    // way, so that a command sent before the client let go of this object
    // still gets its reply.
    struct Client {
        platform::com::ComPtr<IRLYServerCallback> callback;
        uint32_t base = 0;
    };

private:
    ~CommsObject() override;

    std::shared_ptr<Client> client_ = std::make_shared<Client>();
};

// Writes the reply record of a command into the shared memory and posts it
// to the client; tries again shortly while the memory is full.
void deliverCommandReply(std::shared_ptr<CommsObject::Client> client, RLYCALLBACKINFO* info, uint16_t handle,
                         uint16_t command, PlcTransport::Answer answer);

}  // namespace middleware
