/*
 * Puts a recording object in front of each of the server's objects, so that a test can see and
 * steer the calls the library makes. The constructor registers a factory per class id, and each
 * object made there creates its real counterpart and keeps it in inner_. A recorded method turns
 * its arguments into text and goes through recorded(), which reaches the current RecordingServer
 * by g_fake: it logs the call, runs a pending interrupt, and gives a scripted answer or else calls
 * the real object. Projects and items that the real objects hand out are wrapped on the way, so
 * calls on them are recorded too. A RecordingServer has to be alive whenever a recorded method
 * runs.
 */
#include "rlyapi/tests/fake/RecordingServer.h"

#include <cstdio>

#include "middleware/server/CategoryManager.h"
#include "middleware/server/CommsObject.h"
#include "middleware/server/ConfigObject.h"
#include "middleware/server/DataObject.h"
#include "middleware/server/DbmsObject.h"
#include "middleware/server/ItemFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/com/Implements.h"
#include "platform/com/ObjectFactory.h"
#include "platform/text/Text.h"
#include "protocol/IRLYItemFactory.h"
#include "protocol/ServerIds.h"

namespace rlyfake {
namespace {

namespace com = platform::com;
using namespace middleware;

// Set by the constructor and cleared by the destructor of RecordingServer; the recording objects
// hold no pointer of their own to it. It has room for one fake, so two must not be alive at once:
// the second would take over the first one's calls, and its end would leave the first without any.
RecordingServer* g_fake = nullptr;
// Shared by the factories that serve() makes. It stands at namespace scope because a factory or
// object may still refer to it after the RecordingServer that registered it has gone.
com::ModuleCount g_module;

// A null pointer becomes the word NULL, which keeps it apart from an empty string in the log.
std::string text(const char16_t* s) {
    return s ? platform::text::toUtf8(s) : "NULL";
}

// Four digits are the least, not the most: 5 gives "0005" and 0x12345 gives "12345". The longest
// result, eight digits and the terminator, fits the buffer.
std::string hex(uint32_t v) {
    char out[16];
    std::snprintf(out, sizeof out, "%04X", v);
    return out;
}

// Type, key and name joined by colons: type 3, key "K" and name "N" give "3:K:N". Callers build
// this before the call is passed on, so the log shows the record as it came in, not as the call
// left it.
std::string item(const RLYITEM* r) {
    if (!r) return "NULL";
    return std::to_string(r->dwType) + ":" + text(r->szKey) + ":" + text(r->szName);
}

// What a configuration dialog is asked: its mode, the fields to fill in, the record.
std::string dialog(uint32_t mode, const RLYITEM* r) {
    // Mode 1 with a record of flags 2, type 3, key "K" and name "N" gives "0001, 0002, 3:K:N".
    // Without a record the flags read 0000 and the last part is NULL, so the entry keeps its three
    // parts.
    return hex(mode) + ", " + hex(r ? r->dwFlags : 0) + ", " + item(r);
}

// Two entries read "A@1{x} B@1{y}": the point, its hPLC in decimal, and its configuration in
// braces. The still empty result marks the first entry, which gets no space before it; this works
// because each entry adds at least its "@" and braces. No entries give an empty string.
std::string points(std::span<const PointEntry> entries) {
    std::string out;
    for (const PointEntry& e : entries)
        out += (out.empty() ? "" : " ") + platform::text::toUtf8(e.point) + "@" + std::to_string(e.hPLC) +
               "{" + platform::text::toUtf8(e.config) + "}";
    return out;
}

// Writes the call down; the scripted answer, or what `real` answers.
template <typename Real>
com::HRESULT recorded(const std::string& method, const std::string& args, Real real) {
    // Logged before anything else happens, so calls made by an interrupt's handler or by the real
    // object come after this one in the log.
    g_fake->record(method + "(" + args + ")");
    // Runs before the scripted answer is looked up, so a handler can still script the answer of
    // the very call it interrupts.
    g_fake->runInterrupt(method);
    // The real call is skipped altogether, so the caller's output parameters stay as they were,
    // even when the scripted answer is a success. A test that scripts success for a method with
    // outputs has to allow for that.
    if (const auto answer = g_fake->scripted(method)) return *answer;
    return real();
}

// Stands for one project received from wrap() and holds the reference to it. Enumerators, strings
// and values come back from the real project unchanged; only the calls on the project itself are
// recorded.
class RecordingProject final : public com::Implements<IRLYProject> {
public:
    explicit RecordingProject(com::ComPtr<IRLYProject> inner) : inner_(std::move(inner)) {}

