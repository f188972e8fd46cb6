// CRlyapiApp: the point entries of a point list, for the data exchange.

#include <cstring>
#include <string>
#include <vector>

#include "common/config/ConfigString.h"
#include "common/trace/Trace.h"
#include "common/util/StringRoutines.h"
#include "frame/FrameShared.h"
#include "frame/LibraryResults.h"
#include "frame/RlyapiApp.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/remote/Marshal.h"
#include "platform/text/Text.h"

namespace {

namespace com = platform::com;
using platform::text::toUtf16;
using platform::text::toUtf8;

// The kinds of translation asked of the project: names into keys, and keys into physical
// addresses.
constexpr uint16_t kNamesToKeys = 1;
constexpr uint16_t kKeysToAddresses = 5;

// Takes the modifier ("M:" in front) off `part`; the modifier, upper-cased.
std::string takeModifier(std::string& part) {
    // Only the first colon splits: "m:!5" returns "M" and leaves "!5". Without a colon the part
    // stays as it is and the modifier is empty.
    const std::size_t colon = part.find(':');
    if (colon == std::string::npos) return {};
    std::string modifier = platform::text::toUpperAscii(part.substr(0, colon));
    part.erase(0, colon + 1);
    return modifier;
}

struct Point {
    std::string text;     // as the caller wrote it (addresses) or the key
    std::string address;  // the physical address, once known
    std::string modifier;
};

}  // namespace

// Sorts the list's items into keys, names and addresses, has the project turn names into keys and
// keys into addresses, then builds one block of entries. Returns 0 with *ppEntries null on failure
// or an empty list. The block and its texts are task memory, which DeletePointsList gives back.
int CRlyapiApp::BuildPointsList(uint16_t hProject, const char* pointList, RLYPOINTENTRY** ppEntries) {
    rly::TraceSystem("CRlyapiApp::BuildPointsList[%08X]\n", rlyapi::TraceAddress(this));
    if (!ppEntries) return 0;
    *ppEntries = nullptr;
    CProjectUse project;
    if (ProjectObject(hProject, rlyapi::kNoProject, project) != 0) return 0;

    const std::vector<std::string> items =
        pointList ? rly::SplitList(pointList, ',') : std::vector<std::string>{};
    std::vector<Point> keys, names, addresses;
    for (std::string item : items) {
        if (item.find('/') != std::string::npos) {
            // A physical address: a modifier may stand before either part.
            const std::size_t slash = item.find('/');
            // The item itself is left uncut, so the entry shows the caller's own text. "a:P/b:D1"
            // gives address "P/D1" and modifier "B", the later one winning.
            std::string plc = item.substr(0, slash), location = item.substr(slash + 1);
            std::string modifier = takeModifier(plc);
            if (std::string later = takeModifier(location); !later.empty()) modifier = later;
            addresses.push_back({item, plc + "/" + location, modifier});
        } else {
            // The modifier has to come off first, or a key written as "M:!5" would not be seen to
            // start with "!".
            const std::string modifier = takeModifier(item);
            (!item.empty() && item[0] == '!' ? keys : names).push_back({item, {}, modifier});
        }
    }
    // Sends all texts in one comma-joined call and splits the answer the same way, so results
    // match their texts by position. An exception becomes a failing result here.
    auto translate = [&](const std::vector<std::string>& texts, uint16_t kind, const char* failure,
                         std::vector<std::string>& out) {
        char16_t* first = nullptr;
        char16_t* second = nullptr;
        RLYRESULT r = 0;
        try {
            r = MapServerResult(
                project->Translate(toUtf16(rly::JoinList(texts, ',')).c_str(), &first, &second, kind));
        } catch (...) {
            rly::TraceError("%s\n", failure);
            r = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_INIT_FAIL);
        }
        // The answer is copied before its memory is freed, and both texts are freed whether or not
        // the call succeeded.
        out = rly::SplitList(first ? toUtf8(first) : std::string(), ',');
        com::taskFree(first);
        com::taskFree(second);
        // Stricter than a test for failure: a success with a nonzero code, such as 0x0003, also
        // ends the build.
        return RLY_CODE(r) == 0;
    };
    if (!names.empty()) {
        std::vector<std::string> found, texts;
        for (const Point& p : names) texts.push_back(p.text);
        if (!translate(texts, kNamesToKeys, "Caught exception from KeyTranslate", found)) return 0;
        for (std::size_t i = 0; i < names.size() && i < found.size(); ++i) names[i].text = found[i];
        // With three names and two keys returned, the third name is dropped and gets no address
        // lookup.
        names.resize(std::min(names.size(), found.size()));
    }
    // Names now carry keys in their text, so both groups can go through one address translation.
    std::vector<Point> keyed = keys;
    keyed.insert(keyed.end(), names.begin(), names.end());
    if (!keyed.empty()) {
        std::vector<std::string> found, texts;
        for (const Point& p : keyed) texts.push_back(p.text);
        if (!translate(texts, kKeysToAddresses, "Exception from GetQuickPhysicalAddress", found)) return 0;
        for (std::size_t i = 0; i < keyed.size() && i < found.size(); ++i) keyed[i].address = found[i];
    }
    if (keyed.empty() && addresses.empty()) return 0;

    std::vector<Point> points = keyed;
    points.insert(points.end(), addresses.begin(), addresses.end());
    const int count = static_cast<int>(items.size());
    auto* entries = static_cast<RLYPOINTENTRY*>(com::taskAlloc(sizeof(RLYPOINTENTRY) * items.size()));
    if (!entries) return 0;
    // Zeroed because the block has an entry for each list item: one that no point fills keeps null
    // texts and zero handles.
    std::memset(entries, 0, sizeof(RLYPOINTENTRY) * items.size());
    for (std::size_t i = 0; i < points.size() && i < items.size(); ++i) {
        const Point& p = points[i];
        // Without a slash, as for a key that got no address, the location is empty and no PLC is
        // looked up.
        const std::size_t slash = p.address.find('/');
        const std::string plc = p.address.substr(0, slash);
        const std::string location = slash == std::string::npos ? std::string() : p.address.substr(slash + 1);
        std::string config;
        uint16_t hPLC = 0;
        if (!location.empty()) {
            if (const std::optional<CProjectItem> item = DeviceDefinition(*project, hProject, plc)) {
                // An open PLC is named by its handle and the configuration starts empty; a closed
                // one has handle 0 and starts from its definition's configuration. Modifier and
                // address are added in both cases.
                if (item->hPLC)
                    hPLC = item->hPLC;
                else
                    config = item->strConfig;
            }
        }
        rly::SetConfigEntryInPlace(config, "POINT", "MOD", p.modifier.c_str());
        rly::SetConfigEntryInPlace(config, "POINT", "ADDRESS", location.c_str());
        entries[i].pszPoint = com::remote::taskText(toUtf16(p.text));
        entries[i].pszConfig = com::remote::taskText(toUtf16(config));
        entries[i].hProject = hProject;
        entries[i].hPLC = hPLC;
    }
    *ppEntries = entries;
    return count;
}

// The count must be the one BuildPointsList returned, since it alone bounds the loop. Texts go
// first, because their pointers lie in the block freed last.
void CRlyapiApp::DeletePointsList(int count, RLYPOINTENTRY* entries) {
    rly::TraceSystem("CRlyapiApp::DeletePointsList[%08X]\n", rlyapi::TraceAddress(this));
    if (count <= 0 || !entries) return;
    for (int i = 0; i < count; ++i) {
        com::taskFree(entries[i].pszPoint);
        com::taskFree(entries[i].pszConfig);
    }
    com::taskFree(entries);
}
