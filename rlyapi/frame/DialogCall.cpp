#include "frame/DialogCall.h"

#include <exception>
#include <thread>

#include "platform/com/remote/Connection.h"
#include "platform/ipc/Event.h"
#include "platform/process/ProcessEnd.h"
#include "platform/queue/MessageQueue.h"

namespace {

// The call's thread ends before the frame whose values it uses, also when
// the wait throws.
class Joined {
public:
    explicit Joined(std::thread& thread) : m_thread(thread) {}
    ~Joined() { m_thread.join(); }
    Joined(const Joined&) = delete;
    Joined& operator=(const Joined&) = delete;

private:
    std::thread& m_thread;
};

}  // namespace

platform::com::HRESULT CallShowingDialog(const std::function<platform::com::HRESULT()>& call) {
    platform::ipc::Event done;
    if (done.create(platform::ipc::Event::Reset::Manual, false)) return call();
    platform::com::HRESULT result = platform::com::E_FAIL;
    std::exception_ptr failure;
    platform::queue::MessageQueue& queue = platform::queue::MessageQueue::current();
    // The server's dialog stays in front of the window it was asked from.
    const uint64_t owner = queue.frontWindow();
    platform::com::remote::CallCancel cancel;
    const auto run = [&] {
        const platform::com::remote::CallerWindow window(owner);
        const platform::com::remote::CallCancel::Scope cancellable(cancel);
        try {
            result = call();
        } catch (...) {
            failure = std::current_exception();
        }
        done.set();
    };
    // Once the process ends, the call starts nothing and answers as for a
    // lost server.
    std::thread caller;
    if (!platform::process::startUnlessEnding([&] { caller = std::thread(run); }))
        return platform::com::RPC_E_DISCONNECTED;
    {
        const Joined joined(caller);
        // A close of the program closes the dialog unanswered, as its Cancel
        // would, and follows once the call has come back.
        while (done.tryWait() != platform::ipc::WaitResult::Signalled)
            if (!queue.waitPainting(done.pollFd(), [&cancel] { cancel.cancel(); })) break;
    }
    if (failure) std::rethrow_exception(failure);
    return result;
}
