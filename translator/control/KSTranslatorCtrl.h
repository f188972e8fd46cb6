#pragma once

// The translation control: the dictionary engine behind a dispatch
// interface (its ids and rules for hosts are in translator/KSTranslator.h).
// The control is invisible and needs no window of its own; the boxes it
// shows (errors, property page, About box, file dialog) run through the
// framework's modal-loop service.
//
// GUI thread only.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/com/ComPtr.h"
#include "platform/com/IDispatch.h"
#include "platform/com/Implements.h"
#include "platform/com/ModuleCount.h"
#include "translator/engine/Dictionary.h"

class CPropExchange;

class CKSTranslatorCtrl final : public platform::com::Implements<platform::com::IDispatch> {
public:
    using HRESULT = platform::com::HRESULT;
    using DispId = platform::com::DispId;
    using Variant = platform::com::Variant;

    CKSTranslatorCtrl();

    // The busy count of the library, held by every live control.
    static platform::com::ModuleCount& Module();

    HRESULT GetIDsOfNames(std::span<const std::string_view> names, DispId* ids) override;
    HRESULT Invoke(DispId member, platform::com::InvokeKind kind, std::span<const Variant> args,
                   Variant* result, platform::com::ErrorInfo* exception) override;

    // Persistence: the version, then FilterSymbol, CaseSensitive and
    // DictionaryFileName. Loading sets the properties only: the dictionary
    // follows them when they are set through the interface.
    void DoPropExchange(CPropExchange& px);
    // The properties at their defaults (the file name stays).
    void OnResetState();
    // A property was set since the control was made.
    bool IsModified() const { return m_bModified; }

    // The Properties verb: the property page, modal.
    void OnProperties();

private:
    // Members of the dispatch interface.
    int32_t GetActiveLanguage();
    void SetActiveLanguage(int32_t index);
    bool Initialize(const std::string& path);
    void UnInitialize();
    bool TranslateWindow(intptr_t hWnd);
    bool TranslateObject(const platform::com::ComPtr<platform::com::IUnknown>& object);
    std::string TranslateString(const std::string& text);
    bool LoadDictionary(const std::string& path);
    int32_t LanguageByName(const std::string& name);
    std::string LanguageByIndex(int32_t index);
    int32_t LanguageCount();
    void AboutBox();

    void OnCaseSensitiveChanged();
    void OnFilterSymbolChanged();
    void OnDictionaryFileNameChanged();

    // Unpacks the arguments, calls `method` and hands back its result.
    template <typename R, typename... A>
    HRESULT Call(std::span<const Variant> args, Variant* result, R (CKSTranslatorCtrl::*method)(A...));
    template <typename T>
    HRESULT Property(platform::com::InvokeKind kind, std::span<const Variant> args, Variant* result, T& value,
                     void (CKSTranslatorCtrl::*onChanged)());
    HRESULT InvokeMethod(DispId member, std::span<const Variant> args, Variant* result);

    // Shows the error to the user and leaves it on the thread's error channel;
    // the call that met it still succeeds.
    void ReportInvalidParameter(const std::string& description);
    void SetModifiedFlag() { m_bModified = true; }

    platform::com::ModuleCount::Hold m_hold{Module()};
    CDictionary m_dictionary;
    bool m_bLoaded = false;
    bool m_caseSensitive = false;
    bool m_filterSymbol = true;
    std::string m_dictionaryFileName;
    bool m_bModified = false;
};
