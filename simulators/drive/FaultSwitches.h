#pragma once

// The faults the simulated drive can be told to make. Each switch has its
// count (FaultCount) and, where it needs one, its setting. A reply that
// silence takes is not sent, and no other switch sees it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "simulators/drive/FaultCount.h"

namespace drivesim {

struct FaultSwitches {
    // No reply at all: to every frame and line of words, or to the register
    // frames of one register only.
    FaultCount silence;
    std::optional<std::uint16_t> silenceRegister;
    // A refused or unavailable answer (op + 4 or op + 8) to register frames,
    // for one register or any; the request is not carried out.
    FaultCount refusal;
    int refusalOffset = 4;  // 4 refused, 8 not available
    std::optional<std::uint16_t> refusalRegister;
    // An error reply (op 1) with the given code to coded commands, for one
    // op-code or any; the command is not carried out.
    FaultCount driveError;
    std::uint8_t driveErrorCode = 2;
    std::optional<std::uint8_t> driveErrorCommand;
    // A reply whose checksum is one more than it should be.
    FaultCount badChecksum;
    // A reply with one character garbled on the line: the first data digit
    // arrives as a character that is no hexadecimal digit.
    FaultCount garbled;
    // Characters sent just before the reply, as line noise would put them.
    FaultCount stray;
    std::string strayText = "?#";
    // A reply without its closing carriage return, as a line cut off would
    // leave it.
    FaultCount unfinished;
    // The reply sent only after a delay.
    FaultCount late;
    std::chrono::milliseconds lateBy{1500};
    // The reply to a register frame (of one register or any) held back
    // until the test releases it (DriveServer::release), so that a test can
    // act while the host waits in the middle of an operation.
    FaultCount hold;
    std::optional<std::uint16_t> holdRegister;
    // A register write acknowledged but not carried out (of one register or
    // any): a drive that keeps its state whatever it is told.
    FaultCount ignoredWrite;
    std::optional<std::uint16_t> ignoredWriteRegister;
    // A block read answered with only half of its words, as a transfer cut
    // short would leave it.
    FaultCount shortBlock;
};

}  // namespace drivesim
