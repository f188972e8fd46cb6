// Replies through the server's shared memory, dispatched by kind to the
// procedures of the library's own requests, and what a garbled or foreign
// reply cannot do.

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "frame/CoreThread.h"
#include "frame/ServerDataView.h"
#include "frame/WaitSet.h"
#include "rlyapi/tests/FrameFixture.h"

namespace com = platform::com;
using rlytest::FrameFixture;

namespace {

// What commandProc saw of a reply. The block is a copy, so the checks made after Reply returns do
// not depend on the record itself.
struct Seen {
    int calls = 0;
    uint16_t hPLC = 0, command = 0, result = 0;
    std::vector<uint8_t> block;
    bool hadBlock = false;
};

// Reaches its Seen through lParam, which request() was given as an address, and counts calls so
// that a test can tell a missing reply from a repeated one.
int32_t commandProc(uint16_t hPLC, uint16_t command, void* results, uint16_t result, intptr_t lParam) {
    Seen& seen = *reinterpret_cast<Seen*>(lParam);
    ++seen.calls;
    seen.hPLC = hPLC;
    seen.command = command;
    seen.result = result;
    seen.hadBlock = results != nullptr;
    if (results) {
        // The block's length word sits at byte 2 and is copied out bytewise, which asks nothing of
        // the block's alignment. It does not count the four bytes before the data, hence the + 4
        // below: kBlock's 4 gives 8 bytes.
        uint16_t length;
        std::memcpy(&length, static_cast<uint8_t*>(results) + 2, 2);
        seen.block.assign(static_cast<uint8_t*>(results), static_cast<uint8_t*>(results) + length + 4);
    }
    return 1;
}

class Callback : public FrameFixture {
protected:
    // The fixture comes first because the callback is taken from its fake server. A failed ASSERT
    // here keeps the test body from running, so no test meets a null callback.
    void SetUp() override {
        FrameFixture::SetUp();
        ASSERT_EQ(RLYInitialize(), 0);
        callback = fake->callback();
        ASSERT_NE(callback, nullptr);
    }

    // Registers a request with the library and returns the library's pointer to it, which a reply
    // has to name. Each request is for PLC 3 and command 87, which shows in the answer when a
    // reply cannot be read.
    RLYCALLBACKINFO* request(uint32_t kind, void* proc, intptr_t lParam, uint8_t* buffer = nullptr,
                             uint32_t size = 0) {
        RLYCALLBACKINFO r{kind, proc, lParam, nullptr, 3, 87, buffer, size};
        return CRlyapiApp::Get().GetInstance()->NewRequest(r);
    }
    // Writes a reply record into the server's memory, as the server does for this client.
    uint32_t reply(const std::vector<uint8_t>& bytes) {
        // Allocated under the base address this process has for the memory. The returned offset,
        // not a pointer, is what Reply takes.
        auto& data = fake->server().data();
        const uint32_t offset =
            data.allocate(static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(GetServerDataBase()));
        std::memcpy(data.at(offset), bytes.data(), bytes.size());
        return offset;
    }
    // Lays out a command reply: the words for PLC 3, command and result, low byte first, then the
    // block from byte 6 on. Command 478 (0x01DE) becomes DE 01.
    static std::vector<uint8_t> commandRecord(uint16_t command, uint16_t result, std::vector<uint8_t> block) {
        std::vector<uint8_t> r = {3,
                                  0,
                                  static_cast<uint8_t>(command),
                                  static_cast<uint8_t>(command >> 8),
                                  static_cast<uint8_t>(result),
                                  static_cast<uint8_t>(result >> 8)};
        r.insert(r.end(), block.begin(), block.end());
        return r;
    }

    middleware::IRLYServerCallback* callback = nullptr;
};

// A well-formed block: its length word of 4 is followed by exactly four bytes, eight in all.
const std::vector<uint8_t> kBlock = {0xFF, 0xFF, 0x04, 0x00, 0x05, 0x00, 0x00, 0x00};

}  // namespace