    // The events' connection points are the real project's.
    com::HRESULT QueryInterface(const com::Guid& id, void** out) override {
        // These two ids must lead back to the wrapper. If they were passed on, the caller would
        // get the real project and its later calls would no longer show in the log.
        if (id == IRLYProject::iid || id == com::IUnknown::iid) return Implements::QueryInterface(id, out);
        return inner_->QueryInterface(id, out);
    }
    // The log entry holds the type and the filter; r is passed on but not written down. The
    // enumerator given back is not wrapped, so reading from it leaves no entries.
    com::HRESULT EnumItems(uint32_t type, const char16_t* filter, com::IUnknown* r,
                           IRLYEnumItems** out) override {
        return recorded("Project.EnumItems", std::to_string(type) + ", " + text(filter),
                        [&] { return inner_->EnumItems(type, filter, r, out); });
    }
    com::HRESULT Translate(const char16_t* t, char16_t** first, char16_t** second, uint16_t kind) override {
        return recorded("Project.Translate", text(t) + ", " + std::to_string(kind),
                        [&] { return inner_->Translate(t, first, second, kind); });
    }
    com::HRESULT GetFilePath(char16_t** path) override {
        return recorded("Project.GetFilePath", "", [&] { return inner_->GetFilePath(path); });
    }
    com::HRESULT SelectGroup(const char16_t* name) override {
        return recorded("Project.SelectGroup", text(name), [&] { return inner_->SelectGroup(name); });
    }
    com::HRESULT GetSelectedGroup(uint16_t flags, char16_t** name) override {
        return recorded("Project.GetSelectedGroup", hex(flags),
                        [&] { return inner_->GetSelectedGroup(flags, name); });
    }
    com::HRESULT AddItem(RLYITEM* r) override {
        return recorded("Project.AddItem", item(r), [&] { return inner_->AddItem(r); });
    }
    com::HRESULT DeleteItem(RLYITEM* r) override {
        return recorded("Project.DeleteItem", item(r), [&] { return inner_->DeleteItem(r); });
    }
    // The one item call here that also logs the flags, after the item: "3:K:N, 0001". A null
    // record gives "NULL, 0000".
    com::HRESULT WriteItem(RLYITEM* r) override {
        return recorded("Project.WriteItem", item(r) + ", " + hex(r ? r->dwFlags : 0),
                        [&] { return inner_->WriteItem(r); });
    }
    com::HRESULT ReadItem(RLYITEM* r) override {
        return recorded("Project.ReadItem", item(r), [&] { return inner_->ReadItem(r); });
    }
    com::HRESULT GetHandle(uint16_t* h) override {
        return recorded("Project.GetHandle", "", [&] { return inner_->GetHandle(h); });
    }
    com::HRESULT CheckName(RLYITEM* r) override {
        return recorded("Project.CheckName", item(r), [&] { return inner_->CheckName(r); });
    }
    com::HRESULT GetAccessFlags(uint32_t* f) override {
        return recorded("Project.GetAccessFlags", "", [&] { return inner_->GetAccessFlags(f); });
    }
    com::HRESULT GetConfig(uint16_t index, uint32_t* value) override {
        return recorded("Project.GetConfig", std::to_string(index),
                        [&] { return inner_->GetConfig(index, value); });
    }

private:
    com::ComPtr<IRLYProject> inner_;
};

// A project the real object gave, wrapped for recording.
com::HRESULT wrap(com::HRESULT hr, IRLYProject** out) {
    // The reference the real call returned passes to the wrapper through adopt, without being
    // counted again, and the caller gets the new wrapper's own reference instead. Releasing the
    // wrapper therefore releases the real project. A failed call, a null out or a null result is
    // left alone.
    if (com::succeeded(hr) && out && *out) *out = new RecordingProject(com::ComPtr<IRLYProject>::adopt(*out));
    return hr;
}

// The four methods that give out a project pass it through wrap(), inside the function handed to
// recorded(). A scripted answer skips that function, so then nothing is wrapped and *out is not
// touched.
class RecordingDbms final : public com::Implements<IRLYDbms> {
public:
    com::HRESULT OpenStorage(com::IUnknown* s, const char16_t* name, uint16_t mode,
                             IRLYProject** out) override {
        return recorded("Dbms.OpenStorage", text(name) + ", " + hex(mode),
                        [&] { return wrap(inner_->OpenStorage(s, name, mode, out), out); });
    }
    com::HRESULT OpenFile(const char16_t* path, uint16_t mode, IRLYProject** out) override {
        return recorded("Dbms.OpenFile", text(path) + ", " + hex(mode),
                        [&] { return wrap(inner_->OpenFile(path, mode, out), out); });
    }
    com::HRESULT NewProject(IRLYProject** out) override {
        return recorded("Dbms.NewProject", "", [&] { return wrap(inner_->NewProject(out), out); });
    }
    // A new wrapper is made at each call, so asking twice for one handle gives two distinct
    // wrappers. Compare projects by their handle, not by their pointer.
    com::HRESULT GetProject(uint16_t h, IRLYProject** out) override {
        return recorded("Dbms.GetProject", std::to_string(h),
                        [&] { return wrap(inner_->GetProject(h, out), out); });
    }
    com::HRESULT SaveToStorage(uint16_t h, com::IUnknown* s, const char16_t* name) override {
        return recorded("Dbms.SaveToStorage", std::to_string(h) + ", " + text(name),
                        [&] { return inner_->SaveToStorage(h, s, name); });
    }
    com::HRESULT GetSystemConfig(uint32_t kind, uint32_t* value) override {
        return recorded("Dbms.GetSystemConfig", std::to_string(kind),
                        [&] { return inner_->GetSystemConfig(kind, value); });
    }
    com::HRESULT SaveAs(uint16_t h, const char16_t* path) override {
        return recorded("Dbms.SaveAs", std::to_string(h) + ", " + text(path),
                        [&] { return inner_->SaveAs(h, path); });
    }

private:
    // Each recording object creates its own real object; adopt takes over the reference that comes
    // with new.
    com::ComPtr<IRLYDbms> inner_ = com::ComPtr<IRLYDbms>::adopt(new DbmsObject);
};

// The project is passed on as it was received and is not named in the log. If it is a
// RecordingProject, the calls the real object makes through it are recorded as well and follow the
// Config entry.
class RecordingConfig final : public com::Implements<IRLYConfig> {
public:
    com::HRESULT ConfigureProject(IRLYProject* p, uint16_t flags, const char16_t* d,
                                  const char16_t* n) override {
        return recorded("Config.ConfigureProject", hex(flags) + ", " + text(d) + ", " + text(n),
                        [&] { return inner_->ConfigureProject(p, flags, d, n); });
    }
    // Only the mode and the record are logged, through dialog(); d and n are passed on unseen,
    // unlike in ConfigureProject, which logs them both.
    com::HRESULT ConfigurePLC(IRLYProject* p, uint32_t m, const char16_t* d, const char16_t* n,
                              RLYITEM* r) override {
        return recorded("Config.ConfigurePLC", dialog(m, r),
                        [&] { return inner_->ConfigurePLC(p, m, d, n, r); });
    }
    com::HRESULT RenameItem(IRLYProject* p, RLYITEM* r) override {
        return recorded("Config.RenameItem", item(r), [&] { return inner_->RenameItem(p, r); });
    }
    com::HRESULT EditPoint(IRLYProject* p, uint32_t m, RLYITEM* r) override {
        return recorded("Config.EditPoint", dialog(m, r), [&] { return inner_->EditPoint(p, m, r); });
    }
    com::HRESULT EditGroup(IRLYProject* p, uint32_t m, RLYITEM* r) override {
        return recorded("Config.EditGroup", dialog(m, r), [&] { return inner_->EditGroup(p, m, r); });
    }
    com::HRESULT SelectPoints(IRLYProject* p, char16_t** points) override {
        return recorded("Config.SelectPoints", "", [&] { return inner_->SelectPoints(p, points); });
    }
    com::HRESULT ConfigureDeviceProject(IRLYProject* p, uint16_t f, const char16_t* d,
                                        const char16_t* n) override {
        return recorded("Config.ConfigureDeviceProject", hex(f),
                        [&] { return inner_->ConfigureDeviceProject(p, f, d, n); });
    }
    com::HRESULT ConfigureDevice(IRLYProject* p, uint32_t m, const char16_t* d, const char16_t* n,
                                 RLYITEM* r) override {
        return recorded("Config.ConfigureDevice", dialog(m, r),
                        [&] { return inner_->ConfigureDevice(p, m, d, n, r); });
    }

private:
    com::ComPtr<IRLYConfig> inner_ = com::ComPtr<IRLYConfig>::adopt(new ConfigObject);
};

// Byte buffers appear in the log by their size alone. Two calls that differ just in their bytes
// give equal entries; for transfers, the bytes can be read from lastBlock().
class RecordingComms final : public com::Implements<IRLYComms> {
public:
    com::HRESULT OpenPLC(const char16_t* config, uint16_t mode, uint16_t* h, uint32_t* s) override {
        return recorded("Comms.OpenPLC", text(config) + ", " + hex(mode),
                        [&] { return inner_->OpenPLC(config, mode, h, s); });
    }
    com::HRESULT ClosePLC(uint16_t h) override {
        return recorded("Comms.ClosePLC", std::to_string(h), [&] { return inner_->ClosePLC(h); });
    }
    // A handle of 1, a command of 2 and three bytes are logged as "1, 2, 3".
    com::HRESULT SendCommand(uint16_t h, uint16_t c, std::span<const uint8_t> b,
                             RLYCALLBACKINFO* i) override {
        return recorded("Comms.SendCommand",
                        std::to_string(h) + ", " + std::to_string(c) + ", " + std::to_string(b.size()),
                        [&] { return inner_->SendCommand(h, c, b, i); });
    }
    com::HRESULT RegisterCallback(IRLYServerCallback* callback, uint32_t base) override {
        // Noted before the call is answered, so callback() gives the new object to an interrupt's
        // handler, and also when the answer is scripted. Registering null clears it. The fake
        // keeps a plain pointer and takes no reference, so a test may use it only while the
        // registered object lives.
        g_fake->setCallback(callback);
        return recorded("Comms.RegisterCallback", callback ? "callback" : "NULL",
                        [&] { return inner_->RegisterCallback(callback, base); });
    }
    com::HRESULT OnlineConfig(uint16_t h, const char16_t* c, char16_t** o, uint32_t m,
                              uint32_t* om) override {
        return recorded("Comms.OnlineConfig", std::to_string(h) + ", " + text(c),
                        [&] { return inner_->OnlineConfig(h, c, o, m, om); });
    }
    // The points come first, then the interval in decimal and the access in hex: "A@1{x}, 500,
    // 0001".
    com::HRESULT GetData(std::span<const PointEntry> p, const DataTiming& t, RLYCALLBACKINFO* i) override {
        return recorded("Comms.GetData",
                        points(p) + ", " + std::to_string(t.intervalMs) + ", " + hex(t.access),
                        [&] { return inner_->GetData(p, t, i); });
    }
    com::HRESULT StopData(uint32_t what) override {
        return recorded("Comms.StopData", std::to_string(what), [&] { return inner_->StopData(what); });
    }
    com::HRESULT SetData(std::span<const PointEntry> p, std::span<const uint8_t> v,
                         RLYCALLBACKINFO* i) override {
        return recorded("Comms.SetData", points(p) + ", " + std::to_string(v.size()),
                        [&] { return inner_->SetData(p, v, i); });
    }
    com::HRESULT StartTransfer(uint16_t h, uint16_t c, std::span<const uint8_t> b, RLYCALLBACKINFO* i,
                               RLYCALLBACKINFO* copies) override {
        // Copies the bytes, since the span only refers to the caller's memory. Done ahead of
        // recorded(), so that the block is there for the test even if the transfer's answer is
        // scripted.
        g_fake->setLastBlock(b);
        return recorded("Comms.StartTransfer",
                        std::to_string(h) + ", " + std::to_string(c) + ", " + std::to_string(b.size()),
                        [&] { return inner_->StartTransfer(h, c, b, i, copies); });
    }

private:
    com::ComPtr<IRLYComms> inner_ = com::ComPtr<IRLYComms>::adopt(new CommsObject);
};

// Has the same shape as the other wrappers. The enumerator from EnumTypes is handed on unwrapped,
// so the log shows that it was asked for but not what was read from it.
class RecordingData final : public com::Implements<IRLYData> {
public:
    com::HRESULT RegisterTypes(uint32_t kind, const char16_t* list, char16_t** a, char16_t** r) override {
        return recorded("Data.RegisterTypes", std::to_string(kind) + ", " + text(list),
                        [&] { return inner_->RegisterTypes(kind, list, a, r); });
    }
    // The address is logged as it stood on entry; whatever the real call writes into the record is
    // for the caller to see and does not reach the log.
    com::HRESULT MakeOrSplitAddress(PhysicalAddressRecord* r) override {
        return recorded("Data.MakeOrSplitAddress", r ? std::string(r->szAddress) : "NULL",
                        [&] { return inner_->MakeOrSplitAddress(r); });
    }
    com::HRESULT EnumTypes(uint32_t kind, const char16_t* list, IRLYEnumItemInfo** out) override {
        return recorded("Data.EnumTypes", std::to_string(kind) + ", " + text(list),
                        [&] { return inner_->EnumTypes(kind, list, out); });
    }

private:
    com::ComPtr<IRLYData> inner_ = com::ComPtr<IRLYData>::adopt(new DataObject);
};

// A component the real factory made, wrapped for recording.
class RecordingItem final : public com::Implements<IRLYItem> {
public:
    explicit RecordingItem(com::ComPtr<IRLYItem> inner) : inner_(std::move(inner)) {}

