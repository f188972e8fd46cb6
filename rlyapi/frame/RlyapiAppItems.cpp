// CRlyapiApp: the implementations of the group, point and item-name exports.

#include <cstring>
#include <vector>

#include "common/trace/Trace.h"
#include "common/util/StringRoutines.h"
#include "frame/FrameShared.h"
#include "frame/LibraryResults.h"
#include "frame/RlyapiApp.h"
#include "frame/TextOut.h"

namespace {

namespace com = platform::com;
using rlyapi::ItemText;
using rlyapi::kBadAddress;
using rlyapi::kBadArgument;
using rlyapi::kBadKey;
using rlyapi::kDbBadArgument;
using rlyapi::kDbDone;
using rlyapi::kNoProject;
using rlyapi::kNoProjectObject;
using rlyapi::kNoServer;
using rlyapi::kNullName;
using rlyapi::kOverflow;
using rlyapi::kProjectMissing;
using rlyapi::kReadOnly;
using rlyapi::Wide;

constexpr RLYRESULT kNoPointGiven = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_INVALID_PARM);
constexpr RLYRESULT kDbBadName = RLY_RESULT(RLY_ERROR, RLY_C_DBMS, RLY_E_INVALID_NAME);
// ChangePoint's answer when the stored point cannot be read before its dialog is shown.
constexpr RLYRESULT kNotFound = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_INVALID_KEY);
constexpr RLYRESULT kListOverflow = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_BUFFER_OVERFLOW);
constexpr RLYRESULT kInvalidPoint = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_INVALID_POINT);
constexpr RLYRESULT kNoSelection = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_NO_SERVICE);
constexpr RLYRESULT kDialogDone = RLY_RESULT(RLY_SUCCESS, RLY_C_CONFIGURATOR, RLY_S_OK);

// Marks an item as identified by szKey. The code here sets it together with that field or after it
// has been filled.
constexpr uint32_t kKeyField = 0x100000;
// This and kChangedPoint tell EditPoint which case it serves: AddPoint passes the first,
// ChangePoint the second.
constexpr uint32_t kNewPoint = 0x40;
constexpr uint32_t kChangedPoint = 0x80;
constexpr uint32_t kGroupDialog = 0x100;
// The bit SelectPoints insists on: flags of 2 or 3 pass, 1 gives kNoSelection.
constexpr uint16_t kChooseMany = 0x2;
// The address of a point goes into its record's configuration field.
constexpr std::size_t kPointAddressBuffer = rlyapi::kNameBuffer;
constexpr std::size_t kPointNameMax = 1024;

// Starts from a zeroed item, so fields and flags that a method does not set go to the server as
// zero. ChangeName passes type 0 and identifies its item by key alone.
RLYITEM record(uint32_t type) {
    RLYITEM item{};
    item.dwType = type;
    return item;
}

// The array size in the parameter limits this to fields of 1024 units, such as szName and
// szConfig. Keys and comments are set with setField directly.
void put(char16_t (&field)[1024], const char* text) {
    middleware::setField(field, Wide(text));
}

// A name or key in its field, by the naming rule.
void putNameOrKey(RLYITEM& item, const char* text) {
    // A null text is tested as an empty one, since IsKey is given a text in either case.
    if (rlyapi::IsKey(text ? text : ""))
        middleware::setField(item.szKey, Wide(text));
    else
        put(item.szName, text);
}

// The item a name or key names: by the naming rule, with its flag.
void named(RLYITEM& item, const char* text) {
    // putNameOrKey alone sets no flag, which is how the point methods use it. Here the flag
    // matching the chosen field is added, and the flags already set are kept.
    putNameOrKey(item, text);
    item.dwFlags |= rlyapi::IsKey(text ? text : "") ? kKeyField : rlyapi::kItemNameField;
}

}  // namespace

// Gives 0 when the project may be changed, kReadOnly when it may not, and the caller's `failure`
// when the flags cannot be read. AddGroup, AddPoint, ChangePoint and ChangeName ask it before they
// change anything.
RLYRESULT CRlyapiApp::AccessOf(middleware::IRLYProject& project, RLYRESULT failure) {
    uint32_t flags = 0;
    if (RLY_FAILED(MapServerResult(project.GetAccessFlags(&flags)))) return failure;
    return (flags & rlyapi::kItemReadOnly) ? kReadOnly : 0;
}