// A success takes on the device component: 0x0005 with component 10 in bits 8-14 is 0x0A05. Errors
// keep the component they came with, as 0x8A09 and 0x8923 (component 9, code 35) do. In the last
// case the length word claims 240 bytes where three follow.
TEST_F(Callback, CommandReplyResultsAndBlocks) {
    struct Case {
        const char* what;
        uint16_t command, result;
        std::vector<uint8_t> block;
        uint16_t seenResult;
        bool hasBlock;
    } cases[] = {
        {"success gets the device component", 478, 0x0005, kBlock, 0x0A05, true},
        {"an error passes no block", 478, 0x8A09, kBlock, 0x8A09, false},
        {"command 87 with code 35 passes its block anyway", 87, 0x8923, {1, 2, 3, 4, 5, 6}, 0x8923, true},
        {"a length word of 0 is no block", 478, 0x0000, {0xFF, 0xFF, 0, 0, 1}, 0x0A00, false},
        {"a block that claims more than it holds is no block",
         478,
         0x0000,
         {0xFF, 0xFF, 0xF0, 0x00, 1, 2, 3},
         0x0A00,
         false},
    };
    for (const Case& c : cases) {
        Seen seen;
        // Made anew for each case, since the first reply uses the request up.
        RLYCALLBACKINFO* info =
            request(1, reinterpret_cast<void*>(&commandProc), reinterpret_cast<intptr_t>(&seen));
        EXPECT_EQ(callback->Reply(info, reply(commandRecord(c.command, c.result, c.block))), 0) << c.what;
        EXPECT_EQ(seen.calls, 1) << c.what;
        EXPECT_EQ(seen.hPLC, 3) << c.what;
        EXPECT_EQ(seen.command, c.command) << c.what;
        EXPECT_EQ(seen.result, c.seenResult) << c.what;
        EXPECT_EQ(seen.hadBlock, c.hasBlock) << c.what;
        // One reply per command: the request is gone afterwards.
        EXPECT_EQ(callback->Reply(info, reply(commandRecord(1, 0, {}))), 1) << c.what;
        EXPECT_EQ(seen.calls, 1) << c.what;
    }
}

// Reply answers 0 for kind 0 even without a procedure, but 1 for the unknown kind 9 and for kinds
// 1 and 5 when they have no procedure to call.
TEST_F(Callback, KindsWithoutProcedureAndUnknownKinds) {
    EXPECT_EQ(callback->Reply(request(0, nullptr, 0), 0), 0);
    EXPECT_EQ(callback->Reply(request(9, nullptr, 0), 0), 1);
    EXPECT_EQ(callback->Reply(request(1, nullptr, 0), reply(commandRecord(1, 0, kBlock))), 1);
    EXPECT_EQ(callback->Reply(request(5, nullptr, 0), 0x80000010u), 1) << "a download without procedure";
}

TEST_F(Callback, RepliesCanOnlyReachRequestsTheLibraryMade) {
    Seen seen;
    // Filled in like a genuine request, procedure included, but never passed through NewRequest.
    // Only its origin can therefore be the reason for the 1 and for the procedure not being
    // called.
    RLYCALLBACKINFO forged{
        1, reinterpret_cast<void*>(&commandProc), reinterpret_cast<intptr_t>(&seen), nullptr, 0, 0, nullptr,
        0};
    EXPECT_EQ(callback->Reply(&forged, reply(commandRecord(1, 0, kBlock))), 1);
    EXPECT_EQ(seen.calls, 0);
}

// The procedure is still called once for an unreadable offset, so whoever waits for the reply
// hears of the failure. 0x8124 is the error bit, component 1 (session) and code 36
// (RLY_E_INVALID_DATA).
TEST_F(Callback, OffsetsThatAreNoAllocationAreNeverRead) {
    const uint32_t good = reply(commandRecord(1, 0, kBlock));
    // good + 4 lies within a live allocation and good - 12 just before it: an offset has to be the
    // exact start of an allocation, not merely close to one.
    for (uint32_t offset : {0u, 5u, good + 4, good - 12, 3000000u}) {
        Seen seen;
        RLYCALLBACKINFO* info =
            request(1, reinterpret_cast<void*>(&commandProc), reinterpret_cast<intptr_t>(&seen));
        callback->Reply(info, offset);
        EXPECT_EQ(seen.calls, 1) << offset;
        EXPECT_EQ(seen.result, 0x8124)
            << "an unreadable reply, answered with the request's own PLC and command";
        EXPECT_EQ(seen.hPLC, 3);
        EXPECT_FALSE(seen.hadBlock);
    }
    // A freed allocation is no allocation either.
    fake->server().data().free(good);
    // The same offset held a readable record until the free, so the 0 comes from the allocation
    // being gone, not from the address.
    EXPECT_EQ(GetBlockSize(reinterpret_cast<uint8_t*>(GetServerDataBase()) + good), 0u);
}

