// The project database: opening, sharing, changing and events, as clients
// see it through the server's objects.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "middleware/server/DbmsObject.h"
#include "middleware/server/Installation.h"
#include "middleware/server/ProjectData.h"
#include "middleware/tests/ServerFixture.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionPointContainer.h"
#include "platform/com/Implements.h"
#include "platform/com/TaskMemory.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "platform/text/Text.h"
#include "protocol/IRLYProjectEvents.h"

namespace com = platform::com;
using middleware::IRLYDbms;
using middleware::IRLYProject;
using platform::text::toUtf16;
using platform::text::toUtf8;

namespace {

// The tests compare this 16-bit code, not the whole HRESULT.
uint16_t code(com::HRESULT hr) {
    return com::codeOf(hr);
}

// Builds the record for an item to be added. The key stays empty: AddItem fills it in, and the
// tests read it back from the same record with `keyOf`.
RLYITEM record(uint32_t type, const std::string& name, const std::string& config = "", uint32_t flags = 0) {
    RLYITEM r{};
    r.dwType = type;
    middleware::setField(r.szName, toUtf16(name));
    middleware::setField(r.szConfig, toUtf16(config));
    r.dwFlags = flags;
    return r;
}

// Builds a record that only points at an existing item. Its other fields are empty, so for
// WriteItem the flags must say what is meant to change; reading and deleting need the key alone.
RLYITEM keyed(const std::string& key, uint32_t flags = 0) {
    RLYITEM r{};
    middleware::setField(r.szKey, toUtf16(key));
    r.dwFlags = flags;
    return r;
}

std::string keyOf(const RLYITEM& r) {
    return toUtf8(middleware::fieldText(r.szKey));
}

// Takes over a string that the server handed out: copies it, then frees it, so the pointer must
// not be used again. Null and empty text both come back as "".
std::string taken(char16_t* text) {
    std::string s = text ? toUtf8(text) : std::string();
    com::taskFree(text);
    return s;
}

// Holds copies of the record's texts, so an event can be examined after the call that delivered it
// has returned.
struct Event {
    char kind;
    std::string key, name;
    uint32_t flags;
};

// Keeps every notification in the order it arrives, with a letter for its kind. The object is
// reference counted; a test that reads `events` must hold its own reference until it has done so.
class RecordingSink final : public com::Implements<middleware::IRLYProjectEvents> {
public:
    com::HRESULT AddedItem(RLYITEM* i) override { return add('A', *i); }
    com::HRESULT ChangedItem(RLYITEM* i) override { return add('C', *i); }
    com::HRESULT DeletedItem(RLYITEM* i) override { return add('D', *i); }
    std::vector<Event> events;

private:
    com::HRESULT add(char kind, const RLYITEM& i) {
        events.push_back({kind, keyOf(i), toUtf8(middleware::fieldText(i.szName)), i.dwFlags});
        return com::S_OK;
    }
};

// Gives each test a database object of its own and the path of a project file, which is only named
// here, not made. The object is released before the base fixture is taken down, in the reverse
// order of the set-up.
class Projects : public mwtest::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        dbms = com::ComPtr<IRLYDbms>::adopt(new middleware::DbmsObject);
        path = (platform::places::homeDir() / "Plant.rly").string();
    }
    void TearDown() override {
        dbms.reset();
        ServerFixture::TearDown();
    }

    // Opens the fixture's file in the given mode. A caller that ignores the returned pointer drops
    // the project at once, which is how the tests of failing opens use it; they look at `result`
    // only.
    com::ComPtr<IRLYProject> open(uint16_t mode, com::HRESULT* result = nullptr) {
        com::ComPtr<IRLYProject> project;
        const com::HRESULT hr = dbms->OpenFile(toUtf16(path).c_str(), mode, project.put());
        if (result) *result = hr;
        return project;
    }
    // Follows the usual COM path to events: from the project to its container, from there to the
    // connection point for the event interface, and then Advise with the sink.
    uint32_t connect(IRLYProject* project, RecordingSink* sink) {
        com::ComPtr<com::IConnectionPointContainer> container;
        com::ComPtr<com::IConnectionPoint> point;
        EXPECT_EQ(com::ComPtr<IRLYProject>(project).as(container), com::S_OK);
        EXPECT_EQ(container->FindConnectionPoint(middleware::IRLYProjectEvents::iid, point.put()), com::S_OK);
        uint32_t cookie = 0;
        point->Advise(static_cast<middleware::IRLYProjectEvents*>(sink), &cookie);
        return cookie;
    }

    com::ComPtr<IRLYDbms> dbms;
    std::string path;
};

}  // namespace

