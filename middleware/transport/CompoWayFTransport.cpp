/*
 * Sends raw commands over a shared serial line and turns each outcome into a PLC answer. A command
 * that passes the checks leaves its callback in owed_ under an id, and the exchange carries only
 * that id. The outcome is posted through the timers and given to the id if the transport still
 * exists. Commands that fail the checks are answered inside send itself.
 */
#include "middleware/transport/CompoWayFTransport.h"

#include "common/config/ConfigString.h"
#include "middleware/devices/RawCommand.h"
#include "middleware/serial/CompoWayFFrame.h"
#include "middleware/server/Results.h"
#include "middleware/server/Timers.h"

namespace middleware {
namespace {

constexpr int kDefaultTimeoutMs = 2000;

// Only an answered exchange carries a block. A response without CompoWay/F text still counts as
// done: its text is empty and raw holds the bytes received.
PlcTransport::Answer answerOf(serial::SerialLine::Outcome outcome, const std::string& response) {
    using Outcome = serial::SerialLine::Outcome;
    switch (outcome) {
        case Outcome::Answered: {
            plc::RawReply reply;
            reply.text = std::string(compowayf::textOf(response).value_or(""));
            reply.raw = response;
            std::vector<uint8_t> bytes = plc::rawReplyBlock(reply);
            const std::size_t size = bytes.size();
            auto shared = std::shared_ptr<uint8_t[]>(new uint8_t[size]);
            std::copy(bytes.begin(), bytes.end(), shared.get());
            // The aliasing pointer shares ownership with the array, so the bytes live as long as
            // the block and are freed as an array.
            return {kPlcDone, Block(std::shared_ptr<const uint8_t>(shared, shared.get()), size)};
        }
        case Outcome::Silent:
            return {kPlcSilent, {}};
        case Outcome::Gone:
            return {kPlcPortFailed, {}};
        case Outcome::Aborted:
            break;
    }
    return {kPlcAborted, {}};
}

}  // namespace

std::unique_ptr<CompoWayFTransport> CompoWayFTransport::open(const std::string& config, Timers& timers,
                                                             RLYRESULT& error) {
    const auto port = serial::parsePortSetting(rly::GetConfigEntryString(config.c_str(), "DRVR", "PORT"));
    if (!port) {
        error = kCommsBadConfig;
        return nullptr;
    }
    std::string why;
    auto line = serial::SerialLine::acquire(port->port, port->line, why);
    if (!line) {
        error = kPlcPortFailed;
        return nullptr;
    }
    return std::unique_ptr<CompoWayFTransport>(
        new CompoWayFTransport(std::move(line), *port, config, timers));
}

CompoWayFTransport::CompoWayFTransport(std::shared_ptr<serial::SerialLine> line,
                                       const serial::PortSetting& port, const std::string& config,
                                       Timers& timers)
    : line_(std::move(line)),
      settings_(port.line),
      timeoutMs_(rly::GetConfigEntryInt(config.c_str(), "NET", "TMO")),
      retries_(rly::GetConfigEntryInt(config.c_str(), "CompoWayF", "NumberOfRetries")),
      resource_(port.port + "/" +
                std::to_string(rly::GetConfigEntryInt(config.c_str(), "CompoWayF", "NodeNumber"))),
      timers_(timers) {
    // Zero or less, such as -5, becomes 2000 ms. For retries zero is a valid setting, so only
    // negative values are replaced.
    if (timeoutMs_ <= 0) timeoutMs_ = kDefaultTimeoutMs;
    if (retries_ < 0) retries_ = 0;
}

CompoWayFTransport::~CompoWayFTransport() {
    // An outcome posted later finds the weak pointer expired and is dropped.
    owed_->abortAll();
}

void CompoWayFTransport::send(uint16_t command, std::string_view block, Done done) {
    if (command != plc::kCmdRaw) return done(Answer{kDeviceBadCommand, {}});
    const auto request =
        plc::readRawRequest(std::span(reinterpret_cast<const uint8_t*>(block.data()), block.size()));
    if (!request || request->name != plc::kRawSerialCommand || request->data.empty())
        return done(Answer{kDeviceBadArgument, {}});

    serial::SerialLine::Exchange exchange;
    exchange.request = request->data;
    exchange.settings = settings_;
    // A request with 500 uses 500 ms; one with 0 uses timeoutMs_. Retries differ: 0 is taken as it
    // stands, and only kRawRetriesOfPlc selects the configured number.
    exchange.timeout = std::chrono::milliseconds(request->timeoutMs ? request->timeoutMs : timeoutMs_);
    exchange.retries = request->retries == plc::kRawRetriesOfPlc ? retries_ : request->retries;
    // Registered before the exchange starts, because the outcome may arrive on the line's thread
    // before send returns.
    const uint64_t id = owed_->add(std::move(done));
    // The line's thread hands the outcome to the main thread, where it finds
    // its command only while the transport is still there.
    std::weak_ptr<OwedAnswers> owed = owed_;
    // The callback captures this reference instead of the transport, so the timers must outlive
    // every pending exchange.
    Timers& timers = timers_;
    line_->exchange(std::move(exchange),
                    [owed, id, &timers](serial::SerialLine::Outcome outcome, std::string response) {
                        timers.post([owed, id, answer = answerOf(outcome, response)]() mutable {
                            if (const auto still = owed.lock()) still->give(id, std::move(answer));
                        });
                    });
}

}  // namespace middleware
