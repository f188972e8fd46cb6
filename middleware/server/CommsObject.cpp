#include "middleware/server/CommsObject.h"

#include <chrono>
#include <cstring>

#include "middleware/server/Results.h"
#include "middleware/server/Server.h"
#include "platform/com/remote/Connection.h"
#include "platform/com/remote/Marshal.h"
#include "platform/text/Text.h"

namespace middleware {
namespace {

namespace com = platform::com;

constexpr std::chrono::milliseconds kRoomRetry{10};
constexpr uint32_t kRecordHeader = 6;  // hPLC, command, result
constexpr RLYRESULT kOnlineDone = RLY_RESULT(RLY_SUCCESS, RLY_C_DBMS, RLY_S_OK);

void put16(uint8_t* p, uint16_t v) {
    std::memcpy(p, &v, 2);
}

}  // namespace

CommsObject::CommsObject() {
    ++Server::current().clients();
}

CommsObject::~CommsObject() {
    Server::current().plcs().closeOwnedBy(this);
    --Server::current().clients();
}

HRESULT CommsObject::OpenPLC(const char16_t* config, uint16_t mode, uint16_t* handle, uint32_t* scratch) {
    if (!config || !handle) return answer(kCommsBadConfig);
    if (scratch) *scratch = 0;
    Server& server = Server::current();
    auto plc = std::make_unique<OpenPlc>();
    plc->config = platform::text::toUtf8(config);
    plc->mode = mode;
    plc->owner = this;
    RLYRESULT error = kCommsBadConfig;
    plc->transport = openTransport(plc->config, server.timers(), error);
    if (!plc->transport) return answer(error);
    const uint16_t h = server.plcs().open(std::move(plc));
    if (!h) return answer(kCommsLimit);
    *handle = h;
    return answer(kCommsDone);
}

HRESULT CommsObject::ClosePLC(uint16_t handle) {
    return answer(Server::current().plcs().close(handle) ? kCommsDone : kCommsBadPlc);
}

HRESULT CommsObject::SendCommand(uint16_t handle, uint16_t command, std::span<const uint8_t> block,
                                 RLYCALLBACKINFO* info) {
    OpenPlc* plc = Server::current().plcs().find(handle);
    if (!plc) return answer(kCommsBadPlc);
    if (!client_->callback) return answer(kCommsNoCallback);
    plc->transport->send(command, std::string_view(reinterpret_cast<const char*>(block.data()), block.size()),
                         [client = client_, info, handle, command](PlcTransport::Answer a) {
                             deliverCommandReply(client, info, handle, command, std::move(a));
                         });
    return answer(kCommsDone);
}

HRESULT CommsObject::RegisterCallback(IRLYServerCallback* callback, uint32_t base) {
    client_->callback = com::ComPtr<IRLYServerCallback>(callback);
    client_->base = base;
    return answer(kCommsDone);
}

HRESULT CommsObject::OnlineConfig(uint16_t handle, const char16_t* newConfig, char16_t** oldConfig,
                                  uint32_t newMode, uint32_t* oldMode) {
    Server& server = Server::current();
    OpenPlc* plc = server.plcs().find(handle);
    if (!plc) return answer(kCommsBadPlc);
    const std::string previous = plc->config;
    const uint32_t previousMode = plc->mode;
    const std::string wanted = newConfig ? platform::text::toUtf8(newConfig) : std::string();
    if (!wanted.empty()) {
        RLYRESULT error = kCommsBadConfig;
        auto transport = openTransport(wanted, server.timers(), error);
        if (!transport) return answer(error);
        plc->transport = std::move(transport);
        plc->config = wanted;
    }
    if (newMode) plc->mode = newMode;
    if (oldConfig) *oldConfig = com::remote::taskText(platform::text::toUtf16(previous));
    if (oldMode) *oldMode = previousMode;
    return answer(kOnlineDone);
}

void deliverCommandReply(std::shared_ptr<CommsObject::Client> client, RLYCALLBACKINFO* info, uint16_t handle,
                         uint16_t command, PlcTransport::Answer a) {
    Server& server = Server::current();
    ServerData& data = server.data();
    uint32_t offset = data.allocate(kRecordHeader + static_cast<uint32_t>(a.block.size()), client->base);
    if (!offset && !a.block.empty()) {
        // No room for the block: the reply goes without it.
        a = PlcTransport::Answer{kCommsLimit, {}};
        offset = data.allocate(kRecordHeader, client->base);
    }
    if (!offset) {
        server.timers().after(kRoomRetry, [client, info, handle, command, a]() mutable {
            deliverCommandReply(std::move(client), info, handle, command, std::move(a));
        });
        return;
    }
    uint8_t* record = data.at(offset);
    put16(record, handle);
    put16(record + 2, command);
    put16(record + 4, a.result);
    if (!a.block.empty()) std::memcpy(record + kRecordHeader, a.block.data(), a.block.size());
    com::remote::PostDone freed([&data, offset](HRESULT) { data.free(offset); });
    client->callback->Reply(info, offset);
}

}  // namespace middleware
