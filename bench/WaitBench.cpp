// A short wait that keeps windows alive: a nested loop until a descriptor
// that the loop's first turn makes ready, with no window served and with a
// shown dialog served, as a dialog's handler waits for a reply. What it
// costs the thread (its CPU time) is the wait's own: its modal state, its
// level among the program's modals and its loop. Beside it, a call the
// program queues (postCall) and runs, on one thread and on several at once.

#include <benchmark/benchmark.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cstdint>

#include "framework/queue/LoopWait.h"
#include "framework/queue/ModalWait.h"

namespace {

void ShortWaits(benchmark::State& state, QWidget* served) {
    const int ready = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    for (auto _ : state) {
        QTimer::singleShot(0, [ready] {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(ready, &one, sizeof one);
        });
        framework::LoopWait wait(served);
        if (wait.wait(ready) != framework::LoopWait::End::Ready)
            state.SkipWithError("the wait did not end ready");
        uint64_t taken = 0;
        [[maybe_unused]] const ssize_t n = ::read(ready, &taken, sizeof taken);
    }
    ::close(ready);
}

void BM_ShortWait(benchmark::State& state) {
    ShortWaits(state, nullptr);
}
BENCHMARK(BM_ShortWait)->Unit(benchmark::kMicrosecond);

void BM_ShortWaitServingADialog(benchmark::State& state) {
    QDialog dialog;
    dialog.show();
    QApplication::processEvents();
    ShortWaits(state, &dialog);
}
BENCHMARK(BM_ShortWaitServingADialog)->Unit(benchmark::kMicrosecond);

// Each thread posts to an object of its own and runs what it posted: all
// of its posted events, as one kind alone leaves the others in the thread's
// list, which each later run then walks through.
void BM_PostedCall(benchmark::State& state) {
    QObject receiver;
    int64_t runs = 0;
    for (auto _ : state) {
        framework::postCall(&receiver, [&runs] { ++runs; });
        QCoreApplication::sendPostedEvents();
    }
    if (runs != state.iterations()) state.SkipWithError("a posted call did not run");
}
BENCHMARK(BM_PostedCall)->ThreadRange(1, 8)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
