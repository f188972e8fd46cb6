/*
 * Ignores SIGPIPE through sigaction; exec keeps an ignored signal ignored, so spawn() resets it.
 */
#include "platform/process/BrokenPipes.h"

#include <signal.h>

namespace platform::process {

void ignoreBrokenPipes() {
    struct sigaction action = {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace platform::process
