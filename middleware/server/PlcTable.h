#pragma once

// The server's open PLCs by handle: each open of a PLC definition has its
// own handle and its own transport, and belongs to the client instance
// (communications object) that opened it, which closes it when it goes.
//
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "middleware/server/HandleTable.h"
#include "middleware/transport/PlcTransport.h"

namespace middleware {

// Bit of an open mode: the client wants the PLC for itself.
inline constexpr uint32_t kOpenExclusive = 0x4;

struct OpenPlc {
    std::unique_ptr<PlcTransport> transport;
    std::string config;
    uint32_t mode = 0;
    const void* owner = nullptr;  // the communications object that opened it
    bool exclusive = false;       // holds its PLC for its owner alone
};

class PlcTable {
public:
    // 0 when no handle is left.
    uint16_t open(std::unique_ptr<OpenPlc> plc);
    OpenPlc* find(uint16_t handle) const { return handles_.find(handle); }
    // Closes the PLC: commands still waiting for it are answered kPlcAborted.
    bool close(uint16_t handle);
    void closeOwnedBy(const void* owner);
    // Whether a client other than `owner` holds the PLC `resource` exclusively.
    bool lockedFor(const std::string& resource, const void* owner) const;
    // Holds the PLC exclusively when its mode asks for that and no other
    // client holds it already; otherwise lets it go.
    void claim(OpenPlc& plc) const;
    void closeAll();
    std::size_t size() const { return plcs_.size(); }

private:
    HandleTable<OpenPlc> handles_;
    std::map<uint16_t, std::unique_ptr<OpenPlc>> plcs_;
};

}  // namespace middleware
