#pragma once

// The library against the recording fake, with an open project in memory
// that holds PLC definitions of virtual PLCs.

#include <cstring>
#include <string>
#include <vector>

#include "middleware/server/Results.h"
#include "platform/com/Result.h"
#include "rlyapi/tests/FrameFixture.h"

namespace rlytest {

inline platform::com::HRESULT itf(RLYRESULT r) {
    return middleware::answer(r);
}

class PlcFixture : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        ASSERT_EQ(RLYInitialize(), 0);
        ASSERT_EQ(RLYOpenProjectEx(nullptr, nullptr, 0x101, &project, nullptr, 0), 0x0500);
    }

    // Adds a definition to the project, or to another; its key.
    std::string addPlc(const std::string& name, const std::string& config, const std::string& comment = ".") {
        return addPlcTo(project, name, config, comment);
    }
    static std::string addPlcTo(uint16_t hProject, const std::string& name, const std::string& config,
                                const std::string& comment = ".") {
        std::string n = name, c = config, m = comment;
        c.resize(4097);
        char key[8] = {};
        EXPECT_EQ(RLYAddPLC(hProject, n.data(), c.data(), m.data(), key), 0x0500) << name;
        return key;
    }
    uint16_t open(const std::string& nameOrKey, uint16_t mode = 5) {
        std::string n = nameOrKey;
        uint16_t h = 0;
        EXPECT_EQ(RLYOpenPLC(project, n.data(), mode, &h), 0x0800) << nameOrKey;
        return h;
    }

    uint16_t project = 0;
};

}  // namespace rlytest
