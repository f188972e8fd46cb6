#pragma once

// A drive with a small catalog of its own, and exchanges with it as the
// host's bytes and the drive's answers.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "simulators/drive/Drive.h"

namespace drivesim::test {

// Pn000 (node 0, programming), Pn001 (needs a restart), Pn103, Pn193 (needs
// the unlock and a restart); motion commands SERVO, RUN, STOP, HOME, MOVE.
inline DriveCatalog smallCatalog() {
    return DriveCatalog({{0x000, 0x00D0, false, true},
                         {0x001, 0x0000, false, true},
                         {0x103, 100, false, false},
                         {0x193, 3, true, true}},
                        {69, 78, 84, 130, 1});
}

// {what the host sends, what the drive answers} in order.
using Exchanges = std::vector<std::pair<std::string, std::string>>;

class DriveFixture : public ::testing::Test {
protected:
    DriveFixture() : drive(DriveOptions{DriveIdentity{}, smallCatalog()}) {}

    std::string exchange(std::string_view request) {
        std::string answer;
        for (const Drive::Output& output : drive.receive(request)) answer += output.bytes;
        return answer;
    }

    void expectExchanges(const Exchanges& exchanges) {
        for (const auto& [request, answer] : exchanges) EXPECT_EQ(exchange(request), answer) << request;
    }

    Drive drive;
};

}  // namespace drivesim::test
