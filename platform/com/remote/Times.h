#pragma once

// The times that bound the waits between local servers and their clients.
// Each can be set in the environment, in whole milliseconds (tests shorten
// them); a value below the least one leaves the default.

#include <chrono>

namespace platform::com::remote {

// The silence after which a call that waits for a peer gives up (the link
// stays: a peer that lives answers later): KIVO_COM_SILENCE_MS, else 10 s.
std::chrono::milliseconds silenceTime();
// How long starting a server and connecting to it may take:
// KIVO_COM_START_MS, else 10 s.
std::chrono::milliseconds startTime();
// How long a shared server stays without clients: KIVO_COM_LINGER_MS (0:
// it ends with its last client), else 5 s.
std::chrono::milliseconds lingerTime();

// The whole milliseconds left until `deadline`, as poll(2) takes them: 0 once
// it has passed.
int pollMs(std::chrono::steady_clock::time_point deadline);

}  // namespace platform::com::remote
