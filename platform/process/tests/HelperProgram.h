#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace platform::process::testing {

constexpr const char* kHelper = "platform_process_helper";

// A helper that a failing test leaves running is killed, so that it does not
// outlive the test holding its output open.
struct StartedHelper {
    pid_t pid = 0;
    explicit StartedHelper(pid_t started) : pid(started) {}
    StartedHelper(StartedHelper&& other) noexcept : pid(std::exchange(other.pid, 0)) {}
    StartedHelper& operator=(StartedHelper&&) = delete;
    ~StartedHelper();
};

// A FIFO for a helper started in a mode that takes one ("close", "window")
// to say into that it is ready.
class ReadySignal {
public:
    ReadySignal();
    ~ReadySignal();
    ReadySignal(const ReadySignal&) = delete;
    ReadySignal& operator=(const ReadySignal&) = delete;

    const std::string& path() const { return path_; }
    // Whether the helper said so (within 30 s).
    bool heard() const;

private:
    std::string path_;
    bool made_ = false;
};

// Starts the helper in a mode that takes a FIFO ("close", "window") followed by
// `extra`, and returns once it has said it is ready; pid 0 on failure.
StartedHelper startReady(const std::string& mode, const std::vector<std::string>& extra = {});

}  // namespace platform::process::testing
