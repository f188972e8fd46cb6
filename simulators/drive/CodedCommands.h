#pragma once

// How the drive answers coded commands (N frames):
//   status request (op-code 0): status reply, or the pending store report
//   63, 106, 120, 72 "3B": data replies with version, name, build and the
//       configuration word
//   98: the values of the listed variables; 93: the trace scaling numbers
//   96 (store): report B2 (storing), and B0 (stored) at the next status request
//   94 (program download begins): the stored program is dropped
//   mode 4 frames: stored as the program's next line (error 26 beyond the
//       history capacity; a resend takes the last line's place);
//   mode 5 status requests: the line whose number is the entry index, "00"
//       past the end
//   servo on/off (69), alarm reset (71), run program (78), set variable
//       (81), stop (84): their effect, then a status reply
//   the cam steps 123-127: taken into the cam table (CamTable.h), then a
//       status reply; error 3 (arguments) for a step out of its form
//   86, 91, 92 and the catalog's other motion commands: a status reply
//   any other op-code: error 2 (unknown command code)
// Every reply carries the request's entry index as its id.

#include <cstdint>
#include <string>

#include "simulators/drive/DriveModel.h"
#include "simulators/drive/NFrame.h"

namespace drivesim {

class CodedCommands {
public:
    // Error codes the drive reports on its own (texts in the catalog).
    static constexpr std::uint8_t kErrorChecksum = 1;
    static constexpr std::uint8_t kErrorUnknownCommand = 2;
    static constexpr std::uint8_t kErrorArguments = 3;
    static constexpr std::uint8_t kErrorArgumentRange = 4;
    static constexpr std::uint8_t kErrorAlarm = 10;
    static constexpr std::uint8_t kErrorProgramFull = 26;
    static constexpr std::uint8_t kErrorProgramEmpty = 30;
    static constexpr std::uint8_t kErrorFormat = 65;

    // Store reports.
    static constexpr std::uint8_t kReportStored = 0xB0;
    static constexpr std::uint8_t kReportStoring = 0xB2;

    explicit CodedCommands(DriveModel& model) : model_(model) {}

    // The reply to `request`, without checksum and carriage return.
    std::string answer(const NFrame& request);
    // A report reply (op 1) to a request with entry index `id`: an error
    // code, or a store report from B0 to BF.
    std::string report(std::uint8_t id, std::uint8_t code) const;

private:
    std::string status(const NFrame& request);
    std::string data(const NFrame& request, const std::string& data) const;
    std::string service(const NFrame& request);
    std::string configuration(const NFrame& request) const;
    std::string variables(const NFrame& request);
    std::string traceSetup(const NFrame& request) const;
    std::string programLine(const NFrame& request);
    std::string motion(const NFrame& request);
    std::string servo(const NFrame& request);
    std::string run(const NFrame& request);
    std::string setVariable(const NFrame& request);
    std::string stop(const NFrame& request);

    DriveModel& model_;
};

}  // namespace drivesim
