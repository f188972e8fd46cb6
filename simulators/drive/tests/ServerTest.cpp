#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/serial/PortMap.h"
#include "platform/serial/SerialPort.h"
#include "simulators/drive/DriveServer.h"
#include "simulators/drive/tests/DriveFixture.h"
#include "testing/ShellSpawn.h"
#include "testing/TestRoot.h"

extern char** environ;

namespace drivesim::test {
namespace {

using namespace std::chrono_literals;
using platform::serial::SerialPort;
using platform::serial::Status;

// Only a guard against a hang: every wait ends as soon as its bytes come.
constexpr auto kGuard = 10000ms;

// Reads until `replies` carriage returns have come.
std::string readReplies(SerialPort& port, int replies) {
    std::string got;
    char buffer[512];
    while (std::count(got.begin(), got.end(), '\r') < replies) {
        const auto r = port.read(buffer, kGuard);
        if (!r.ok()) break;
        got.append(buffer, r.count);
    }
    return got;
}

std::string ask(SerialPort& port, std::string_view request, int replies = 1) {
    EXPECT_EQ(port.write(request, kGuard).status, Status::Ok);
    return readReplies(port, replies);
}

class DriveServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isOpen()) << server.error();
        ASSERT_EQ(port.open(server.portName()), Status::Ok) << port.errorText();
    }

    DriveServer server{DriveOptions{DriveIdentity{}, smallCatalog()}};
    SerialPort port;
};

TEST_F(DriveServerTest, AnswersOnTheRegisteredPort) {
    EXPECT_EQ(ask(port, "W0002C6000038\r"), "W0002C6000137\r");
    EXPECT_EQ(ask(port, "N06003FBB\rN06007882\r", 2), "N02003F32602D\rN0200783264E\r");
    EXPECT_EQ(server.log().received(),
              (std::vector<std::string>{"W0002C6000038\r", "N06003FBB\r", "N06007882\r"}));
}

TEST_F(DriveServerTest, KeepsSilentAndAnswersLate) {
    server.withDrive([](Drive& d) { d.faults().silence.once(); });
    // The first request goes unanswered: the first reply to come is the second's.
    EXPECT_EQ(ask(port,
                  "W0002C6000038\r"
                  "N0100FF\r"),
              "N0000000002FE\r");

    server.withDrive([](Drive& d) {
        d.faults().late.once();
        d.faults().lateBy = 600ms;
    });
    ASSERT_EQ(port.write("W0002C6000038\r", kGuard).status, Status::Ok);
    char c;
    // The reply cannot come before its delay, which runs from the moment the request arrived.
    EXPECT_EQ(port.read(std::span<char>(&c, 1), 200ms).status, Status::Timeout);
    EXPECT_EQ(readReplies(port, 1), "W0002C6000137\r");
}

// kivo-drivesim in a process of its own, found by the port it prints. Its
// standard input is a pipe that the test writes to until closeInput(). An
// output without a reader is a pipe whose read end was closed before the
// program started, as that of a script that has ended.
class DriveProgram {
public:
    enum class Output { Read, NoReader };

    explicit DriveProgram(std::vector<std::string> arguments, Output output = Output::Read) {
        if (::pipe2(in_, O_CLOEXEC) != 0 || ::pipe2(out_, O_CLOEXEC) != 0 || ::pipe2(ready_, O_CLOEXEC) != 0)
            return;
        if (output == Output::NoReader) {
            ::close(out_[0]);
            out_[0] = -1;
        }
        const std::string program = (kivo::testing::binDir() / "kivo-drivesim").string();
        arguments.insert(arguments.begin(), {program, "--ready-fd", "3"});
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in_[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out_[1], 1);
        posix_spawn_file_actions_adddup2(&actions, ready_[1], 3);
        const kivo::testing::ShellSpawnAttributes attributes;
        if (::posix_spawn(&pid_, program.c_str(), &actions, attributes.get(), argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in_[0]);
        ::close(out_[1]);
        ::close(ready_[1]);
    }
    ~DriveProgram() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        closeInput();
        ::close(out_[0]);
        ::close(ready_[0]);
    }

