#pragma once

// One memory or program transfer between the PC and an open PLC, run by the
// server as a chain of PLC commands, a piece at a time: memory by writes and
// reads of words, programs through the PLC's program area (where a program
// replaces the stored one only once its last piece is written). The PC side
// is a file the server reads or writes, or the client's buffer: a
// download's bytes came with the request, an upload's go back to the client
// as memory copies. An upload reaches its file only once it is complete,
// all at once (the rest of the file kept), so that a file is never left
// half written.
//
// The client hears of it through progress words: start, working after each
// piece, then finish or error (with the RLYRESULT why). It may stop it by
// answering a progress word so. The transfer runs at most a few pieces ahead
// of the client's answers, and takes its last step (the last piece of a
// download, the file of an upload) only once the client has answered all of
// them, so that a stop is honoured until then. Whatever broke off (a stop,
// a PLC that went silent or was closed, a client that went) is never
// reported finished.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "middleware/server/PlcTable.h"
#include "middleware/server/TransferRequest.h"
#include "middleware/transport/PlcTransport.h"

namespace middleware {

// Where a transfer's client hears of it.
class TransferSink {
public:
    virtual ~TransferSink() = default;
    // A progress word; `answered` runs once: false when the client wants
    // the transfer to stop (or has gone).
    virtual void progress(uint32_t word, std::function<void(bool goOn)> answered) = 0;
    // Bytes of an upload into the client's buffer, at `at` of it; `sent`
    // runs once they are on their way (before the next progress word).
    virtual void copy(uint32_t at, std::span<const uint8_t> bytes, std::function<void()> sent) = 0;
};

// Progress words: the phase in bits 30-31, the bytes (or, for an error, the
// RLYRESULT) below.
inline constexpr uint32_t kPhaseStart = 0;
inline constexpr uint32_t kPhaseWorking = 1;
inline constexpr uint32_t kPhaseFinish = 2;
inline constexpr uint32_t kPhaseError = 3;
uint32_t progressWord(uint32_t phase, uint32_t value);

class Transfer : public std::enable_shared_from_this<Transfer> {
public:
    // How it ended: 0, or the RLYRESULT of its error.
    using Finished = std::function<void(RLYRESULT result)>;

    // `owner`: the client that asked (a PLC another program holds
    // exclusively stops it).
    Transfer(uint16_t handle, PlcOwner owner, TransferRequest request, std::unique_ptr<TransferSink> sink,
             Finished finished);
    void start();

    // Bytes of a piece: one command's worth.
    static constexpr uint32_t kPieceBytes = 2048;

private:
    RLYRESULT prepare();
    RLYRESULT prepareMemory();
    RLYRESULT prepareProgramDownload();
    void pump();
    void step();
    bool lastStepWaits() const;
    void send(uint16_t command, std::vector<uint8_t> block);
    void onAnswer(PlcTransport::Answer answer);
    RLYRESULT takeMemory(const PlcTransport::Answer& answer);
    RLYRESULT takeProgram(const PlcTransport::Answer& answer);
    void moved(uint32_t bytes);
    std::vector<uint8_t> memoryPiece();
    std::vector<uint8_t> programPiece();
    void report(uint32_t word);
    void conclude(RLYRESULT result);
    RLYRESULT writeFile() const;

    const uint16_t handle_;
    PlcOwner owner_;
    TransferRequest request_;
    std::unique_ptr<TransferSink> sink_;
    Finished finished_;

    std::vector<uint8_t> bytes_;  // a download: what goes to the PLC; an upload: what came
    uint32_t total_ = 0;          // bytes to move (a program upload learns it from the PLC)
    uint32_t done_ = 0;           // bytes moved
    std::string area_;            // memory: the area and its first word
    uint32_t firstWord_ = 0;
    bool needTail_ = false;            // an odd download keeps the last word's high byte ...
    std::optional<uint8_t> tailHigh_;  // ... read from the PLC first
    bool programStarted_ = false;      // a program download has sent its first piece
    bool complete_ = false;            // every piece has moved
    bool inflight_ = false;
    int unanswered_ = 0;
    RLYRESULT stop_ = 0;  // why it stops; 0 while it goes on
    bool over_ = false;
    bool pumping_ = false;
    bool again_ = false;
};

}  // namespace middleware
