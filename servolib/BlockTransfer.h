#pragma once

// The block transfers of the long operations: a trace area moved in blocks
// of 125 words, one multiple read or write per block, with the progress
// reported into a status slot before each block (the running sum of
// 100 / blocks, truncated: 12, 25, 37 ... for 8 blocks; 6, 12, 18, 25 ...
// for 16).

#include <cstdint>
#include <functional>
#include <vector>

namespace tvz {

inline constexpr int kTransferBlockWords = 125;
// The stop request was seen before a block (not a TvErrorCode).
inline constexpr int32_t kTransferStopped = 1;

// Writes `words` into trace area 2 (the reference), block by block, from
// its start; stops before a block when `stopFlag` is set. Gives 0,
// kTransferStopped or the failing exchange's code.
int32_t UploadReference(int16_t axis, int slot, const std::vector<int32_t>& words, int stopFlag);

// Where block b of a download goes: its trace area and offset there, and
// the words read are handed to `store` with the block's index.
struct DownloadPlan {
    int blocks = 0;
    std::function<int(int block)> area;
    std::function<int(int block)> offset;
    std::function<void(int block, const std::vector<int32_t>& words)> store;
};
// Gives 0 or the failing exchange's code.
int32_t Download(int16_t axis, int slot, const DownloadPlan& plan);

}  // namespace tvz
