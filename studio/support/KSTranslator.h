#pragma once

// KivoStudio's wrapper of the translation control: every member calls the
// control through its dispatch interface by id (translator/KSTranslator.h).
// The control has no window of its own; Create makes the control object by
// class id, and the wrapper lives as long as the application object.
//
// Until Create has succeeded every member does nothing and returns its empty
// value (texts come back unchanged), so the program runs untranslated when
// the control cannot be made.
//
// GUI thread only.

#include <QString>
#include <cstdint>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/IDispatch.h"

class QWidget;
class CWnd;

class CKSTranslator {
public:
    CKSTranslator();
    ~CKSTranslator();
    CKSTranslator(const CKSTranslator&) = delete;
    CKSTranslator& operator=(const CKSTranslator&) = delete;

    // Makes the control. The window name, style, parent and id of a hosted
    // control mean nothing for a control without a window and are not kept.
    bool Create(const QString& windowName, QWidget* pParentWnd, int nID);
    bool IsCreated() const { return static_cast<bool>(m_control); }
    // Lets the control go (before the framework's libraries are unloaded).
    void Destroy();

    bool GetCaseSensitive();
    void SetCaseSensitive(bool value);
    bool GetFilterSymbol();
    void SetFilterSymbol(bool value);
    QString GetDictionaryFileName();
    void SetDictionaryFileName(const QString& value);
    int32_t GetActiveLanguage();
    void SetActiveLanguage(int32_t index);

    bool Initialize(const QString& path);
    void UnInitialize();
    bool TranslateWindow(const CWnd& window);
    bool TranslateObject(platform::com::IUnknown* object);
    QString TranslateString(const QString& text);
    bool LoadDictionary(const QString& path);
    // The file the last LoadDictionary with a path loaded; empty before one.
    QString LoadedDictionary() const { return m_strLoadedDictionary; }
    int32_t LanguageByName(const QString& name);
    QString LanguageByIndex(int32_t index);
    int32_t LanguageCount();
    void AboutBox();

private:
    using Variant = platform::com::Variant;
    // The result of a member; empty when there is no control or the call failed.
    Variant Invoke(platform::com::DispId id, platform::com::InvokeKind kind, std::vector<Variant> args = {});
    bool InvokeBool(platform::com::DispId id, platform::com::InvokeKind kind, std::vector<Variant> args = {});
    int32_t InvokeInt(platform::com::DispId id, platform::com::InvokeKind kind,
                      std::vector<Variant> args = {});
    QString InvokeString(platform::com::DispId id, platform::com::InvokeKind kind,
                         std::vector<Variant> args = {});

    platform::com::ComPtr<platform::com::IDispatch> m_control;
    QString m_strLoadedDictionary;
};
