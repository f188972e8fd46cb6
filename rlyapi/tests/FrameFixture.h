#pragma once

// The library's frame in the test's process against the recording fake of
// the server's objects.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "frame/RlyapiApp.h"
#include "platform/places/Places.h"
#include "platform/queue/MessageQueue.h"
#include "rlyapi.h"
#include "rlyapi/tests/fake/RecordingServer.h"

namespace rlytest {

class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override { fake.emplace(); }
    void TearDown() override {
        while (RLYUninitialize() == 0) {
        }
        platform::queue::MessageQueue::current().pumpPending();
        fake.reset();
    }

    static std::string path(const std::string& name) { return (platform::places::homeDir() / name).string(); }

    // Opens a project of the home folder as a client does: the name in a
    // buffer of 1025 characters.
    static uint16_t openProject(const std::string& name, uint16_t mode = 0x5) {
        std::string buffer = path(name);
        buffer.resize(1025);
        uint16_t h = 0;
        EXPECT_EQ(RLYOpenProject(0, nullptr, buffer.data(), mode, &h), 0x0500);
        return h;
    }

    // Adds a PLC definition straight through the server's project object, as
    // another client of the project would.
    static void addPlc(uint16_t hProject, const char16_t* name) {
        platform::com::ComPtr<middleware::IRLYProject> project;
        CRlyapiApp::Get().GetDbms()->GetProject(hProject, project.put());
        RLYITEM plc{};
        plc.dwType = 1;
        middleware::setField(plc.szName, name);
        project->AddItem(&plc);
    }

    // Records the PLC `hPLC` open with the definition `name` of a project of
    // this process, as RLYOpenPLC does once the server has opened it.
    static bool recordOpenPlc(uint16_t hProject, uint16_t hPLC, const std::string& name, uint32_t mode = 5) {
        platform::com::ComPtr<middleware::IRLYProject> project;
        CRlyapiApp::Get().GetDbms()->GetProject(hProject, project.put());
        return project && CRlyapiApp::Get().OpenDevice(*project, hProject, hPLC, name, mode);
    }

    std::optional<rlyfake::RecordingServer> fake;
};

}  // namespace rlytest
