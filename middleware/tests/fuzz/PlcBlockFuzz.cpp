// Any bytes as a parameter block that a client sends with a command or a
// PLC's reply brings: read, written and read again, its sub-blocks, a raw
// command and a raw reply stay the same.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "middleware/devices/PlcBlocks.h"
#include "middleware/devices/RawCommand.h"
#include "testing/Fuzz.h"

using kivo::testing::fuzzCheck;
using namespace middleware::plc;

namespace {

// Order counts, since sub-blocks are compared by position. The sizes are compared first because
// the loop indexes b with a's positions. The four-iterator std::equal also compares lengths, so
// data of 2 bytes differs from 3 bytes that begin with the same 2.
bool sameSubBlocks(const std::vector<SubBlock>& a, const std::vector<SubBlock>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].type != b[i].type ||
            !std::equal(a[i].data.begin(), a[i].data.end(), b[i].data.begin(), b[i].data.end()))
            return false;
    return true;
}

void subBlocks(std::span<const uint8_t> block) {
    const auto read = readBlock(block);
    // Input that does not read as a block is a normal result; only what was read has to survive
    // the round trip.
    if (!read) return;
    BlockWriter writer;
    for (const SubBlock& sub : *read) writer.add(sub.type, sub.data);
    const std::vector<uint8_t> written = writer.take();
    const auto again = readBlock(written);
    // The values read are compared, not the written bytes with the input. Testing again first
    // keeps an unreadable rewrite from being dereferenced.
    fuzzCheck(again && sameSubBlocks(*read, *again), "read -> write -> read changed the sub-blocks");
}

void rawRequest(std::span<const uint8_t> block) {
    const auto read = readRawRequest(block);
    if (!read) return;
    // The result is dropped: the call is here to run on whatever info the input gave.
    rawUnitAddress(read->info);
    const std::vector<uint8_t> written = rawRequestBlock(*read);
    const auto again = readRawRequest(written);
    fuzzCheck(again.has_value(), "a raw command written does not read");
    fuzzCheck(again->timeoutMs == read->timeoutMs && again->retries == read->retries &&
                  again->info == read->info && again->name == read->name && again->data == read->data,
              "read -> write -> read changed the raw command");
}

void rawReply(std::span<const uint8_t> block) {
    const auto read = readRawReply(block);
    if (!read) return;
    const std::vector<uint8_t> written = rawReplyBlock(*read);
    const auto again = readRawReply(written);
    fuzzCheck(again.has_value(), "a raw reply written does not read");
    fuzzCheck(again->complete == read->complete && again->text == read->text && again->raw == read->raw,
              "read -> write -> read changed the raw reply");
}

}  // namespace

// Each check reads the same bytes on its own, so input that one reader refuses still reaches the
// others.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> block(data, size);
    subBlocks(block);
    rawRequest(block);
    rawReply(block);
    return 0;
}
