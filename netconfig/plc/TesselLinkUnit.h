#pragma once

// What a Tessel Link unit reports of itself: the sub-block of structure 234
// in the reply of command 20 asked for the unit. Its fields count from the
// start of the sub-block's data: the unit's own node (byte 2), its kind
// (word 3) and the most nodes it serves (word 7). Only an optical bus unit,
// of kind 1 with up to 62 nodes, keeps disconnection information and can
// run as a ring.
//
// Plain values; any thread.

#include <cstddef>
#include <cstdint>

inline constexpr uint16_t kStructTesselLinkUnit = 234;
inline constexpr std::size_t kTesselLinkLocalNodeAt = 2;
inline constexpr std::size_t kTesselLinkKindAt = 3;
inline constexpr std::size_t kTesselLinkMaxNodesAt = 7;

constexpr bool IsOpticalBusUnit(uint16_t kind, uint16_t maxNodes) {
    return kind == 1 && maxNodes == 62;
}
