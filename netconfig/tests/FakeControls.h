#pragma once

// In-process stand-ins for the middleware's controls that QF-Net hosts,
// entered in the process's class table under their class ids for as long
// as the object lives: each records the calls it gets and answers each
// member with the result the test set (false when none is set, but true for
// a close: the tool has gone, as when its user had nothing to keep).
//
// GUI thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/IClassFactory.h"
#include "platform/com/IDispatch.h"

struct FakeControl {
    struct Call {
        platform::com::DispId id;
        std::string args;  // "16,config,-": numbers, texts, "-" for an empty variant
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    std::map<platform::com::DispId, bool> results;
    // Runs inside each call, before it answers (a control's own message loop).
    std::function<void(platform::com::DispId)> during;
    int objects = 0;  // made so far

    // The ids called, in order.
    std::vector<platform::com::DispId> ids() const;
};

class FakeControls {
public:
    FakeControls();
    ~FakeControls();
    FakeControls(const FakeControls&) = delete;
    FakeControls& operator=(const FakeControls&) = delete;

    FakeControl& Of(const platform::com::Guid& classId) { return m_controls.at(classId.toString()); }
    // Calls and results forgotten, on every control; closes answer true.
    void Reset();

private:
    std::map<std::string, FakeControl> m_controls;
    std::vector<platform::com::Guid> m_registered;
};
