/*
 * Answers IDispatch calls for the translation control. Invoke picks a member by id and kind, and
 * the Property and Call templates check the argument count, convert the variants to C++ types and
 * turn a result back into a variant. The members work on one shared dictionary, and m_bLoaded, set
 * by the members that load a file and cleared by UnInitialize, decides whether the translation
 * members act. Property fields are kept beside the dictionary and handed to it by the On...Changed
 * handlers. A refused value is reported in a message box and on the error channel, while Invoke
 * still returns success.
 */
#include "translator/control/KSTranslatorCtrl.h"

#include <QApplication>
#include <QString>
#include <array>
#include <tuple>
#include <type_traits>
#include <utility>

#include "framework/automation/IOleContainer.h"
#include "framework/modal/ModalLoop.h"
#include "framework/window/Wnd.h"
#include "platform/com/DispatchNames.h"
#include "platform/com/ErrorInfo.h"
#include "translator/KSTranslator.h"
#include "translator/control/KSTranslatorAboutDlg.h"
#include "translator/control/KSTranslatorPropPage.h"
#include "translator/control/PropExchange.h"
#include "translator/windows/WindowTranslator.h"

namespace com = platform::com;
using namespace kstranslator;

namespace {

constexpr uint32_t kVersion = 0x00010000;  // 1.0
constexpr uint32_t kObjectsPerRequest = 32;

// A new member needs a row here and a case in Invoke or InvokeMethod. The size is written out: a
// row too many does not compile, but a row too few leaves a default-made entry at the end.
constexpr std::array<com::DispatchName, 14> kNames{{
    {"CaseSensitive", dispidCaseSensitive},
    {"FilterSymbol", dispidFilterSymbol},
    {"DictionaryFileName", dispidDictionaryFileName},
    {"ActiveLanguage", dispidActiveLanguage},
    {"Initialize", dispidInitialize},
    {"UnInitialize", dispidUnInitialize},
    {"TranslateWindow", dispidTranslateWindow},
    {"TranslateObject", dispidTranslateObject},
    {"TranslateString", dispidTranslateString},
    {"LoadDictionary", dispidLoadDictionary},
    {"LanguageByName", dispidLanguageByName},
    {"LanguageByIndex", dispidLanguageByIndex},
    {"LanguageCount", dispidLanguageCount},
    {"AboutBox", dispidAboutBox},
}};

// Unpack picks one of the Convert overloads by the type of the destination, so a member with a new
// argument type needs a new overload.
com::HRESULT Convert(const com::Variant& v, std::string& out) {
    return v.toString(out);
}
com::HRESULT Convert(const com::Variant& v, bool& out) {
    return v.toBool(out);
}
com::HRESULT Convert(const com::Variant& v, int32_t& out) {
    return v.toInt32(out);
}
// Window handles travel as intptr_t, which must stay a type distinct from int32_t, or this
// overload would collide with the one above.
com::HRESULT Convert(const com::Variant& v, intptr_t& out) {
    return v.toWindow(out);
}
// An empty argument is a null object.
com::HRESULT Convert(const com::Variant& v, com::ComPtr<com::IUnknown>& out) {
    if (v.isEmpty()) {
        out.reset();
        return com::S_OK;
    }
    return v.toUnknown(out);
}

// Converts the arguments in call order into the given variables. The count must match exactly: two
// arguments for a one-argument method give DISP_E_BADPARAMCOUNT before anything is converted. The
// fold runs left to right, and after the first failure the remaining arguments are neither read
// nor converted, so that first error is the one returned.
template <typename... T>
com::HRESULT Unpack(std::span<const com::Variant> args, T&... out) {
    if (args.size() != sizeof...(T)) return com::DISP_E_BADPARAMCOUNT;
    com::HRESULT hr = com::S_OK;
    std::size_t i = 0;
    ((hr = com::succeeded(hr) ? Convert(args[i++], out) : hr), ...);
    return hr;
}

// The object's Caption, "" when it has none or will not tell.
std::string GetCaption(com::IDispatch* object, com::DispId& id) {
    const std::string_view name = "Caption";
    com::Variant caption;
    std::string text;
    // The steps stop at the first failure. The id goes back to the caller, so that
    // TranslateCaption can put the new text through the same id without looking the name up again.
    if (com::failed(object->GetIDsOfNames({&name, 1}, &id)) ||
        com::failed(object->Invoke(id, com::InvokeKind::PropertyGet, {}, &caption, nullptr)) ||
        com::failed(caption.toString(text)))
        return std::string();
    return text;
}

// An object whose caption does not translate keeps it; whether the new one
// was taken is the object's affair.
void TranslateCaption(const CDictionary& dictionary, com::IDispatch* object) {
    com::DispId id = com::DISPID_UNKNOWN;
    const std::string translated = dictionary.Translate(GetCaption(object, id));
    if (translated.empty()) return;
    const com::Variant value(translated);
    object->Invoke(id, com::InvokeKind::PropertyPut, {&value, 1}, nullptr, nullptr);
}

}  // namespace

