#pragma once

// The class ids of the middleware server's objects, as its clients create
// them.

#include "platform/com/Guid.h"

namespace middleware {

using platform::com::Guid;

inline constexpr Guid CLSID_RLYDbms = Guid::literal("{34E3CBFA-2483-11D3-8597-005004606465}");
inline constexpr Guid CLSID_RLYConfig = Guid::literal("{FA7C3ED7-1E49-11D3-858C-005004606465}");
inline constexpr Guid CLSID_RLYComms = Guid::literal("{B76F5410-3E8A-11D3-85A9-005004606465}");
inline constexpr Guid CLSID_RLYData = Guid::literal("{47B13FD2-17FF-11D3-AC59-0060087329C6}");
// The device configuration components' factory.
inline constexpr Guid CLSID_RLYItemFactory = Guid::literal("{FAD48CE1-4B67-11D5-B772-005004B0A636}");
// The extended category manager.
inline constexpr Guid CLSID_RLYCategoryManager = Guid::literal("{D9138971-C2F1-437E-952E-17CE22C085B3}");
// The server's counters.
inline constexpr Guid CLSID_RLYStatistics = Guid::literal("{7A4D2E18-93B6-4C05-B1F7-0E8C5A629D43}");

}  // namespace middleware