    bool started() const { return pid_ > 0; }
    // A line from the program's stdout or its ready descriptor.
    std::string readLine(bool fromReady) {
        const int fd = fromReady ? ready_[0] : out_[0];
        std::string line;
        char c;
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, static_cast<int>(kGuard.count())) == 1 && ::read(fd, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    bool writeInput(std::string_view text) {
        return ::write(in_[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    void closeInput() {
        if (in_[1] >= 0) ::close(std::exchange(in_[1], -1));
    }
    // Asks the program to end and gives its exit status.
    int terminate() {
        ::kill(pid_, SIGTERM);
        return wait();
    }
    // Its exit status once it has ended; -1 when a signal ended it, or when
    // it has not ended within a minute.
    int wait() {
        int status = 0;
        for (auto left = 60000ms; left > 0ms; left -= 10ms) {
            const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
            if (ended == pid_ || ended < 0) {
                exited_ = ended == pid_;
                return exited_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

private:
    int in_[2] = {-1, -1};
    int out_[2] = {-1, -1};
    int ready_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool exited_ = false;
};

TEST(DriveProgramTest, PrintsItsPortAndAnswersThere) {
    DriveProgram program({"--axis", "1", "--build", "327"});
    ASSERT_TRUE(program.started());
    const std::string line = program.readLine(false);
    EXPECT_EQ(program.readLine(true), line);
    const std::size_t blank = line.find(' ');
    ASSERT_NE(blank, std::string::npos) << line;
    const std::string portName = line.substr(0, blank);
    EXPECT_EQ(platform::serial::PortMap().devicePath(portName),
              std::filesystem::path(line.substr(blank + 1)));

    SerialPort port;
    ASSERT_EQ(port.open(portName), Status::Ok) << port.errorText();
    EXPECT_EQ(ask(port, "W1002C6000028\r"), "W1002C6000127\r");
    EXPECT_EQ(ask(port, "N16007872\r"), "N1200783273D\r");  // a build the program must refuse
    port.close();

    EXPECT_EQ(program.terminate(), 0);
    EXPECT_FALSE(platform::serial::PortMap().devicePath(portName));
}

// Once the reader of its output has gone (the script that started it
// ended), it goes on serving: a write there fails, and ends nothing.
TEST(DriveProgramTest, OutlivesTheReaderOfItsOutput) {
    DriveProgram program({}, DriveProgram::Output::NoReader);
    ASSERT_TRUE(program.started());
    // Written after the port line went to its output.
    const std::string line = program.readLine(true);
    ASSERT_NE(line, "") << "ended as it wrote its output";
    SerialPort port;
    ASSERT_EQ(port.open(line.substr(0, line.find(' '))), Status::Ok) << port.errorText();
    EXPECT_EQ(ask(port, "W0002C6000038\r"), "W0002C6000137\r");
    port.close();
    EXPECT_EQ(program.terminate(), 0);
}

// Watching its input, it ends in order once every writer of that pipe has
// gone (a script that started it ended, however it ended), its port given
// back; what comes through the pipe meanwhile is dropped.
TEST(DriveProgramTest, EndsWhenTheInputItWatchesEnds) {
    DriveProgram program({"--end-with-fd", "0"});
    ASSERT_TRUE(program.started());
    const std::string line = program.readLine(true);
    ASSERT_NE(line, "");
    const std::string portName = line.substr(0, line.find(' '));
    ASSERT_TRUE(program.writeInput("text\n"));
    SerialPort port;
    ASSERT_EQ(port.open(portName), Status::Ok) << port.errorText();
    EXPECT_EQ(ask(port, "W0002C6000038\r"), "W0002C6000137\r");
    port.close();
    program.closeInput();
    EXPECT_EQ(program.wait(), 0);
    EXPECT_FALSE(platform::serial::PortMap().devicePath(portName));
}

TEST(DriveProgramTest, RefusesAnUnknownOption) {
    DriveProgram program({"--no-such-option", "1"});
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.readLine(false), "");
    EXPECT_EQ(program.wait(), 2);
}

}  // namespace
}  // namespace drivesim::test
