// Registration by the registration tool in a child process, then creation by
// class id and program id through the registry, the way a host makes the
// translation control.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "platform/com/ClassTable.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Creation.h"
#include "platform/com/IDispatch.h"
#include "platform/com/ObjectFactory.h"
#include "platform/com/Registration.h"
#include "platform/com/ServerEntry.h"
#include "platform/com/tests/TestObjects.h"
#include "platform/com/tests/TestServer.h"
#include "platform/loader/Library.h"
#include "platform/registry/Registry.h"
#include "testing/TestRoot.h"

// POSIX leaves it to the program to declare this. It is handed to posix_spawn so that the tool
// starts with the environment of this process.
extern char** environ;

namespace com = platform::com;
using com::InvokeKind;
using com::Variant;
using comtest::kTestClassId;
using comtest::kTestProgId;

namespace {

// Exit status of kivoregsvr run with `args`, or -1 when it did not exit normally.
int runRegTool(std::vector<std::string> args) {
    const std::string program = (kivo::testing::binDir() / "kivoregsvr").string();
    args.insert(args.begin(), program);
    // posix_spawn wants writable strings and a null pointer at the end. The pointers lead into the
    // strings of args, so args must not change from here on; the program name was put in front
    // before this for that reason.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // A tool killed by a signal has no exit status, so it gives -1 like one that could not be
    // started. Real statuses are 0 to 255, so -1 cannot be mistaken for one.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Lets the tests write arguments as a braced list. The vector lives until Invoke returns, which
// covers the span made from it. Result and exception may be left out and are then passed as null.
com::HRESULT invoke(com::IDispatch* object, com::DispId id, InvokeKind kind, std::vector<Variant> args,
                    Variant* result = nullptr, com::ErrorInfo* exception = nullptr) {
    return object->Invoke(id, kind, args, result, exception);
}

}  // namespace

TEST(Creation, RegisteredLibraryServesItsClassByIdAndProgId) {
    // Each test that needs the library registered runs the tool itself, so none relies on another
    // having run before it.
    ASSERT_EQ(runRegTool({comtest::kTestLibrary}), 0);
    const auto server = com::registeredServer(kTestClassId, com::ServerKind::InProcess);
    ASSERT_TRUE(server);
    // The tool was given a bare file name, yet the full path is what gets registered. Creation
    // depends on that, since it refuses a server path that is not absolute.
    EXPECT_EQ(*server, kivo::testing::binDir() / comtest::kTestLibrary);

    com::Guid classId;
    ASSERT_EQ(com::classIdFromProgId(kTestProgId, classId), com::S_OK);
    EXPECT_EQ(classId, kTestClassId);

    com::ComPtr<com::IDispatch> greeter;
    ASSERT_EQ(com::createInstance(classId, greeter), com::S_OK);

    Variant result;
    // The property accepts a text that reads as a number: "41" goes in and 41 comes out. The text
    // "many" further down cannot be converted and gives a type mismatch.
    EXPECT_EQ(invoke(greeter.get(), 1, InvokeKind::PropertyPut, {Variant("41")}), com::S_OK);
    EXPECT_EQ(invoke(greeter.get(), 1, InvokeKind::PropertyGet, {}, &result), com::S_OK);
    int32_t value = 0;
    EXPECT_EQ(result.toInt32(value), com::S_OK);
    EXPECT_EQ(value, 41);

    // GetIDsOfNames writes one id for each name passed, so the array needs as many places as there
    // are names, here one.
    std::array<com::DispId, 1> ids{};
    const std::string_view name = "greet";
    ASSERT_EQ(greeter->GetIDsOfNames({&name, 1}, ids.data()), com::S_OK);
    EXPECT_EQ(invoke(greeter.get(), ids[0], InvokeKind::Method, {Variant("Kivo")}, &result), com::S_OK);
    std::string text;
    EXPECT_EQ(result.toString(text), com::S_OK);
    EXPECT_EQ(text, "Hello, Kivo");

    // Three refusals that a caller can tell apart: a method called without its argument, a value
    // of the wrong kind, and an id that the object does not have.
    EXPECT_EQ(invoke(greeter.get(), 2, InvokeKind::Method, {}), com::DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(invoke(greeter.get(), 1, InvokeKind::PropertyPut, {Variant("many")}), com::DISP_E_TYPEMISMATCH);
    EXPECT_EQ(invoke(greeter.get(), 99, InvokeKind::Method, {}), com::DISP_E_MEMBERNOTFOUND);
}

TEST(Creation, ErrorsReachTheCallerThroughExceptionAndThreadChannel) {
    ASSERT_EQ(runRegTool({comtest::kTestLibrary}), 0);
    com::ComPtr<com::IDispatch> greeter;
    ASSERT_EQ(com::createInstance(kTestClassId, greeter), com::S_OK);

    com::ErrorInfo exception;
    // The return value says only that there was an exception. The real cause, here E_ACCESSDENIED
    // with its text and help context, is in the ErrorInfo that the caller handed in.
    EXPECT_EQ(invoke(greeter.get(), 3, InvokeKind::Method, {}, nullptr, &exception), com::DISP_E_EXCEPTION);
    EXPECT_EQ(exception.code, com::E_ACCESSDENIED);
    EXPECT_EQ(exception.description, "No greeting today");
    EXPECT_EQ(exception.helpContext, 7u);

    // This member returns S_OK, so the error it reports can be seen only by asking the thread for
    // it.
    EXPECT_EQ(invoke(greeter.get(), 4, InvokeKind::Method, {}), com::S_OK);
    const auto reported = com::takeErrorInfo();  // set inside the library, read here
    ASSERT_TRUE(reported);
    // Compared as unsigned because the top bit of the code is set, which makes it negative as a
    // signed 32-bit number.
    EXPECT_EQ(static_cast<uint32_t>(reported->code), 0x800A0005u);
    EXPECT_EQ(reported->source, "Invalid parameter");
}

TEST(Creation, LibraryCountsItsLiveObjects) {
    ASSERT_EQ(runRegTool({comtest::kTestLibrary}), 0);
    // The count is kept inside the library. A second copy would have a count of its own that stays
    // at zero, and the S_FALSE below would not come.
    platform::loader::Library library(comtest::kTestLibrary);  // the same loaded library
    auto canUnloadNow = library.function<com::DllCanUnloadNowFunction>("DllCanUnloadNow");
    ASSERT_NE(canUnloadNow, nullptr);

    com::ComPtr<com::IDispatch> greeter;
    ASSERT_EQ(com::createInstance(kTestClassId, greeter), com::S_OK);
    // S_FALSE is a success code too, so the exact value has to be compared: a plain test for
    // success would not tell "still in use" from "may be unloaded".
    EXPECT_EQ(canUnloadNow(), com::S_FALSE);
    greeter.reset();
    EXPECT_EQ(canUnloadNow(), com::S_OK);
}

TEST(Creation, UnregisteringRemovesClassAndProgId) {
    ASSERT_EQ(runRegTool({comtest::kTestLibrary}), 0);
    ASSERT_EQ(runRegTool({"/u", comtest::kTestLibrary}), 0);
    com::ComPtr<com::IDispatch> greeter;
    // Class id and program id are looked up separately, so each has to be shown gone, with its own
    // error code.
    EXPECT_EQ(com::createInstance(kTestClassId, greeter), com::REGDB_E_CLASSNOTREG);
    com::Guid classId;
    EXPECT_EQ(com::classIdFromProgId(kTestProgId, classId), com::CO_E_CLASSSTRING);
    EXPECT_FALSE(com::registeredServer(kTestClassId, com::ServerKind::InProcess));
    EXPECT_EQ(runRegTool({"/u", comtest::kTestLibrary}), 0);  // nothing left to remove is no failure
}

TEST(Creation, RegistrationToolReportsFailures) {
    // Status 1 answers a command line that names no library, status 2 a library that cannot be
    // loaded or cannot register itself.
    EXPECT_EQ(runRegTool({}), 1);
    EXPECT_EQ(runRegTool({"/u"}), 1);
    EXPECT_EQ(runRegTool({"libkivo_no_such_library.so"}), 2);
    EXPECT_EQ(runRegTool({"libkivo_loader_probe.so"}), 2);  // exports no DllRegisterServer
}

TEST(Creation, UnregisteredClassIsNotRegistered) {
    const com::Guid unknown = com::Guid::literal("{11111111-2222-3333-4444-555555555555}");
    com::ComPtr<com::IDispatch> object;
    EXPECT_EQ(com::createInstance(unknown, object), com::REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(object);
    com::Guid classId;
    EXPECT_EQ(com::classIdFromProgId("Kivo.Nothing.1", classId), com::CO_E_CLASSSTRING);
}

// Each step gets further than the one before: a relative path, an absolute path with no file, a
// library that creation cannot use as a server, and a proper server that does not know the class.
// The error code shows how far creation came.
TEST(Creation, RegisteredServerMustBeAnAbsolutePathToALibrary) {
    // An id of its own, since this test does not remove the value it writes.
    const com::Guid classId = com::Guid::literal("{11111111-2222-3333-4444-666666666666}");
    const std::string key = "SOFTWARE\\Classes\\CLSID\\" + classId.toString() + "\\InprocServer32";
    com::ComPtr<com::IDispatch> object;

    // Written straight into the registry because registerClass refuses a relative path. Creation
    // must refuse it as well, whoever wrote the key.
    platform::registry::setValue(platform::registry::Hive::LocalMachine, key, "", comtest::kTestLibrary);
    EXPECT_EQ(com::createInstance(classId, object), com::CO_E_DLLNOTFOUND);  // never looked for by name

    const std::string missing = (kivo::testing::testRoot() / "libmissing.so").string();
    platform::registry::setValue(platform::registry::Hive::LocalMachine, key, "", missing);
    EXPECT_EQ(com::createInstance(classId, object), com::CO_E_DLLNOTFOUND);

    const std::string noEntry = (kivo::testing::binDir() / "libkivo_loader_probe.so").string();
    platform::registry::setValue(platform::registry::Hive::LocalMachine, key, "", noEntry);
    EXPECT_EQ(com::createInstance(classId, object), com::CO_E_ERRORINDLL);

    const std::string server = (kivo::testing::binDir() / comtest::kTestLibrary).string();
    platform::registry::setValue(platform::registry::Hive::LocalMachine, key, "", server);
    EXPECT_EQ(com::createInstance(classId, object), com::CLASS_E_CLASSNOTAVAILABLE);  // not a class it serves
}

TEST(Creation, RegistrationRefusesRelativePathsAndKeyPathsInProgIds) {
    const com::Guid classId = com::Guid::literal("{11111111-2222-3333-4444-777777777777}");
    EXPECT_EQ(com::registerClass(
                  {classId, "Kivo.Rel.1", "Relative", "libx.so", com::ServerKind::InProcess, "Both"}),
              com::E_INVALIDARG);
    // A backslash separates registry keys, so a program id that holds one would lead to another
    // key instead of naming its own.
    EXPECT_EQ(
        com::registerClass({classId, "..\\CLSID", "Escape", "/opt/libx.so", com::ServerKind::InProcess, ""}),
        com::E_INVALIDARG);
    // The refusal has to come before the first write: neither call may leave the class half
    // registered.
    EXPECT_FALSE(platform::registry::keyExists(platform::registry::Hive::LocalMachine,
                                               "SOFTWARE\\Classes\\CLSID\\" + classId.toString()));
    com::Guid found;
    // The class id of this text could otherwise be reached as a key path below Classes, so looking
    // up has to refuse it just as registering does.
    EXPECT_EQ(com::classIdFromProgId("CLSID\\" + classId.toString(), found), com::CO_E_CLASSSTRING);
}

TEST(Creation, LocalServerIsRegisteredAndMadeInItsOwnProcess) {
    const com::Guid classId = com::Guid::literal("{D63CA491-C849-11D0-A391-00A0244ED5DF}");
    // Succeeds although the program does not exist: registering does not look for the file, and
    // the failure shows at creation.
    ASSERT_EQ(com::registerClass({classId, "Kivo.Network.Tool", "Network tool", "/opt/kivo/bin/qfnet",
                                  com::ServerKind::LocalServer, ""}),
              com::S_OK);
    EXPECT_EQ(com::registeredServer(classId, com::ServerKind::LocalServer), "/opt/kivo/bin/qfnet");
    // The kinds are kept apart, so a class with only a local server is not found as an in-process
    // one.
    EXPECT_FALSE(com::registeredServer(classId, com::ServerKind::InProcess));
    com::ComPtr<com::IDispatch> object;
    EXPECT_EQ(com::createInstance(classId, object), com::CO_E_SERVER_EXEC_FAILURE);  // no such program here
}

TEST(Creation, ProcessClassTableComesFirst) {
    ASSERT_EQ(runRegTool({comtest::kTestLibrary}), 0);
    // Declared before the factory, and so destroyed after it, because the factory keeps its counts
    // in this object.
    com::ModuleCount module;
    auto factory = com::ComPtr<com::ObjectFactory<comtest::EmptyAutomation>>::adopt(
        new com::ObjectFactory<comtest::EmptyAutomation>(module));
    // The class can now be had from two places, the registry and this process's table. Member 1
    // tells which one served: the library's object has it, EmptyAutomation does not.
    ASSERT_EQ(com::registerClassObject(kTestClassId, factory.get()), com::S_OK);
    EXPECT_EQ(com::registerClassObject(kTestClassId, factory.get()), com::CO_E_OBJISREG);

    com::ComPtr<com::IDispatch> object;
    ASSERT_EQ(com::createInstance(kTestClassId, object), com::S_OK);
    EXPECT_EQ(invoke(object.get(), 1, InvokeKind::PropertyGet, {}),
              com::DISP_E_MEMBERNOTFOUND);  // not the greeter
    EXPECT_EQ(com::findClassObject(kTestClassId).get(), static_cast<com::IClassFactory*>(factory.get()));

    // The table holds a reference to the factory while it is registered. The count of 1 after
    // revoking shows that it was given back and that the refused second revoke took nothing more.
    EXPECT_EQ(com::revokeClassObject(kTestClassId), com::S_OK);
    EXPECT_EQ(com::revokeClassObject(kTestClassId), com::E_INVALIDARG);
    EXPECT_EQ(comtest::refsOf(factory.get()), 1u);
    ASSERT_EQ(com::createInstance(kTestClassId, object), com::S_OK);  // the registered library again
    EXPECT_EQ(invoke(object.get(), 1, InvokeKind::PropertyGet, {}), com::S_OK);
}
