// Memory and program transfer exports.

#include "frame/ExportCall.h"
#include "frame/RlyapiApp.h"
#include "rlyapi.h"

using rlyapi::PlainText;
using rlyapi::PointerValue;
using rlyapi::RunExport;
using rlyapi::TextArgument;

namespace {

// Gives the trace a number for a transfer procedure. The cast is needed because a function pointer
// does not turn into const void* by itself; it is kept here so that the memory and program
// transfers print procedures alike.
unsigned long procValue(RLYTRANSFERPROC proc) {
    return PointerValue(reinterpret_cast<const void*>(proc));
}

// The program transfers trace alike in both directions but for the names.
RLYRESULT transferProgram(bool upload, uint16_t hPLC, const char* lpszSrcFilename,
                          const char* lpszDestFilename, uint8_t* lpEndmask, uint16_t wMasklen,
                          RLYTRANSFERPROC proc, intptr_t lParam) {
    // The direction picks both names, and these must match the exported function and its
    // parameter, since the trace is read by them. They are string literals, so the pointers stay
    // valid throughout the call.
    const char* name = upload ? "RLYUploadProgram" : "RLYDownloadProgram";
    const char* procName = upload ? "lpfnUplProc" : "lpDownlProc";
    return RunExport(name, [&] {
        rly::TraceFunction("%s\n", name);
        rly::TraceParameter("   hPLC = %d\n", hPLC);
        // PlainText is handed to %s directly, while TextArgument returns an object that needs
        // c_str(). The two are not interchangeable without changing the call.
        rly::TraceParameter("   lpszSrcFilename = %s\n", PlainText(lpszSrcFilename));
        rly::TraceParameter("   lpszDestFilename = %s\n", PlainText(lpszDestFilename));
        rly::TraceParameter("   lpEndmask = %08lX\n", PointerValue(lpEndmask));
        rly::TraceParameter("   wMasklen = %d\n", wMasklen);
        rly::TraceParameter("   %s = %08lX\n", procName, procValue(proc));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        // The upload flag is passed on as the first argument, so one method serves both
        // directions. File names keep the order source, destination either way; they are not
        // swapped for an upload.
        return CRlyapiApp::Get().TransferProgram(upload, hPLC, lpszSrcFilename, lpszDestFilename, lpEndmask,
                                                 wMasklen, proc, lParam);
    });
}

}  // namespace

extern "C" RLYRESULT RLYDownloadMemory(uint16_t hPLC, const char* lpszStartAddress, const char* lpszFilename,
                                       uint8_t* lpbData, int32_t lOffset, int32_t lLength,
                                       RLYTRANSFERPROC lpDownlProc, intptr_t lParam) {
    return RunExport("RLYDownloadMemory", [&] {
        rly::TraceFunction("RLYDownloadMemory\n");
        rly::TraceParameter("   hPLC = %d\n", hPLC);
        rly::TraceParameter("   lpszStartAddress = %s\n", PlainText(lpszStartAddress));
        rly::TraceParameter("   lpszFilename = %s\n", PlainText(lpszFilename));
        rly::TraceParameter("   lpbData = %08lX\n", PointerValue(lpbData));
        // The cast to long matches %ld whatever the width of long. Offset and length are signed:
        // -1 is traced as -1 and handed on as it is, with no range check at this level.
        rly::TraceParameter("   lOffset = %ld\n", static_cast<long>(lOffset));
        rly::TraceParameter("   lLength = %ld\n", static_cast<long>(lLength));
        rly::TraceParameter("   lpDownlProc = %08lX\n", procValue(lpDownlProc));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        // false means download. The call is otherwise the same as in RLYUploadMemory, so this flag
        // alone tells TransferMemory which way the data goes.
        return CRlyapiApp::Get().TransferMemory(false, hPLC, lpszStartAddress, lpszFilename, lpbData, lOffset,
                                                lLength, lpDownlProc, lParam);
    });
}

extern "C" RLYRESULT RLYUploadMemory(uint16_t hPLC, const char* lpszStartAddress, const char* lpszFilename,
                                     uint8_t* lpbData, int32_t lOffset, int32_t lLength,
                                     RLYTRANSFERPROC lpfnUplProc, intptr_t lParam) {
    return RunExport("RLYUploadMemory", [&] {
        rly::TraceFunction("RLYUploadMemory\n");
        rly::TraceParameter("   hPLC = %d\n", hPLC);
        // The texts go through TextArgument here and through PlainText in RLYDownloadMemory, so a
        // change to the form of these lines has to be made in both functions.
        rly::TraceParameter("   lpszStartAddress = %s\n", TextArgument(lpszStartAddress).c_str());
        rly::TraceParameter("   lpszFilename = %s\n", TextArgument(lpszFilename).c_str());
        rly::TraceParameter("   lpbData = %08lX\n", PointerValue(lpbData));
        rly::TraceParameter("   lOffset = %ld\n", static_cast<long>(lOffset));
        rly::TraceParameter("   lLength = %ld\n", static_cast<long>(lLength));
        rly::TraceParameter("   lpfnUplProc = %08lX\n", procValue(lpfnUplProc));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        // true means upload; lpbData and lpszFilename are both passed on, and which of them is
        // used is decided in TransferMemory.
        return CRlyapiApp::Get().TransferMemory(true, hPLC, lpszStartAddress, lpszFilename, lpbData, lOffset,
                                                lLength, lpfnUplProc, lParam);
    });
}

extern "C" RLYRESULT RLYDownloadProgram(uint16_t hPLC, const char* lpszSrcFilename,
                                        const char* lpszDestFilename, uint8_t* lpEndmask, uint16_t wMasklen,
                                        RLYTRANSFERPROC lpDownlProc, intptr_t lParam) {
    // No RunExport here: transferProgram wraps the call itself, and a second wrapper would nest
    // one export run in another.
    return transferProgram(false, hPLC, lpszSrcFilename, lpszDestFilename, lpEndmask, wMasklen, lpDownlProc,
                           lParam);
}

extern "C" RLYRESULT RLYUploadProgram(uint16_t hPLC, const char* lpszSrcFilename,
                                      const char* lpszDestFilename, uint8_t* lpEndmask, uint16_t wMasklen,
                                      RLYTRANSFERPROC lpfnUplProc, intptr_t lParam) {
    // Differs from the download only in the flag, which also selects the name RLYUploadProgram and
    // the label lpfnUplProc in the trace.
    return transferProgram(true, hPLC, lpszSrcFilename, lpszDestFilename, lpEndmask, wMasklen, lpfnUplProc,
                           lParam);
}
