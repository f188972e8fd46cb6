#pragma once

// How the drive answers register frames (W). A read echoes the frame with
// the register's value as data; a write echoes it once the value is taken; a
// block read echoes the frame's header with its checksum, followed on the
// same line by the words (4 digits each) and a carriage return; a block write is acknowledged twice: its
// frame, and then the block of words that follows it on a line of its own (4 digits per word, no letter, no
// checksum; a block that does not fit is refused and awaited again). Refused requests are echoed with op + 4,
// requests for registers that do not exist with op + 8; nothing is changed then.

#include <optional>
#include <string>
#include <string_view>

#include "simulators/drive/DriveModel.h"
#include "simulators/drive/WFrame.h"

namespace drivesim {

struct RegisterReply {
    WFrame frame;       // sent with its checksum and carriage return
    std::string words;  // block-read data, sent after the frame's checksum, before its carriage return
};

class RegisterCommands {
public:
    explicit RegisterCommands(DriveModel& model) : model_(model) {}

    RegisterReply answer(const WFrame& request);
    // The second half of a block write: the line after an acknowledged
    // block-write frame. Nullopt when no block write waits for its words.
    std::optional<RegisterReply> answerBlock(std::string_view line);
    bool awaitsBlock() const { return pendingBlock_.has_value(); }
    // Forgets a block write that waits for its words.
    void cancelBlock() { pendingBlock_.reset(); }

    // A refusal of `request`: op + 4 (refused) or op + 8 (not available).
    static RegisterReply refusal(const WFrame& request, int offset);

private:
    RegisterReply read(const WFrame& request);
    RegisterReply write(const WFrame& request);
    RegisterReply blockRead(const WFrame& request);
    RegisterReply blockWriteHeader(const WFrame& request);
    // Op + 4 for a refused access, op + 8 for a missing register, or nullopt
    // when every word of the range is taken.
    std::optional<int> rangeRefusal(std::uint16_t first, int count, bool writing) const;

    DriveModel& model_;
    std::optional<WFrame> pendingBlock_;  // an acknowledged block-write frame
};

}  // namespace drivesim