    com::HRESULT EnumInfo(uint32_t kind, const char16_t* filter, IRLYEnumItemInfo** out) override {
        return recorded("Item.EnumInfo", std::to_string(kind) + ", " + text(filter),
                        [&] { return inner_->EnumInfo(kind, filter, out); });
    }
    com::HRESULT GetConfiguration(char16_t** config) override {
        return recorded("Item.GetConfiguration", "", [&] { return inner_->GetConfiguration(config); });
    }
    // The methods named Unused go straight to the real item. They leave no log entry, and script()
    // and interrupt() have no effect on them.
    com::HRESULT Unused5() override { return inner_->Unused5(); }
    com::HRESULT SetDeviceType(RLYITEMINFO* r) override {
        return recorded("Item.SetDeviceType", r ? std::to_string(r->dwKind) + ", " + text(r->szName) : "NULL",
                        [&] { return inner_->SetDeviceType(r); });
    }
    com::HRESULT Unused7() override { return inner_->Unused7(); }
    com::HRESULT GetInfo(RLYITEMINFO* r) override {
        return recorded("Item.GetInfo", r ? std::to_string(r->dwKind) : "NULL",
                        [&] { return inner_->GetInfo(r); });
    }
    com::HRESULT Unused9() override { return inner_->Unused9(); }
    com::HRESULT Unused10() override { return inner_->Unused10(); }
    // Flags 1 with modifier "M", location "L", 4 elements and suffix "S" are logged as "0001,
    // M:L/4/S". A null record adds nothing, not even NULL, so the entry is then just "0001".
    com::HRESULT CheckLocation(uint32_t flags, RLYLOCATIONINFO* r) override {
        return recorded(
            "Item.CheckLocation",
            hex(flags) + (r ? ", " + std::string(r->szModifier) + ":" + std::string(r->szLocation) + "/" +
                                  std::to_string(r->dwElements) + "/" + r->szSuffix
                            : ""),
            [&] { return inner_->CheckLocation(flags, r); });
    }
    com::HRESULT ValidateCommand(uint16_t command, uint32_t flags, uint32_t* detail) override {
        return recorded("Item.ValidateCommand", std::to_string(command) + ", " + hex(flags),
                        [&] { return inner_->ValidateCommand(command, flags, detail); });
    }
    com::HRESULT Unused13() override { return inner_->Unused13(); }
    com::HRESULT Unused14() override { return inner_->Unused14(); }
    com::HRESULT Unused15() override { return inner_->Unused15(); }
    com::HRESULT ParseAddress(PhysicalAddressRecord* r) override {
        return recorded("Item.ParseAddress", r ? std::string(r->szAddress) : "NULL",
                        [&] { return inner_->ParseAddress(r); });
    }

private:
    com::ComPtr<IRLYItem> inner_;
};

// The real factory, whose definition check the test may make refuse.
class RecordingFactory final : public com::Implements<IRLYItemFactory> {
public:
    com::HRESULT CheckConfiguration(uint32_t* state, const char16_t* config) override {
        // Serves both as the log entry and as the text searched for the refused part. The function
        // below refers to it by reference, which holds because recorded() calls that function
        // before it returns.
        const std::string c = text(config);
        return recorded("ItemFactory.CheckConfiguration", c, [&] {
            // The emptiness test is needed because an empty string is found in every string, which
            // would refuse each definition. A refusal answers 1 without asking the real factory,
            // so state is not written. It lasts for later calls too, unlike a scripted answer, and
            // a scripted answer goes before it. With "X9" refused, "a X9 b" gets 1 and "a X8 b"
            // goes to the real check.
            if (!g_fake->refused().empty() && c.find(g_fake->refused()) != std::string::npos) return 1;
            return inner_->CheckConfiguration(state, config);
        });
    }
    com::HRESULT CreateItem(IRLYData* context, const char16_t* config, IRLYItem** out) override {
        return recorded("ItemFactory.CreateItem", text(config), [&] {
            // The item is created first and then replaced by its wrapper, which takes over the
            // reference, as wrap() does for projects. On failure the caller gets the real
            // factory's result and *out untouched by this code.
            const com::HRESULT hr = inner_->CreateItem(context, config, out);
            if (com::succeeded(hr) && out && *out)
                *out = new RecordingItem(com::ComPtr<IRLYItem>::adopt(*out));
            return hr;
        });
    }

private:
    com::ComPtr<IRLYItemFactory> inner_ = com::ComPtr<IRLYItemFactory>::adopt(new ItemFactory);
};

// Records the two lookups, EnumChildren and FindCategory. GetName, GetDescription and GetClassId
// are passed on directly, so a test can neither see, script nor interrupt them.
class RecordingCategoryManager final : public com::Implements<IRLYCategoryManager> {
public:
    com::HRESULT EnumChildren(const char16_t* path, char16_t** names) override {
        return recorded("CategoryManager.EnumChildren", text(path),
                        [&] { return inner_->EnumChildren(path, names); });
    }
    com::HRESULT GetName(const char16_t* path, char16_t** name) override {
        return inner_->GetName(path, name);
    }
    com::HRESULT GetDescription(const char16_t* path, char16_t** description) override {
        return inner_->GetDescription(path, description);
    }
    com::HRESULT GetClassId(const char16_t* path, char16_t** classId) override {
        return inner_->GetClassId(path, classId);
    }
    com::HRESULT FindCategory(const char16_t* path, char16_t** name) override {
        return recorded("CategoryManager.FindCategory", text(path),
                        [&] { return inner_->FindCategory(path, name); });
    }

private:
    com::ComPtr<IRLYCategoryManager> inner_ = com::ComPtr<IRLYCategoryManager>::adopt(new CategoryManager);
};

// Registers a factory that makes objects of type T for the class id. The reference from new is
// given up once the factory is registered; after that it lives by the references others hold, so
// it must not be used here any more.
template <typename T>
void serve(const com::Guid& classId) {
    auto* factory = new com::ObjectFactory<T>(g_module);
    com::registerClassObject(classId, factory);
    factory->Release();
}

}  // namespace

// The order matters: once a class is registered, the library can create its object and call it,
// and by then g_fake has to point here and the in-process server has to be running. A class added
// here has to be added to the destructor's list as well.
RecordingServer::RecordingServer() {
    g_fake = this;
    server_.start();
    serve<RecordingDbms>(CLSID_RLYDbms);
    serve<RecordingConfig>(CLSID_RLYConfig);
    serve<RecordingComms>(CLSID_RLYComms);
    serve<RecordingData>(CLSID_RLYData);
    serve<RecordingFactory>(CLSID_RLYItemFactory);
    serve<RecordingCategoryManager>(CLSID_RLYCategoryManager);
}

// Revoking comes first, so no new recording object can be made through these ids once g_fake is
// null. Objects already given out are not affected by it: the library must make no recorded call
// on them after this point. The server itself, a member, is destroyed after this body has run.
RecordingServer::~RecordingServer() {
    for (const com::Guid& id : {CLSID_RLYDbms, CLSID_RLYConfig, CLSID_RLYComms, CLSID_RLYData,
                                CLSID_RLYItemFactory, CLSID_RLYCategoryManager})
        com::revokeClassObject(id);
    g_fake = nullptr;
}

// Answers for one method queue up. Scripting 0 and then 1 makes the next call answer 0, the one
// after it 1, and the third reach the real object again. The name must match the one given to
// recorded() exactly, such as "Dbms.OpenFile"; an answer under another name is never used.
void RecordingServer::script(const std::string& method, com::HRESULT result) {
    scripted_[method].push_back(result);
}

// Takes the oldest answer out of the method's queue, so each one serves a single call. A used up
// queue stays in the map, which is why an empty queue is checked for as well as a missing one.
std::optional<com::HRESULT> RecordingServer::scripted(const std::string& method) {
    auto it = scripted_.find(method);
    if (it == scripted_.end() || it->second.empty()) return std::nullopt;
    const com::HRESULT hr = it->second.front();
    it->second.pop_front();
    return hr;
}

void RecordingServer::runInterrupt(const std::string& method) {
    const auto it = interrupts_.find(method);
    if (it == interrupts_.end()) return;
    // The handler is moved out and its entry erased before it runs. It may therefore call the same
    // method without starting itself again, and may set a new interrupt for it, which then waits
    // for the next call. Erasing afterwards would remove that new one, or use an iterator the
    // handler had made invalid.
    const std::function<void()> handler = std::move(it->second);
    interrupts_.erase(it);
    handler();
}

// Compares the start of the text only, so a prefix can match more than one method or object:
// "Item" also brings the calls of "ItemFactory", and "Config.ConfigureDevice" those of
// "Config.ConfigureDeviceProject". End it with "." or "(" to keep them apart. The result is a copy
// in call order and stays valid after clearCalls().
std::vector<std::string> RecordingServer::callsOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls_)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

}  // namespace rlyfake
