#include "middleware/server/OpenDialog.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "platform/places/Places.h"

namespace middleware {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kFileStem = "middleware-dialog";

int millisecondsUntil(std::optional<Clock::time_point> deadline) {
    if (!deadline) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

// The request and the answer pass through files of the user's own
// temporary folder, under names nobody knows beforehand.
std::shared_ptr<OpenDialog> OpenDialog::show(const DialogRequest& request, const ClientDisplay& display) {
    const std::filesystem::path folder = platform::places::tempDir();
    if (folder.empty()) return nullptr;
    std::error_code ec;
    auto requestFile =
        platform::files::createPrivateFile(folder, kFileStem, ".request", formatRequest(request), ec);
    auto answerFile = platform::files::createPrivateFile(folder, kFileStem, ".answer", {}, ec);
    std::shared_ptr<OpenDialog> dialog;
    if (requestFile && answerFile) {
        platform::process::Command command{"kivo-middleware-config",
                                           {requestFile->string(), answerFile->string()},
                                           {},
                                           {{kDialogServerVariable, std::to_string(::getpid())}}};
        display.applyTo(command);
        dialog = start(command);
    }
    if (!dialog) {
        for (const auto& file : {requestFile, answerFile})
            if (file) std::filesystem::remove(*file, ec);
        return nullptr;
    }
    dialog->requestFile_ = std::move(*requestFile);
    dialog->answerFile_ = std::move(*answerFile);
    return dialog;
}

std::shared_ptr<OpenDialog> OpenDialog::start(const platform::process::Command& command) {
    std::shared_ptr<OpenDialog> dialog(new OpenDialog);
    std::error_code ec;
    dialog->program_ = platform::process::Child::start(command, ec);
    return dialog->program_ && dialog->startWatching() ? dialog : nullptr;
}

std::shared_ptr<OpenDialog> OpenDialog::held(std::optional<DialogAnswer> answer,
                                             std::chrono::milliseconds delay) {
    std::shared_ptr<OpenDialog> dialog(new OpenDialog);
    if (answer) dialog->deadline_ = Clock::now() + delay;
    dialog->scripted_ = std::move(answer);
    return dialog->startWatching() ? dialog : nullptr;
}

bool OpenDialog::startWatching() {
    using platform::ipc::Event;
    if (closing_.create(Event::Reset::Manual, false) || done_.create(Event::Reset::Manual, false))
        return false;
    watcher_ = std::thread(&OpenDialog::watch, this);
    return true;
}

OpenDialog::~OpenDialog() {
    close();
    if (watcher_.joinable()) watcher_.join();
    // What did not end with its dialog (a program that could not be
    // watched) goes now.
    endProgram();
    removeFiles();
}

void OpenDialog::close() {
    if (closing_.isOpen()) closing_.set();
}

void OpenDialog::watch() {
    std::vector<pollfd> fds{{closing_.pollFd(), POLLIN, 0}};
    if (program_) fds.push_back({program_.fd(), POLLIN, 0});
    int n;
    do n = ::poll(fds.data(), fds.size(), millisecondsUntil(deadline_));
    while (n < 0 && errno == EINTR);
    const bool programEnded = fds.size() > 1 && fds[1].revents != 0;
    if (n == 0) due_ = true;
    if (!programEnded && !due_) endProgram();
    done_.set();
    platform::queue::MessageQueue::postTo(owner_, {0, 0, 0, [dialog = weak_from_this()] {
                                                       const auto open = dialog.lock();
                                                       if (open && open->ended_) open->ended_();
                                                   }});
}

void OpenDialog::endProgram() {
    if (!program_ || program_.hasEnded()) return;
    program_.requestClose();
    if (program_.waitForExit(kCloseTime)) return;
    program_.terminate();
    program_.waitForExit(kKillTime);
}

DialogAnswer OpenDialog::answer() {
    if (watcher_.joinable()) watcher_.join();
    DialogAnswer answer;
    if (due_) answer = *scripted_;
    if (!answerFile_.empty())
        if (const auto text = platform::files::readFile(answerFile_)) answer = parseAnswerFile(*text);
    removeFiles();
    return answer;
}

DialogAnswer OpenDialog::wait() {
    platform::queue::MessageQueue& queue = platform::queue::MessageQueue::current();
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
        file->clear();
    }
}

}  // namespace middleware
