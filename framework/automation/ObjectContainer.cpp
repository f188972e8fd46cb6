/*
 * Shows the captioned children of a Qt object to a peer through COM-style interfaces. EnumObjects
 * takes a snapshot: it wraps each matching child in a CaptionObject and passes the list to an
 * ObjectEnumerator, which hands out references until the list is used up. Children added later
 * appear only in a new enumeration. Reference counts own the wrappers but not the Qt objects,
 * which are held by QPointer and may go first.
 */
#include "framework/automation/ObjectContainer.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/com/DispatchNames.h"
#include "platform/com/IDispatch.h"
#include "platform/com/Implements.h"

namespace framework {
namespace {

namespace com = platform::com;

constexpr const char* kCaptionProperty = "caption";
constexpr com::DispId kCaptionId = 1;
constexpr std::array<com::DispatchName, 1> kNames{{{"Caption", kCaptionId}}};

// property() gives an invalid QVariant when the object has no such property, declared or dynamic,
// so a child with an empty caption still counts.
bool carriesCaption(const QObject* object) {
    return object->property(kCaptionProperty).isValid();
}

class CaptionObject final : public com::Implements<com::IDispatch> {
public:
    explicit CaptionObject(QObject* object) : m_object(object) {}

    com::HRESULT GetIDsOfNames(std::span<const std::string_view> names, com::DispId* ids) override {
        return com::idsOfNames(kNames, names, ids);
    }

    com::HRESULT Invoke(com::DispId member, com::InvokeKind kind, std::span<const com::Variant> args,
                        com::Variant* result, com::ErrorInfo*) override {
        if (member != kCaptionId) return com::DISP_E_MEMBERNOTFOUND;
        if (!m_object) return com::E_UNEXPECTED;
        if (kind == com::InvokeKind::PropertyGet) {
            if (!args.empty()) return com::DISP_E_BADPARAMCOUNT;
            // A caller may pass no result; the get then succeeds and the text is dropped.
            if (result) *result = m_object->property(kCaptionProperty).toString().toStdString();
            return com::S_OK;
        }
        if (kind != com::InvokeKind::PropertyPut) return com::DISP_E_MEMBERNOTFOUND;
        if (args.size() != 1) return com::DISP_E_BADPARAMCOUNT;
        std::string caption;
        // An argument that cannot become a string ends the put here, before the property is
        // touched.
        if (const com::HRESULT hr = args[0].toString(caption); com::failed(hr)) return hr;
        m_object->setProperty(kCaptionProperty, QString::fromStdString(caption));
        return com::S_OK;
    }

private:
    QPointer<QObject> m_object;
};

class ObjectEnumerator final : public com::Implements<IEnumUnknown> {
public:
    explicit ObjectEnumerator(std::vector<com::ComPtr<com::IUnknown>> objects)
        : m_objects(std::move(objects)) {}

    com::HRESULT Next(uint32_t count, com::IUnknown** items, uint32_t* fetched) override {
        if (!items || (count > 1 && !fetched)) return com::E_POINTER;
        const std::size_t left = m_objects.size() - m_next;
        // With 5 objects and a count of 3, the calls give 3 with S_OK, then 2 with S_FALSE, then 0
        // with S_FALSE. A count of 0 gives S_OK.
        const uint32_t n = static_cast<uint32_t>(std::min<std::size_t>(count, left));
        // The temporary copy takes a reference of its own and detach passes it to the caller, so
        // m_objects keeps its reference until the enumerator goes.
        for (uint32_t i = 0; i < n; ++i) items[i] = com::ComPtr<com::IUnknown>(m_objects[m_next++]).detach();
        if (fetched) *fetched = n;
        return n == count ? com::S_OK : com::S_FALSE;
    }

private:
    std::vector<com::ComPtr<com::IUnknown>> m_objects;
    std::size_t m_next = 0;
};

class ObjectContainer final : public com::Implements<IOleContainer> {
public:
    explicit ObjectContainer(QObject* form) : m_form(form) {}

    com::HRESULT EnumObjects(uint32_t flags, IEnumUnknown** out) override {
        if (!out) return com::E_POINTER;
        *out = nullptr;
        if (!m_form) return com::E_UNEXPECTED;
        std::vector<com::ComPtr<com::IUnknown>> objects;
        // Without this flag the caller still gets S_OK and an enumerator, but an empty one.
        if (flags & OLECONTF_OTHERS) {
            for (QObject* child : m_form->children())
                if (carriesCaption(child))
                    objects.push_back(com::ComPtr<com::IUnknown>::adopt(new CaptionObject(child)));
        }
        *out = new ObjectEnumerator(std::move(objects));
        return com::S_OK;
    }

private:
    QPointer<QObject> m_form;
};

}  // namespace

com::ComPtr<IOleContainer> makeObjectContainer(QObject* form) {
    return com::ComPtr<IOleContainer>::adopt(new ObjectContainer(form));
}

}  // namespace framework
