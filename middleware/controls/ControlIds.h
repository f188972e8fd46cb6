#pragma once

// The class ids of the middleware's controls, which the network tool hosts
// and calls by dispatch id, and the library that serves them as an
// in-process server beside the middleware's programs.

#include "platform/com/Guid.h"

namespace middleware::controls {

using platform::com::Guid;

inline constexpr Guid CLSID_IOTable = Guid::literal("{A8DA5DA6-252E-11D1-895B-006097D5E203}");
inline constexpr Guid CLSID_PLCSetup = Guid::literal("{1FF51285-F47E-11D0-8921-006097D5E203}");
inline constexpr Guid CLSID_PLCErrorStatus = Guid::literal("{8A88E887-1BC4-11D1-9D63-9D14AB887A3E}");
inline constexpr Guid CLSID_RoutingTable = Guid::literal("{D8972300-F189-11D2-BACD-00105A9B96F5}");
inline constexpr Guid CLSID_DataLink = Guid::literal("{71619025-B3C3-11D3-BEA8-00600827455A}");
inline constexpr Guid CLSID_PortScanner = Guid::literal("{45E7507E-2D3E-11D3-9E31-00105A9B891B}");

inline constexpr const char* kControlsLibrary = "libmiddleware_controls.so";

}  // namespace middleware::controls
