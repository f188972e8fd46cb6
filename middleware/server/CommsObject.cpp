#include "middleware/server/CommsObject.h"

#include <cstring>

#include "middleware/server/ClientTransferSink.h"
#include "middleware/server/Results.h"
#include "middleware/server/Server.h"
#include "platform/com/remote/Marshal.h"
#include "platform/text/Text.h"

namespace middleware {
namespace {

namespace com = platform::com;

constexpr uint32_t kRecordHeader = 6;  // hPLC, command, result
constexpr RLYRESULT kOnlineDone = RLY_RESULT(RLY_SUCCESS, RLY_C_DBMS, RLY_S_OK);

void put16(uint8_t* p, uint16_t v) {
    std::memcpy(p, &v, 2);
}

}  // namespace

CommsObject::CommsObject() {
    data_.emplace(client_, this);
    ++Server::current().clients();
}

CommsObject::~CommsObject() {
    transfers_.clear();
    data_.reset();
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
    server.plcs().claim(*plc);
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
    Server& server = Server::current();
    OpenPlc* plc = server.plcs().find(handle);
    if (!plc) return answer(kCommsBadPlc);
    if (!client_->callback) return answer(kCommsNoCallback);
    if (server.plcs().lockedFor(plc->transport->resource(), this)) {
        deliverCommandReply(client_, info, handle, command, PlcTransport::Answer{kPlcLocked, {}});
        return answer(kCommsDone);
    }
    ++server.statistics().commands;
    plc->transport->send(command, std::string_view(reinterpret_cast<const char*>(block.data()), block.size()),
                         [client = client_, info, handle, command](PlcTransport::Answer a) {
                             Server::current().statistics().answered(a.result);
                             deliverCommandReply(client, info, handle, command, std::move(a));
                         });
    return answer(kCommsDone);
}

HRESULT CommsObject::RegisterCallback(IRLYServerCallback* callback, uint32_t base) {
    client_->callback = com::ComPtr<IRLYServerCallback>(callback);
    client_->base = base;
    return answer(kCommsDone);
}

// A configuration that points the PLC at one another client holds
// exclusively is refused; reading is always allowed.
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
        if (server.plcs().lockedFor(transport->resource(), this)) return answer(kPlcLocked);
        plc->transport = std::move(transport);
        plc->config = wanted;
    }
    if (newMode) plc->mode = newMode;
    server.plcs().claim(*plc);
    if (oldConfig) *oldConfig = com::remote::taskText(platform::text::toUtf16(previous));
    if (oldMode) *oldMode = previousMode;
    return answer(kOnlineDone);
}

HRESULT CommsObject::GetData(std::span<const PointEntry> points, const DataTiming& timing,
                             RLYCALLBACKINFO* info) {
    return answer(data_->read(points, timing, info));
}

HRESULT CommsObject::StopData(uint32_t what) {
    if (what != 0) return answer(kCommsBadArgument);
    data_->stopAll();
    return answer(kCommsDone);
}

HRESULT CommsObject::SetData(std::span<const PointEntry> points, std::span<const uint8_t> value,
                             RLYCALLBACKINFO* info) {
    return answer(data_->write(points, value, info));
}

HRESULT CommsObject::StartTransfer(uint16_t handle, uint16_t command, std::span<const uint8_t> block,
                                   RLYCALLBACKINFO* info, RLYCALLBACKINFO* copies) {
    Server& server = Server::current();
    OpenPlc* plc = server.plcs().find(handle);
    if (!plc) return answer(kCommsBadPlc);
    if (!client_->callback) return answer(kCommsNoCallback);
    if (server.plcs().lockedFor(plc->transport->resource(), this)) return answer(kPlcLocked);
    TransferRequest request;
    if (const RLYRESULT why = parseTransfer(command, block, request)) return answer(why);
    const uint64_t id = nextTransfer_++;
    auto transfer = std::make_shared<Transfer>(handle, this, std::move(request),
                                               std::make_unique<ClientTransferSink>(client_, info, copies),
                                               [this, id](RLYRESULT) { transfers_.erase(id); });
    transfers_.emplace(id, transfer);
    transfer->start();
    return answer(kCommsDone);
}

void deliverCommandReply(std::shared_ptr<ClientLink> client, RLYCALLBACKINFO* info, uint16_t handle,
                         uint16_t command, PlcTransport::Answer a) {
    deliverReply(std::move(client), info,
                 [handle, command, a = std::move(a)](ServerData& data, uint32_t base,
                                                     std::vector<uint32_t>& allocations) {
                     // No room for the block: the reply goes without it.
                     RLYRESULT result = a.result;
                     uint32_t offset =
                         data.allocate(kRecordHeader + static_cast<uint32_t>(a.block.size()), base);
                     const bool withBlock = offset != 0;
                     if (!offset && !a.block.empty()) {
                         result = kCommsLimit;
                         offset = data.allocate(kRecordHeader, base);
                     }
                     if (!offset) return false;
                     uint8_t* record = data.at(offset);
                     put16(record, handle);
                     put16(record + 2, command);
                     put16(record + 4, result);
                     if (withBlock && !a.block.empty())
                         std::memcpy(record + kRecordHeader, a.block.data(), a.block.size());
                     allocations.push_back(offset);
                     return true;
                 });
}

}  // namespace middleware
