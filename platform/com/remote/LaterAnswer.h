#pragma once

// A peer's call answered when its own work ends, rather than when the
// function that runs it returns. A call that waits for something outside (a
// dialog another program shows) takes its answer and returns: the thread
// that ran it goes on with other calls, so that no wait of it nests in
// another's, and each such call is answered when its own work ends, in
// whatever order that happens.
//
//     HRESULT Object::Ask(RLYITEM* item) {
//         const auto later = LaterAnswer::take();
//         if (!later) return askAndWait(item);  // not a peer's call that may wait
//         startAsking([item, later](const Reply& reply) {
//             fill(*item, reply);                // the out parameter, kept meanwhile
//             later->give(S_OK);
//         });
//         return S_OK;  // not sent
//     }
//
// Only calls that their peer waits for (not posted ones) on interfaces
// entered with registerLaterInterface(), whose stubs keep the call's
// arguments until it is answered: what the method's pointer parameters
// point to stays valid until give(). On any other interface take() gives
// nothing, and a call that then waits does so inside the thread's loop,
// holding up its other calls: answeredOnReturn() tells such a call, so
// that it can say so.
//
// A LaterAnswer is used on the thread that ran its call.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/com/Result.h"

namespace platform::com::remote {

class Connection;
class WireWriter;

class LaterAnswer {
public:
    // Writes the call's out parameters as they are now.
    using WriteOuts = std::function<void(Connection& link, WireWriter& out)>;

    // The answer of the peer's call that the calling thread runs; null
    // outside such a call (or one that cannot wait), and once it is taken.
    static std::shared_ptr<LaterAnswer> take();
    // Whether the calling thread runs a peer's call that its caller waits
    // for and that can be answered only as it returns: its interface was
    // not entered with registerLaterInterface(), or its answer is taken.
    static bool answeredOnReturn();

    // Sends `result` and the out parameters; once (later times nothing).
    void give(HRESULT result);

    // One never given tells its caller that the call failed.
    ~LaterAnswer();
    LaterAnswer(const LaterAnswer&) = delete;
    LaterAnswer& operator=(const LaterAnswer&) = delete;

    // The side that runs a peer's call: while an Offer lasts, that call's
    // answer may be taken, when its caller waits for it (a posted call's
    // offer has no link). taken(): whether it was, and the answer is not to
    // be sent as the call returns.
    class Offer {
    public:
        Offer(std::shared_ptr<Connection> link, uint64_t callId);
        ~Offer();
        Offer(const Offer&) = delete;
        Offer& operator=(const Offer&) = delete;

        bool taken() const { return taken_; }

        // A stub that keeps its call's arguments makes the calling
        // thread's offer, if any, one that can be taken.
        static void keepsArguments(WriteOuts writeOuts);
        // Whether the calling thread's offer has been taken.
        static bool takenNow();

    private:
        friend class LaterAnswer;
        std::shared_ptr<Connection> link_;
        uint64_t callId_;
        WriteOuts writeOuts_;
        bool taken_ = false;
        Offer* outer_;
    };

private:
    LaterAnswer(std::shared_ptr<Connection> link, uint64_t callId, WriteOuts writeOuts);

    std::shared_ptr<Connection> link_;  // null once given
    uint64_t callId_;
    WriteOuts writeOuts_;
};

}  // namespace platform::com::remote