TEST_F(Projects, ProjectFileIsWrittenWithEveryChangeAndHeldInUseWhileOpen) {
    com::HRESULT hr = com::S_OK;
    // Mode 0x5 is 0x1 with the create bit 0x4, needed because the file does not exist yet; the
    // later open with 0x1 finds it there.
    auto project = open(0x5, &hr);
    ASSERT_EQ(code(hr), 0x0500);
    EXPECT_TRUE(platform::files::fileExists(path));
    RLYITEM plc = record(1, "DIRECT", "[DEV]DEV:COMPOWAYFDEVICE;");
    ASSERT_EQ(code(project->AddItem(&plc)), 0x0500);
    EXPECT_EQ(keyOf(plc), "!00001");
    // Read from disk while the project is still open and without any save, so the item can only be
    // there if AddItem wrote it.
    const auto file = middleware::readProjectFile(path);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->items.size(), 1u);
    EXPECT_EQ(file->items[0].name, "DIRECT");
    EXPECT_TRUE(platform::files::isFileInUse(path));
    // Dropping the only reference closes the project; there is no separate close call, and the
    // file is free from then on.
    project.reset();
    EXPECT_FALSE(platform::files::isFileInUse(path));

    // Opened again: the item is there, and keys go on where they stopped.
    project = open(0x1);
    RLYITEM next = record(1, "Gateway");
    ASSERT_EQ(code(project->AddItem(&next)), 0x0500);
    EXPECT_EQ(keyOf(next), "!00002");
}

TEST_F(Projects, TwoOpensShareTheItemsAndHearOfEachOthersChanges) {
    // The two are initialised from left to right, so the first open has made the file before the
    // second, which has no create bit, looks for it.
    auto first = open(0x5), second = open(0x1);
    uint16_t h1 = 0, h2 = 0;
    first->GetHandle(&h1);
    second->GetHandle(&h2);
    EXPECT_NE(h1, h2);
    // Starts at a value the call should not give, so that the 1 below must come from the call. It
    // counts the other opens: two in all, so one besides this.
    uint32_t others = 9;
    EXPECT_EQ(code(first->GetConfig(0, &others)), 0x0500);
    EXPECT_EQ(others, 1u);

    // The raw pointer owns the reference that came with `new`, which keeps the events readable
    // until the Release below, whatever the connection does.
    auto* sink = new RecordingSink;
    // The sink hangs on the second open while all the changes are made through the first, so every
    // event recorded has crossed from one to the other.
    connect(second.get(), sink);
    RLYITEM plc = record(1, "PLC1", "[DEV]DEV:MX7G-H;");
    ASSERT_EQ(code(first->AddItem(&plc)), 0x0500);
    RLYITEM renamed = keyed(keyOf(plc), middleware::kItemNameChanged);
    middleware::setField(renamed.szName, u"PLC2");
    ASSERT_EQ(code(first->WriteItem(&renamed)), 0x0500);
    RLYITEM gone = keyed(keyOf(plc));
    ASSERT_EQ(code(first->DeleteItem(&gone)), 0x0500);

    ASSERT_EQ(sink->events.size(), 3u);
    EXPECT_EQ(sink->events[0].kind, 'A');
    EXPECT_EQ(sink->events[0].key, "!00001");
    EXPECT_EQ(sink->events[1].kind, 'C');
    EXPECT_EQ(sink->events[1].name, "PLC2");
    // The flags of the write arrive with the event, so a listener can tell what changed.
    EXPECT_EQ(sink->events[1].flags, middleware::kItemNameChanged);
    EXPECT_EQ(sink->events[2].kind, 'D');
    sink->Release();

    // Another client may reach an open project by its handle alone.
    com::ComPtr<IRLYProject> byHandle;
    ASSERT_EQ(code(dbms->GetProject(h1, byHandle.put())), 0x0500);
    // The handle leads to the very object that the first open returned, not to a new open of the
    // same file.
    EXPECT_EQ(byHandle.get(), first.get());
    EXPECT_EQ(code(dbms->GetProject(0xFFF0, byHandle.put())), 0x850F);
}

