// The middleware's installation: its classes as a shared local server, its
// controls as an in-process server beside it and every registry value its
// clients read, and their removal; the categories it registers as its
// category manager walks them.

#include <gtest/gtest.h>

#include "middleware/controls/ControlIds.h"
#include "middleware/server/CategoryManager.h"
#include "middleware/server/Installation.h"
#include "middleware/server/Results.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Registration.h"
#include "platform/com/TaskMemory.h"
#include "platform/places/Places.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "protocol/ServerIds.h"

namespace com = platform::com;
using platform::registry::Hive;

// Installs, reads back through the platform's own COM and registry lookups what was written, then
// uninstalls and reads some of the same entries again. Every expected path is derived from
// `program`, so the test holds wherever the install folder lies.
TEST(Installation, RegistersTheServerAndTheValuesItsClientsRead) {
    const std::filesystem::path program = platform::places::installDir() / "kivo-middleware";
    ASSERT_TRUE(middleware::install(program));
    for (const com::Guid& id : {middleware::CLSID_RLYDbms, middleware::CLSID_RLYConfig,
                                middleware::CLSID_RLYComms, middleware::CLSID_RLYData}) {
        EXPECT_EQ(com::registeredServer(id, com::ServerKind::LocalServer), program);
        EXPECT_EQ(com::registeredInstancing(id), com::Instancing::Shared);
    }
    // The in-process server is a library beside the program: its path is the program's folder plus
    // the library's name, where the four classes above are registered with the program itself.
    EXPECT_EQ(com::registeredServer(middleware::controls::CLSID_DataLink, com::ServerKind::InProcess),
              program.parent_path() / middleware::controls::kControlsLibrary);
    const char* system = "SOFTWARE\\Vantrel\\RLY20\\SYSTEM";
    // Reads the registry anew on each call, so the same lambda shows a value after install and its
    // absence after uninstall. An absent value tests false.
    auto value = [&](const char* name) {
        return platform::registry::getString(Hive::LocalMachine, system, name);
    };
    EXPECT_EQ(value("PATH"), program.parent_path().string());
    const auto home = middleware::middlewareHome();
    EXPECT_EQ(home, platform::places::homeDir() / "Middleware");
    EXPECT_EQ(value("DATAPATH"), home.string());
    for (const char* folder : {"QFNETRT", "QFNETDLK"}) {
        // ASSERT rather than EXPECT, because the next line dereferences the value. The folder
        // itself must exist too, not only its name in the registry.
        ASSERT_TRUE(value(folder)) << folder;
        EXPECT_TRUE(std::filesystem::is_directory(*value(folder))) << folder;
    }
    EXPECT_TRUE(value("HELPFILE"));
    EXPECT_TRUE(value("PLCDATAFILE"));
    const char* gateway = "SOFTWARE\\Vantrel\\Gatewise";
    EXPECT_EQ(platform::registry::getString(Hive::LocalMachine, gateway, "InstalledPath"),
              (program.parent_path() / "Gatewise").string());
    const char* device = "SOFTWARE\\Vantrel\\Category Manager\\COMPONENTS\\DeviceConfigurations\\MX7G-H";
    EXPECT_EQ(platform::registry::getString(Hive::LocalMachine, device, "Type"), "MX7G-H");
    EXPECT_FALSE(platform::registry::subKeys(Hive::LocalMachine,
                                             "SOFTWARE\\Vantrel\\Category Manager\\GROUPS\\AllLegacyDevices")
                     .empty());

    // From here on the lookups that succeeded above must come back empty: one local server, the
    // in-process server and one value of each of two registry branches.
    ASSERT_TRUE(middleware::uninstall());
    EXPECT_FALSE(com::registeredServer(middleware::CLSID_RLYDbms, com::ServerKind::LocalServer));
    EXPECT_FALSE(com::registeredServer(middleware::controls::CLSID_DataLink, com::ServerKind::InProcess));
    EXPECT_FALSE(value("PATH"));
    EXPECT_FALSE(platform::registry::getString(Hive::LocalMachine, gateway, "InstalledPath"));
}