TEST_F(Callback, MemoryCopyWritesOnlyIntoTheRequestsBufferAndOnlyWhatFits) {
    uint8_t buffer[8] = {};
    // Kind 7 is handled without a procedure; the buffer and its size of 8 come from the request,
    // not from the reply.
    RLYCALLBACKINFO* info = request(7, nullptr, 0, buffer, sizeof buffer);
    // Builds a copy record: three 32-bit words for base, position and byte count, then the bytes.
    auto copy = [](uint32_t base, uint32_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> r(12);
        const uint32_t fields[] = {base, at, static_cast<uint32_t>(bytes.size())};
        std::memcpy(r.data(), fields, 12);
        r.insert(r.end(), bytes.begin(), bytes.end());
        return r;
    };
    // The base the reply names is not where the bytes go.
    EXPECT_EQ(callback->Reply(info, reply(copy(0x12345678, 2, {1, 2, 3}))), 0);
    // Position 2 with three bytes fills buffer[2] to buffer[4] and leaves the rest zero.
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 8), (std::vector<uint8_t>{0, 0, 1, 2, 3, 0, 0, 0}));
    callback->Reply(info, reply(copy(0, 6, {9, 9, 9})));  // past the end: nothing
    // In 32 bits 0xFFFFFFFF + 1 wraps to 0, so a bounds check that just added position and count
    // would let this one through.
    callback->Reply(info, reply(copy(0, 0xFFFFFFFF, {9})));
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 8), (std::vector<uint8_t>{0, 0, 1, 2, 3, 0, 0, 0}));
}

TEST_F(Callback, DataListIsReadThroughRebasedPointersIntoTheLibrarysOwnRecords) {
    // Two records in allocations of their own; pointers as the server writes
    // them for this client: offset plus the base the header names.
    auto& data = fake->server().data();
    const auto base = static_cast<uint32_t>(GetServerDataBase());
    // Room for the 24-byte head, "Speed" with its terminator (6) and a two-byte value. The record
    // below holds "Level" and a four-byte value.
    const uint32_t second = data.allocate(24 + 6 + 2, base);
    const uint32_t first = data.allocate(24 + 6 + 4, base);
    // Writes one record: name pointer at byte 0, element count at 4, type at 6, value pointer at
    // 12, next pointer at 20, the name from 24 on and the value right behind its terminator. All
    // pointers are 32 bits wide.
    auto write = [&](uint32_t at, const char* name, uint16_t type, std::vector<uint8_t> value,
                     uint32_t next) {
        uint8_t* r = data.at(at);
        const uint32_t nameAt = data.pointerFor(at, at + 24);
        const uint32_t valueAt = data.pointerFor(at, at + 24 + static_cast<uint32_t>(std::strlen(name)) + 1);
        const uint16_t count = 1;
        std::memcpy(r, &nameAt, 4);
        std::memcpy(r + 4, &count, 2);
        std::memcpy(r + 6, &type, 2);
        std::memcpy(r + 12, &valueAt, 4);
        // The end of the list stays a plain 0; run through pointerFor, offset 0 would become the
        // base address and look like another record.
        const uint32_t nextAt = next ? data.pointerFor(at, next) : 0;
        std::memcpy(r + 20, &nextAt, 4);
        std::strcpy(reinterpret_cast<char*>(r + 24), name);
        std::memcpy(r + 24 + std::strlen(name) + 1, value.data(), value.size());
    };
    write(second, "Speed", 2, {0x34, 0x12}, 0);
    write(first, "Level", 3, {1, 0, 0, 0}, second);

    struct List {
        std::vector<std::string> names;
        std::vector<uint32_t> values;
    } seen;
    // Walks the list by native pointers. v starts at 0 because a type 2 value fills only its low
    // two bytes: 34 12 reads as 0x1234.
    auto proc = [](RLYDATA* d, intptr_t lParam) -> int32_t {
        auto& s = *reinterpret_cast<List*>(lParam);
        for (; d; d = d->lpNext) {
            s.names.push_back(d->lpszName ? d->lpszName : "");
            uint32_t v = 0;
            std::memcpy(&v, d->lpData, d->wDataType == 2 ? 2 : 4);
            s.values.push_back(v);
        }
        return 1;
    };
    // Turns the lambda into a function pointer; the closure object itself could not be cast to
    // void*.
    RLYDATAPROC dataProc = proc;
    EXPECT_EQ(callback->Reply(
                  request(2, reinterpret_cast<void*>(dataProc), reinterpret_cast<intptr_t>(&seen)), first),
              0);
    // The order is that of the links, not of the allocations: "Speed" was allocated first but is
    // linked second.
    EXPECT_EQ(seen.names, (std::vector<std::string>{"Level", "Speed"}));
    EXPECT_EQ(seen.values, (std::vector<uint32_t>{1, 0x1234}));
}

