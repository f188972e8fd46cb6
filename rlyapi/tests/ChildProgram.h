#pragma once

// A program a test starts and talks to through its standard input and
// output: lines are read with a time limit, and a program still running
// when the object goes is ended (asked with SIGTERM, killed when it does
// not go), so that no test leaves one behind.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rlytest {

class ChildProgram {
public:
    // `program` by absolute path; `environment` is set on top of the test's.
    ChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::pair<std::string, std::string>>& environment = {});
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    pid_t pid() const { return pid_; }
    // The next line of its output (without the line end); nullopt when the
    // time ran out or the output ended.
    std::optional<std::string> readLine(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Ends its input (the program's sign to finish).
    void closeInput();
    // Its exit code once it has ended within `limit`; nullopt otherwise.
    std::optional<int> wait(std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    pid_t pid_ = 0;
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
};

}  // namespace rlytest
