/*
 * Answers the raw command by sending the request's text as a CompoWay/F frame down a serial line
 * and wrapping the response as FINS data. All checks run at once and refuse in the immediate
 * reply; only a request whose line is open gets a deferred one, and its exchange starts when that
 * is invoked. The target's gateways object keeps the lines by unit address.
 */
#include "simulators/plc/SerialGateways.h"

#include <chrono>

#include "common/config/ConfigString.h"
#include "middleware/devices/PlcBlocks.h"
#include "middleware/devices/RawCommand.h"
#include "middleware/serial/CompoWayFFrame.h"
#include "simulators/plc/CommandModel.h"

namespace vplc {
namespace {

namespace plc = middleware::plc;
namespace serial = middleware::serial;

constexpr char kFinsGatewayMrc = 0x28;
constexpr char kFinsGatewaySrc = 0x03;
constexpr uint16_t kEndNormal = 0x0000;
constexpr uint16_t kEndNoResponse = 0x0205;
constexpr uint16_t kEndNoUnit = 0x0302;
constexpr uint16_t kEndUndefined = 0x0401;
constexpr int kDefaultTimeoutMs = 2000;

// At least one byte must follow the two code bytes, so substr(2) in gateway() has text to frame.
bool isGatewayData(const std::string& data) {
    return data.size() > 2 && data[0] == kFinsGatewayMrc && data[1] == kFinsGatewaySrc;
}

// The result is 0 whatever the end code: 0x0205 gives the raw bytes 28 03 02 05, then the text,
// which is also passed on its own.
Reply finsReply(uint16_t endCode, std::string_view text) {
    plc::RawReply reply;
    reply.raw = {kFinsGatewayMrc, kFinsGatewaySrc, static_cast<char>(endCode >> 8),
                 static_cast<char>(endCode)};
    reply.raw += text;
    reply.text = std::string(text);
    return Reply{0, plc::rawReplyBlock(reply)};
}

Reply gateway(Target& t, std::span<const uint8_t> block) {
    const auto request = plc::readRawRequest(block);
    if (!request || request->name != plc::kRawGatewayCommand) return Reply{kInvalidParameter, {}};
    if (!isGatewayData(request->data)) return finsReply(kEndUndefined, {});
    const auto unit = plc::rawUnitAddress(request->info);
    serial::PortSetting setting;
    auto line = unit ? t.gateways.line(*unit, setting) : nullptr;
    if (!line) return finsReply(kEndNoUnit, {});

    serial::SerialLine::Exchange exchange;
    exchange.request = middleware::compowayf::frame(std::string_view(request->data).substr(2));
    exchange.settings = setting.line;
    exchange.timeout = std::chrono::milliseconds(request->timeoutMs ? request->timeoutMs : kDefaultTimeoutMs);
    exchange.retries = request->retries == plc::kRawRetriesOfPlc ? 0 : request->retries;
    Reply reply;
    // Holds the shared line but not the target, so the wait touches no PLC state from another
    // thread. The exchange is moved out, so this may be called only once.
    reply.later = [line, exchange = std::move(exchange)](std::function<void(Reply)> done) mutable {
        line->exchange(std::move(exchange),
                       [done = std::move(done)](serial::SerialLine::Outcome outcome, std::string response) {
                           if (outcome != serial::SerialLine::Outcome::Answered)
                               return done(finsReply(kEndNoResponse, {}));
                           done(finsReply(kEndNormal, middleware::compowayf::textOf(response).value_or("")));
                       });
    };
    return reply;
}

}  // namespace

std::shared_ptr<serial::SerialLine> SerialGateways::line(int unitAddress, serial::PortSetting& setting) {
    const std::string key = "SERIAL" + std::to_string(unitAddress);
    const auto parsed =
        serial::parsePortSetting(rly::GetConfigEntryString(config_.c_str(), "VPLC", key.c_str()));
    if (!parsed) return nullptr;
    setting = *parsed;
    // The lookup enters a null pointer for a new address; a failed open leaves it null, so the
    // next command tries again.
    std::shared_ptr<serial::SerialLine>& line = lines_[unitAddress];
    std::string error;
    if (!line) line = serial::SerialLine::acquire(setting.port, setting.line, error);
    return line;
}

void addGatewayCommands(CommandModel& model) {
    model.add({plc::kCmdRaw, {}, gateway});
}

}  // namespace vplc
