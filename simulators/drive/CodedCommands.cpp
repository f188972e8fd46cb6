/*
 * Turns one decoded N frame into one reply text, reading and changing the shared DriveModel on the
 * way. Control passes through three levels: answer() takes out the program modes, service() the
 * host's own requests, and motion() what is left, so the catalog is asked only about op-codes that
 * no earlier case claimed. The motion handlers check the data's form first and return an error
 * report before they change the model. A store leaves a second report in the model, which the next
 * status request picks up in place of its normal reply.
 */
#include "simulators/drive/CodedCommands.h"

#include "simulators/drive/HexText.h"
#include "simulators/drive/NReply.h"

namespace drivesim {
namespace {

// Op-codes of the host's own requests.
constexpr int kStatus = 0;
constexpr int kQuerySupport = 63;
constexpr int kQueryConfig = 72;
constexpr int kEndParamWrite = 86;
constexpr int kAutotune = 91;
constexpr int kAutotuneStatus = 92;
constexpr int kTraceSetup = 93;
constexpr int kDownloadBegin = 94;
constexpr int kStore = 96;
constexpr int kReadVariables = 98;
constexpr int kQueryName = 106;
constexpr int kQueryVersion = 120;
// The same bounds as CamTable::kBegin and CamTable::kEnd; a cam step outside them would fall
// through to motion().
constexpr int kCamFirst = 123;
constexpr int kCamLast = 127;

// Motion commands of the catalog that change the drive's state.
constexpr int kServo = 69;
constexpr int kResetAlarm = 71;
constexpr int kRunProgram = 78;
constexpr int kSetVariable = 81;
constexpr int kStop = 84;

constexpr int kModeProgram = 4;
constexpr int kModeProgramRead = 5;

// Argument 2 of the extended encoding's mask: given as a variable.
constexpr std::uint8_t kMaskArgument2 = 1 << 1;

// A data field of `digits` hexadecimal digits at `offset`.
std::optional<std::uint32_t> field(const std::string& data, std::size_t offset, std::size_t digits) {
    // Data that is too short gives an empty result, like data that does not parse, so a caller can
    // answer both with one argument error. Longer data passes here, which is why callers also
    // compare the full size.
    if (data.size() < offset + digits) return std::nullopt;
    return parseHex(std::string_view(data).substr(offset, digits));
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

std::string CodedCommands::answer(const NFrame& request) {
    // In this mode the op-code is not acted on: the frame is only stored as a line, whatever
    // command it holds.
    if (request.mode() == kModeProgram) {
        if (!model_.storeProgramLine(request)) return report(request.entry, kErrorProgramFull);
        return status(request);
    }
    // Only op-code 0 lists the program in this mode; other op-codes are served as usual.
    if (request.mode() == kModeProgramRead && request.opCode == kStatus) return programLine(request);
    return service(request);
}

std::string CodedCommands::report(std::uint8_t id, std::uint8_t code) const {
    return NReply{model_.node(), NReply::Report, id, code, toHex(model_.statusWord(), 4)}.text();
}

std::string CodedCommands::status(const NFrame& request) {
    return NReply{model_.node(), NReply::Status, request.entry, 0, toHex(model_.statusWord(), 4)}.text();
}

std::string CodedCommands::data(const NFrame& request, const std::string& data) const {
    // The op-code goes back in the place where a report carries its code.
    return NReply{model_.node(), NReply::Data, request.entry, request.opCode, data}.text();
}

std::string CodedCommands::service(const NFrame& request) {
    const DriveIdentity& identity = model_.identity();
    switch (request.opCode) {
        case kStatus: {
            // A pending report replaces the status reply and returns before Polled(), so the
            // tuning does not move on at a request that did not show its phase.
            if (const auto pending = model_.takePendingReport()) return report(request.entry, *pending);
            // Built before Polled(), so the host sees each tuning step before it is left. Status
            // replies to other commands do not call Polled() and leave the tuning where it is.
            const std::string reply = status(request);
            model_.autotuner().Polled();
            return reply;
        }
        case kQuerySupport:
            return data(request, identity.version);
        case kQueryName: {
            std::string name;
            // Each character becomes two digits, 'A' giving "41"; the cast keeps a character above
            // 7F from turning into a negative number.
            for (const char c : identity.name) name += toHex(static_cast<unsigned char>(c), 2);
            return data(request, name);
        }
        case kQueryVersion:
            return data(request, identity.build);
        case kQueryConfig:
            // Whether a cancelled tuning has ended: -2 while it has not.
            if (upper(request.data) == "17")
                return data(request,
                            std::string("17") + (model_.autotuner().CancelBusy() ? "FFFFFFFE" : "00000000"));
            return configuration(request);
        case kReadVariables:
            return variables(request);
        case kTraceSetup:
            return traceSetup(request);
        case kDownloadBegin:
            model_.clearProgram();
            return status(request);
        case kStore:
            // store() returns nothing, so the host gets the same two reports whether or not a
            // complete cam table was waiting; storeCount() tells the difference.
            model_.camTable().store();
            model_.reportAtNextStatus(kReportStored);
            return report(request.entry, kReportStoring);
        case kAutotune:
            model_.autotuner().Command(upper(request.data));
            return status(request);
        case kAutotuneStatus:
            // Asking does not advance the tuning, so repeated requests show the same row until the
            // next status request.
            return NReply{model_.node(), NReply::ServiceData, request.entry, request.opCode,
                          model_.autotuner().StatusData()}
                .text();
        case kEndParamWrite:
            return status(request);
        default:
            if (request.opCode >= kCamFirst && request.opCode <= kCamLast) {
                if (!model_.camTable().receive(request.opCode, request.data))
                    return report(request.entry, kErrorArguments);
                return status(request);
            }
            return motion(request);
    }
}

std::string CodedCommands::configuration(const NFrame& request) const {
    static constexpr std::string_view kConfigurationWord = "3B";
    // The "17" query is answered in service() before this point, so here it would count as out of
    // range.
    if (upper(request.data) != kConfigurationWord) return report(request.entry, kErrorArgumentRange);
    return data(request, std::string(kConfigurationWord) + toHex(model_.identity().configuration, 8));
}

std::string CodedCommands::variables(const NFrame& request) {
    const auto count = field(request.data, 0, 2);
    // The count fixes the length: "02" must be followed by two indexes of 4 digits, 10 characters
    // in all.
    if (!count || request.data.size() != 2 + *count * 4) return report(request.entry, kErrorArguments);
    std::string values = toHex(*count, 2);
    for (std::uint32_t i = 0; i < *count; ++i) {
        const int index = static_cast<int>(*field(request.data, 2 + i * 4, 4));
        values += toHex(static_cast<std::uint32_t>(model_.variable(index)), 8);
    }
    // Two variables give 4 status digits, 2 count digits and 2 * 8 value digits, 22 in all.
    return NReply{model_.node(), NReply::Variables, request.entry, request.opCode,
                  toHex(model_.statusWord(), 4) + values}
        .text();
}

std::string CodedCommands::traceSetup(const NFrame& request) const {
    // Channel codes (2 + 2 digits), I/O codes (2 + 2) and the sampling period (4).
    static constexpr std::size_t kSetupDigits = 12;
    // Only the length is judged; the reply is the model's scaling numbers, 8 digits each, whatever
    // channels were asked for.
    if (request.data.size() != kSetupDigits) return report(request.entry, kErrorArguments);
    std::string scaling;
    for (const std::int32_t number : model_.functions().settings().traceScaling)
        scaling += toHex(static_cast<std::uint32_t>(number), 8);
    return NReply{model_.node(), NReply::ServiceData, request.entry, request.opCode, scaling}.text();
}

std::string CodedCommands::programLine(const NFrame& request) {
    const std::vector<NFrame>& program = model_.program();
    NFrame reply;
    reply.node = model_.node();
    reply.modeDigit = request.modeDigit;
    reply.entry = request.entry;
    // Entries count from 1, so entry 1 is program[0]. The tests for 0 and for the size must stay
    // ahead of the lookup, since 0 - 1u would wrap to a huge index. A stored line with op-code 0
    // also reads as the end.
    if (request.entry == 0 || request.entry > program.size() || program[request.entry - 1u].opCode == 0)
        return reply.text() + "00";  // end of program
    const NFrame& line = program[request.entry - 1u];
    reply.opCode = line.opCode;
    reply.mask = line.mask;
    reply.data = line.data;
    return reply.text();
}

std::string CodedCommands::motion(const NFrame& request) {
    switch (request.opCode) {
        case kServo:
            return servo(request);
        case kResetAlarm:
            model_.resetAlarm();
            return status(request);
        case kRunProgram:
            return run(request);
        case kSetVariable:
            return setVariable(request);
        case kStop:
            return stop(request);
        default:
            // A catalog command without a case above is acknowledged but has no effect on the
            // model.
            if (!model_.knowsCommand(request.opCode)) return report(request.entry, kErrorUnknownCommand);
            return status(request);
    }
}

std::string CodedCommands::servo(const NFrame& request) {
    const auto state = field(request.data, 0, 2);
    if (!state || request.data.size() != 2) return report(request.entry, kErrorArguments);
    if (*state > 1) return report(request.entry, kErrorArgumentRange);
    // The model may refuse the change, and the host then sees the alarm error instead of a status
    // reply.
    if (!model_.setServo(*state == 1)) return report(request.entry, kErrorAlarm);
    return status(request);
}

std::string CodedCommands::run(const NFrame& request) {
    // The length is judged before the program, so a malformed request gets the argument error even
    // when nothing is loaded.
    if (request.data.size() != 4) return report(request.entry, kErrorArguments);
    if (model_.program().empty()) return report(request.entry, kErrorProgramEmpty);
    model_.setProgramRunning(true);
    return status(request);
}

std::string CodedCommands::setVariable(const NFrame& request) {
    const auto index = field(request.data, 0, 4);
    const auto value = field(request.data, 4, 8);
    if (!index || !value || request.data.size() != 12) return report(request.entry, kErrorArguments);
    // The mask counts only in the extended encoding. With data "000500000002", variable 5 becomes
    // 2; with the mask bit set, it takes the value of variable 2 instead.
    const bool fromVariable = request.extended() && (request.mask & kMaskArgument2) != 0;
    const std::int32_t assigned =
        fromVariable ? model_.variable(static_cast<int>(*value)) : static_cast<std::int32_t>(*value);
    model_.variables()[static_cast<int>(*index)] = assigned;
    return status(request);
}

std::string CodedCommands::stop(const NFrame& request) {
    const auto abortProgram = field(request.data, 0, 2);
    if (!abortProgram || request.data.size() != 2) return report(request.entry, kErrorArguments);
    // "01" also ends the running program; another value leaves the program flag as it is and still
    // gets a status reply.
    if (*abortProgram == 1) model_.setProgramRunning(false);
    return status(request);
}

}  // namespace drivesim