// A given name is added at once. An empty one opens the group dialog and returns the chosen name
// in the same buffer, which must then have room for kNameBuffer. Null is refused, as it offers
// neither a name nor a place for one.
RLYRESULT CRlyapiApp::AddGroup(uint16_t hProject, char* lpszGroupName, char* lpszKey) {
    if (!HasInstance()) return kNoServer;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kProjectMissing, project)) return failure;
    if (!lpszGroupName) return kNullName;
    if (const RLYRESULT r = AccessOf(*project, kNoProject); r) return r;
    RLYITEM item = record(middleware::kItemGroup);
    item.dwFlags = rlyapi::kItemNameField;
    RLYRESULT result = 0;
    if (*lpszGroupName) {
        put(item.szName, lpszGroupName);
        result = MapServerResult(project->AddItem(&item));
    } else {
        // ConfigCall supplies the configurator that shows the dialog. Its answer is mapped like
        // the server's, so both branches leave a result that can be tested alike.
        result = MapServerResult(ConfigCall([&](middleware::IRLYConfig& config, const TypeLists&) {
            return config.EditGroup(project.get(), kGroupDialog, &item);
        }));
        if (RLY_CODE(result) == 0) rlyapi::CopyOut(lpszGroupName, ItemText(item.szName), rlyapi::kNameBuffer);
    }
    // The key is handed out after either branch, but only on success; on failure lpszKey is left
    // as it was.
    if (RLY_CODE(result) == 0) rlyapi::CopyOut(lpszKey, ItemText(item.szKey), rlyapi::kKeyBuffer);
    return result;
}

RLYRESULT CRlyapiApp::SelectGroup(uint16_t hProject, char* lpszGroupName, uint16_t wFlags) {
    if (!HasInstance()) return kNoServer;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kProjectMissing, project)) return failure;
    // A null name is passed to the server as null, distinct from an empty name.
    RLYRESULT result =
        MapServerResult(project->SelectGroup(lpszGroupName ? Wide(lpszGroupName).c_str() : nullptr));
    // Only the values 1 and 2 ask for the selected group to be read back. With any other value the
    // call ends after the selection, and lpszGroupName is not written.
    if (RLY_CODE(result) != 0 || (wFlags != 1 && wFlags != 2)) return result;
    char16_t* name = nullptr;
    result = MapServerResult(project->GetSelectedGroup(wFlags, &name));
    // The text is taken over before the result is tested, so it is dealt with on failure too.
    const std::string selected = rlyapi::TakeTaskText(name);
    if (RLY_CODE(result) == 0) rlyapi::CopyOut(lpszGroupName, selected, rlyapi::kNameBuffer);
    return result;
}

RLYRESULT CRlyapiApp::DeleteGroup(uint16_t hProject, const char* lpszGroupName) {
    if (!HasInstance()) return kNoServer;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kProjectMissing, project)) return failure;
    RLYITEM item = record(middleware::kItemGroup);
    // A null, empty or overlong name leaves the record without name, key and flag. The server is
    // still asked, and its answer is the result.
    if (lpszGroupName && *lpszGroupName && rly::CharCount(lpszGroupName) <= static_cast<int>(kPointNameMax))
        named(item, lpszGroupName);
    return MapServerResult(project->DeleteItem(&item));
}

// WriteItem is given the group's key with the new name. An old name is therefore resolved by
// reading the item first, while an old key can be used without a read.
RLYRESULT CRlyapiApp::ChangeGroup(uint16_t hProject, const char* lpszOldGroupName, char* lpszNewGroupName) {
    if (!HasInstance()) return kNoServer;
    if (!lpszOldGroupName || !*lpszOldGroupName || !lpszNewGroupName || !*lpszNewGroupName) return kDbBadName;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kProjectMissing, project)) return failure;
    RLYITEM item = record(middleware::kItemGroup);
    item.dwFlags = rlyapi::kItemNameField;
    RLYRESULT result = 0;
    if (rlyapi::IsKey(lpszOldGroupName)) {
        middleware::setField(item.szKey, Wide(lpszOldGroupName));
    } else {
        put(item.szName, lpszOldGroupName);
        result = MapServerResult(project->ReadItem(&item));
    }
    // Only the read can have changed `result`; after a key it is still 0.
    if (RLY_CODE(result) != 0) return result;
    put(item.szName, lpszNewGroupName);
    // ReadItem writes the item's own flags into the record, so the request is set again; without
    // this the write would carry state flags instead.
    item.dwFlags = rlyapi::kItemNameField;
    result = MapServerResult(project->WriteItem(&item));
    // The name is copied back from the record as it stands after the write, so the buffer for the
    // new name must have room for kNameBuffer.
    if (RLY_CODE(result) == 0) rlyapi::CopyOut(lpszNewGroupName, ItemText(item.szName), rlyapi::kNameBuffer);
    return result;
}

