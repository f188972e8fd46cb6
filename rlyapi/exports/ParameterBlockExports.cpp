// Parameter-block exports: they need no client instance.

#include "common/params/ParameterBlock.h"
#include "frame/ExportCall.h"
#include "rlyapi.h"

using rlyapi::PointerValue;
using rlyapi::RunExport;

// Calls the rly function directly and does not go through CRlyapiApp. The double pointers let the
// callee set two pointers in the caller's variables, one for the data and one for the structure.
extern "C" RLYRESULT RLYCreateParameterBlock(int32_t nStructType, int32_t nLength, void** lppData,
                                             void** lppStruct) {
    return RunExport("RLYCreateParameterBlock", [&] {
        rly::TraceFunction("RLYCreateParameterBlock\n");
        // The int32_t values already match %d, so they need no cast, unlike the 16-bit arguments
        // of the other exports.
        rly::TraceParameter("   nStructType = %d\n", nStructType);
        rly::TraceParameter("   nLength = %d\n", nLength);
        rly::TraceParameter("   lppData = %08lX\n", PointerValue(lppData));
        rly::TraceParameter("   lppStruct = %08lX\n", PointerValue(lppStruct));
        return rly::CreateParameterBlock(nStructType, nLength, lppData, lppStruct);
    });
}

// Takes the addresses of the caller's pointers, so both can be replaced during the call. Copies
// made earlier may be out of date afterwards; use the values found in these variables.
extern "C" RLYRESULT RLYExtendParameterBlock(int32_t nStructType, int32_t nLength, int32_t fCurrent,
                                             void** lppData, void** lppStruct) {
    return RunExport("RLYExtendParameterBlock", [&] {
        rly::TraceFunction("RLYExtendParameterBlock\n");
        rly::TraceParameter("   nStructType = %d\n", nStructType);
        rly::TraceParameter("   nLength = %d\n", nLength);
        rly::TraceParameter("   fCurrent = %d\n", fCurrent);
        rly::TraceParameter("   lppData = %08lX\n", PointerValue(lppData));
        rly::TraceParameter("   lppStruct = %08lX\n", PointerValue(lppStruct));
        // The C integer becomes a bool here: fCurrent of 5 is logged as 5 but passed on as true.
        return rly::ExtendParameterBlock(nStructType, nLength, fCurrent != 0, lppData, lppStruct);
    });
}

// Takes the data pointer by value, so the caller's variable keeps its old address after the call
// and must not be used again once deletion succeeds.
extern "C" RLYRESULT RLYDeleteParameterBlock(void* lpData) {
    return RunExport("RLYDeleteParameterBlock", [&] {
        rly::TraceFunction("RLYDeleteParameterBlock\n");
        rly::TraceParameter("   lpData = %08lX\n", PointerValue(lpData));
        return rly::DeleteParameterBlock(lpData);
    });
}
