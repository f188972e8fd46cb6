#pragma once

// IRLYComms, one per client instance: opens PLCs (which it closes when it
// goes), sends them commands, reads and writes their points, runs memory
// and program transfers, and delivers every answer to the client's
// registered callback as a reply record in the shared memory (a transfer's
// progress words as they are). A record stays allocated until the client
// has handled the reply (or cannot any more).
//
// A PLC opened with kOpenExclusive is its program's alone while it holds
// it: commands, writes and configuration changes of other programs on it
// are answered kPlcLocked until it is closed. Whatever the mode, only the
// program that opened a PLC closes it or changes its configuration; others
// are answered kPlcLocked.
//
// A null callback is refused: replies always find one.
//
// Main thread only.

#include <map>
#include <memory>
#include <optional>

#include "middleware/server/ClientLink.h"
#include "middleware/server/DataService.h"
#include "middleware/server/PlcTable.h"
#include "middleware/server/Transfer.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Implements.h"
#include "protocol/IRLYComms.h"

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
    HRESULT GetData(std::span<const PointEntry> points, const DataTiming& timing,
                    RLYCALLBACKINFO* info) override;
    HRESULT StopData(uint32_t what) override;
    HRESULT SetData(std::span<const PointEntry> points, std::span<const uint8_t> value,
                    RLYCALLBACKINFO* info) override;
    HRESULT StartTransfer(uint16_t handle, uint16_t command, std::span<const uint8_t> block,
                          RLYCALLBACKINFO* info, RLYCALLBACKINFO* copies) override;

private:
    ~CommsObject() override;

    const PlcOwner owner_;  // the program of the client, and this object
    std::shared_ptr<ClientLink> client_ = std::make_shared<ClientLink>();
    std::optional<DataService> data_;
    // Running transfers, until they end (or the client goes: they stop unheard).
    std::map<uint64_t, std::shared_ptr<Transfer>> transfers_;
    uint64_t nextTransfer_ = 1;
};

// Writes the reply record of a command into the shared memory and posts it
// to the client.
void deliverCommandReply(std::shared_ptr<ClientLink> client, RLYCALLBACKINFO* info, uint16_t handle,
                         uint16_t command, PlcTransport::Answer answer);

}  // namespace middleware