TEST_F(Callback, DataRecordWhoseValueIsShortOfItsElementsPassesNoValue) {
    // One record per case in an allocation of its own, its value right after
    // its name: 26 bytes of the allocation from the value on.
    struct Case {
        // Twenty words need 40 bytes where 4 are there; two words need just those 4. For type 7
        // the length word is at byte 2 of the value: 200 characters are claimed with one present,
        // then one with one present.
        uint16_t elements, type;
        std::vector<uint8_t> value;
        bool passed;
    } cases[] = {
        {20, 2, {1, 0, 2, 0}, false},        // twenty words
        {2, 2, {1, 0, 2, 0}, true},          // two words
        {1, 7, {0, 0, 200, 0, 'a'}, false},  // a text whose length word runs past it
        {1, 7, {0, 0, 1, 0, 'a'}, true},     // one character
        {3, 99, {1, 2, 3}, true},            // a type of unknown size takes what is there
    };
    auto& data = fake->server().data();
    const auto base = static_cast<uint32_t>(GetServerDataBase());
    for (const Case& c : cases) {
        const uint32_t at = data.allocate(24 + 2 + static_cast<uint32_t>(c.value.size()), base);
        uint8_t* r = data.at(at);
        const uint32_t nameAt = data.pointerFor(at, at + 24);
        const uint32_t valueAt = data.pointerFor(at, at + 26);
        std::memcpy(r, &nameAt, 4);
        std::memcpy(r + 4, &c.elements, 2);
        std::memcpy(r + 6, &c.type, 2);
        std::memcpy(r + 12, &valueAt, 4);
        std::memcpy(r + 24, "P", 2);
        std::memcpy(r + 26, c.value.data(), c.value.size());
        // Becomes true only when the procedure gets a record that has a value.
        bool passed = false;
        RLYDATAPROC proc = [](RLYDATA* d, intptr_t lParam) -> int32_t {
            *reinterpret_cast<bool*>(lParam) = d && d->lpData;
            return 1;
        };
        callback->Reply(request(2, reinterpret_cast<void*>(proc), reinterpret_cast<intptr_t>(&passed)), at);
        EXPECT_EQ(passed, c.passed) << c.elements << " of type " << c.type;
        data.free(at);
    }
}

