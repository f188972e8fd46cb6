#pragma once

// How the server delivers replies: the client library's callback object
// implements it and registers it with the communications object. Replies
// are posted: they run on the thread that registered the callback, when
// that thread pumps its messages.
//
// Slots: 0-2 those of IUnknown, 3 Reply, 4 ReplyList.

#include <span>

#include "platform/com/IUnknown.h"
#include "protocol/ServerCallbackInfo.h"

namespace middleware {

class IRLYServerCallback : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::Guid::literal("{D247FE00-44DF-11D3-85AF-005004606465}");

    // One reply for the request that handed over `info`: for commands, data
    // and modes `value` is the offset of the reply record in the server's
    // shared memory, for transfers the progress word. Answers 0 or 1.
    virtual int32_t Reply(RLYCALLBACKINFO* info, uint32_t value) = 0;
    // Several replies; results[i] receives the answer to infos[i].
    virtual int32_t ReplyList(std::span<RLYCALLBACKINFO* const> infos, std::span<const uint32_t> values,
                              std::span<int32_t> results) = 0;

protected:
    ~IRLYServerCallback() = default;
};

}  // namespace middleware
