#pragma once

// The PLC commands the middleware and its PLCs speak, and the struct types
// of their parameter blocks' sub-blocks. A command's block and reply are
// parameter blocks (marker 0xFFFF, length, sub-blocks {type, length, data}).

#include <cstdint>

namespace middleware::plc {

// --- Commands
// Status: request sub-block kStructParameter (any value); reply kStructStatus.
inline constexpr uint16_t kCmdStatus = 19;
// Identification: request sub-block kStructParameter with kIdentifyPlc (reply
// kStructIdentity, then kStructConfig) or kIdentifyNetwork (reply: one
// sub-block whose type is the network's code, NetworkType::code).
inline constexpr uint16_t kCmdIdentify = 20;
inline constexpr uint16_t kIdentifyPlc = 16;
inline constexpr uint16_t kIdentifyNetwork = 17;
// Memory information: no block; reply kStructMemoryInfo.
inline constexpr uint16_t kCmdMemoryInfo = 212;
// Memory of an area: request kStructMemory (its header; a write adds the
// words), reply kStructMemory (a read adds the words).
inline constexpr uint16_t kCmdReadMemory = 257;
inline constexpr uint16_t kCmdWriteMemory = 258;
// The program area: request kStructProgram (its header; a write adds the
// bytes), reply kStructProgram (the header with the stored program's size
// in `total`; a read adds the bytes it read).
inline constexpr uint16_t kCmdReadProgram = 259;
inline constexpr uint16_t kCmdWriteProgram = 260;
// Operating mode: request kStructSetMode, the mode word at data byte 2.
inline constexpr uint16_t kCmdSetMode = 1025;

// --- Struct types of sub-blocks
inline constexpr uint16_t kStructParameter = 1;     // one 16-bit parameter
inline constexpr uint16_t kStructConfig = 14;       // a configuration string, NUL-terminated
inline constexpr uint16_t kStructSetMode = 20;      // 124 bytes, the mode at byte 2
inline constexpr uint16_t kStructMemory = 101;      // MemoryRequest, then 16-bit words
inline constexpr uint16_t kStructProgram = 102;     // ProgramRequest, then bytes
inline constexpr uint16_t kStructIdentity = 221;    // device code, CPU number, sizes
inline constexpr uint16_t kStructStatus = 226;      // mode at 2 (status form), errors at 4
inline constexpr uint16_t kStructMemoryInfo = 236;  // EM banks at 0, program bytes at 8, protected at 12

// The data of a kStructMemory sub-block before its words.
#pragma pack(push, 1)
struct MemoryRequest {
    char area[8];    // the area's name, NUL-padded ("D", "CIO", "EM" ...)
    uint32_t first;  // the first word
    uint16_t count;  // words
};
#pragma pack(pop)
static_assert(sizeof(MemoryRequest) == 14);

// The data of a kStructProgram sub-block before its bytes. A program is
// written in order, from its first piece (kProgramFirst) to its last
// (kProgramLast): only then does it replace the stored program of its name,
// so that a program whose writing broke off never runs half written.
#pragma pack(push, 1)
struct ProgramRequest {
    char name[32];    // the program, NUL-padded; empty: the PLC's main program
    uint32_t offset;  // of the first byte
    uint32_t total;   // a write: the whole program's size; a reply: the stored program's
    uint16_t count;   // bytes
    uint16_t flags;   // of a write: kProgram...
};
#pragma pack(pop)
static_assert(sizeof(ProgramRequest) == 44);
inline constexpr uint16_t kProgramFirst = 0x1;  // a new program begins; an unfinished one is dropped
inline constexpr uint16_t kProgramLast = 0x2;   // the program is complete
inline constexpr uint16_t kProgramAbort = 0x4;  // the unfinished program is dropped

// Expansion data memory (EM) of the PLCs that have it: banks of 1000 words
// that continue the DM area from DM7000; the memory information reply
// counts them.
inline constexpr uint32_t kExpansionFirstWord = 7000;
inline constexpr uint32_t kExpansionBankWords = 1000;

// Mode words: those of the mode point and of kCmdSetMode ...
inline constexpr uint16_t kModeProgram = 0;
inline constexpr uint16_t kModeRun = 1;
inline constexpr uint16_t kModeMonitor = 2;
inline constexpr uint16_t kModeDebug = 3;
// ... and the status reply's own numbering of the same modes.
constexpr uint16_t statusFormOfMode(uint16_t mode) {
    switch (mode) {
        case kModeProgram:
            return 0;
        case kModeDebug:
            return 1;
        case kModeMonitor:
            return 2;
        case kModeRun:
            return 3;
        default:
            return 0xFFFF;
    }
}

constexpr uint16_t modeOfStatusForm(uint16_t form) {
    for (uint16_t mode : {kModeProgram, kModeRun, kModeMonitor, kModeDebug})
        if (statusFormOfMode(mode) == form) return mode;
    return 0xFFFF;
}

}  // namespace middleware::plc
