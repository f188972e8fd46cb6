#pragma once

// The translation control as a host uses it: registered by kivoregsvr in a
// child process, made by class id, called by dispatch id only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/IDispatch.h"

namespace translatortest {

// Exit status of kivoregsvr run with `args`, -1 when it did not exit normally.
int RunRegTool(std::vector<std::string> args);

class TranslatorClient {
public:
    using Variant = platform::com::Variant;

    // A new control made by class id (the control must be registered).
    TranslatorClient();

    platform::com::IDispatch* get() const { return m_control.get(); }

    // Each records a failed result as a test failure.
    Variant Call(platform::com::DispId id, std::vector<Variant> args = {});
    Variant Get(platform::com::DispId id);
    void Put(platform::com::DispId id, Variant value);

    bool CallBool(platform::com::DispId id, std::vector<Variant> args = {});
    int32_t CallInt(platform::com::DispId id, std::vector<Variant> args = {});
    std::string CallString(platform::com::DispId id, std::vector<Variant> args = {});
    int32_t GetInt(platform::com::DispId id);

private:
    Variant Invoke(platform::com::DispId id, platform::com::InvokeKind kind, std::vector<Variant> args);

    platform::com::ComPtr<platform::com::IDispatch> m_control;
};

}  // namespace translatortest
