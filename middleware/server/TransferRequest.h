#pragma once

// What a client asks of a memory or program transfer: the command (3
// download program, 4 download memory, 5 upload program, 6 upload memory)
// and its parameter block, read with every length checked against the
// bytes that came.
//
// A memory transfer's sub-block (type 10):
//     0  PC file's full path (260 bytes, NUL-terminated); empty: the client's buffer
//   260  address: the location, "/", the data type (52 bytes)
//   312  offset into the PC side's bytes (file or buffer), 32-bit
//   316  length in bytes, 32-bit
//   320  buffer length: the length when a buffer is used, else 0
//   324  a download from a buffer: the buffer's bytes
// A program transfer's sub-block (type 9):
//     0  download: the PC file; upload: the program in the PLC (260 bytes)
//   260  download: the program in the PLC; upload: the PC file (260 bytes)
//   520  end-mask length, 16-bit, then the mask's bytes
//
// Any thread.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "rlyresult.h"

namespace middleware {

inline constexpr uint16_t kTransferDownloadProgram = 3;
inline constexpr uint16_t kTransferDownloadMemory = 4;
inline constexpr uint16_t kTransferUploadProgram = 5;
inline constexpr uint16_t kTransferUploadMemory = 6;

struct TransferRequest {
    uint16_t command = 0;
    bool program = false;
    bool upload = false;
    std::string file;           // the PC file; empty: the client's buffer
    std::string plcProgram;     // the program in the PLC; empty: its main program
    std::string location;       // memory: the address's location ("DM100")
    uint32_t offset = 0;        // memory: into the PC side's bytes
    uint32_t length = 0;        // memory: bytes
    std::vector<uint8_t> data;  // a download from a buffer: its bytes
    std::vector<uint8_t> mask;  // a program's end mark

    bool toBuffer() const { return !program && upload && file.empty(); }
};

// 0 and the request, or why the block is no transfer's.
RLYRESULT parseTransfer(uint16_t command, std::span<const uint8_t> block, TransferRequest& request);

}  // namespace middleware
