// Clipboard item exports: no client instance and no server object needed.

#include "frame/ClipboardItems.h"
#include "frame/ExportCall.h"
#include "rlyapi.h"

using rlyapi::PlainText;
using rlyapi::PointerValue;
using rlyapi::RunExport;

namespace {

// Gives the address as a signed long for the trace lines that print it with %ld. The %08lX lines
// take PointerValue directly, so the same pointer can show in decimal in one export's trace and in
// hex in another's.
long pointerNumber(const void* p) {
    return static_cast<long>(PointerValue(p));
}

}  // namespace

extern "C" RLYRESULT RLYRegisterClipboard(void) {
    // RunExport gets the export's name and the work as a lambda, and what it returns is the
    // export's result. The exports below that take parameters capture them by reference, so the
    // lambda may use them only while the export is still running.
    return RunExport("RLYRegisterClipboard", [&] {
        rly::TraceFunction("RLYRegisterClipboard\n");
        return rlyapi::RegisterClipboard();
    });
}

extern "C" RLYRESULT RLYGetClipboardFormat(uint32_t* pFormat) {
    return RunExport("RLYGetClipboardFormat", [&] {
        rly::TraceFunction("RLYGetClipboardFormat\n");
        rly::TraceParameter("   pFormat = %08lX\n", PointerValue(pFormat));
        // The pointer goes on as the caller gave it, null included; the trace line above shows
        // only its address, not the format behind it.
        return rlyapi::GetClipboardFormat(pFormat);
    });
}

extern "C" RLYRESULT RLYStartClipboardRendering(void** pClipInfo) {
    return RunExport("RLYStartClipboardRendering", [&] {
        rly::TraceFunction("RLYStartClipboardRendering\n");
        rly::TraceParameter("\tpClipInfo = %08lX\n", PointerValue(pClipInfo));
        return rlyapi::StartClipboardRendering(pClipInfo);
    });
}

// Takes the address of the caller's pClipInfo pointer, as RLYStartClipboardRendering does, so the
// call can change that pointer. RLYEndClipboardRendering takes the pointer itself.
extern "C" RLYRESULT RLYAddItemToClipboard(void** pClipInfo, int32_t ddtType, const char* lpszKey,
                                           const char* lpszItemName, const char* lpszConfig,
                                           const char* lpszComment) {
    return RunExport("RLYAddItemToClipboard", [&] {
        rly::TraceFunction("RLYAddItemToClipboard\n");
        rly::TraceParameter("\tpClipInfo = %08lX\n", PointerValue(pClipInfo));
        // Prints at least four hex digits: 1 shows as 0001, while a negative type such as -1
        // becomes FFFFFFFF through the cast.
        rly::TraceParameter("   ddtType = %04X\n", static_cast<unsigned>(ddtType));
        // The four texts are inputs, so their contents are traced, each passed through PlainText
        // first.
        rly::TraceParameter("   lpszKey= %s\n", PlainText(lpszKey));
        rly::TraceParameter("   lpszItemName= %s\n", PlainText(lpszItemName));
        rly::TraceParameter("   lpszConfig= %s\n", PlainText(lpszConfig));
        rly::TraceParameter("   lpszComment= %s\n", PlainText(lpszComment));
        return rlyapi::AddItemToClipboard(pClipInfo, ddtType, lpszKey, lpszItemName, lpszConfig, lpszComment);
    });
}

// hGlobal comes by address and clipInfo by value, the reverse of RLYStartClipboardExtraction,
// which takes hGlobal by value and pClipInfo by address.
extern "C" RLYRESULT RLYEndClipboardRendering(void** hGlobal, void* clipInfo) {
    return RunExport("RLYEndClipboardRendering", [&] {
        rly::TraceFunction("RLYEndClipboardRendering \n");
        rly::TraceParameter("   hGlobal = %08lX\n", PointerValue(hGlobal));
        rly::TraceParameter("\tclipInfo = %ld\n", pointerNumber(clipInfo));
        return rlyapi::EndClipboardRendering(hGlobal, clipInfo);
    });
}

extern "C" RLYRESULT RLYStartClipboardExtraction(void* hGlobal, int32_t* pNumOfItems, int32_t* pNumOfPoints,
                                                 int32_t* pNumOfGroups, int32_t* pNumOfDevices,
                                                 void** pClipInfo) {
    return RunExport("RLYStartClipboardExtraction", [&] {
        rly::TraceFunction("RLYStartClipboardExtraction\n");
        rly::TraceParameter("\thGlobal = %ld\n", pointerNumber(hGlobal));
        // The four counters are traced as addresses because the trace runs before the call below,
        // so their contents would say nothing about its outcome.
        rly::TraceParameter("   pNumOfItems = %08lX\n", PointerValue(pNumOfItems));
        rly::TraceParameter("   pNumOfPoints = %08lX\n", PointerValue(pNumOfPoints));
        rly::TraceParameter("   pNumOfGroups = %08lX\n", PointerValue(pNumOfGroups));
        rly::TraceParameter("   pNumOfDevices = %08lX\n", PointerValue(pNumOfDevices));
        rly::TraceParameter("\tpClipInfo = %08lX\n", PointerValue(pClipInfo));
        return rlyapi::StartClipboardExtraction(hGlobal, pNumOfItems, pNumOfPoints, pNumOfGroups,
                                                pNumOfDevices, pClipInfo);
    });
}

// The four text buffers are outputs: traced as addresses.
extern "C" RLYRESULT RLYExtractItemFromClipboard(void* pClipInfo, int32_t nItem, int32_t* pddType,
                                                 char* lpszKey, char* lpszItemName, char* lpszConfig,
                                                 char* lpszComment) {
    // nItem is passed on but has no trace line; the lines here show only the pointers.
    return RunExport("RLYExtractItemFromClipboard", [&] {
        rly::TraceFunction("RLYExtractItemFromClipboard\n");
        rly::TraceParameter("\tpClipInfo = %ld\n", pointerNumber(pClipInfo));
        rly::TraceParameter("   pddType = %08lX\n", PointerValue(pddType));
        rly::TraceParameter("   lpszKey= %08lX\n", PointerValue(lpszKey));
        rly::TraceParameter("   lpszItemName= %08lX\n", PointerValue(lpszItemName));
        rly::TraceParameter("   lpszConfig= %08lX\n", PointerValue(lpszConfig));
        rly::TraceParameter("   lpszComment= %08lX\n", PointerValue(lpszComment));
        return rlyapi::ExtractItemFromClipboard(pClipInfo, nItem, pddType, lpszKey, lpszItemName, lpszConfig,
                                                lpszComment);
    });
}

// Takes hGlobal by value, as RLYStartClipboardExtraction does, and not the pClipInfo that
// RLYExtractItemFromClipboard works with.
extern "C" RLYRESULT RLYEndClipboardExtraction(void* hGlobal) {
    return RunExport("RLYEndClipboardExtraction", [&] {
        rly::TraceFunction("RLYEndClipboardExtraction\n");
        rly::TraceParameter("\thGlobal = %ld\n", pointerNumber(hGlobal));
        return rlyapi::EndClipboardExtraction(hGlobal);
    });
}
