#pragma once

// CQFSCallback: the object through which the middleware server delivers a
// client instance's replies. The server's calls on it are posted: they run
// on the instance's thread while it pumps its messages (or waits in the
// library). Each reply is read out of the server's shared memory and handed
// to the procedure of the request it answers, on that thread.
//
// A reply is taken only for a request the instance made and has not ended;
// anything else is answered 1 and written to the trace. A reply whose
// records the server has gone from by the time they are read is not taken
// either: its request is answered as lost with the server.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "frame/CallbackInfo.h"
#include "frame/RequestTable.h"
#include "platform/com/Implements.h"
#include "platform/com/ModuleCount.h"
#include "protocol/IRLYServerCallback.h"

class CQFSCallback final : public platform::com::Implements<middleware::IRLYServerCallback> {
public:
    explicit CQFSCallback(std::shared_ptr<CRequestTable> requests);

    int32_t Reply(RLYCALLBACKINFO* info, uint32_t value) override;
    int32_t ReplyList(std::span<RLYCALLBACKINFO* const> infos, std::span<const uint32_t> values,
                      std::span<int32_t> results) override;

    // Answers a command request whose reply can never come (the server went)
    // with `result` and no block, as a reply would.
    static int32_t FailCommand(const RLYCALLBACKINFO& info, RLYRESULT result);
    // Tells a mode watch whose reports can no longer come (the server went)
    // that the mode is watched no more: a last report of 0xFFFFFFFF.
    static void EndModeWatch(const RLYCALLBACKINFO& info);

private:
    // Each with what its reply says, read out of the server's memory
    // (`names`: the data records' names, for the trace).
    int32_t CommandCallback(const RLYCALLBACKINFO& info, std::vector<uint8_t>& record);
    int32_t GetDataCallback(const RLYCALLBACKINFO& info, RLYDATA* records, std::string names, bool set);
    int32_t GetModeCallback(const RLYCALLBACKINFO& info, std::span<const uint8_t> record);
    int32_t TransferCallback(const RLYCALLBACKINFO& info, uint32_t progress, bool upload);
    int32_t MemoryCopy(const RLYCALLBACKINFO& info, std::span<const uint8_t> record);

    std::shared_ptr<CRequestTable> m_requests;
    platform::com::ModuleCount::Hold m_hold;
};
