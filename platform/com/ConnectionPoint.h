#pragma once

// A connection point that keeps its sinks (each with one reference) until
// they are unadvised or the point goes. The object that owns the point fires
// an event by calling each of sinks<Interface>().
//
// Thread-safe. Firing works on a copy of the sink list, so a sink may
// unadvise (or advise another) from inside an event.

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/IConnectionPoint.h"
#include "platform/com/Implements.h"

namespace platform::com {

class ConnectionPoint final : public Implements<IConnectionPoint> {
public:
    explicit ConnectionPoint(const Guid& sinkInterface) : sinkInterface_(sinkInterface) {}

    HRESULT GetConnectionInterface(Guid* id) override;
    HRESULT Advise(IUnknown* sink, uint32_t* cookie) override;
    HRESULT Unadvise(uint32_t cookie) override;

    const Guid& sinkInterface() const { return sinkInterface_; }

    // The connected sinks, in the order they were advised; T is the point's
    // sink interface.
    template <typename T>
    std::vector<ComPtr<T>> sinks() const {
        std::vector<ComPtr<T>> result;
        for (const ComPtr<IUnknown>& sink : snapshot()) result.emplace_back(static_cast<T*>(sink.get()));
        return result;
    }

private:
    struct Connection {
        uint32_t cookie;
        ComPtr<IUnknown> sink;  // the sink's pointer for sinkInterface_
    };

    std::vector<ComPtr<IUnknown>> snapshot() const;

    const Guid sinkInterface_;
    mutable std::mutex mutex_;  // guards connections_ and lastCookie_
    std::vector<Connection> connections_;
    uint32_t lastCookie_ = 0;
};

}  // namespace platform::com
