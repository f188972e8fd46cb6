#pragma once

// A process's ear for broadcast messages (RegisteredMessage.h): while it
// listens, every broadcast of the user reaches its handler through the
// message queue of the thread that started listening, never inside the
// sender's call. Messages from processes of other users are dropped.
//
// The endpoint is a socket in the abstract namespace: it leaves no file
// behind, even when the process is killed.
//
// Listen and close on the owning thread; the handler runs there while the
// thread pumps its queue.

#include <cstdint>
#include <functional>
#include <memory>
#include <system_error>

namespace platform::message {

class MessageListener {
public:
    using Handler = std::function<void(uint32_t message, uintptr_t wParam, intptr_t lParam)>;

    MessageListener();
    ~MessageListener();  // closes
    MessageListener(const MessageListener&) = delete;
    MessageListener& operator=(const MessageListener&) = delete;

    std::error_code listen(Handler handler);
    // Messages still queued for the handler are dropped.
    void close();
    bool isListening() const;

private:
    struct Delivery;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::message
