#pragma once

// The simulated drive on bytes: what comes in from the line goes to
// receive(), which answers with the bytes to send back. Frames end with a
// carriage return; text before a frame's letter on its line is line noise
// and skipped. CompoWay/F frames on the same line are answered too
// (CompoWayF.h), at the node that Pn2F1 sets (1 when it has none). The drive answers only frames for its own
// node; a register frame that is malformed or has a wrong checksum gets no answer, a coded frame gets error
// 65 (format) or 1 (checksum). Every line received and every reply sent goes into the frame log, and the
// fault switches bend the answers.
//
// One thread at a time (DriveServer serialises its own use).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drive/AccessCode.h"
#include "simulators/drive/CodedCommands.h"
#include "simulators/drive/DriveCatalog.h"
#include "simulators/drive/DriveIdentity.h"
#include "simulators/drive/DriveModel.h"
#include "simulators/drive/FaultSwitches.h"
#include "simulators/drive/FrameLog.h"
#include "simulators/drive/RegisterCommands.h"

namespace drivesim {

struct DriveOptions {
    DriveIdentity identity;
    DriveCatalog catalog;                               // empty: no parameters, no motion commands
    std::string accessCode{drive::kDefaultAccessCode};  // four hexadecimal digits
};

class Drive {
public:
    struct Output {
        std::string bytes;
        std::chrono::milliseconds delay{0};  // how long to hold them back
        bool held = false;                   // sent only once the test releases them
        bool operator==(const Output&) const = default;
    };

    explicit Drive(const DriveOptions& options);
    Drive(const Drive&) = delete;
    Drive& operator=(const Drive&) = delete;

    // Takes bytes from the line; returns the replies to the frames they completed.
    std::vector<Output> receive(std::string_view bytes);

    DriveModel& model() { return model_; }
    FaultSwitches& faults() { return faults_; }
    FrameLog& log() { return log_; }

private:
    struct Frame {
        std::string bytes;
        bool compoWayF;
    };
    // The next whole frame of the line, of either kind.
    std::optional<Frame> takeFrame();
    std::optional<std::string> answer(std::string_view line);
    std::optional<std::string> answerCompoWayF(std::string_view frame);
    int compoWayFNode() const;
    std::optional<std::string> answerRegister(std::string_view frame);
    std::optional<std::string> answerCoded(std::string_view frame);
    std::string registerReply(const RegisterReply& reply);
    // `frame` with its checksum (as the drive's settings and faults have it)
    // and a carriage return.
    std::string seal(const std::string& frame);

    DriveModel model_;
    RegisterCommands registers_;
    CodedCommands coded_;
    FaultSwitches faults_;
    FrameLog log_;
    std::string pending_;  // received bytes not yet ended by a carriage return
    bool held_ = false;    // the register frame being answered is held back
};

}  // namespace drivesim
