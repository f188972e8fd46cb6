// The library's boundary: every export of its table resolves by name in
// librlyapi32.so, and those without a client instance answer as they must.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "rlyapi.h"
#include "testing/TestRoot.h"

TEST(ExportTable, EveryNameResolvesInTheLibrary) {
    // A new export must be added here and to the count below, which catches a name dropped from
    // the list by mistake.
    const char* names[] = {
        "RLYVersion",
        "RLYAddPoint",
        "RLYAddUser",
        "DllCanUnloadNow",
        "RLYChangeName",
        "RLYChangePLC",
        "RLYChangePoint",
        "RLYClosePLC",
        "RLYCloseProject",
        "RLYConfigProject",
        "RLYConfigSystem",
        "RLYDeletePoint",
        "RLYDownloadProgram",
        "RLYEnumNetworkTypes",
        "RLYEnumPLCDeviceTypes",
        "RLYEnumPLCModes",
        "RLYEnumPLCs",
        "RLYEnumPoints",
        "DllGetClassObject",
        "DllRegisterServer",
        "RLYGetData",
        "RLYGetPhysicalAddress",
        "RLYGetPLCInfo",
        "RLYGetPLCMode",
        "RLYGetPointInfo",
        "RLYGetProjectConfig",
        "RLYGetProjectName",
        "RLYGetSystemConfig",
        "RLYGetSystemPath",
        "RLYKeyTranslate",
        "RLYOpenPLC",
        "RLYOpenProject",
        "RLYSelectGroup",
        "RLYSelectPoints",
        "RLYSelectUser",
        "RLYSetData",
        "RLYSetPLCMode",
        "RLYUploadProgram",
        "RLYValidateAddress",
        "RLYValidateCommand",
        "RLYValidateLogical",
        "RLYInitialize",
        "RLYUninitialize",
        "RLYDeleteUser",
        "RLYPLCCommand",
        "RLYGetConfigEntry",
        "RLYSetConfigEntry",
        "RLYAddPLC",
        "RLYDeletePLC",
        "RLYEnumDataTypes",
        "RLYEnumModifiers",
        "RLYMakePhysicalAddress",
        "RLYSplitPhysicalAddress",
        "RLYCreateParameterBlock",
        "RLYDeleteParameterBlock",
        "RLYExtendParameterBlock",
        "RLYConfigPLC",
        "RLYDownloadMemory",
        "RLYUploadMemory",
        "RLYRegisterDeviceTypes",
        "RLYGetUserInfo",
        "RLYSaveProjectAs",
        "RLYAddGroup",
        "RLYChangeGroup",
        "RLYDeleteGroup",
        "RLYGetPointStatus",
        "RLYGetPLCStatus",
        "RLYEnumDeviceData",
        "RLYRegisterNetworkTypes",
        "RLYGetOpenPLCInfo",
        "RLYShowInfo",
        "RLYShowStatistics",
        "RLYChangePLCOnline",
        "RLYOpenProjectEx",
        "RLYOpenPLCEx",
        "RLYPLCCommandEx",
        "RLYChangePLCNode",
        "RLYEnumPointsEx",
        "RLYChangePLCEx",
        "RLYRegisterClipboard",
        "RLYGetClipboardFormat",
        "RLYStartClipboardRendering",
        "RLYAddItemToClipboard",
        "RLYStartClipboardExtraction",
        "RLYExtractItemFromClipboard",
        "RLYEndClipboardExtraction",
        "RLYEndClipboardRendering",
        "RLYAddDevice",
        "RLYChangeDevice",
        "RLYConfigDeviceProject",
        "RLYConfigDevice",
        "RLYDeleteDevice",
    };
    ASSERT_EQ(std::size(names), 92u);  // 89 RLY functions and the three COM entry points
    const std::string path = (kivo::testing::binDir() / "librlyapi32.so").string();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);  // the copy this test links
    // With RTLD_NOLOAD, dlopen loads nothing and gives null if the library is not in the process
    // yet. The assertion stops the test there, as the lookups need a valid handle.
    ASSERT_NE(library, nullptr) << dlerror();
    // EXPECT goes on after a failure, so one run reports every name that is missing.
    for (const char* name : names) EXPECT_NE(dlsym(library, name), nullptr) << name;
    // Gives back the reference dlopen added. The library stays loaded because the test program
    // itself is linked to it.
    dlclose(library);
}

// Nothing here calls RLYInitialize, and the results depend on that: with a client instance in the
// process, the calls expecting 0x8107 would get past that check.
TEST(ExportTable, FunctionsWithoutInstanceAndTheOnesNotProvided) {
    uint32_t version = 0;
    EXPECT_EQ(RLYVersion(&version), 0);
    EXPECT_GE(version, 0x00020003u) << "what the drive link of the workstation requires";
    // 0x8017 is the answer of the functions not provided. It comes without a client instance too,
    // so it takes precedence over 0x8107.
    EXPECT_EQ(RLYConfigSystem(0, 1, 0), 0x8017);
    // Plausible arguments, so that the refusal cannot be put down to a bad parameter.
    EXPECT_EQ(RLYAddUser(0, 1, "operator", "secret", 3), 0x8017);
    uint16_t handle = 0;
    EXPECT_EQ(RLYSelectUser(0, "operator", &handle, &handle), 0x8017);
    EXPECT_EQ(RLYShowInfo(0), 0x0001) << "no program's window to show it in: cancelled";
    EXPECT_EQ(RLYShowStatistics(0, 1), 0x8107) << "no client instance";
    uint32_t config = 0;
    EXPECT_EQ(RLYGetProjectConfig(1, 0, &config), 0x8107) << "no client instance";
    // The PLC name is null as well, yet the answer is the one for the missing instance. The same
    // holds for the null pointers of the next call.
    EXPECT_EQ(RLYOpenPLC(1, nullptr, 5, &handle), 0x8107);
    EXPECT_EQ(RLYPLCCommandEx(1, 19, nullptr, nullptr), 0x8107);
    // With nothing to undo, the answer is 0x8007 and not 0x8107. A loop that uninitializes while
    // the result is 0 ends on it.
    EXPECT_EQ(RLYUninitialize(), 0x8007);
}
