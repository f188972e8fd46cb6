// The pieces an object is made of: identity and interface look-up, its
// factory, dispatch names and the task allocator.

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/com/ComPtr.h"
#include "platform/com/DispatchNames.h"
#include "platform/com/ObjectFactory.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/tests/TestObjects.h"

namespace com = platform::com;
using comtest::refsOf;

namespace {

// Has two interfaces that each bring their own IUnknown, so the address depends on the interface a
// pointer is cast to. That is the case in which identity can go wrong.
class Both final : public com::Implements<comtest::ITestEvents, com::IDispatch> {
public:
    com::HRESULT Fired(int32_t) override { return com::S_OK; }
    com::HRESULT GetIDsOfNames(std::span<const std::string_view>, com::DispId*) override {
        return com::E_NOTIMPL;
    }
    com::HRESULT Invoke(com::DispId, com::InvokeKind, std::span<const com::Variant>, com::Variant*,
                        com::ErrorInfo*) override {
        return com::E_NOTIMPL;
    }
};

}  // namespace

TEST(Object, AnswersItsInterfacesWithOneIdentity) {
    auto object = com::ComPtr<Both>::adopt(new Both);
    void* viaEvents = nullptr;
    void* viaDispatch = nullptr;
    void* unknown = nullptr;
    ASSERT_EQ(object->QueryInterface(comtest::ITestEvents::iid, &viaEvents), com::S_OK);
    ASSERT_EQ(object->QueryInterface(com::IDispatch::iid, &viaDispatch), com::S_OK);
    // Asks through the second interface on purpose. COM takes two pointers to be the same object
    // when both give the same IUnknown pointer, so the answer may not depend on where the question
    // was put.
    ASSERT_EQ(static_cast<com::IDispatch*>(viaDispatch)->QueryInterface(com::IUnknown::iid, &unknown),
              com::S_OK);
    EXPECT_EQ(static_cast<comtest::ITestEvents*>(viaEvents),
              static_cast<comtest::ITestEvents*>(object.get()));
    EXPECT_EQ(static_cast<com::IDispatch*>(viaDispatch), static_cast<com::IDispatch*>(object.get()));
    EXPECT_EQ(unknown, viaEvents);  // IUnknown is the first interface, whichever was asked
    // One reference from new and one for each of the three successful look-ups: 1 + 3 = 4.
    EXPECT_EQ(refsOf(static_cast<com::IDispatch*>(viaDispatch)), 4u);

    // Starts out non-null, so that the null below shows that a failed look-up clears its result.
    void* none = &none;
    EXPECT_EQ(object->QueryInterface(com::IClassFactory::iid, &none), com::E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(object->QueryInterface(com::IUnknown::iid, nullptr), com::E_POINTER);

    // Each void pointer is cast back to the interface it was asked for, as any other type could
    // give a wrong address. The three releases bring the count from 4 to 1.
    static_cast<com::IUnknown*>(unknown)->Release();
    static_cast<com::IDispatch*>(viaDispatch)->Release();
    static_cast<comtest::ITestEvents*>(viaEvents)->Release();
    EXPECT_EQ(refsOf(static_cast<com::IDispatch*>(object.get())), 1u);
}

TEST(Object, FactoryMakesObjectsAndCountsLocks) {
    com::ModuleCount module;
    auto factory = com::ComPtr<com::ObjectFactory<Both>>::adopt(new com::ObjectFactory<Both>(module));
    void* made = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, com::IDispatch::iid, &made), com::S_OK);
    auto dispatch = com::ComPtr<com::IDispatch>::adopt(static_cast<com::IDispatch*>(made));
    // The caller's reference is the only one; the factory keeps none for itself.
    EXPECT_EQ(refsOf(dispatch.get()), 1u);

    // A first argument that is not null asks for the new object to become part of another one,
    // which this factory does not support.
    EXPECT_EQ(factory->CreateInstance(dispatch.get(), com::IDispatch::iid, &made),
              com::CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, com::IClassFactory::iid, &made), com::E_NOINTERFACE);
    EXPECT_EQ(made, nullptr);

    // dispatch still holds an object here, so S_OK shows that this module does not count it. What
    // changes the answer below is the lock.
    EXPECT_EQ(module.canUnloadNow(), com::S_OK);
    factory->LockServer(true);
    EXPECT_EQ(module.canUnloadNow(), com::S_FALSE);
    factory->LockServer(false);
    EXPECT_EQ(module.canUnloadNow(), com::S_OK);
}

TEST(DispatchNames, LooksUpMembersWithoutRegardToCase) {
    constexpr std::array<com::DispatchName, 2> table{{{"Caption", 1}, {"TranslateWindow", 7}}};
    const struct {
        std::vector<std::string_view> names;
        com::HRESULT hr;
        std::vector<com::DispId> ids;
    } cases[] = {
        {{"Caption"}, com::S_OK, {1}},
        {{"translatewindow"}, com::S_OK, {7}},
        {{"Captions"}, com::DISP_E_UNKNOWNNAME, {com::DISPID_UNKNOWN}},
        {{"TranslateWindow", "hWnd"}, com::DISP_E_UNKNOWNNAME, {7, com::DISPID_UNKNOWN}},
    };
    // One unknown name does not stop the others: "TranslateWindow" with "hWnd" gives 7 and
    // DISPID_UNKNOWN, while the call as a whole fails.
    for (const auto& c : cases) {
        // 99 is no id of the table, so a place that idsOfNames leaves unwritten would show.
        std::vector<com::DispId> ids(c.names.size(), 99);
        EXPECT_EQ(com::idsOfNames(table, c.names, ids.data()), c.hr) << c.names[0];
        EXPECT_EQ(ids, c.ids) << c.names[0];
    }
}

TEST(TaskMemory, ReallocKeepsContentsAndSizeZeroFrees) {
    // Size zero still gives a real block, which can be grown or freed like any other.
    auto* block = static_cast<char*>(com::taskAlloc(0));
    ASSERT_NE(block, nullptr);
    block = static_cast<char*>(com::taskRealloc(block, 6));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "hello", 6);
    // Growing may move the block, so the old pointer must be replaced by the result. The 6 bytes
    // copied before, five letters and the terminator, have to come along.
    block = static_cast<char*>(com::taskRealloc(block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "hello");
    EXPECT_EQ(com::taskRealloc(block, 0), nullptr);  // freed: the leak checker would say otherwise

    // With no old block, taskRealloc acts as a plain allocation.
    void* fresh = com::taskRealloc(nullptr, 16);
    ASSERT_NE(fresh, nullptr);
    com::taskFree(fresh);
    com::taskFree(nullptr);
}