// An address given with a point is checked and written in its device's form first.
RLYRESULT CRlyapiApp::PointAddress(uint16_t hProject, char* lpszPhysAddr, RLYITEM& item) {
    // ValidateAddress rewrites lpszPhysAddr in place, so the client's buffer may change even if
    // the following server call fails. The code is tested because a refused location comes back
    // with success severity.
    if (RLY_CODE(ValidateAddress(hProject, lpszPhysAddr)) != 0) return kBadAddress;
    put(item.szConfig, lpszPhysAddr);
    item.dwFlags |= rlyapi::kItemConfigField;
    return 0;
}

// Adds the point directly when no text is empty, and through the point dialog when at least one
// is. The two branches set the flags differently, so a change to one does not carry over to the
// other.
RLYRESULT CRlyapiApp::AddPoint(uint16_t hProject, char* lpszLogName, char* lpszPhysAddr, char* lpszLogComment,
                               char* lpszKey) {
    if (!HasInstance()) return kNoServer;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kNoProject, project)) return failure;
    // One of name and address is enough; a comment alone does not make a point.
    if (!lpszLogName && !lpszPhysAddr) return kNoPointGiven;
    if (const RLYRESULT r = AccessOf(*project, kNoProject); r) return r;
    RLYITEM item = record(middleware::kItemPoint);
    // Each text has three states: null means not given, an empty text asks for the value and
    // receives it, and any other text is the value. With the name "Pump", the address "" and a
    // null comment only addressEmpty is true, and the dialog branch is taken.
    const bool nameEmpty = lpszLogName && !*lpszLogName, addressEmpty = lpszPhysAddr && !*lpszPhysAddr,
               commentEmpty = lpszLogComment && !*lpszLogComment;
    if (!nameEmpty && !addressEmpty && !commentEmpty) {
        // A null name is sent as an empty name with its flag set, leaving the decision about it to
        // the server.
        put(item.szName, lpszLogName ? lpszLogName : "");
        item.dwFlags = rlyapi::kItemNameField;
        if (lpszPhysAddr)
            if (const RLYRESULT r = PointAddress(hProject, lpszPhysAddr, item); r) return r;
        if (lpszLogComment) {
            middleware::setField(item.szComment, Wide(lpszLogComment));
            item.dwFlags |= rlyapi::kItemCommentField;
        }
        const RLYRESULT result = MapServerResult(project->AddItem(&item));
        if (RLY_CODE(result) != 0) return result;
        // The address is returned as the record holds it after the add, which may differ from the
        // form ValidateAddress wrote.
        if (lpszPhysAddr) rlyapi::CopyOut(lpszPhysAddr, ItemText(item.szConfig), kPointAddressBuffer);
        rlyapi::CopyOut(lpszKey, ItemText(item.szKey), rlyapi::kKeyBuffer);
        return result;
    }
    put(item.szName, lpszLogName ? lpszLogName : "");
    // In the dialog branch a flag marks a field the client left empty, while in the branch above
    // it marks a field that has a value. Texts that were given go along without a flag.
    if (nameEmpty) item.dwFlags |= rlyapi::kItemNameField;
    // The address goes to the dialog as given, without the check that PointAddress makes in the
    // other branch.
    if (lpszPhysAddr) put(item.szConfig, lpszPhysAddr);
    if (addressEmpty) item.dwFlags |= rlyapi::kItemConfigField;
    if (lpszLogComment) middleware::setField(item.szComment, Wide(lpszLogComment));
    if (commentEmpty) item.dwFlags |= rlyapi::kItemCommentField;
    const RLYRESULT result =
        MapServerResult(ConfigCall([&](middleware::IRLYConfig& config, const TypeLists&) {
            return config.EditPoint(project.get(), kNewPoint, &item);
        }));
    if (RLY_CODE(result) != 0) return result;
    rlyapi::CopyOut(lpszKey, ItemText(item.szKey), rlyapi::kKeyBuffer);
    // Only the buffers that came in empty are filled; texts the client supplied stay as they were,
    // even if the dialog changed them.
    rlyapi::CopyIfEmpty(lpszLogName, nameEmpty, ItemText(item.szName), rlyapi::kNameBuffer);
    rlyapi::CopyIfEmpty(lpszPhysAddr, addressEmpty, ItemText(item.szConfig), kPointAddressBuffer);
    rlyapi::CopyIfEmpty(lpszLogComment, commentEmpty, ItemText(item.szComment), rlyapi::kCommentBuffer);
    // Differs from the other branch, which returns the mapped answer of AddItem.
    return kDialogDone;
}

