#pragma once

// RLYCALLBACKINFO: what the library hands to the middleware server with each
// request, and the server hands back with each reply. Only its address
// travels: the server never reads it. The first four fields are those every
// reply reads; the library's own follow.
//
// The records live in their client instance's table of requests (and
// nowhere else), so that a reply can only reach a request the library made.

#include <cstdint>

#include "rlyapi.h"

// Reply kinds.
inline constexpr uint32_t kReplyNone = 0;
inline constexpr uint32_t kReplyCommand = 1;
inline constexpr uint32_t kReplyGetData = 2;
inline constexpr uint32_t kReplySetData = 3;
inline constexpr uint32_t kReplyMode = 4;
inline constexpr uint32_t kReplyDownload = 5;
inline constexpr uint32_t kReplyUpload = 6;
inline constexpr uint32_t kReplyMemoryCopy = 7;

struct RLYCALLBACKINFO {
    uint32_t dwKind;
    void* lpfnProc;  // the application's procedure for the kind, or null
    intptr_t lParam;
    void* pModuleState;  // kept for the record's layout; there are no module states here
    // The library's own:
    uint16_t hPLC;      // the PLC and command a command request went to, so that a
    uint16_t wCommand;  // reply that can never come can still be answered
    uint8_t* lpBuffer;  // where a memory copy may write, and how much
    uint32_t dwBufferSize;
    bool bOnce = false;  // a read answered once: its reply ends the request
    // An upload into a buffer: the memory-copy request of the same
    // transfer, which ends with it.
    const RLYCALLBACKINFO* pCopies = nullptr;
};