// Walks the category tree through a category manager made directly in the test, over the registry
// entries that install has just written. Four small lambdas turn each of its calls into a plain
// string to compare.
TEST(Installation, CategoriesAreWalkedWithTheirNamesDescriptionsAndClasses) {
    ASSERT_TRUE(middleware::install(platform::places::installDir() / "kivo-middleware"));
    auto manager = com::ComPtr<middleware::IRLYCategoryManager>::adopt(new middleware::CategoryManager);
    // Each answer's text, taken out of task memory; "!" + code when it failed.
    auto ask = [](auto call, const char* path) {
        // Starts as null so that a call which fails without setting it is read as empty text and
        // not as a stray pointer.
        char16_t* out = nullptr;
        const com::HRESULT hr = call(platform::text::toUtf16(path).c_str(), &out);
        std::string text = out ? platform::text::toUtf8(out) : std::string();
        com::taskFree(out);
        // The "!" keeps a failure apart from an empty answer: a component without children gives
        // "", while a path that is not registered gives "!" and the code.
        return com::failed(hr) ? "!" + std::to_string(com::codeOf(hr)) : text;
    };
    auto children = [&](const char* p) {
        // Wraps the member call so that `ask` can supply the UTF-16 path and the out pointer; the
        // lambdas below differ only in the method called.
        return ask([&](auto a, auto b) { return manager->EnumChildren(a, b); }, p);
    };
    auto name = [&](const char* p) { return ask([&](auto a, auto b) { return manager->GetName(a, b); }, p); };
    auto description = [&](const char* p) {
        return ask([&](auto a, auto b) { return manager->GetDescription(a, b); }, p);
    };
    auto classId = [&](const char* p) {
        return ask([&](auto a, auto b) { return manager->GetClassId(a, b); }, p);
    };

    // Each child's name ends in a line feed, the last one too, so a single child reads as the name
    // plus "\n".
    EXPECT_EQ(children("COMPONENTS"), "DeviceConfigurations\n");
    // rfind with position 0 can match only at the start, so this is a prefix test: the first two
    // devices and their order are fixed, and more may follow.
    EXPECT_EQ(children("COMPONENTS\\DeviceConfigurations").rfind("MX7G-H\nMX7H-H\n", 0), 0u);
    EXPECT_EQ(children("NETWORKS"), "!" + std::to_string(middleware::kDeviceNotFound))
        << "not registered here";
    const char* component = "COMPONENTS\\DeviceConfigurations\\MX7G-H";
    EXPECT_EQ(children(component), "");
    EXPECT_EQ(name(component), "MX7G-H");
    EXPECT_EQ(description(component), "MX7G-H device configuration");
    EXPECT_EQ(classId(component), middleware::CLSID_RLYItemFactory.toString())
        << "served by the item factory";
    // The name is a stored text and need not equal the last part of the path: MX7G here answers
    // MX7G/MJ7G.
    EXPECT_EQ(name("GROUPS\\AllLegacyDevices\\MX7G"), "MX7G/MJ7G");
    // A category that exists but has no class succeeds with empty text; the unknown component
    // below fails instead.
    EXPECT_EQ(classId("GROUPS\\AllLegacyDevices\\MX7G"), "") << "a legacy device has no class";
    // An empty path counts as a category that is not found, whereas the null pointers further down
    // are a bad argument with a code of its own.
    EXPECT_EQ(name(""), "!" + std::to_string(middleware::kDeviceNotFound));
    EXPECT_EQ(classId("COMPONENTS\\Nothing"), "!" + std::to_string(middleware::kDeviceNotFound));
    // Called directly, since `ask` always passes a real path and a real out pointer.
    EXPECT_EQ(com::codeOf(manager->GetName(nullptr, nullptr)), middleware::kDeviceBadArgument);
    ASSERT_TRUE(middleware::uninstall());
}