// Uses the same three states for its texts as AddPoint: with no empty text the point is written
// directly, otherwise the stored point is read and offered in the dialog.
RLYRESULT CRlyapiApp::ChangePoint(uint16_t hProject, const char* lpszKey, char* lpszLogName,
                                  char* lpszPhysAddr, char* lpszLogComment) {
    if (!HasInstance()) return kNoServer;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kProjectMissing, project)) return failure;
    if (const RLYRESULT r = AccessOf(*project, kProjectMissing); r) return r;
    RLYITEM item = record(middleware::kItemPoint);
    if (lpszKey) {
        middleware::setField(item.szKey, Wide(lpszKey));
        item.dwFlags = kKeyField;
    }
    const bool nameEmpty = lpszLogName && !*lpszLogName, addressEmpty = lpszPhysAddr && !*lpszPhysAddr,
               commentEmpty = lpszLogComment && !*lpszLogComment;
    if (!nameEmpty && !addressEmpty && !commentEmpty) {
        // A null text sets neither the field nor its flag, so the write names only the fields the
        // client wants changed.
        if (lpszLogName) {
            put(item.szName, lpszLogName);
            item.dwFlags |= rlyapi::kItemNameField;
        }
        if (lpszPhysAddr)
            if (const RLYRESULT r = PointAddress(hProject, lpszPhysAddr, item); r) return r;
        if (lpszLogComment) {
            middleware::setField(item.szComment, Wide(lpszLogComment));
            item.dwFlags |= rlyapi::kItemCommentField;
        }
        const RLYRESULT result = MapServerResult(project->WriteItem(&item));
        if (RLY_CODE(result) == 0 && lpszPhysAddr)
            rlyapi::CopyOut(lpszPhysAddr, ItemText(item.szConfig), kPointAddressBuffer);
        return result;
    }
    // The stored point is read so that the dialog starts with its present values. Texts from the
    // client are laid over them afterwards and must not be set before this call.
    if (RLY_FAILED(MapServerResult(project->ReadItem(&item)))) return kNotFound;
    // Drops the flags that the read left in the record; from here on a flag marks a field the
    // dialog is to ask for.
    item.dwFlags = kKeyField;
    // A single space asks for the name to be cleared: the field is emptied and flagged. As
    // nameEmpty is false for " ", the result is not copied back. This holds in the dialog branch
    // only; the direct write above stores the space as given.
    const bool oneSpace = lpszLogName && std::strcmp(lpszLogName, " ") == 0;
    if (nameEmpty || oneSpace) item.dwFlags |= rlyapi::kItemNameField;
    if (oneSpace)
        put(item.szName, "");
    else if (lpszLogName && *lpszLogName)
        put(item.szName, lpszLogName);
    if (lpszPhysAddr && *lpszPhysAddr) {
        if (const RLYRESULT r = PointAddress(hProject, lpszPhysAddr, item); r) return r;
        // PointAddress sets this flag for a direct write. It is removed because the address has
        // been given and the dialog is not to ask for it.
        item.dwFlags &= ~rlyapi::kItemConfigField;
    } else if (addressEmpty) {
        item.dwFlags |= rlyapi::kItemConfigField;
    }
    if (lpszLogComment && *lpszLogComment)
        middleware::setField(item.szComment, Wide(lpszLogComment));
    else if (commentEmpty)
        item.dwFlags |= rlyapi::kItemCommentField;
    const RLYRESULT result =
        MapServerResult(ConfigCall([&](middleware::IRLYConfig& config, const TypeLists&) {
            return config.EditPoint(project.get(), kChangedPoint, &item);
        }));
    if (RLY_CODE(result) != 0) return result;
    // As in AddPoint, only the buffers that came in empty receive the values from the dialog.
    rlyapi::CopyIfEmpty(lpszLogName, nameEmpty, ItemText(item.szName), rlyapi::kNameBuffer);
    rlyapi::CopyIfEmpty(lpszPhysAddr, addressEmpty, ItemText(item.szConfig), kPointAddressBuffer);
    rlyapi::CopyIfEmpty(lpszLogComment, commentEmpty, ItemText(item.szComment), rlyapi::kCommentBuffer);
    return result;
}

