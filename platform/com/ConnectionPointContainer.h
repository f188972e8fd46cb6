#pragma once

// The connection points of an object with outgoing interfaces. An object
// lists this class among its interfaces and adds its points while it is
// constructed:
//
//     class Project final : public com::Implements<IProject, com::ConnectionPointContainer> {
//         Project() { events_ = &addConnectionPoint(IProjectEvents::iid); }
//         ...
//         for (auto& sink : events_->sinks<IProjectEvents>()) sink->AddedItem(item);
//
// The set of points is fixed once the object is constructed, so it needs no
// lock; each point guards its own sinks.

#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/IConnectionPointContainer.h"

namespace platform::com {

class ConnectionPointContainer : public IConnectionPointContainer {
public:
    HRESULT FindConnectionPoint(const Guid& id, IConnectionPoint** out) override;

protected:
    ConnectionPointContainer() = default;
    ~ConnectionPointContainer() = default;

    ConnectionPoint& addConnectionPoint(const Guid& sinkInterface);

private:
    std::vector<ComPtr<ConnectionPoint>> points_;
};

}  // namespace platform::com
