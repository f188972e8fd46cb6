#pragma once

// The interfaces of the COM layer itself that cross process boundaries:
// IUnknown, IDispatch (automation by dispatch id), IConnectionPointContainer
// and IConnectionPoint (events). Entered before any other interface is
// looked up.

namespace platform::com::remote {

void registerStandardInterfaces();

}  // namespace platform::com::remote
