/*
 * Receives broadcast datagrams on a reader thread and passes them to the thread that called
 * listen(). The reader waits on the socket and on an eventfd, filters what arrives, and posts each
 * accepted packet to the owner's queue, where the handler runs. The posted calls share a Delivery
 * with the listener, so they can outlive it and still learn that it was closed.
 */
#include "platform/message/MessageListener.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <thread>

#include "platform/message/Endpoints.h"
#include "platform/queue/MessageQueue.h"

namespace platform::message {

// What the messages posted to the owner's queue share with the listener.
struct MessageListener::Delivery {
    explicit Delivery(MessageListener::Handler h) : handler(std::move(h)) {}
    MessageListener::Handler handler;
    // Owner thread only: cleared by close(), so that messages still queued
    // for the handler are dropped.
    bool open = true;
};

namespace {

// The next datagram from a process of this user; none for anything else.
std::optional<detail::Packet> receive(int socketFd) {
    detail::Packet packet{};
    iovec io{&packet, sizeof packet};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    msghdr header{};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    // Does not block: a wait here would miss the stop signal, which only poll() watches.
    const ssize_t n = ::recvmsg(socketFd, &header, MSG_DONTWAIT);
    // Drops a failed receive (-1), a short datagram and a wrong magic alike.
    if (n != static_cast<ssize_t>(sizeof packet) || packet.magic != detail::kMagic) return std::nullopt;
    const cmsghdr* c = CMSG_FIRSTHDR(&header);
    if (!c || c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_CREDENTIALS) return std::nullopt;
    ucred sender{};
    std::memcpy(&sender, CMSG_DATA(c), sizeof sender);
    // The kernel attaches these credentials because listen() set SO_PASSCRED.
    if (sender.uid != ::getuid()) return std::nullopt;
    return packet;
}

}  // namespace

struct MessageListener::Impl {
    int socketFd = -1;
    int stopFd = -1;
    std::thread reader;
    std::shared_ptr<Delivery> delivery;

    ~Impl() {
        const uint64_t one = 1;
        // Wakes the reader out of poll(). It has to be joined before the descriptors it uses are
        // closed.
        [[maybe_unused]] ssize_t n = ::write(stopFd, &one, sizeof one);
        if (reader.joinable()) reader.join();
        ::close(socketFd);
        ::close(stopFd);
    }

    // Until close() wakes it, which it always does: no other bound.
    void read(queue::ThreadId owner) {
        pollfd fds[2] = {{socketFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // Stop is looked at before the socket, so waiting datagrams cannot delay closing.
            if (fds[1].revents) return;
            const auto packet = receive(socketFd);
            if (!packet) continue;
            queue::MessageQueue::postTo(owner,
                                        {packet->message, static_cast<uintptr_t>(packet->wParam),
                                         static_cast<intptr_t>(packet->lParam), [d = delivery, p = *packet] {
                                             if (d->open)
                                                 d->handler(p.message, static_cast<uintptr_t>(p.wParam),
                                                            static_cast<intptr_t>(p.lParam));
                                         }});
        }
    }
};

MessageListener::MessageListener() = default;

MessageListener::~MessageListener() {
    close();
}

std::error_code MessageListener::listen(Handler handler) {
    close();
    auto impl = std::make_unique<Impl>();
    impl->stopFd = ::eventfd(0, EFD_CLOEXEC);
    impl->socketFd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // The error value is built before impl is destroyed, so its clean-up calls cannot change the
    // errno reported.
    if (impl->stopFd < 0 || impl->socketFd < 0) return {errno, std::generic_category()};
    const int on = 1;
    // Set before bind(), so that no datagram can arrive without the sender's credentials.
    if (::setsockopt(impl->socketFd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0)
        return {errno, std::generic_category()};
    const std::string name = detail::newEndpointName();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() + 1 > sizeof address.sun_path) return std::make_error_code(std::errc::filename_too_long);
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    // In an abstract name every byte up to the length counts, so the unused rest of sun_path must
    // stay out. A 20-character name gives 2 + 1 + 20 = 23.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(impl->socketFd, reinterpret_cast<const sockaddr*>(&address), length) != 0)
        return {errno, std::generic_category()};
    impl->delivery = std::make_shared<Delivery>(std::move(handler));
    // Taken here because the new thread must post to the caller's queue, not to its own.
    const queue::ThreadId owner = queue::MessageQueue::current().owner();
    // The raw pointer stays valid: moving the unique_ptr does not move the Impl, and its
    // destructor joins this thread. The delivery is set before the start because the reader copies
    // it.
    impl->reader = std::thread([i = impl.get(), owner] { i->read(owner); });
    impl_ = std::move(impl);
    return {};
}

void MessageListener::close() {
    if (!impl_) return;
    // Calls already queued keep the Delivery alive and see this flag on the owner thread, so they
    // do nothing.
    impl_->delivery->open = false;
    impl_.reset();
}

bool MessageListener::isListening() const {
    return impl_ != nullptr;
}

}  // namespace platform::message
