/*
 * Forwards calls to the translation control by dispatch id. Create fills m_control, on which those
 * calls depend, and Destroy empties it. Invoke turns a missing control or a failed call into an
 * empty Variant, and InvokeBool, InvokeInt and InvokeString convert its result for the typed
 * members. TranslateString alone talks to the control directly, because it must tell a failure
 * from an empty answer.
 */
#include "studio/support/KSTranslator.h"

#include "framework/window/Wnd.h"
#include "platform/com/Creation.h"
#include "translator/KSTranslator.h"

namespace com = platform::com;
using com::InvokeKind;

namespace {

com::Variant Text(const QString& text) {
    // Text crosses as UTF-8; InvokeString and TranslateString decode it the same way.
    return com::Variant(text.toStdString());
}

}  // namespace

CKSTranslator::CKSTranslator() = default;

CKSTranslator::~CKSTranslator() = default;

bool CKSTranslator::Create(const QString& /*windowName*/, QWidget* /*pParentWnd*/, int /*nID*/) {
    return com::succeeded(com::createInstance(kstranslator::CLSID_KSTranslator, m_control));
}

void CKSTranslator::Destroy() {
    // The name of the last loaded dictionary stays, so LoadedDictionary still answers after this.
    m_control.reset();
}

com::Variant CKSTranslator::Invoke(com::DispId id, InvokeKind kind, std::vector<Variant> args) {
    Variant result;
    // The error code ends here: callers cannot tell a failed call from an empty result.
    if (!m_control || com::failed(m_control->Invoke(id, kind, args, &result, nullptr))) return Variant();
    return result;
}

bool CKSTranslator::InvokeBool(com::DispId id, InvokeKind kind, std::vector<Variant> args) {
    bool value = false;
    // The conversion's status is not checked, so `value` needs its starting value above.
    Invoke(id, kind, std::move(args)).toBool(value);
    return value;
}

int32_t CKSTranslator::InvokeInt(com::DispId id, InvokeKind kind, std::vector<Variant> args) {
    int32_t value = 0;
    Invoke(id, kind, std::move(args)).toInt32(value);
    return value;
}

QString CKSTranslator::InvokeString(com::DispId id, InvokeKind kind, std::vector<Variant> args) {
    std::string value;
    Invoke(id, kind, std::move(args)).toString(value);
    return QString::fromStdString(value);
}

bool CKSTranslator::GetCaseSensitive() {
    return InvokeBool(kstranslator::dispidCaseSensitive, InvokeKind::PropertyGet);
}

void CKSTranslator::SetCaseSensitive(bool value) {
    // The result is dropped, so a caller that must know whether the control took the value has to
    // read it back.
    Invoke(kstranslator::dispidCaseSensitive, InvokeKind::PropertyPut, {Variant(value)});
}

bool CKSTranslator::GetFilterSymbol() {
    return InvokeBool(kstranslator::dispidFilterSymbol, InvokeKind::PropertyGet);
}

void CKSTranslator::SetFilterSymbol(bool value) {
    Invoke(kstranslator::dispidFilterSymbol, InvokeKind::PropertyPut, {Variant(value)});
}

QString CKSTranslator::GetDictionaryFileName() {
    return InvokeString(kstranslator::dispidDictionaryFileName, InvokeKind::PropertyGet);
}

void CKSTranslator::SetDictionaryFileName(const QString& value) {
    Invoke(kstranslator::dispidDictionaryFileName, InvokeKind::PropertyPut, {Text(value)});
}

int32_t CKSTranslator::GetActiveLanguage() {
    // The -1 keeps a missing control apart from InvokeInt's 0, which could be read as an index.
    return m_control ? InvokeInt(kstranslator::dispidActiveLanguage, InvokeKind::PropertyGet) : -1;
}

void CKSTranslator::SetActiveLanguage(int32_t index) {
    Invoke(kstranslator::dispidActiveLanguage, InvokeKind::PropertyPut, {Variant(index)});
}

bool CKSTranslator::Initialize(const QString& path) {
    return InvokeBool(kstranslator::dispidInitialize, InvokeKind::Method, {Text(path)});
}

void CKSTranslator::UnInitialize() {
    Invoke(kstranslator::dispidUnInitialize, InvokeKind::Method);
}

bool CKSTranslator::TranslateWindow(const CWnd& window) {
    // The handle travels as an integer of pointer size, wrapped as a window Variant.
    const auto handle = reinterpret_cast<intptr_t>(window.GetSafeHwnd());
    return InvokeBool(kstranslator::dispidTranslateWindow, InvokeKind::Method, {Variant::window(handle)});
}

bool CKSTranslator::TranslateObject(com::IUnknown* object) {
    return InvokeBool(kstranslator::dispidTranslateObject, InvokeKind::Method, {Variant(object)});
}

QString CKSTranslator::TranslateString(const QString& text) {
    if (!m_control) return text;
    const Variant args[] = {Text(text)};
    Variant result;
    std::string value;
    // InvokeString would turn a failure into an empty text; here a failed call or conversion hands
    // the caller's own text back.
    if (com::failed(m_control->Invoke(kstranslator::dispidTranslateString, InvokeKind::Method, args, &result,
                                      nullptr)) ||
        com::failed(result.toString(value)))
        return text;
    return QString::fromStdString(value);
}

bool CKSTranslator::LoadDictionary(const QString& path) {
    const bool loaded = InvokeBool(kstranslator::dispidLoadDictionary, InvokeKind::Method, {Text(path)});
    // A failed load or an empty path leaves the earlier name in place.
    if (loaded && !path.isEmpty()) m_strLoadedDictionary = path;
    return loaded;
}

int32_t CKSTranslator::LanguageByName(const QString& name) {
    return m_control ? InvokeInt(kstranslator::dispidLanguageByName, InvokeKind::Method, {Text(name)}) : -1;
}

QString CKSTranslator::LanguageByIndex(int32_t index) {
    return InvokeString(kstranslator::dispidLanguageByIndex, InvokeKind::Method, {Variant(index)});
}

int32_t CKSTranslator::LanguageCount() {
    // Without a control this is 0, so a loop over the languages does not run at all.
    return InvokeInt(kstranslator::dispidLanguageCount, InvokeKind::Method);
}

void CKSTranslator::AboutBox() {
    Invoke(kstranslator::dispidAboutBox, InvokeKind::Method);
}