TEST_F(Callback, ModeReportIsKeptForTheOpenPlc) {
    const uint16_t h = openProject("Plant.rly");
    addPlc(h, u"PLC1");
    // Handle 3 is the PLC that request() and the record below name, so the report finds an open
    // device to be kept in.
    ASSERT_TRUE(recordOpenPlc(h, 3, "PLC1"));

    uint32_t reported = 0;
    RLYPLCMODEPROC modeProc = [](uint16_t, uint32_t mode, intptr_t lParam) {
        *reinterpret_cast<uint32_t*>(lParam) = mode;
    };
    std::vector<uint8_t> record = {3, 0, 2, 0, 4, 0};  // hPLC 3, mode 0x00040002 (monitor, standby)
    EXPECT_EQ(
        callback->Reply(request(4, reinterpret_cast<void*>(modeProc), reinterpret_cast<intptr_t>(&reported)),
                        reply(record)),
        0);
    // The mode reaches both places: the caller's procedure and the library's own record of the
    // device.
    EXPECT_EQ(reported, 0x00040002u);
    EXPECT_EQ(CRlyapiApp::Get().GetDevice(3)->nMode, 0x00040002);
    CRlyapiApp::Get().CloseDevice(3);
}

TEST(WaitForEvent, ReturnsAtOnceWhenSetOnQuitOrAtItsLimit) {
    using End = CCoreThread::WaitEnd;
    using std::chrono::milliseconds;
    const CWaitSet::Lease waits;
    // Signalled before the wait begins: the signal is kept, and the wait that finds it uses it up.
    // The next wait therefore sees only the quit.
    waits->Signal();
    EXPECT_EQ(CCoreThread::WaitForEvent(*waits, milliseconds(5000)), End::Set);
    auto& queue = platform::queue::MessageQueue::current();
    queue.postQuit(0);
    EXPECT_EQ(CCoreThread::WaitForEvent(*waits, milliseconds(5000)), End::Quit);
    EXPECT_FALSE(queue.peek(false)) << "the quit message is taken";
    waits->Signal();
    queue.postQuit(0);
    EXPECT_EQ(CCoreThread::WaitForEvent(*waits, milliseconds(5000)), End::Set) << "a signal wins over a quit";
    // The quit that lost to the signal is still queued. It is taken out here, or it would end the
    // next wait.
    const auto quit = queue.peek(true);
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->id, platform::queue::kQuit);
    // The wait has to run queued calls itself, as nothing else on this thread could set the
    // signal.
    queue.post({0, 0, 0, [&] { waits->Signal(); }});  // a reply queued already
    EXPECT_EQ(CCoreThread::WaitForEvent(*waits, milliseconds(5000)), End::Set);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CCoreThread::WaitForEvent(*waits, milliseconds(50)), End::TimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(50));
    std::thread later([&] {
        std::this_thread::sleep_for(milliseconds(20));
        waits->Signal();
    });
    EXPECT_EQ(CCoreThread::WaitForEvent(*waits, milliseconds(5000)), End::Set)
        << "a signal wakes a sleeping wait";
    // Joined before the lease ends, so the thread cannot signal a set already given back.
    later.join();
    EXPECT_EQ(CCoreThread::WaitForEvent(*waits, milliseconds(1)), End::TimedOut)
        << "a limit that went off before is forgotten";
}

// A thread keeps its wait sets for the next wait; a wait within a wait gets
// a set of its own, and a set whose ended wait is signalled late comes
// back clear.
TEST(WaitForEvent, SetsAreKeptPerThreadAndComeBackClear) {
    using std::chrono::milliseconds;
    // Only the address is kept, to be compared once the lease has ended.
    CWaitSet* outer = nullptr;
    {
        const CWaitSet::Lease first;
        outer = &*first;
        const CWaitSet::Lease nested;
        EXPECT_NE(&*nested, outer);
        EXPECT_EQ(CCoreThread::WaitForEvent(*first, milliseconds(1)), CCoreThread::WaitEnd::TimedOut);
        first->Signal();  // the reply comes after its wait ended
    }
    const CWaitSet::Lease again;
    // Leases end in reverse order, nested before first, so the outer set is the last one given
    // back and the first to be reused.
    EXPECT_EQ(&*again, outer) << "the set most recently given back";
    EXPECT_EQ(CCoreThread::WaitForEvent(*again, milliseconds(20)), CCoreThread::WaitEnd::TimedOut)
        << "the late signal is not this wait's";
    std::thread([] {
        const CWaitSet::Lease other;
        EXPECT_TRUE(other->IsValid());
    }).join();
}
