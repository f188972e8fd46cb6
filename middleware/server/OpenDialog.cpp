/*
 * Runs one dialog, in a program of its own or as a script's timed answer, and tells its maker when
 * it has ended. show() makes the two exchange files and starts the program through start(); held()
 * needs neither. Both set off a watcher thread that waits for the end or for closing_, then
 * signals done_ and posts to the maker's queue, where the callback runs. answer() joins that
 * thread before it reads the result, and the files are removed after that.
 */
#include "middleware/server/OpenDialog.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "middleware/server/ServerLog.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"

namespace middleware {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kFileStem = "middleware-dialog";

int millisecondsUntil(std::optional<Clock::time_point> deadline) {
    // poll() takes -1 as no time limit. Rounding up keeps it from waking just before the deadline:
    // 0.4 ms left gives 1, and a deadline already past gives 0.
    if (!deadline) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

// The request and the answer pass through files of the user's own
// temporary folder, under names nobody knows beforehand.
std::shared_ptr<OpenDialog> OpenDialog::show(const DialogRequest& request, const ClientDisplay& display) {
    const std::filesystem::path folder = platform::places::tempDir();
    if (folder.empty()) {
        logLine("the dialog program cannot be started: the user has no temporary folder of their own");
        return nullptr;
    }
    std::error_code ec;
    auto requestFile =
        platform::files::createPrivateFile(folder, kFileStem, ".request", formatRequest(request), ec);
    std::optional<std::filesystem::path> answerFile;
    if (requestFile) answerFile = platform::files::createPrivateFile(folder, kFileStem, ".answer", {}, ec);
    std::shared_ptr<OpenDialog> dialog;
    if (answerFile) {
        platform::process::Command command{"kivo-middleware-config",
                                           {requestFile->string(), answerFile->string()},
                                           {},
                                           {{kDialogServerVariable, std::to_string(::getpid())}}};
        display.applyTo(command);
        dialog = start(command);
    } else {
        logLine("the dialog program cannot be started: its files cannot be made in " + folder.string() +
                ": " + ec.message());
    }
    if (!dialog) {
        // Either file may have been made when a later step failed, so each one that exists is
        // removed here; the dialog does not own them yet.
        for (const auto& file : {requestFile, answerFile})
            if (file) std::filesystem::remove(*file, ec);
        return nullptr;
    }
    // The files pass to the dialog only now that its program runs; from here on removeFiles()
    // takes care of them.
    dialog->requestFile_ = std::move(*requestFile);
    dialog->answerFile_ = std::move(*answerFile);
    return dialog;
}

std::shared_ptr<OpenDialog> OpenDialog::start(const platform::process::Command& command) {
    // The constructor is private, which rules out make_shared. The object must be held by a
    // shared_ptr, since watch() uses weak_from_this().
    std::shared_ptr<OpenDialog> dialog(new OpenDialog);
    std::error_code ec;
    dialog->program_ = platform::process::Child::start(command, ec);
    if (!dialog->program_) {
        logLine("the dialog program " + command.program.string() + " cannot be started: " + ec.message());
        return nullptr;
    }
    if ((ec = dialog->startWatching())) {
        // The program is ended as the dialog goes.
        logLine("the dialog program " + command.program.string() + " cannot be held: " + ec.message());
        return nullptr;
    }
    return dialog;
}

std::shared_ptr<OpenDialog> OpenDialog::held(std::optional<DialogAnswer> answer,
                                             std::chrono::milliseconds delay) {
    std::shared_ptr<OpenDialog> dialog(new OpenDialog);
    // Without an answer there is no deadline, and the watcher waits for close() alone.
    if (answer) dialog->deadline_ = Clock::now() + delay;
    dialog->scripted_ = std::move(answer);
    if (dialog->startWatching()) return nullptr;
    return dialog;
}

std::error_code OpenDialog::startWatching() {
    using platform::ipc::Event;
    // Manual reset keeps an event signalled once set, so a close() that comes before the thread
    // waits is not lost. The thread is started last because it uses both events.
    std::error_code ec = closing_.create(Event::Reset::Manual, false);
    if (!ec) ec = done_.create(Event::Reset::Manual, false);
    if (!ec) watcher_ = std::thread(&OpenDialog::watch, this);
    return ec;
}

OpenDialog::~OpenDialog() {
    close();
    // The thread works on this object's members and must be gone before they are. It is not
    // joinable when answer() has joined it already or when it was never started.
    if (watcher_.joinable()) watcher_.join();
    // What did not end with its dialog (a program that could not be
    // watched) goes now.
    endProgram();
    removeFiles();
}

void OpenDialog::close() {
    // The destructor also comes here after startWatching() has failed, when closing_ may not have
    // been created.
    if (closing_.isOpen()) closing_.set();
}

void OpenDialog::watch() {
    if (program_) {
        // The program ends, or is ended as the dialog is closed.
        using Waited = platform::process::Child::Waited;
        if (program_.waitForExit(std::nullopt, closing_.pollFd()) != Waited::Ended) endProgram();
    } else {
        // Closed, or answered by its script when its time comes.
        pollfd closed{closing_.pollFd(), POLLIN, 0};
        int n;
        // The time left is worked out anew on each round, so that signals interrupting poll() do
        // not put the deadline off.
        do n = ::poll(&closed, 1, millisecondsUntil(deadline_));
        while (n < 0 && errno == EINTR);
        // 0 means that the time ran out first: the script answers. When closing_ was set before
        // that, the dialog stays unanswered.
        due_ = n == 0;
    }
    done_.set();
    // The message holds the dialog weakly, so it neither keeps it alive nor calls into one that
    // has gone. The pointer is locked on the maker's thread, not here: were this thread the last
    // holder, the destructor would have it join itself.
    platform::queue::MessageQueue::postTo(owner_, {0, 0, 0, [dialog = weak_from_this()] {
                                                       const auto open = dialog.lock();
                                                       if (open && open->ended_) open->ended_();
                                                   }});
}

void OpenDialog::endProgram() {
    if (!program_ || program_.hasEnded()) return;
    program_.requestClose();
    // At most kCloseTime is spent here and kKillTime after terminate(), 2000 ms together.
    if (program_.waitForExit(kCloseTime)) return;
    program_.terminate();
    program_.waitForExit(kKillTime);
}

DialogAnswer OpenDialog::answer() {
    // Called before the end, this waits for it. The join also makes due_ readable here, as the
    // thread writes it without a lock.
    if (watcher_.joinable()) watcher_.join();
    DialogAnswer answer;
    // due_ needs a deadline, which held() sets only together with an answer, so scripted_ has a
    // value here.
    if (due_) answer = *scripted_;
    if (!answerFile_.empty())
        if (const auto text = platform::files::readFile(answerFile_)) answer = parseAnswerFile(*text);
    removeFiles();
    return answer;
}

DialogAnswer OpenDialog::wait() {
    platform::queue::MessageQueue& queue = platform::queue::MessageQueue::current();
    // A dialog that has already ended is answered without serving any message.
    while (done_.tryWait() != platform::ipc::WaitResult::Signalled)
        if (!queue.waitPumping(done_.pollFd())) {
            close();
            queue.postQuit(0);
            break;
        }
    return answer();
}

void OpenDialog::removeFiles() {
    std::error_code ec;
    for (std::filesystem::path* file : {&requestFile_, &answerFile_}) {
        if (!file->empty()) std::filesystem::remove(*file, ec);
        // An emptied path is skipped next time, so the destructor may call this again after
        // answer().
        file->clear();
    }
}

}  // namespace middleware