// Every item of the list is asked to go; the first failure is the result,
// and the list keeps the items that did not go.
RLYRESULT CRlyapiApp::DeletePoint(uint16_t hProject, char* lpszPointList) {
    if (!HasInstance()) return kNoServer;
    if (!lpszPointList || !*lpszPointList) return kDbBadArgument;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kProjectMissing, project)) return failure;
    // Works on a copy, since the client's buffer is rewritten with the remaining items at the end.
    const std::string list = lpszPointList;
    std::vector<std::string> kept;
    RLYRESULT first = 0, last = 0;
    // The loop ends at the break after the last item. `at` may equal the size, so a trailing comma
    // adds one empty item: "A," is handled as "A" and "".
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = list.find(',', at);
        const std::string item = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        RLYITEM point = record(middleware::kItemPoint);
        putNameOrKey(point, item.c_str());
        last = MapServerResult(project->DeleteItem(&point));
        if (RLY_FAILED(last)) {
            // `first` is set only while `kept` is still empty, so later failures do not replace
            // it.
            if (kept.empty()) first = last;
            kept.push_back(item);
        }
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    std::string rest;
    for (const std::string& item : kept) rest += (rest.empty() ? "" : ",") + item;
    // The remaining items are a part of the original list, so they fit into its length. From
    // "A,B,C" with only B failing, "B" is left.
    rlyapi::CopyOut(lpszPointList, rest, list.size() + 1);
    // When nothing failed, the result is the answer for the last item.
    return kept.empty() ? last : first;
}

// Replaces a comma-separated list of names or keys by their addresses, stopping at the first item
// that cannot be read. The addresses found so far and the list of items still open are returned
// even then.
RLYRESULT CRlyapiApp::GetPhysicalAddress(uint16_t hProject, char* lpszPointList, char* lpszPhysAddr,
                                         uint16_t wBufLen) {
    if (!HasInstance()) return kNoServer;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kProjectMissing, project)) return failure;
    if (!lpszPointList || !*lpszPointList || !lpszPhysAddr) return kDbBadArgument;
    std::string list = lpszPointList, collected;
    RLYRESULT result = kDbDone;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        RLYITEM point = record(middleware::kItemPoint);
        // Without a comma the position is npos, and substr takes the whole remainder.
        const std::string item = list.substr(0, comma);
        putNameOrKey(point, item.c_str());
        result = MapServerResult(project->ReadItem(&point));
        if (RLY_CODE(result) != 0) {
            // The server's code for a missing name is reported as a bad name; other failures are
            // returned as mapped.
            if (RLY_CODE(result) == RLY_E_NO_NAME) result = kDbBadName;
            break;
        }
        if (!collected.empty()) collected += ",";
        collected += ItemText(point.szConfig);
        // The list is shortened only after a successful read, so after a failure it starts with
        // the item that failed. From "A,B,C" with B failing, "B,C" remains and only A's address
        // has been collected.
        list = comma == std::string::npos ? std::string() : list.substr(comma + 1);
    }
    // Tested before either buffer is written, so on overflow both keep their content. The
    // terminator needs room as well: nine characters require a wBufLen of 10.
    if (wBufLen <= collected.size()) return kOverflow;
    // The remainder is the tail of what the client passed, so the length of the incoming text is
    // enough room for it.
    rlyapi::CopyOut(lpszPointList, list, std::strlen(lpszPointList) + 1);
    rlyapi::CopyOut(lpszPhysAddr, collected, wBufLen);
    return result;
}