CKSTranslatorCtrl::CKSTranslatorCtrl() = default;

// The function-local static is made on first use, and every control shares this one count.
com::ModuleCount& CKSTranslatorCtrl::Module() {
    static com::ModuleCount module;
    return module;
}

com::HRESULT CKSTranslatorCtrl::GetIDsOfNames(std::span<const std::string_view> names, DispId* ids) {
    return com::idsOfNames(kNames, names, ids);
}

com::HRESULT CKSTranslatorCtrl::Invoke(DispId member, com::InvokeKind kind, std::span<const Variant> args,
                                       Variant* result, com::ErrorInfo*) {
    // An error left on the channel belongs to the call that left it.
    com::clearErrorInfo();
    switch (member) {
        case dispidCaseSensitive:
            return Property(kind, args, result, m_caseSensitive, &CKSTranslatorCtrl::OnCaseSensitiveChanged);
        case dispidFilterSymbol:
            return Property(kind, args, result, m_filterSymbol, &CKSTranslatorCtrl::OnFilterSymbolChanged);
        case dispidDictionaryFileName:
            return Property(kind, args, result, m_dictionaryFileName,
                            &CKSTranslatorCtrl::OnDictionaryFileNameChanged);
        // The active language has no field of its own: the get works it out from the dictionary
        // and the put goes through a range check, so Property does not fit. Call's count check
        // still makes the get take no argument and the put exactly one.
        case dispidActiveLanguage:
            if (kind == com::InvokeKind::PropertyGet)
                return Call(args, result, &CKSTranslatorCtrl::GetActiveLanguage);
            if (kind == com::InvokeKind::PropertyPut)
                return Call(args, result, &CKSTranslatorCtrl::SetActiveLanguage);
            return com::DISP_E_MEMBERNOTFOUND;
        // The remaining ids are methods and answer only to the Method kind; a property get of
        // LanguageCount, for example, is refused as not found.
        default:
            return kind == com::InvokeKind::Method ? InvokeMethod(member, args, result)
                                                   : com::DISP_E_MEMBERNOTFOUND;
    }
}

com::HRESULT CKSTranslatorCtrl::InvokeMethod(DispId member, std::span<const Variant> args, Variant* result) {
    switch (member) {
        case dispidInitialize:
            return Call(args, result, &CKSTranslatorCtrl::Initialize);
        case dispidUnInitialize:
            return Call(args, result, &CKSTranslatorCtrl::UnInitialize);
        case dispidTranslateWindow:
            return Call(args, result, &CKSTranslatorCtrl::TranslateWindow);
        case dispidTranslateObject:
            return Call(args, result, &CKSTranslatorCtrl::TranslateObject);
        case dispidTranslateString:
            return Call(args, result, &CKSTranslatorCtrl::TranslateString);
        case dispidLoadDictionary:
            return Call(args, result, &CKSTranslatorCtrl::LoadDictionary);
        case dispidLanguageByName:
            return Call(args, result, &CKSTranslatorCtrl::LanguageByName);
        case dispidLanguageByIndex:
            return Call(args, result, &CKSTranslatorCtrl::LanguageByIndex);
        case dispidLanguageCount:
            return Call(args, result, &CKSTranslatorCtrl::LanguageCount);
        case dispidAboutBox:
            return Call(args, result, &CKSTranslatorCtrl::AboutBox);
        default:
            return com::DISP_E_MEMBERNOTFOUND;
    }
}

