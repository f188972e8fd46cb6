#pragma once

// The transport to a device on a serial CompoWay/F line that the middleware
// drives itself ([NET]NET:CompowayF; [DRVR]PORT:COM1,9600,Even,7,1). It
// takes the raw command (478, "RAW_COMMAND"): the command's bytes, a whole
// CompoWay/F frame, go on the line as they are, and the response frame
// comes back as the reply's raw result. The command's options give the
// time-out of each try and the retries (0xFFFF: the configuration's
// [CompoWayF]NumberOfRetries; a time-out of 0: its [NET]TMO). Other
// commands are invalid for such a device.
//
// The line is shared with every other PLC on the same port; exchanges go
// one at a time. Answers are given on the server's main thread.

#include <memory>

#include "middleware/serial/SerialLine.h"
#include "middleware/transport/OwedAnswers.h"
#include "middleware/transport/PlcTransport.h"

namespace middleware {

class CompoWayFTransport final : public PlcTransport {
public:
    // Null, with `error` set, when the configuration names no line or its
    // port cannot be opened.
    static std::unique_ptr<CompoWayFTransport> open(const std::string& config, Timers& timers,
                                                    RLYRESULT& error);
    ~CompoWayFTransport() override;

    void send(uint16_t command, std::string_view block, Done done) override;
    // The port and the node of the device: "COM1/1".
    std::string resource() const override { return resource_; }

private:
    CompoWayFTransport(std::shared_ptr<serial::SerialLine> line, const serial::PortSetting& port,
                       const std::string& config, Timers& timers);

    std::shared_ptr<serial::SerialLine> line_;
    platform::serial::LineSettings settings_;
    int timeoutMs_;
    int retries_;
    std::string resource_;
    Timers& timers_;
    std::shared_ptr<OwedAnswers> owed_ = std::make_shared<OwedAnswers>();
};

}  // namespace middleware
