#include "middleware/server/ClientLink.h"

#include <chrono>
#include <cstring>

#include "middleware/server/Server.h"
#include "platform/com/remote/Connection.h"

namespace middleware {
namespace {

constexpr std::chrono::milliseconds kRoomRetry{10};
constexpr uint32_t kDataHeader = 24;

template <typename T>
void put(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

void freeAll(ServerData& data, const std::vector<uint32_t>& allocations) {
    for (uint32_t offset : allocations) data.free(offset);
}

}  // namespace

void deliverReply(std::shared_ptr<ClientLink> client, RLYCALLBACKINFO* info, RecordWriter write,
                  std::function<void()> sent) {
    Server& server = Server::current();
    ServerData& data = server.data();
    std::vector<uint32_t> allocations;
    if (!write(data, client->base, allocations) || allocations.empty()) {
        server.timers().after(kRoomRetry, [client = std::move(client), info, write = std::move(write),
                                           sent = std::move(sent)]() mutable {
            deliverReply(std::move(client), info, std::move(write), std::move(sent));
        });
        return;
    }
    {
        platform::com::remote::PostDone freed(
            [&data, allocations](platform::com::HRESULT) { freeAll(data, allocations); });
        client->callback->Reply(info, allocations.front());
    }
    if (sent) sent();
}

RecordWriter dataListWriter(std::vector<PointValue> values) {
    return [values = std::move(values)](ServerData& data, uint32_t base, std::vector<uint32_t>& allocations) {
        for (const PointValue& v : values) {
            const auto size = static_cast<uint32_t>(kDataHeader + v.name.size() + 1 + v.bytes.size());
            const uint32_t offset = data.allocate(size, base);
            if (!offset) {
                freeAll(data, allocations);
                allocations.clear();
                return false;
            }
            allocations.push_back(offset);
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            const PointValue& v = values[i];
            const uint32_t offset = allocations[i];
            uint8_t* r = data.at(offset);
            const uint32_t name = offset + kDataHeader;
            const auto bytes = static_cast<uint32_t>(name + v.name.size() + 1);
            put<uint32_t>(r, data.pointerFor(offset, name));
            put<uint16_t>(r + 4, v.elements);
            put<uint16_t>(r + 6, v.type);
            put<uint32_t>(r + 8, v.result);
            put<uint32_t>(r + 12, v.bytes.empty() ? 0 : data.pointerFor(offset, bytes));
            put<uint32_t>(r + 16, 0);
            put<uint32_t>(r + 20, i + 1 < values.size() ? data.pointerFor(offset, allocations[i + 1]) : 0);
            std::memcpy(r + kDataHeader, v.name.c_str(), v.name.size() + 1);
            if (!v.bytes.empty()) std::memcpy(data.at(bytes), v.bytes.data(), v.bytes.size());
        }
        return true;
    };
}

RecordWriter modeReportWriter(uint16_t handle, uint32_t mode) {
    return [handle, mode](ServerData& data, uint32_t base, std::vector<uint32_t>& allocations) {
        const uint32_t offset = data.allocate(6, base);
        if (!offset) return false;
        put(data.at(offset), handle);
        put(data.at(offset) + 2, mode);
        allocations.push_back(offset);
        return true;
    };
}

}  // namespace middleware
