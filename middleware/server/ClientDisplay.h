#pragma once

// The display of the program a dialog is shown for. The server is shared by
// every program of the user and keeps the environment of the one that
// started it, which may have had no screen (an installer, a test run
// offscreen): a dialog goes to the display its program was started on.
//
// Main thread only.

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>

#include "platform/process/Process.h"

namespace middleware {

class ClientDisplay {
public:
    // The display of process `pid`, as it was started; of this process when
    // `pid` is 0 (a call made within the server). Nullopt when that
    // process's environment cannot be read.
    static std::optional<ClientDisplay> of(pid_t pid);

    // Whether a dialog can be shown there: a display is named, Qt is not
    // told to draw without one (offscreen, minimal), and the program has
    // not asked for no real dialogs (a test run).
    bool canShow() const;
    // Sets the display's variables on the command, and takes out those the
    // program has not set.
    void applyTo(platform::process::Command& command) const;

private:
    std::map<std::string, std::string> values_;  // the variables that are set
};

}  // namespace middleware
