// Data exchange exports.

#include <string>
#include <utility>

#include "frame/ExportCall.h"
#include "frame/RlyapiApp.h"
#include "rlyapi.h"

using rlyapi::PointerValue;
using rlyapi::RunExport;
using rlyapi::TextArgument;

namespace {

// The access word as its flags and unit read: "RLY_GD_REPEAT|RLY_GD_CHANGE|RLY_GD_MILLISECOND".
std::string AccessText(uint16_t access) {
    // Names are added in the table's order, not by bit value: 0x200 comes before 0x100. A bit that
    // neither this table, the 0x20 test nor the unit covers, such as 0x08, adds no text, but the
    // hex number in the trace still shows it.
    static constexpr std::pair<uint16_t, const char*> kFlags[] = {{0x10, "|RLY_GD_CHANGE"},
                                                                  {0x40, "|RLY_GD_SYNCHRONOUS"},
                                                                  {0x200, "|RLY_GD_SINGLESCAN"},
                                                                  {0x100, "|RLY_GD_LAST"},
                                                                  {0x80, "|RLY_GD_STOP"}};
    // Indexed by the low three bits, so it needs all eight entries; 5 to 7 name no unit.
    static constexpr const char* kUnits[] = {"RLY_GD_SECOND", "RLY_GD_MILLISECOND",
                                             "RLY_GD_MINUTE", "RLY_GD_HOUR",
                                             "RLY_GD_DAY",    "invalid",
                                             "invalid",       "invalid"};
    std::string text = (access & 0x20) ? "RLY_GD_REPEAT" : "RLY_GD_ONCE";
    for (const auto& [bit, name] : kFlags)
        if (access & bit) text += name;
    // For example, 0x142 lacks 0x20, so it starts with RLY_GD_ONCE; 0x40 and 0x100 add their names
    // and unit 2 ends it: "RLY_GD_ONCE|RLY_GD_SYNCHRONOUS|RLY_GD_LAST|RLY_GD_MINUTE".
    return text + "|" + kUnits[access & 0x7];
}

}  // namespace

extern "C" RLYRESULT RLYGetData(uint16_t hProject, const char* lpszPointList, uint16_t wInterval,
                                uint16_t wAccess, RLYDATAPROC lpDataProc, intptr_t lParam) {
    return RunExport("RLYGetData", [&] {
        rly::TraceFunction("RLYGetData\n");
        rly::TraceParameter("   hProject      = %d\n", static_cast<int>(hProject));
        // %s needs a real string, so a null list is traced as the word NULL; the GetData call
        // below still gets the null pointer.
        rly::TraceParameter("   lpszPointList = %s\n", lpszPointList ? lpszPointList : "NULL");
        rly::TraceParameter("   wInterval     = %d\n", static_cast<int>(wInterval));
        // The temporary string from AccessText lives until the end of this statement, so its
        // c_str() stays valid for the whole trace call.
        rly::TraceParameter("   wAccess       = %04X (%s)\n", static_cast<unsigned>(wAccess),
                            AccessText(wAccess).c_str());
        rly::TraceParameter("   lpDataProc    = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpDataProc)));
        // The cast matches %lX; a negative lParam shows as its two's complement bits.
        rly::TraceParameter("   lParam        = %08lX\n", static_cast<unsigned long>(lParam));
        return CRlyapiApp::Get().GetData(hProject, lpszPointList, wInterval, wAccess, lpDataProc, lParam);
    });
}

extern "C" RLYRESULT RLYSetData(uint16_t hProject, RLYDATA* lpData, RLYDATAPROC lpDataProc, intptr_t lParam) {
    return RunExport("RLYSetData", [&] {
        rly::TraceFunction("RLYSetData\n");
        rly::TraceParameter("   hProject = %d\n", static_cast<int>(hProject));
        // Only the address of the record is traced, not the data in it.
        rly::TraceParameter("   lpData = %08lX\n", PointerValue(lpData));
        rly::TraceParameter("   lpDataProc = %08lX\n",
                            PointerValue(reinterpret_cast<const void*>(lpDataProc)));
        rly::TraceParameter("   lParam = %08lX\n", static_cast<unsigned long>(lParam));
        return CRlyapiApp::Get().SetData(hProject, lpData, lpDataProc, lParam);
    });
}