// The method pointer gives both the argument types and the result type. S_OK means only that the
// call was made: a method that returns false still succeeds here, with false in the result.
template <typename R, typename... A>
com::HRESULT CKSTranslatorCtrl::Call(std::span<const Variant> args, Variant* result,
                                     R (CKSTranslatorCtrl::*method)(A...)) {
    // The tuple owns the converted values for the length of the call. A const std::string&
    // parameter is stored as a std::string, so the reference the method receives stays valid until
    // it returns.
    std::tuple<std::remove_cvref_t<A>...> values;
    const com::HRESULT hr = std::apply([&](auto&... v) { return Unpack(args, v...); }, values);
    if (com::failed(hr)) return hr;
    auto call = [&](auto&... v) { return (this->*method)(v...); };
    // A method without a result leaves the caller's result variant untouched.
    if constexpr (std::is_void_v<R>) {
        std::apply(call, values);
    } else {
        R value = std::apply(call, values);
        if (result) *result = Variant(std::move(value));
    }
    return com::S_OK;
}

// Reads or writes a property that is backed by a field. A put runs the handler even when the new
// value equals the old one, so putting the same DictionaryFileName again reloads the file.
template <typename T>
com::HRESULT CKSTranslatorCtrl::Property(com::InvokeKind kind, std::span<const Variant> args, Variant* result,
                                         T& value, void (CKSTranslatorCtrl::*onChanged)()) {
    if (kind == com::InvokeKind::PropertyGet) {
        if (!args.empty()) return com::DISP_E_BADPARAMCOUNT;
        if (result) *result = Variant(value);
        return com::S_OK;
    }
    if (kind != com::InvokeKind::PropertyPut) return com::DISP_E_MEMBERNOTFOUND;
    // The value is converted into a temporary first, so an argument of the wrong count or type
    // leaves the field as it was and the handler does not run. The handler must come after the
    // assignment, because it reads the field.
    T newValue{};
    if (const com::HRESULT hr = Unpack(args, newValue); com::failed(hr)) return hr;
    value = std::move(newValue);
    (this->*onChanged)();
    return com::S_OK;
}

void CKSTranslatorCtrl::OnCaseSensitiveChanged() {
    m_dictionary.SetCaseSensitive(m_caseSensitive);
    SetModifiedFlag();
}

void CKSTranslatorCtrl::OnFilterSymbolChanged() {
    m_dictionary.SetFilterSymbol(m_filterSymbol);
    SetModifiedFlag();
}

void CKSTranslatorCtrl::OnDictionaryFileNameChanged() {
    m_dictionary.SetFileName(m_dictionaryFileName);
    // The put succeeds even when the load fails; the new name is kept and the translation members
    // stay off until a later load works.
    m_bLoaded = m_dictionary.LoadFile();
    SetModifiedFlag();
}

int32_t CKSTranslatorCtrl::GetActiveLanguage() {
    // Record 0 carries the name of the active language, which is then looked up in the language
    // list; without the record test there might be no record 0 to read.
    if (m_dictionary.GetLanguages().empty() || m_dictionary.GetRecordCount() == 0) return -1;
    return m_dictionary.FindLanguage(m_dictionary.GetRecord(0).GetName());
}

void CKSTranslatorCtrl::SetActiveLanguage(int32_t index) {
    const auto& languages = m_dictionary.GetLanguages();
    const auto count = static_cast<int32_t>(languages.size());
    // With three languages, 0 to 2 are accepted, and 3 or -1 gives the message "from 0 to 2". The
    // range is tested first, so m_bLoaded only chooses between the two messages.
    if (index >= 0 && index < count) {
        // The host translates its windows again; nothing is retranslated here.
        m_dictionary.SetActiveLanguage(languages[static_cast<std::size_t>(index)]);
        SetModifiedFlag();
    } else if (m_bLoaded) {
        ReportInvalidParameter(
            QStringLiteral("Active language must be from %1 to %2").arg(0).arg(count - 1).toStdString());
    } else {
        ReportInvalidParameter("Dictionary file was not loaded !");
    }
}

bool CKSTranslatorCtrl::Initialize(const std::string& path) {
    if (path.empty()) {
        ReportInvalidParameter(" Dictionary file path is invalid !");
        return false;
    }
    m_bLoaded = m_dictionary.Open(path);
    return m_bLoaded;
}

void CKSTranslatorCtrl::UnInitialize() {
    // Translation is off from here on, whatever comes of the save.
    m_bLoaded = false;
    m_dictionary.SaveConfiguration();
}

bool CKSTranslatorCtrl::TranslateWindow(intptr_t hWnd) {
    if (!m_bLoaded || hWnd == 0) return false;
    const CWnd* wnd = CWnd::FromHandle(reinterpret_cast<HWND>(hWnd));
    if (!wnd) return false;
    CWindowTranslator(m_dictionary).TranslateWindow(wnd->GetWidget());
    return true;
}

