/*
 * Starts a program with its standard input and output on two pipes, hands out its output line by
 * line and sees to its end. A positive pid_ means a child not yet reaped; wait() sets it to 0 on
 * reaping, so the destructor never signals a process number that may have been reused. Bytes read
 * beyond a line stay in buffered_ for the next readLine.
 */
#include "rlyapi/tests/ChildProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace rlytest {

// A failed start throws nothing: pid_ stays 0, and both wait() and readLine() answer nullopt.
ChildProgram::ChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::pair<std::string, std::string>>& environment) {
    int in[2], out[2];
    // Close-on-exec keeps the parent's ends out of the child. Holding a copy of in[1], it would
    // never see its input end. The copies dup2 makes lack the flag and survive.
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        // The "=" makes the whole name count: PATH does not replace PATHEXT.
        for (const auto& [name, value] : environment) replaced = replaced || entry.starts_with(name + "=");
        if (!replaced) env.push_back(entry);
    }
    for (const auto& [name, value] : environment) env.push_back(name + "=" + value);
    std::vector<char*> envp, argv{const_cast<char*>(program.c_str())};
    // Pointers are taken only once env is complete, since a growing vector moves its strings.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
}

ChildProgram::~ChildProgram() {
    closeInput();
    if (output_ >= 0) ::close(output_);
    // Asked first, so that it can clean up after itself (a display server
    // removes its socket); killed when it does not end.
    if (pid_ > 0 && !wait(std::chrono::milliseconds(0))) {
        ::kill(pid_, SIGTERM);
        if (!wait(std::chrono::seconds(5))) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
}

std::optional<std::string> ChildProgram::readLine(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Looked at before the clock, so a line already buffered is returned even with a limit of
        // 0.
        if (const std::size_t end = buffered_.find('\n'); end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (output_ < 0 || left.count() <= 0) return std::nullopt;
        pollfd p{output_, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, where the time left is worked out
        // anew.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char bytes[512];
        const ssize_t n = ::read(output_, bytes, sizeof bytes);
        // A last line without a line end is not returned.
        if (n <= 0) return std::nullopt;
        buffered_.append(bytes, static_cast<std::size_t>(n));
    }
}

void ChildProgram::closeInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
}

std::optional<int> ChildProgram::wait(std::chrono::milliseconds limit) {
    if (pid_ <= 0) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = 0;
            // Death by a signal is reported as shells do: SIGTERM (15) gives 143.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        // Checked after waitpid, so a limit of 0 still asks once.
        if (done < 0 || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace rlytest
