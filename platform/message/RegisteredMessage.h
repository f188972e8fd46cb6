#pragma once

// Messages that cross programs: a name gives every process of the user the
// same message number (compared without regard to case, from 0xC000 on, as
// registered window messages are numbered), and a broadcast posts a message
// to every process of the user that listens (MessageListener), this one
// included.
//
// A broadcast never waits for a listener: one that has ended or that does
// not read its messages misses the message and holds nobody up.
//
// Any thread.

#include <cstdint>
#include <string_view>

namespace platform::message {

constexpr uint32_t kFirstRegistered = 0xC000;

// The message's number; 0 when the name is empty or the table of names
// cannot be reached in time.
uint32_t registerMessage(std::string_view name);

// The number of listeners the message reached.
int broadcastMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

}  // namespace platform::message
