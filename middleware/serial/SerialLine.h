#pragma once

// A serial line that the middleware speaks CompoWay/F on: one exchange at a
// time (a request written, a whole response frame read back), each with its
// own time-out per try and number of retries. Whoever uses a port in this
// process shares its line; it is opened by the first and closed when the
// last lets go.
//
// Exchanges run in order on the line's own thread, which calls each one's
// `done` exactly once: with the response, or why there is none. Its thread
// is joined when the line goes; exchanges still waiting then end Aborted.
// acquire() and exchange() may be called from any thread; `done` must not
// keep the line (its last holder letting go there would wait for itself).

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/serial/LineSettings.h"
#include "platform/serial/SerialPort.h"

namespace middleware::serial {

// A port and its line as a configuration gives them: "COM1,9600,Even,7,1"
// (port, baud rate, parity by its first letter, data bits, stop bits).
struct PortSetting {
    std::string port;
    platform::serial::LineSettings line;
};
// Nullopt when the port is missing or a field is not one a line takes.
std::optional<PortSetting> parsePortSetting(std::string_view text);

class SerialLine {
public:
    struct Exchange {
        std::string request;
        platform::serial::LineSettings settings;
        std::chrono::milliseconds timeout{1000};  // for the response to each try
        int retries = 0;                          // tries after the first
    };
    enum class Outcome {
        Answered,  // a whole frame came back
        Silent,    // no whole frame within the time-out of any try
        Gone,      // the port went away
        Aborted,   // the line closed first
    };
    using Done = std::function<void(Outcome outcome, std::string response)>;

    // The line of `port`, opened with `settings` on first use. Null, with
    // `error` set, when the port cannot be opened.
    static std::shared_ptr<SerialLine> acquire(const std::string& port,
                                               const platform::serial::LineSettings& settings,
                                               std::string& error);
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;
    ~SerialLine();

    void exchange(Exchange exchange, Done done);

private:
    struct Pending {
        Exchange exchange;
        Done done;
    };

    SerialLine() = default;
    bool start(const std::string& port, const platform::serial::LineSettings& settings, std::string& error);
    void run();
    Outcome carryOut(const Exchange& exchange, std::string& response);
    // Reads until a whole frame came, the deadline passed or the line stops.
    Outcome awaitFrame(std::chrono::steady_clock::time_point deadline, std::string& response);
    bool stopping();
    void dropInput();

    platform::serial::SerialPort port_;  // the line's thread alone, once started
    int wake_ = -1;                      // an eventfd: stop, or work queued
    std::mutex mutex_;                   // guards queue_ and stop_
    std::condition_variable changed_;
    std::deque<Pending> queue_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace middleware::serial
