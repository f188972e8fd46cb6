/*
 * Moves trace areas to and from the drive in fixed blocks, reporting progress into a status slot
 * before each one. The first failing exchange ends a transfer with its code, and only the upload
 * watches a stop flag. Neither sets a final state, so that is left to the caller.
 */
#include "servolib/BlockTransfer.h"

#include <cmath>

#include "servolib/DriveRegisters.h"
#include "servolib/StatusStore.h"

namespace tvz {
namespace {

constexpr int kReferenceArea = 2;

// Progress before each block: the running sum of 100 / blocks, truncated.
class Progress {
public:
    explicit Progress(int blocks) : share_(100.0 / blocks) {}
    void Report(int slot) {
        sum_ += share_;
        // The small addition keeps a sum that rounding left just under a whole number from showing
        // one less.
        SetSlotStatus(slot, static_cast<int32_t>(std::trunc(sum_ + 1e-9)), TV_STATE_RUNNING);
    }

private:
    double share_;
    double sum_ = 0;
};

}  // namespace

int32_t UploadReference(int16_t axis, int slot, const std::vector<int32_t>& words, int stopFlag) {
    // Counts whole blocks: 1000 words make 8.
    const int blocks = static_cast<int>(words.size()) / kTransferBlockWords;
    SetSlotState(slot, TV_STATE_STARTED);
    Progress progress(blocks);
    for (int b = 0; b < blocks; ++b) {
        if (TestStateFlag(stopFlag)) return kTransferStopped;
        progress.Report(slot);
        const int offset = b * kTransferBlockWords;
        if (const int32_t code =
                WriteTraceArea(axis, kReferenceArea, offset, kTransferBlockWords, &words[offset]))
            return code;
    }
    return TV_OK;
}

int32_t Download(int16_t axis, int slot, const DownloadPlan& plan) {
    SetSlotState(slot, TV_STATE_STARTED);
    Progress progress(plan.blocks);
    // One buffer serves all blocks, so store must copy what it wants to keep.
    std::vector<int32_t> words(kTransferBlockWords);
    for (int b = 0; b < plan.blocks; ++b) {
        progress.Report(slot);
        if (const int32_t code =
                ReadTraceArea(axis, plan.area(b), plan.offset(b), kTransferBlockWords, words.data()))
            return code;
        plan.store(b, words);
    }
    return TV_OK;
}

}  // namespace tvz