RLYRESULT CRlyapiApp::GetPointInfo(uint16_t hProject, const char* lpszKey, char* lpszLogName,
                                   char* lpszPhysAddr, char* lpszLogComment, char* lpszPhysComment) {
    if (!HasInstance()) return kNoServer;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kProjectMissing, project)) return failure;
    if (!lpszKey || !*lpszKey) return kBadKey;
    RLYITEM item = record(middleware::kItemPoint);
    // The text is used as a key without the naming rule, so a point's name is not resolved here as
    // it is in GetPointStatus.
    middleware::setField(item.szKey, Wide(lpszKey));
    const RLYRESULT result = MapServerResult(project->ReadItem(&item));
    if (RLY_CODE(result) != 0) return result;
    rlyapi::CopyOut(lpszLogName, ItemText(item.szName), rlyapi::kNameBuffer);
    rlyapi::CopyOut(lpszPhysAddr, ItemText(item.szConfig), kPointAddressBuffer);
    rlyapi::CopyOut(lpszLogComment, ItemText(item.szComment), rlyapi::kCommentBuffer);
    // No physical comment is read; the client gets an empty text, for which one byte is enough.
    rlyapi::CopyOut(lpszPhysComment, "", 1);
    return result;
}

RLYRESULT CRlyapiApp::GetPointStatus(uint16_t hProject, const char* lpszPoint, uint16_t* lpwStatus) {
    if (!HasInstance()) return kNoServer;
    if (!lpwStatus || !lpszPoint || !*lpszPoint) return kBadArgument;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kNoProject, project)) return failure;
    RLYITEM item = record(middleware::kItemPoint);
    putNameOrKey(item, lpszPoint);
    // Every failure to read is reported as an invalid point, and *lpwStatus is then left
    // unwritten.
    if (RLY_FAILED(MapServerResult(project->ReadItem(&item)))) return kInvalidPoint;
    *lpwStatus = (item.dwFlags & rlyapi::kItemOpen) ? 1 : 0;
    return 0;
}

RLYRESULT CRlyapiApp::SelectPoints(uint16_t hProject, char* lpszPointList, uint16_t wBufLen,
                                   uint16_t wFlags) {
    if (!HasInstance()) return kNoServer;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kNoProjectObject, project)) return failure;
    // Tested before the dialog is opened, so a call without the bit shows nothing.
    if (!(wFlags & kChooseMany)) return kNoSelection;
    char16_t* points = nullptr;
    const RLYRESULT result =
        MapServerResult(ConfigCall([&](middleware::IRLYConfig& config, const TypeLists&) {
            return config.SelectPoints(project.get(), &points);
        }));
    // The text is taken over whether or not the dialog succeeded, and only then is the result
    // tested.
    const std::string chosen = rlyapi::TakeTaskText(points);
    if (RLY_CODE(result) != 0) return result;
    // The length is known only after the user has chosen, so this overflow comes after the dialog
    // and the choice is not returned. Five characters need a wBufLen of 6 because of the
    // terminator.
    if (!lpszPointList || chosen.size() + 1 > wBufLen) return kListOverflow;
    std::memcpy(lpszPointList, chosen.c_str(), chosen.size() + 1);
    return result;
}

// The server's answers are mapped like those of every other export.
RLYRESULT CRlyapiApp::ChangeName(uint16_t hProject, const char* lpszKey, char* lpszNewName) {
    if (!HasInstance()) return kNoServer;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kNoProject, project)) return failure;
    if (const RLYRESULT r = AccessOf(*project, kNoProject); r) return r;
    if (!lpszKey || !*lpszKey || !lpszNewName) return kBadArgument;
    RLYITEM item = record(0);
    middleware::setField(item.szKey, Wide(lpszKey));
    // The item is read first so that the rename works on its full record, with the type that the
    // client does not supply.
    RLYRESULT result = MapServerResult(project->ReadItem(&item));
    if (RLY_CODE(result) != 0) return result;
    // Replaces the flags left by the read: the key identifies the item and the name is the field
    // to change.
    item.dwFlags = kKeyField | rlyapi::kItemNameField;
    // An empty name asks for one in the rename dialog, and the buffer then needs room for
    // kNameBuffer. A given name is written directly and lpszNewName is not touched.
    if (!*lpszNewName) {
        result = MapServerResult(ConfigCall([&](middleware::IRLYConfig& config, const TypeLists&) {
            return config.RenameItem(project.get(), &item);
        }));
        if (RLY_CODE(result) == 0) rlyapi::CopyOut(lpszNewName, ItemText(item.szName), rlyapi::kNameBuffer);
        return result;
    }
    put(item.szName, lpszNewName);
    return MapServerResult(project->WriteItem(&item));
}
