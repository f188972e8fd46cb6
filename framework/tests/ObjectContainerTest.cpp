// A Qt object seen as a container of controls with captions.

#include <gtest/gtest.h>

#include <QObject>
#include <QVariant>
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "framework/automation/ObjectContainer.h"
#include "platform/com/IDispatch.h"

namespace com = platform::com;
using framework::IEnumUnknown;
using framework::OLECONTF_OTHERS;

namespace {

// The form owns the child through Qt parenting. A null caption leaves the property unset, which
// makes a child the enumeration has to pass over.
QObject* AddChild(QObject* form, const char* caption) {
    auto* child = new QObject(form);
    if (caption) child->setProperty("caption", QString::fromUtf8(caption));
    return child;
}

// Success is expected for any flags passed here, so a walk with nothing to list still has to yield
// an enumerator.
com::ComPtr<IEnumUnknown> Enumerate(const com::ComPtr<framework::IOleContainer>& container, uint32_t flags) {
    com::ComPtr<IEnumUnknown> objects;
    EXPECT_EQ(container->EnumObjects(flags, objects.put()), com::S_OK);
    return objects;
}

// The next object as an automation object, or null when the walk is over.
com::ComPtr<com::IDispatch> NextObject(IEnumUnknown* objects) {
    com::IUnknown* item = nullptr;
    if (objects->Next(1, &item, nullptr) != com::S_OK) return {};
    com::ComPtr<com::IDispatch> dispatch;
    // The pointer from Next already carries a reference; adopt takes it over without adding
    // another, and as() then asks the object for IDispatch.
    EXPECT_EQ(com::ComPtr<com::IUnknown>::adopt(item).as(dispatch), com::S_OK);
    return dispatch;
}

// Reads the way a script would: the name is resolved to an id, then the property is fetched by
// that id and turned into text.
std::string Caption(com::IDispatch* object) {
    const std::string_view name = "caption";
    com::DispId id = 0;
    EXPECT_EQ(object->GetIDsOfNames({&name, 1}, &id), com::S_OK);
    com::Variant value;
    std::string text;
    EXPECT_EQ(object->Invoke(id, com::InvokeKind::PropertyGet, {}, &value, nullptr), com::S_OK);
    EXPECT_EQ(value.toString(text), com::S_OK);
    return text;
}

}  // namespace

TEST(ObjectContainer, ListsTheChildrenWithACaptionInChildOrder) {
    QObject form;
    AddChild(&form, "One");
    AddChild(&form, nullptr);
    QObject* two = AddChild(&form, "Two");
    const auto container = framework::makeObjectContainer(&form);

    const auto objects = Enumerate(container, OLECONTF_OTHERS);
    const auto first = NextObject(objects.get());
    const auto second = NextObject(objects.get());
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(NextObject(objects.get()));
    EXPECT_EQ(Caption(first.get()), "One");
    EXPECT_EQ(Caption(second.get()), "Two");

    // The put goes by id 1 directly, without a name lookup, and must reach the Qt object itself,
    // not a copy of its caption.
    const com::Variant zwei("Zwei");
    EXPECT_EQ(second->Invoke(1, com::InvokeKind::PropertyPut, {&zwei, 1}, nullptr, nullptr), com::S_OK);
    EXPECT_EQ(two->property("caption").toString(), "Zwei");

    // Several at a time: S_FALSE when fewer are left than asked for.
    std::array<com::IUnknown*, 4> batch{};
    uint32_t fetched = 0;
    EXPECT_EQ(Enumerate(container, OLECONTF_OTHERS)->Next(4, batch.data(), &fetched), com::S_FALSE);
    EXPECT_EQ(fetched, 2u);
    // These are raw pointers, each with a reference to give back; only the first two of the four
    // slots were filled.
    for (uint32_t i = 0; i < fetched; ++i) batch[i]->Release();

    // Without OLECONTF_OTHERS the call still succeeds, but the walk is empty.
    EXPECT_FALSE(NextObject(Enumerate(container, 0).get()));
}

TEST(ObjectContainer, ObjectsDeletedMeanwhileRefuseCalls) {
    auto form = std::make_unique<QObject>();
    QObject* one = AddChild(form.get(), "One");
    const auto container = framework::makeObjectContainer(form.get());
    const auto object = NextObject(Enumerate(container, OLECONTF_OTHERS).get());
    ASSERT_TRUE(object);

    // The automation object is still held here, so it outlives the QObject it stands for and must
    // report that instead of touching it.
    delete one;
    com::Variant value;
    EXPECT_EQ(object->Invoke(1, com::InvokeKind::PropertyGet, {}, &value, nullptr), com::E_UNEXPECTED);
    // The same holds for the container once its form is gone.
    form.reset();
    com::ComPtr<IEnumUnknown> objects;
    EXPECT_EQ(container->EnumObjects(OLECONTF_OTHERS, objects.put()), com::E_UNEXPECTED);
}