TEST_F(Projects, OpenModesAndFilesThatCannotBeOpened) {
    com::HRESULT hr = com::S_OK;
    // The file is missing at this point, and it must still be missing for the next case; a failed
    // open makes nothing.
    open(0x1, &hr);
    EXPECT_EQ(code(hr), 0x850C) << "a missing file is not made without the create bit";
    // 0x3 sets both 0x1 and 0x2, the bits the other tests use alone for a writing and a read-only
    // open; together they are refused with a code of their own.
    open(0x3, &hr);
    EXPECT_EQ(code(hr), 0x850B);
    std::error_code ec;
    platform::files::writeFileAtomic(path, "not a project", ec);
    // The create bit applies to a missing file only: content that cannot be read as a project is
    // refused, not replaced.
    open(0x5, &hr);
    EXPECT_EQ(code(hr), 0x850A);
    EXPECT_EQ(platform::files::readFile(path), "not a project")
        << "a file that is not a project stays as it was";
}

TEST_F(Projects, ReadOnlyOpenRefusesChangesButKeepsTheOpenMarks) {
    auto writer = open(0x5);
    RLYITEM plc = record(1, "PLC1");
    writer->AddItem(&plc);
    auto reader = open(0x2);
    uint32_t flags = 0;
    reader->GetAccessFlags(&flags);
    // The access flags are those of this open, not of the project: the writer has the same file
    // open with 0x5.
    EXPECT_EQ(flags, 0x2u);
    RLYITEM another = record(1, "PLC9");
    EXPECT_EQ(code(reader->AddItem(&another)), 0x8516);

    // Marking a definition open is no change of the project, and does not
    // wipe its fields.
    RLYITEM mark = keyed(keyOf(plc), 0x80004);
    EXPECT_EQ(code(reader->WriteItem(&mark)), 0x0500);
    RLYITEM read = keyed(keyOf(plc));
    ASSERT_EQ(code(reader->ReadItem(&read)), 0x0500);
    // Of the 0x80004 written only 0x4 is read back, so the higher bit is not kept as part of the
    // item's state.
    EXPECT_EQ(read.dwFlags, 0x4u);
    EXPECT_EQ(toUtf8(middleware::fieldText(read.szName)), "PLC1");
    RLYITEM closed = keyed(keyOf(plc), middleware::kItemClosedByLibrary);
    reader->WriteItem(&closed);
    // `read` still carries the key from the first read, so it can be used again as the question.
    reader->ReadItem(&read);
    EXPECT_EQ(read.dwFlags, 0u);
}

TEST_F(Projects, NamesAreUniquePerTypeWithoutRegardToCase) {
    auto project = open(0x5);
    // The first two differ only in case and share type 1, so the second is refused; the third has
    // the same letters but type 3 and is accepted.
    RLYITEM a = record(1, "Line"), b = record(1, "LINE"), point = record(3, "line");
    EXPECT_EQ(code(project->AddItem(&a)), 0x0500);
    EXPECT_EQ(code(project->AddItem(&b)), 0x8505);
    EXPECT_EQ(code(project->AddItem(&point)), 0x0500);
    // Keys begin with "!", and Translate takes both names and keys, so a name of this form is
    // refused, with another code than a duplicate.
    RLYITEM bad = record(1, "!key");
    EXPECT_EQ(code(project->AddItem(&bad)), 0x8513);
    // CheckName gives the same answer as AddItem would, without adding anything.
    EXPECT_EQ(code(project->CheckName(&b)), 0x8505);
}

