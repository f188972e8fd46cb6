/*
 * Checks SharedMemory as a named object whose bytes several handles and processes share, and which
 * goes away with its last holder. Child processes play the other side: they signal readiness, wait
 * for release or are killed, and hand back their findings as exit codes. Some tests go under the
 * class and plant or damage the object with raw shm calls, using SharedObject::systemName() to
 * reach the same name. Several tests reuse one object name, so each must leave nothing behind for
 * the next.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "ChildProcess.h"
#include "platform/ipc/Error.h"
#include "platform/ipc/SharedMemory.h"
#include "platform/ipc/SharedObject.h"

using namespace platform::ipc;
using kivo::testing::ChildProcess;

namespace {

// Not a multiple of a 4096-byte page: 626 pages and 1417 bytes. A size rounded up to whole pages
// would therefore fail the size() checks.
constexpr std::size_t kServerDataSize = 2565513;

// The pointer is writable whatever the access mode, so a write through a read-only view compiles
// and is stopped only at run time.
unsigned char* bytes(const SharedMemory& m) {
    return static_cast<unsigned char*>(m.data());
}

// Leaves `name` behind as a process that died holding it would.
void leaveStale(const char* name) {
    // The child still has the object open when it is killed, so its SharedMemory destructor never
    // runs and nothing tidies up the name. The 0x5a byte marks the old content, so a later reuse
    // of it would show.
    ChildProcess child([name](ChildProcess& self) {
        SharedMemory m;
        if (m.create(name, 4096)) return 1;
        bytes(m)[0] = 0x5a;
        self.signalReady();
        self.awaitRelease();
        return 0;
    });
    ASSERT_TRUE(child.awaitReady());
    child.kill();
}

}  // namespace

TEST(SharedMemory, ProcessesShareTheBytesOfOneObject) {
    SharedMemory server;
    // The flag starts with the opposite of the expected value, so the check after create() also
    // proves that it was written.
    bool existed = true;
    ASSERT_FALSE(server.create("RLY_SERVER_DATA", kServerDataSize, &existed));
    EXPECT_FALSE(existed);
    ASSERT_EQ(server.size(), kServerDataSize);
    // A new object must read as zeros; the first and the last byte stand for the whole range.
    EXPECT_EQ(bytes(server)[0], 0);
    EXPECT_EQ(bytes(server)[kServerDataSize - 1], 0);
    bytes(server)[0] = 0xab;
    bytes(server)[kServerDataSize - 1] = 0xcd;

    ChildProcess client([](ChildProcess&) {
        SharedMemory view;
        if (view.open("RLY_SERVER_DATA", SharedMemory::Access::ReadWrite)) return 1;
        if (view.size() != kServerDataSize || bytes(view)[0] != 0xab ||
            bytes(view)[kServerDataSize - 1] != 0xcd)
            return 2;
        // Writes to a byte the server has not touched, so that the server sees a change which can
        // only have come from the client.
        bytes(view)[1] = 0xef;
        return 0;
    });
    EXPECT_EQ(client.exitCode(), 0);
    EXPECT_EQ(bytes(server)[1], 0xef);

    // Creating an existing name with the same size joins the object and must not clear it.
    SharedMemory second;
    ASSERT_FALSE(second.create("RLY_SERVER_DATA", kServerDataSize, &existed));
    EXPECT_TRUE(existed);
    EXPECT_EQ(bytes(second)[1], 0xef);
}

TEST(SharedMemory, ReadOnlyViewTrapsWrites) {
    SharedMemory server;
    ASSERT_FALSE(server.create("RLY_SERVER_DATA", kServerDataSize));
    bytes(server)[100] = 7;
    ChildProcess reader([](ChildProcess&) {
        SharedMemory view;
        if (view.open("RLY_SERVER_DATA", SharedMemory::Access::ReadOnly) || bytes(view)[100] != 7) return 1;
        // If the write went through, the child would go on to return 0, which the parent takes as
        // failure.
        bytes(view)[100] = 8;  // must fault
        return 0;
    });
    EXPECT_NE(reader.exitCode(), 0);
    EXPECT_EQ(bytes(server)[100], 7);
}

TEST(SharedMemory, ArgumentsAndMissingObjects) {
    SharedMemory m;
    const std::error_code missing = m.open("_RLY_TraceOutput", SharedMemory::Access::ReadWrite);
    EXPECT_EQ(missing, Error::NotFound);
    EXPECT_FALSE(missing.message().empty());
    EXPECT_FALSE(m.isOpen());
    EXPECT_EQ(m.data(), nullptr);
    // An empty name and a size of zero are refused as bad arguments, not as missing objects.
    EXPECT_EQ(m.create("", 10), Error::InvalidArgument);
    EXPECT_EQ(m.create("Zero", 0), Error::InvalidArgument);
}

TEST(SharedMemory, ExistingObjectOfAnotherSizeIsAnError) {
    SharedMemory first, other, same;
    ASSERT_FALSE(first.create("_RLY_TraceOutput", 513048));
    bytes(first)[513047] = 1;
    // 513048 and 513049 bytes both take up 126 pages of 4096, so the mismatch shows only if the
    // exact size is compared, not the page count.
    EXPECT_EQ(other.create("_RLY_TraceOutput", 513049), Error::SizeMismatch);
    EXPECT_FALSE(other.isOpen());
    bool existed = false;
    // The refused create() must leave the first object whole: the right size still joins it and
    // finds the last byte, index 513047, as it was written.
    ASSERT_FALSE(same.create("_RLY_TraceOutput", 513048, &existed));
    EXPECT_TRUE(existed);
    EXPECT_EQ(bytes(same)[513047], 1);
}

TEST(SharedMemory, ObjectLivesWhileAnyProcessHoldsIt) {
    auto creator = std::make_unique<SharedMemory>();
    ASSERT_FALSE(creator->create("TraceOutput", 100));
    bytes(*creator)[0] = 42;
    ChildProcess holder([](ChildProcess& self) {
        SharedMemory view;
        if (view.open("TraceOutput", SharedMemory::Access::ReadOnly)) return 1;
        self.signalReady();
        self.awaitRelease();
        // Read only after the release, when the creator has long closed its handle, so the
        // holder's view must have outlived it.
        return bytes(view)[0] == 42 ? 0 : 2;
    });
    ASSERT_TRUE(holder.awaitReady());

    creator.reset();  // the creator is gone, the holder keeps the object
    SharedMemory again;
    ASSERT_FALSE(again.open("TraceOutput", SharedMemory::Access::ReadWrite));
    EXPECT_EQ(bytes(again)[0], 42);
    // Closed before the holder is released, so that the holder is the last user and its exit has
    // to remove the object.
    again.close();

    holder.release();
    EXPECT_EQ(holder.exitCode(), 0);
    EXPECT_EQ(again.open("TraceOutput", SharedMemory::Access::ReadOnly), Error::NotFound);
}

TEST(SharedMemory, ObjectOfKilledProcessesIsStale) {
    leaveStale("Crashed");
    SharedMemory m;
    EXPECT_EQ(m.open("Crashed", SharedMemory::Access::ReadOnly), Error::NotFound);

    // Made afresh, so that create() meets a stale object of its own, whatever the open() above did
    // with the first one.
    leaveStale("Crashed");
    bool existed = true;
    ASSERT_FALSE(m.create("Crashed", 8192, &existed));  // another size: the stale one is gone
    EXPECT_FALSE(existed);
    EXPECT_EQ(bytes(m)[0], 0);
}

TEST(SharedMemory, DamagedObjectsAreReportedNotMapped) {
    // The raw calls below need the name the class itself uses in the system, not the plain
    // "Damaged".
    const std::string name = SharedObject::systemName(SharedObject::Kind::Memory, "Damaged");
    auto writeRaw = [&](std::size_t size, unsigned char fill) {
        // Mode 0600 keeps the object private to this user, so that the errors below are about its
        // content; one open to others is answered with NotOwned.
        const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
        std::string content(size, static_cast<char>(fill));
        ASSERT_EQ(::pwrite(fd, content.data(), size, 0), static_cast<ssize_t>(size));
        ::close(fd);
    };
    SharedMemory m;
    struct Case {
        const char* what;
        std::size_t size;
        unsigned char fill;
    };
    for (const Case& c : {Case{"garbage header", 8192, 0xee}, Case{"too short for a header", 10, 0x11}}) {
        SCOPED_TRACE(c.what);
        writeRaw(c.size, c.fill);
        // Both calls must fail: create() may neither adopt a damaged object nor quietly replace
        // it.
        EXPECT_EQ(m.open("Damaged", SharedMemory::Access::ReadWrite), Error::BadObject);
        EXPECT_EQ(m.create("Damaged", 100), Error::BadObject);
        ::shm_unlink(name.c_str());
    }

    // One of ours, cut short behind its users' backs.
    SharedMemory original;
    ASSERT_FALSE(original.create("Damaged", 100000));
    const int fd = ::shm_open(name.c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    // Leaves 4106 bytes of an object made for 100000. Mapping it at its recorded size would give a
    // view that faults when its later pages are touched.
    ASSERT_EQ(::ftruncate(fd, 4096 + 10), 0);
    ::close(fd);
    EXPECT_EQ(m.open("Damaged", SharedMemory::Access::ReadOnly), Error::BadObject);
}

TEST(SharedMemory, OddAndLongNamesStayDistinct) {
    const std::string longName(400, 'n');
    // The names try characters a system name cannot carry, texts that look like escapes already,
    // escapes differing only in case, and long names differing only in their last character, which
    // plain cutting would merge.
    const std::string names[] = {"a/b",       "a\\b", "a%2Fb",        "a%2fb",        "a b",
                                 "Global\\x", "..",   longName + "1", longName + "2", "\xc3\xa4"};
    // Every handle stays open until the end, since an object vanishes with its last holder and a
    // later clash of names would then go unseen.
    std::vector<SharedMemory> held(std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        bool existed = true;
        // Each object gets its own size, 16 for the first up to 25 for the tenth, so the second
        // loop can tell by size that a name leads back to its own object.
        ASSERT_FALSE(held[i].create(names[i], 16 + i, &existed));
        EXPECT_FALSE(existed);
        EXPECT_LE(SharedObject::systemName(SharedObject::Kind::Memory, names[i]).size(), 255u);
    }
    for (std::size_t i = 0; i < std::size(names); ++i) {
        SharedMemory again;
        EXPECT_FALSE(again.open(names[i], SharedMemory::Access::ReadOnly));
        EXPECT_EQ(again.size(), 16 + i);
    }
}

// Names are predictable: an object under one of them that another user made,
// or that other users may open, is never used, whatever it holds.
TEST(SharedMemory, ObjectOpenToOthersOrOfAnotherUserIsRefused) {
    const std::string name = SharedObject::systemName(SharedObject::Kind::Memory, "RLY_SERVER_DATA");
    SharedMemory m;
    auto planted = [&](mode_t mode) {
        // O_EXCL makes sure that the object is the one planted here and not a leftover with
        // another mode.
        const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
        EXPECT_GE(fd, 0);
        ::fchmod(fd, mode);  // past the umask
        return fd;
    };
    // Owned by this user but readable by others: the mode alone must be enough for a refusal.
    int fd = planted(0644);
    EXPECT_EQ(m.create("RLY_SERVER_DATA", kServerDataSize), Error::NotOwned);
    EXPECT_EQ(m.open("RLY_SERVER_DATA", SharedMemory::Access::ReadOnly), Error::NotOwned);
    EXPECT_FALSE(m.isOpen());
    ::close(fd);
    ::shm_unlink(name.c_str());

    if (::geteuid() != 0) GTEST_SKIP() << "making an object of another user needs root";
    // The mode is private this time, so only the foreign owner can be the reason for the refusal.
    fd = planted(0600);
    ASSERT_EQ(::fchown(fd, 65534, 65534), 0);
    EXPECT_EQ(m.create("RLY_SERVER_DATA", kServerDataSize), Error::NotOwned);
    ::close(fd);
    ::shm_unlink(name.c_str());
}

TEST(SharedMemory, OneHandleHoldsTheObjectAloneUntilItCloses) {
    SharedMemory first, second;
    ASSERT_FALSE(first.create("RLY_SERVER_DATA", kServerDataSize));
    ASSERT_FALSE(second.create("RLY_SERVER_DATA", kServerDataSize));
    EXPECT_FALSE(first.holdAlone());
    // The hold belongs to the handle, not to the process: a second handle in the same process is
    // refused just like the child below.
    EXPECT_EQ(second.holdAlone(), Error::Held);
    ChildProcess other([](ChildProcess&) {
        SharedMemory view;
        if (view.open("RLY_SERVER_DATA", SharedMemory::Access::ReadWrite)) return 1;
        return view.holdAlone() == Error::Held ? 0 : 2;
    });
    EXPECT_EQ(other.exitCode(), 0);
    first.close();
    EXPECT_FALSE(second.holdAlone());
}

// Each handle knows which process holds the object alone, or held it last
// (gone or not): a reader of what the holder writes tells by it whether a
// new holder has taken the object over since.
TEST(SharedMemory, EveryHandleKnowsTheProcessThatHoldsTheObjectOrHeldItLast) {
    // This handle stays open through both turns, so the object and its record of the holder
    // outlast each writer.
    SharedMemory reader;
    ASSERT_FALSE(reader.create("RLY_SERVER_DATA", kServerDataSize));
    EXPECT_EQ(reader.holder(), 0) << "none yet";
    for (int turn = 0; turn < 2; ++turn) {
        ChildProcess writer([](ChildProcess&) {
            SharedMemory m;
            if (m.open("RLY_SERVER_DATA", SharedMemory::Access::ReadWrite) || m.holdAlone()) return 1;
            const pid_t self = ::getpid();
            // The writer leaves its own pid in the shared bytes for the parent to compare with
            // holder(). The second turn shows that a new holder replaces the earlier one.
            std::memcpy(m.data(), &self, sizeof self);
            return 0;
        });
        // Waiting for the exit first means that the write is finished, and that holder() is asked
        // about a process already gone.
        ASSERT_EQ(writer.exitCode(), 0);
        pid_t wrote = 0;
        std::memcpy(&wrote, reader.data(), sizeof wrote);
        EXPECT_EQ(reader.holder(), wrote) << turn;
    }
}
