#pragma once

// RLYPOINTENTRY: one point of a list that a client asks the server to read
// or write: the point's key or the physical address as the caller wrote it,
// its configuration string, the project and, when its PLC is open, that
// PLC's handle. The texts are in task memory.

#include <cstdint>

struct RLYPOINTENTRY {
    char16_t* pszPoint;
    char16_t* pszConfig;
    uint32_t hProject;
    uint32_t hPLC;
};