TEST_F(Projects, TranslationsBetweenNamesKeysAndAddresses) {
    auto project = open(0x5);
    RLYITEM plc = record(1, "PLC1"), p1 = record(3, "Speed", "PLC1/D:100"),
            p2 = record(3, "Torque", "PLC1/D:102");
    // The order of adding fixes the keys expected below: PLC1 gets !00001, Speed !00002 and Torque
    // !00003.
    project->AddItem(&plc);
    project->AddItem(&p1);
    project->AddItem(&p2);
    char16_t *first = nullptr, *second = nullptr;
    // A name is found without regard to case and gives its key first, then the name as it is
    // stored: plc1 comes back as PLC1.
    ASSERT_EQ(code(project->Translate(u"plc1", &first, &second, 0)), 0x0500);
    EXPECT_EQ(taken(first), "!00001");
    EXPECT_EQ(taken(second), "PLC1");
    ASSERT_EQ(code(project->Translate(u"!00001", &first, &second, 0)), 0x0500);
    EXPECT_EQ(taken(first), "PLC1");
    // Called only to free the second string, which is handed over on every success whether or not
    // it is of interest.
    taken(second);
    // With 1 the text is a list. The blank after the comma is dropped, and the keys come back
    // joined by a bare comma.
    ASSERT_EQ(code(project->Translate(u"Speed, Torque", &first, &second, 1)), 0x0500);
    EXPECT_EQ(taken(first), "!00002,!00003");
    taken(second);
    // The answer keeps the order asked for, not that of the keys: !00003 first gives D:102 before
    // D:100.
    ASSERT_EQ(code(project->Translate(u"!00003,!00002", &first, &second, 5)), 0x0500);
    EXPECT_EQ(taken(first), "PLC1/D:102,PLC1/D:100");
    taken(second);
    // An unknown name and an unknown key fail with different codes, so a caller can tell which
    // kind of lookup went wrong.
    EXPECT_EQ(code(project->Translate(u"Nothing", &first, &second, 0)), 0x850C);
    EXPECT_EQ(code(project->Translate(u"!ZZZZZ", &first, &second, 0)), 0x8511);
}

TEST_F(Projects, MemoryProjectIsSavedUnderTheNameItKeeps) {
    com::ComPtr<IRLYProject> project;
    ASSERT_EQ(code(dbms->NewProject(project.put())), 0x0500);
    char16_t* file = nullptr;
    project->GetFilePath(&file);
    EXPECT_EQ(taken(file), "");
    RLYITEM plc = record(1, "PLC1");
    project->AddItem(&plc);
    uint16_t h = 0;
    project->GetHandle(&h);
    // A project that has no file is saved by its handle. From then on it reports this path as its
    // own, as the next lines check.
    ASSERT_EQ(code(dbms->SaveAs(h, toUtf16(path).c_str())), 0x0500);
    project->GetFilePath(&file);
    EXPECT_EQ(taken(file), path);
    const auto saved = middleware::readProjectFile(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->items.size(), 1u);
}

