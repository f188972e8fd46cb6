#pragma once

// The server's open PLCs by handle: each open of a PLC definition has its
// own handle and its own transport, and belongs to the client program that
// opened it (only that one closes or changes it); the client instance
// (communications object) it was opened through closes it when it goes.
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

// Who opened a PLC: the client program (the id of its link; 0 for a client
// in the server's own process) and the communications object it opened it
// through. A program's threads have objects of their own, and share its
// handles.
struct PlcOwner {
    uint64_t program = 0;
    const void* opener = nullptr;

    // Whether `other` is of the same program (the same object, in this process).
    bool sameProgram(const PlcOwner& other) const {
        return program ? program == other.program : opener == other.opener;
    }
};

struct OpenPlc {
    std::unique_ptr<PlcTransport> transport;
    std::string config;
    uint32_t mode = 0;
    PlcOwner owner;
    bool exclusive = false;  // holds its PLC for its owner alone
};

class PlcTable {
public:
    // 0 when no handle is left.
    uint16_t open(std::unique_ptr<OpenPlc> plc);
    OpenPlc* find(uint16_t handle) const { return handles_.find(handle); }
    // Closes the PLC: commands still waiting for it are answered kPlcAborted.
    bool close(uint16_t handle);
    // Closes the PLCs opened through `opener` (every one for null).
    void closeOpenedBy(const void* opener);
    // Whether a program other than `owner`'s holds the PLC `resource` exclusively.
    bool lockedFor(const std::string& resource, const PlcOwner& owner) const;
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