bool CKSTranslatorCtrl::TranslateObject(const com::ComPtr<com::IUnknown>& object) {
    if (!m_bLoaded || !object) return false;
    com::ComPtr<framework::IOleContainer> container;
    if (com::failed(object.as(container))) return false;
    com::ComPtr<framework::IEnumUnknown> objects;
    // A successful call may still hand back no enumerator, so the pointer is tested as well.
    if (com::failed(container->EnumObjects(framework::OLECONTF_OTHERS, objects.put())) || !objects)
        return false;

    // One request: objects past the first batch are not visited.
    std::array<com::IUnknown*, kObjectsPerRequest> batch{};
    uint32_t fetched = 0;
    // After a failed Next the count is not relied on, and the loop visits nothing.
    if (com::failed(objects->Next(kObjectsPerRequest, batch.data(), &fetched))) fetched = 0;
    // The second bound keeps the loop inside the batch should an enumerator report more than the
    // 32 objects asked for.
    for (uint32_t i = 0; i < fetched && i < kObjectsPerRequest; ++i) {
        // The smart pointer takes over the reference that Next handed out and releases it at the
        // end of each pass, also for an object that has no IDispatch and is skipped.
        const auto item = com::ComPtr<com::IUnknown>::adopt(batch[i]);
        com::ComPtr<com::IDispatch> dispatch;
        if (item && com::succeeded(item.as(dispatch))) TranslateCaption(m_dictionary, dispatch.get());
    }
    return true;
}

std::string CKSTranslatorCtrl::TranslateString(const std::string& text) {
    // Without a loaded dictionary the text comes back unchanged rather than empty, so a host can
    // show the result either way.
    return m_bLoaded ? m_dictionary.Translate(text) : text;
}

bool CKSTranslatorCtrl::LoadDictionary(const std::string& path) {
    m_bLoaded = m_dictionary.LoadFile(path);
    return m_bLoaded;
}

int32_t CKSTranslatorCtrl::LanguageByName(const std::string& name) {
    return m_dictionary.FindLanguage(name);
}

std::string CKSTranslatorCtrl::LanguageByIndex(int32_t index) {
    const auto& languages = m_dictionary.GetLanguages();
    // The negative test stands before the cast to an unsigned type. With three languages, 2 gives
    // the last name, while 3 and -1 give "".
    if (index < 0 || static_cast<std::size_t>(index) >= languages.size()) return std::string();
    return languages[static_cast<std::size_t>(index)];
}

int32_t CKSTranslatorCtrl::LanguageCount() {
    return static_cast<int32_t>(m_dictionary.GetLanguages().size());
}

void CKSTranslatorCtrl::AboutBox() {
    CKSTranslatorAboutDlg dlg(QApplication::activeWindow());
    dlg.DoModal();
}

void CKSTranslatorCtrl::OnProperties() {
    CKSTranslatorPropPage page(this, QApplication::activeWindow());
    page.DoModal();
}

void CKSTranslatorCtrl::DoPropExchange(CPropExchange& px) {
    // Version 1.0 is the only format there has been: nothing to convert.
    uint32_t version = kVersion;
    px.ExchangeVersion(version, kVersion);
    px.ExchangeBool("FilterSymbol", m_filterSymbol, true);
    px.ExchangeBool("CaseSensitive", m_caseSensitive, false);
    // The present name serves as its own default, so a reset, which brings no stored values, keeps
    // the dictionary file. It is copied because the exchange writes to the very field it came
    // from.
    const std::string current = m_dictionaryFileName;
    px.ExchangeString("DictionaryFileName", m_dictionaryFileName, current);
}

void CKSTranslatorCtrl::OnResetState() {
    // Loading from an empty set makes the properties fall back to the defaults named in
    // DoPropExchange: the filter on, case sensitivity off.
    CPropExchange px = CPropExchange::Loading({});
    DoPropExchange(px);
}

// The source text doubles as the caption of the box. The error goes on the channel only after the
// box has closed: Invoke clears the channel on entry, so a call arriving while the box is open
// would otherwise wipe it. The move also has to come last, since the box reads the same fields.
void CKSTranslatorCtrl::ReportInvalidParameter(const std::string& description) {
    com::ErrorInfo error{CTL_E_ILLEGALFUNCTIONCALL, "Invalid parameter", description, std::string(), 0};
    framework::ModalLoop::messageBox({QApplication::activeWindow(), QString::fromStdString(error.description),
                                      QString::fromStdString(error.source), MB_OK, error.helpContext});
    com::setErrorInfo(std::move(error));
}