TEST_F(Projects, KeysNeverRepeatAndAProjectWithoutKeysLeftOpensForAllButAdding) {
    std::error_code ec;
    // One key left: it is given, and then no other.
    ASSERT_TRUE(platform::files::writeFileAtomic(
        path, "[Project]\r\nFormat=1\r\nNextKey=60466174\r\n[Item]\r\nType=1\r\nKey=!00001\r\nName=First\r\n",
        ec));
    auto project = open(0x1);
    ASSERT_TRUE(project);
    RLYITEM last = record(1, "Last"), more = record(1, "More");
    ASSERT_EQ(code(project->AddItem(&last)), 0x0500);
    // Keys are five base-36 digits, so the highest, ZZZZZ, is 36^5 - 1 = 60466175. The counter
    // stood at 60466174, one less, which is ZZZZY; after it the counter is at the end and gives no
    // more.
    EXPECT_EQ(keyOf(last), "!ZZZZY");
    EXPECT_EQ(code(project->AddItem(&more)), 0x851E);
    project.reset();
    const auto file = middleware::readProjectFile(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->items.size(), 2u) << "the refused item was not written";

    // Opened again, read-only or not, as its counter was written or beyond:
    // it is read and changed, only nothing is added.
    for (const char* counter : {"60466175", "4294967295"}) {
        std::string text = *platform::files::readFile(path);
        // Replaces only the digits of the counter: from 8 characters past the start of "NextKey=",
        // its own length, up to the line end before the first item. This needs NextKey to be the
        // last line of the project section.
        text.replace(text.find("NextKey=") + 8, text.find("\r\n[Item]") - text.find("NextKey=") - 8, counter);
        ASSERT_TRUE(platform::files::writeFileAtomic(path, text, ec));
        for (const uint16_t mode : {0x1, 0x2}) {
            com::HRESULT hr = com::S_OK;
            auto again = open(mode, &hr);
            ASSERT_EQ(code(hr), 0x0500) << counter << " mode " << mode;
            RLYITEM read = keyed("!ZZZZY");
            ASSERT_EQ(code(again->ReadItem(&read)), 0x0500);
            EXPECT_EQ(toUtf8(middleware::fieldText(read.szName)), "Last");
            // A read-only open answers with its own refusal first, even though no key is left
            // either.
            EXPECT_EQ(code(again->AddItem(&more)), mode == 0x1 ? 0x851E : 0x8516);
        }
    }
    project = open(0x1);
    RLYITEM renamed = keyed("!ZZZZY", middleware::kItemNameChanged);
    middleware::setField(renamed.szName, u"Renamed");
    EXPECT_EQ(code(project->WriteItem(&renamed)), 0x0500);
    RLYITEM first = keyed("!00001");
    EXPECT_EQ(code(project->DeleteItem(&first)), 0x0500);
    // Deleting !00001 just above frees no key, because new keys come from the counter and not from
    // gaps among the items.
    EXPECT_EQ(code(project->AddItem(&more)), 0x851E) << "a key once given is not given again";
    // Closed first, since the file is about to be rewritten underneath it.
    project.reset();

    // An item that would need a key of its own, where none is left, makes
    // the file no project: the reader could not tell it from the others.
    ASSERT_TRUE(platform::files::writeFileAtomic(
        path, "[Project]\r\nFormat=1\r\nNextKey=60466175\r\n[Item]\r\nType=1\r\nName=Keyless\r\n", ec));
    com::HRESULT hr = com::S_OK;
    EXPECT_FALSE(open(0x2, &hr));
    EXPECT_EQ(code(hr), 0x850A);
}

// A client names files of its user: a relative name lies in the middleware's
// folder and stays there, whatever folder the server runs in; what the
// middleware writes there is the user's alone.
TEST_F(Projects, RelativeNamesLieInTheMiddlewaresFolderAndFilesAreTheUsersAlone) {
    namespace fs = std::filesystem;
    const fs::path home = middleware::middlewareHome();
    struct stat st {};
    ASSERT_EQ(::stat(home.c_str(), &st), 0);
    // The mask leaves the permission bits without the file type: 0700 for the folder here, and
    // 0600 for the file below.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    com::ComPtr<IRLYProject> project;
    ASSERT_EQ(code(dbms->OpenFile(u"Relative.rly", 0x5, project.put())), 0x0500);
    char16_t* file = nullptr;
    project->GetFilePath(&file);
    EXPECT_EQ(taken(file), (home / "Relative.rly").string());
    ASSERT_EQ(::stat((home / "Relative.rly").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    uint16_t h = 0;
    project->GetHandle(&h);
    // The dots are allowed as long as the path ends inside the folder: sub and .. cancel out,
    // which leaves Kept.rly in the folder itself.
    EXPECT_EQ(code(dbms->SaveAs(h, u"sub/../Kept.rly")), 0x0500);
    EXPECT_TRUE(platform::files::fileExists(home / "Kept.rly"));
    // The third name goes down one folder and up two, so it ends beside the middleware's folder
    // like the first; the second and fourth name a folder and not a file in it.
    for (const char16_t* outside : {u"../Outside.rly", u"..", u"a/../../Outside.rly", u"."}) {
        com::ComPtr<IRLYProject> refused;
        EXPECT_EQ(code(dbms->OpenFile(outside, 0x5, refused.put())), 0x850C) << toUtf8(outside);
        // The project behind the handle is open and valid, so the refusal is due to the name
        // alone.
        EXPECT_EQ(code(dbms->SaveAs(h, outside)), 0x850C) << toUtf8(outside);
    }
    // This is where the first and third names would have landed, so the refusals came before
    // anything was written.
    EXPECT_FALSE(fs::exists(home.parent_path() / "Outside.rly"));
}
