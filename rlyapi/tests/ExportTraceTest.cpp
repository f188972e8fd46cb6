/*
 * Checks the text that the library's exports write to the trace, line by line. Each test first
 * sets up a viewer with the categories to receive, then runs a separate client program whose one
 * argument selects the calls it makes, and at last drains the viewer. The order matters: the
 * viewer has to exist before the client writes, and runClient returns after the client's end, so
 * the drained lines are complete. An exit code of 0 is required before the lines are looked at.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "TraceFixture.h"
#include "platform/process/Process.h"

using rly::testing::TestViewer;

namespace {

// Runs the client program to its end; its exit code.
int runClient(const std::string& rounds) {
    // Negative results stand for a run that failed, so they cannot pass for the expected 0: -1
    // when the program did not start, -2 when it was stopped after two minutes, -3 when it left no
    // exit code.
    std::error_code ec;
    const pid_t pid = platform::process::start({"rlyapi_trace_client", {rounds}, {}, {}}, ec);
    if (!pid) return -1;
    if (!platform::process::waitForExit(pid, std::chrono::minutes(2))) {
        platform::process::terminate(pid);
        return -2;
    }
    return platform::process::exitCode(pid).value_or(-3);
}

}  // namespace

TEST(ExportTrace, ExportsWriteNameArgumentsAndResult) {
    TestViewer viewer("FP");
    ASSERT_EQ(runClient("1"), 0);
    const std::vector<std::string> lines = viewer.Drain();

    // One block per call: an empty line, the name, the arguments, the result and an empty line.
    // <pointer> marks an address that differs from run to run; a null pointer is fixed text and is
    // compared as it stands.
    const std::vector<std::string> expected = {
        "\n",
        "RLYCreateParameterBlock\n",
        "   nStructType = 5\n",
        "   nLength = 3\n",
        "   lppData = <pointer>\n",
        "   lppStruct = 00000000\n",
        "   Result: RLY_SUCCESS RLY_C_CORE         RLY_S_OK\n",
        "\n",
        "\n",
        "RLYExtendParameterBlock\n",
        "   nStructType = 6\n",
        "   nLength = 2\n",
        "   fCurrent = 0\n",
        "   lppData = <pointer>\n",
        "   lppStruct = 00000000\n",
        "   Result: RLY_SUCCESS RLY_C_CORE         RLY_S_OK\n",
        "\n",
        "\n",
        "RLYDeleteParameterBlock\n",
        "   lpData = <pointer>\n",
        "   Result: RLY_SUCCESS RLY_C_CORE         RLY_S_OK\n",
        "\n",
        "\n",
        "RLYDeleteParameterBlock\n",
        "   lpData = 00000000\n",
        "   Result: RLY_ERROR   RLY_C_CORE         RLY_E_INVALID_PARM\n",
        "\n",
        // The configuration exports write nothing.
    };
    // Must stop the test on a mismatch, as the loop indexes both lists with the same i.
    ASSERT_EQ(lines.size(), expected.size());
    // Accepts eight or more digits, so longer addresses pass too; lower-case hex does not.
    auto isPointer = [](const std::string& text) {
        return text.size() >= 8 && std::all_of(text.begin(), text.end(), [](char c) {
                   return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
               });
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t at = expected[i].find("<pointer>");
        if (at == std::string::npos) {
            EXPECT_EQ(lines[i], expected[i]) << "line " << i;
        } else {
            EXPECT_EQ(lines[i].substr(0, at), expected[i].substr(0, at)) << "line " << i;
            // The last -1 leaves out the newline. For "   lppData = " the address starts at 13, so
            // a line of 26 characters gives 26 - 13 - 1 = 12 digits to check.
            EXPECT_TRUE(isPointer(lines[i].substr(at, lines[i].size() - at - 1))) << lines[i];
        }
    }
}

TEST(ExportTrace, CallWithoutClientInstanceTracesItsArgumentsAndTheSessionError) {
    TestViewer viewer("FP");
    ASSERT_EQ(runClient("open"), 0);
    const std::vector<std::string> lines = viewer.Drain();
    // The arguments are written although the call fails for want of a client instance, so the
    // trace shows what was asked.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "\n");
    EXPECT_EQ(lines[1], "RLYOpenProject\n");
    EXPECT_EQ(lines[2], "   hWnd = 0012\n");
    EXPECT_EQ(lines[3], "   lpStorage = 00000000\n");
    EXPECT_EQ(lines[4], "   lpszProjectName = {Plant.rly}\n");
    EXPECT_EQ(lines[5], "   wMode = 0005\n");
    // The 16 characters are the name with its indent and " = "; the address after them varies and
    // is not compared.
    EXPECT_EQ(lines[6].substr(0, 16), "   lphProject = ");
    EXPECT_EQ(lines[7], "   Result: RLY_ERROR   RLY_C_SESSION      RLY_E_INIT_FAIL\n");
    EXPECT_EQ(lines[8], "\n");
}

// Exports that share their tracing with a twin write their own name and
// their own procedure's name.
TEST(ExportTrace, TwinExportsNameThemselvesAndTheirProcedure) {
    // Null strings are written as NULL, null procedures and pointers as zeros, and lParam in hex:
    // 0000002A is 42.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"modifiers",
         {"\n", "RLYEnumModifiers\n", "   hProject = 7\n", "   lpszPLC = {PLC1}\n",
          "   lpszDataLocation = NULL\n", "   lpfnModifierEnumProc = 00000000\n", "   lParam = 0000002A\n",
          "   Result: RLY_ERROR   RLY_C_SESSION      RLY_E_INIT_FAIL\n", "\n"}},
        {"upload",
         {"\n", "RLYUploadProgram\n", "   hPLC = 3\n", "   lpszSrcFilename = AUX\n",
          "   lpszDestFilename = NULL\n", "   lpEndmask = 00000000\n", "   wMasklen = 0\n",
          "   lpfnUplProc = 00000000\n", "   lParam = 0000002A\n",
          "   Result: RLY_ERROR   RLY_C_SESSION      RLY_E_INIT_FAIL\n", "\n"}},
    };
    for (const auto& [mode, expected] : cases) {
        // A new viewer for each mode, so that the lines of one run cannot turn up in the next.
        TestViewer viewer("FP");
        ASSERT_EQ(runClient(mode), 0) << mode;
        EXPECT_EQ(viewer.Drain(), expected) << mode;
    }
}

TEST(ExportTrace, APasswordIsNeverTracedInClear) {
    TestViewer viewer("FP");
    ASSERT_EQ(runClient("user"), 0);
    const std::vector<std::string> lines = viewer.Drain();
    // Guards the index 5 below.
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[5], "   lpszPassword = {****}\n");
    // Looks through the whole trace, as the password could also slip out in another line than its
    // own.
    for (const std::string& line : lines) EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
}

TEST(ExportTrace, OnlyEnabledCategoriesAreWritten) {
    TestViewer viewer("F");
    ASSERT_EQ(runClient("1"), 0);
    const std::vector<std::string> lines = viewer.Drain();
    // The same run gives 27 lines with "FP". Without "P" the 11 argument lines go (4 + 5 + 1 + 1),
    // leaving 16: four calls with name, result and two empty lines each.
    EXPECT_EQ(lines.size(), 4u * 4u) << "name and result lines only";
}
