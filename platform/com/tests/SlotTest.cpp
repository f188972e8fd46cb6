// Slot numbers are the contract between our libraries: a caller built against
// an interface calls by table index, so a stray virtual (or a virtual
// destructor) in an interface silently calls the wrong function.

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "platform/com/IClassFactory.h"
#include "platform/com/IConnectionPointContainer.h"
#include "platform/com/IDispatch.h"
#include "platform/com/remote/Slot.h"

namespace com = platform::com;

namespace {

using com::remote::slotOf;

// One row of the slot table: the index slotOf finds beside the one callers rely on. The name only
// labels a failed check.
struct Slot {
    const char* name;
    uint32_t actual;
    uint32_t expected;
};

}  // namespace

TEST(Slots, EveryInterfaceMethodHasItsTableIndex) {
    // IUnknown fills slots 0 to 2, so the first method an interface adds is 3. The inherited rows
    // show that a derived interface leaves those three in place. The expected numbers are
    // literals, so reordering declarations fails here instead of moving both sides together.
    // Windows' own IDispatch has two type-information methods at 3 and 4; here GetIDsOfNames and
    // Invoke take those numbers.
    const Slot slots[] = {
        {"IUnknown::QueryInterface", slotOf(&com::IUnknown::QueryInterface), 0},
        {"IUnknown::AddRef", slotOf(&com::IUnknown::AddRef), 1},
        {"IUnknown::Release", slotOf(&com::IUnknown::Release), 2},
        {"IClassFactory::QueryInterface", slotOf(&com::IClassFactory::QueryInterface), 0},
        {"IClassFactory::CreateInstance", slotOf(&com::IClassFactory::CreateInstance), 3},
        {"IClassFactory::LockServer", slotOf(&com::IClassFactory::LockServer), 4},
        {"IDispatch::Release", slotOf(&com::IDispatch::Release), 2},
        {"IDispatch::GetIDsOfNames", slotOf(&com::IDispatch::GetIDsOfNames), 3},
        {"IDispatch::Invoke", slotOf(&com::IDispatch::Invoke), 4},
        {"IConnectionPointContainer::FindConnectionPoint",
         slotOf(&com::IConnectionPointContainer::FindConnectionPoint), 3},
        {"IConnectionPoint::GetConnectionInterface", slotOf(&com::IConnectionPoint::GetConnectionInterface),
         3},
        {"IConnectionPoint::Advise", slotOf(&com::IConnectionPoint::Advise), 4},
        {"IConnectionPoint::Unadvise", slotOf(&com::IConnectionPoint::Unadvise), 5},
    };
    for (const Slot& slot : slots) EXPECT_EQ(slot.actual, slot.expected) << slot.name;
}

// A virtual destructor takes table entries too, two of them under the Itanium C++ ABI. Declared
// ahead of CreateInstance, it would push that method from slot 3 to 5. The interfaces can do
// without one because callers end an object's life through Release, not delete.
TEST(Slots, InterfacesHaveNoVirtualDestructor) {
    EXPECT_FALSE(std::has_virtual_destructor_v<com::IUnknown>);
    EXPECT_FALSE(std::has_virtual_destructor_v<com::IClassFactory>);
    EXPECT_FALSE(std::has_virtual_destructor_v<com::IDispatch>);
    EXPECT_FALSE(std::has_virtual_destructor_v<com::IConnectionPoint>);
    EXPECT_FALSE(std::has_virtual_destructor_v<com::IConnectionPointContainer>);
}
