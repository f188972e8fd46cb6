#pragma once

// The translation control, as a host sees it. The control lives in
// libkstranslator.so, registers itself (kivoregsvr libkstranslator.so) and is
// made by class id or program id through the COM layer:
//
//     ComPtr<IDispatch> translator;
//     createInstance(kstranslator::CLSID_KSTranslator, translator);
//
// and is called through IDispatch::Invoke by these ids (arguments in call
// order; a property put passes the new value as its only argument):
//
//   id    member              kind              arguments -> result
//    1    CaseSensitive       property get/put  bool; texts compare with regard to case
//    2    FilterSymbol        property get/put  bool; "\t" and "\n" sequences are
//                                               filtered before texts compare
//    3    DictionaryFileName  property get/put  string; a put loads that file
//    4    ActiveLanguage      property get/put  int32: index of the target language
//                                               in the language list, -1 when none
//    5    Initialize          method            (string path) -> bool; loads the
//                                               file, a relative path taken from
//                                               the current directory
//    6    UnInitialize        method            () -> nothing; unloads and writes the
//                                               target and native names into the file
//    7    TranslateWindow     method            (window handle) -> bool
//    8    TranslateObject     method            (object) -> bool
//    9    TranslateString     method            (string) -> string
//   10    LoadDictionary      method            (string path) -> bool; empty: reload
//   11    LanguageByName      method            (string) -> int32: first language
//                                               whose name contains it (case
//                                               counts), -1 when none
//   12    LanguageByIndex     method            (int32) -> string; "" when out of range
//   13    LanguageCount       method            () -> int32
//  -552   AboutBox            method            () -> nothing; the About box
//
// A window handle is the framework's HWND of a CWnd (CWnd::GetSafeHwnd()),
// passed as Variant::window(reinterpret_cast<intptr_t>(hWnd)) or as an
// integer. TranslateWindow translates the window's title, the texts of its
// controls (through group boxes, frames, splitters and scroll areas, but not
// into other windows) and the items of its menu bar and menus.
//
// TranslateObject takes an object that answers framework::IOleContainer (see
// framework/automation/ObjectContainer.h) and translates the Caption property
// of the first 32 objects it holds.
//
// The translation members do nothing until a dictionary is loaded. A bad
// argument of Initialize or ActiveLanguage is shown to the user in a message
// box (caption "Invalid parameter") and left on the thread's error channel
// (platform::com::takeErrorInfo, code CTL_E_ILLEGALFUNCTIONCALL); the call
// itself succeeds, and a put that was refused changes nothing.
//
// GUI thread only.

#include <cstdint>

#include "platform/com/Guid.h"
#include "platform/com/Result.h"

namespace kstranslator {

inline constexpr platform::com::Guid CLSID_KSTranslator =
    platform::com::Guid::literal("{9440FFAA-3ECA-4B76-94EB-E7D629654F78}");
inline constexpr const char* kProgId = "KSTRANSLATOR.KSTranslatorCtrl.1";
inline constexpr const char* kLibrary = "libkstranslator.so";

inline constexpr platform::com::HRESULT CTL_E_ILLEGALFUNCTIONCALL =
    platform::com::makeResult(platform::com::Severity::Failure, platform::com::FACILITY_CONTROL, 5);

enum : int32_t {
    dispidCaseSensitive = 1,
    dispidFilterSymbol = 2,
    dispidDictionaryFileName = 3,
    dispidActiveLanguage = 4,
    dispidInitialize = 5,
    dispidUnInitialize = 6,
    dispidTranslateWindow = 7,
    dispidTranslateObject = 8,
    dispidTranslateString = 9,
    dispidLoadDictionary = 10,
    dispidLanguageByName = 11,
    dispidLanguageByIndex = 12,
    dispidLanguageCount = 13,
    dispidAboutBox = -552,
};

}  // namespace kstranslator
