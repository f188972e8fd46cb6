/*
 * Carries out one client's requests against the server's shared PLC table and sends the answers
 * back through the client's link. A request is checked first, and a refusal is the call's return
 * value; once it is accepted, kCommsDone only means that the outcome will follow as a reply.
 * Handlers of command replies hold the link and not this object, so they can outlive it, while
 * running transfers belong to the object and end with it.
 */
#include "middleware/server/CommsObject.h"

#include <cstring>

#include "middleware/server/ClientPath.h"
#include "middleware/server/ClientTransferSink.h"
#include "middleware/server/Results.h"
#include "middleware/server/Server.h"
#include "platform/com/remote/Connection.h"
#include "platform/com/remote/Marshal.h"
#include "platform/text/Text.h"

namespace middleware {
namespace {

namespace com = platform::com;

// Two bytes each, at 0, 2 and 4; the PLC's answer block starts at 6, so a 10-byte block makes a
// 16-byte record.
constexpr uint32_t kRecordHeader = 6;  // hPLC, command, result
constexpr RLYRESULT kOnlineDone = RLY_RESULT(RLY_SUCCESS, RLY_C_DBMS, RLY_S_OK);

void put16(uint8_t* p, uint16_t v) {
    std::memcpy(p, &v, 2);
}

}  // namespace

// The owner pairs the link of the call being served with this object's address. sameProgram()
// decides on rights, and the address lets the destructor close just the PLCs this object opened.
CommsObject::CommsObject() : owner_{com::remote::callingLink(), this} {
    data_.emplace(client_, owner_);
    ++Server::current().clients();
}

CommsObject::~CommsObject() {
    // Transfers and the data service go first, so that neither is still at work on a PLC when
    // closeOpenedBy takes it away.
    transfers_.clear();
    data_.reset();
    Server::current().plcs().closeOpenedBy(this);
    --Server::current().clients();
}

HRESULT CommsObject::OpenPLC(const char16_t* config, uint16_t mode, uint16_t* handle, uint32_t* scratch) {
    // The configuration and the handle are required; scratch may be null and is merely zeroed.
    if (!config || !handle) return answer(kCommsBadConfig);
    if (scratch) *scratch = 0;
    Server& server = Server::current();
    auto plc = std::make_unique<OpenPlc>();
    plc->config = platform::text::toUtf8(config);
    plc->mode = mode;
    plc->owner = owner_;
    RLYRESULT error = kCommsBadConfig;
    // A null transport means failure, with the reason in error, which starts as kCommsBadConfig in
    // case no other is given.
    plc->transport = openTransport(plc->config, server.timers(), error);
    if (!plc->transport) return answer(error);
    // The claim has to come before open(), which takes the PLC over and leaves this pointer null.
    server.plcs().claim(*plc);
    const uint16_t h = server.plcs().open(std::move(plc));
    // 0 is no valid handle: it says the table did not take the PLC, and the caller's handle is
    // left unwritten.
    if (!h) return answer(kCommsLimit);
    *handle = h;
    return answer(kCommsDone);
}

// A handle is a small number that any client may name: only the program
// that opened the PLC closes it.
HRESULT CommsObject::ClosePLC(uint16_t handle) {
    PlcTable& plcs = Server::current().plcs();
    const OpenPlc* plc = plcs.find(handle);
    if (!plc) return answer(kCommsBadPlc);
    // The test is for the program, not the object, so another CommsObject of the same program may
    // close this PLC.
    if (!plc->owner.sameProgram(owner_)) return answer(kPlcLocked);
    plcs.close(handle);
    return answer(kCommsDone);
}

HRESULT CommsObject::SendCommand(uint16_t handle, uint16_t command, std::span<const uint8_t> block,
                                 RLYCALLBACKINFO* info) {
    Server& server = Server::current();
    OpenPlc* plc = server.plcs().find(handle);
    if (!plc) return answer(kCommsBadPlc);
    if (!client_->callback) return answer(kCommsNoCallback);
    // Up to here a refusal is final and no reply follows for info; from here on the call answers
    // kCommsDone and the reply tells the rest.
    if (client_->swamped()) return answer(kCommsLimit);
    // A lock is reported in the reply record, in the place of the PLC's own result, and the
    // command is neither sent nor counted.
    if (server.plcs().lockedFor(plc->transport->resource(), owner_)) {
        deliverCommandReply(client_, info, handle, command, PlcTransport::Answer{kPlcLocked, {}});
        return answer(kCommsDone);
    }
    ++server.statistics().commands;
    // The answer may arrive after this object has gone, so the handler keeps the link alive and
    // does not capture this.
    plc->transport->send(command, std::string_view(reinterpret_cast<const char*>(block.data()), block.size()),
                         [client = client_, info, handle, command](PlcTransport::Answer a) {
                             Server::current().statistics().answered(a.result);
                             deliverCommandReply(client, info, handle, command, std::move(a));
                         });
    return answer(kCommsDone);
}

// Replies still on their way go to the callback they find then: one must
// always be there.
HRESULT CommsObject::RegisterCallback(IRLYServerCallback* callback, uint32_t base) {
    if (!callback) return answer(kCommsBadArgument);
    client_->callback = com::ComPtr<IRLYServerCallback>(callback);
    client_->base = base;
    return answer(kCommsDone);
}

// Only the program that opened the PLC changes it, and not to one another
// program holds exclusively; reading is always allowed.
HRESULT CommsObject::OnlineConfig(uint16_t handle, const char16_t* newConfig, char16_t** oldConfig,
                                  uint32_t newMode, uint32_t* oldMode) {
    Server& server = Server::current();
    OpenPlc* plc = server.plcs().find(handle);
    if (!plc) return answer(kCommsBadPlc);
    // Copied now because the caller gets the old values back after they have been replaced.
    const std::string previous = plc->config;
    const uint32_t previousMode = plc->mode;
    const std::string wanted = newConfig ? platform::text::toUtf8(newConfig) : std::string();
    // A null or empty configuration and a mode of 0 each mean "leave as it is". With both, the
    // call only reads and any program may make it; an empty configuration with mode 2 changes the
    // mode alone.
    if ((!wanted.empty() || newMode) && !plc->owner.sameProgram(owner_)) return answer(kPlcLocked);
    if (!wanted.empty()) {
        RLYRESULT error = kCommsBadConfig;
        // The new transport is opened and checked for another program's lock before the old one is
        // replaced, so a refusal leaves the PLC as it was.
        auto transport = openTransport(wanted, server.timers(), error);
        if (!transport) return answer(error);
        if (server.plcs().lockedFor(transport->resource(), owner_)) return answer(kPlcLocked);
        plc->transport = std::move(transport);
        plc->config = wanted;
    }
    if (newMode) plc->mode = newMode;
    // Claimed again because the configuration or the mode may have just changed.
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
    // 0 is the one value accepted.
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
    if (client_->swamped()) return answer(kCommsLimit);
    // Unlike in SendCommand, a lock is the call's own return value here and no reply is sent.
    if (server.plcs().lockedFor(plc->transport->resource(), owner_)) return answer(kPlcLocked);
    TransferRequest request;
    // Any result other than zero is the reason for refusal; on zero the request is filled in.
    if (const RLYRESULT why = parseTransfer(command, block, request)) return answer(why);
    // A request without a file goes on unchanged; a named file is made absolute here, so the
    // transfer does not depend on the server's current folder.
    if (!request.file.empty()) {
        const auto file = clientPath(request.file);
        if (!file) return answer(kCommsBadArgument);
        request.file = file->string();
    }
    const uint64_t id = nextTransfer_++;
    auto transfer = std::make_shared<Transfer>(handle, owner_, std::move(request),
                                               std::make_unique<ClientTransferSink>(client_, info, copies),
                                               [this, id](RLYRESULT) { transfers_.erase(id); });
    // The entry must be there before start(): a transfer that ends at once erases its id, and an
    // entry added afterwards would stay for good. The local pointer keeps the transfer alive until
    // start() returns, even when its entry is already gone.
    transfers_.emplace(id, transfer);
    transfer->start();
    return answer(kCommsDone);
}

void deliverCommandReply(std::shared_ptr<ClientLink> client, RLYCALLBACKINFO* info, uint16_t handle,
                         uint16_t command, PlcTransport::Answer a) {
    deliverReply(std::move(client), info,
                 [handle, command, a = std::move(a)](ReplySpace& space, std::vector<uint32_t>& allocations) {
                     // A block no memory could hold: the reply goes without it.
                     const auto whole = kRecordHeader + static_cast<uint32_t>(a.block.size());
                     // This asks whether the record could fit into empty memory. One that never
                     // could is cut to its header, since waiting would not help; one that merely
                     // finds no room now returns false below and is tried again later.
                     const bool withBlock = ReplySpace::canEverHold(whole);
                     const uint32_t offset = space.allocate(withBlock ? whole : kRecordHeader);
                     if (!offset) return false;
                     uint8_t* record = space.at(offset);
                     put16(record, handle);
                     put16(record + 2, command);
                     // kCommsLimit replaces the PLC's result, so that the client can tell a
                     // dropped block from an empty one.
                     put16(record + 4, withBlock ? a.result : kCommsLimit);
                     if (withBlock && !a.block.empty())
                         std::memcpy(record + kRecordHeader, a.block.data(), a.block.size());
                     allocations.push_back(offset);
                     return true;
                 });
}

}  // namespace middleware
