// Any bytes as a reply record that the middleware server writes into its
// shared memory for this client: the first byte picks the kind of request
// it answers, the rest is the record. Whatever a record says, the library
// reads only what the server's memory holds, and hands the application's
// procedure only what it may read in full: a command's block within its
// length word, a data record's name to its NUL and its value's elements.
// Each input's request ends with it, as its maker ends it, so that every
// input finds the library as the one before found it: a reply that comes
// after the end finds no request.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frame/RlyapiApp.h"
#include "frame/ServerDataView.h"
#include "platform/queue/MessageQueue.h"
#include "protocol/DataTypes.h"
#include "rlyapi.h"
#include "rlyapi/tests/fake/RecordingServer.h"
#include "testing/Fuzz.h"

namespace {

// What a procedure reads, as an application reads it; a read past what
// the library handed over is the sanitizer's to report.
volatile uint8_t g_sink;

void touch(const void* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) g_sink = static_cast<const uint8_t*>(bytes)[i];
}

int32_t commandProc(uint16_t, uint16_t, void* results, uint16_t, intptr_t) {
    if (results) {
        uint16_t length;
        std::memcpy(&length, static_cast<uint8_t*>(results) + 2, 2);
        touch(results, length + 4u);
    }
    return 1;
}

int32_t dataProc(RLYDATA* record, intptr_t) {
    for (; record; record = record->lpNext) {
        if (record->lpszName) touch(record->lpszName, std::strlen(record->lpszName));
        if (!record->lpData) continue;
        std::size_t size = middleware::elementBytes(record->wDataType) * record->wElements;
        if (record->wDataType == 7) {
            uint16_t length;
            std::memcpy(&length, static_cast<uint8_t*>(record->lpData) + 2, 2);
            size = length + 4u;
        }
        touch(record->lpData, size);
    }
    return 1;
}

void modeProc(uint16_t, uint32_t, intptr_t) {}

int32_t transferProc(uint32_t, intptr_t) {
    return 1;
}

void* procedureOf(uint32_t kind) {
    switch (kind) {
        case kReplyCommand:
            return reinterpret_cast<void*>(&commandProc);
        case kReplyGetData:
        case kReplySetData:
            return reinterpret_cast<void*>(&dataProc);
        case kReplyMode:
            return reinterpret_cast<void*>(&modeProc);
        case kReplyDownload:
        case kReplyUpload:
            return reinterpret_cast<void*>(&transferProc);
        default:
            return nullptr;
    }
}

// The library's instance against the fake server, for the whole run.
struct Client {
    rlyfake::RecordingServer fake;
    Client() { RLYInitialize(); }
    ~Client() {
        while (RLYUninitialize() == 0) {
        }
        platform::queue::MessageQueue::current().pumpPending();
    }
};

Client& client() {
    static Client* made = [] {
        auto* c = new Client;
        kivo::testing::atFuzzEnd([c] { delete c; });
        return c;
    }();
    return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    rlyfake::RecordingServer& fake = client().fake;
    middleware::ServerData& memory = fake.server().data();
    const auto recordSize = static_cast<uint32_t>(size - 1);
    const uint32_t offset = memory.allocate(recordSize, 0);
    if (!offset) return 0;
    std::memcpy(memory.at(offset), data + 1, recordSize);
    // Pointers in the record count from the record's own start: the header
    // names the base that makes them so.
    const uint32_t base = 0u - offset;
    std::memcpy(memory.at(offset) - 4, &base, 4);

    const uint32_t kind = data[0] % 8;
    uint8_t buffer[64] = {};
    const RLYCALLBACKINFO record{kind, procedureOf(kind), 0, nullptr, 3, 87, buffer, sizeof buffer};
    RLYCALLBACKINFO* info = CRlyapiApp::Get().GetInstance()->NewRequest(record);
    fake.callback()->Reply(info, kind == kReplyDownload || kind == kReplyUpload ? recordSize : offset);
    fake.callback()->Reply(info, offset);
    CRlyapiApp::Get().GetInstance()->EndRequest(info);
    // A request still open answers with 0 where it has no procedure to ask
    // (no kind, a mode, a memory copy) or its procedure takes the reply.
    kivo::testing::fuzzCheck(fake.callback()->Reply(info, offset) == 1, "a reply found an ended request");
    memory.free(offset);
    platform::queue::MessageQueue::current().pumpPending();
    return 0;
}
