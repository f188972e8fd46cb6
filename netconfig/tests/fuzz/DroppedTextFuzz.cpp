// Any bytes as the text the PLC programming tool put on the clipboard for a
// drop: taken from the clipboard and split as the view takes it, and shown
// in the Add Project Device dialog, which reads the PLC's configuration
// string; the text QF-Net puts back reads as it was given.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "framework/modal/ModalScript.h"
#include "platform/clipboard/Clipboard.h"
#include "plc/DeviceCatalog.h"
#include "plc/DeviceTypes.h"
#include "testing/Fuzz.h"
#include "testing/FuzzApplication.h"
#include "views/AddProjectDevice.h"
#include "views/DroppedText.h"
#include "views/TextDataObject.h"

namespace clip = platform::clipboard;
namespace com = platform::com;
using kivo::testing::fuzzCheck;

namespace {

void putOnClipboard(const uint8_t* data, size_t size) {
    clip::HGLOBAL block = clip::globalAlloc(clip::GMEM_MOVEABLE, size);
    if (size) std::memcpy(clip::globalLock(block), data, size);
    clip::globalUnlock(block);
    if (!clip::setClipboardData(clip::CF_TEXT, block)) clip::globalFree(block);
}

// The text object's block, as a reader of the clipboard gets it.
std::string textOfObject(const std::string& text) {
    auto* object = new CTextDataObject(text);
    com::FORMATETC format{static_cast<uint16_t>(clip::CF_TEXT), nullptr, com::DVASPECT_CONTENT, -1,
                          com::TYMED_HGLOBAL};
    com::STGMEDIUM medium{};
    std::string read;
    if (object->GetData(&format, &medium) == com::S_OK) {
        const auto* bytes = static_cast<const char*>(clip::globalLock(medium.hGlobal));
        read.assign(bytes, strnlen(bytes, clip::globalSize(medium.hGlobal)));
        clip::globalUnlock(medium.hGlobal);
        clip::globalFree(medium.hGlobal);
    }
    object->Release();
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kivo::testing::fuzzApplication();
    static const CDeviceCatalog catalog;
    const framework::ModalScript modals;

    putOnClipboard(data, size);
    const std::optional<std::string> text = DroppedClipboardText();
    if (!text) return 0;
    const std::string given = text->substr(0, CTextDataObject::kBufferSize - 1);
    fuzzCheck(textOfObject(*text) == given, "the text object's text is not the one it was given");

    const DroppedText dropped = SplitDroppedText(*text);
    if (dropped.plc.empty()) return 0;
    std::string model, cpu, version;
    DeviceTypeFromConfig(catalog, dropped.plc, model, cpu, version);
    AdjustModelName(model, cpu, ModelSuffix(catalog, dropped.plc));
    CAddProjectDevice dialog(dropped.plc, dropped.gate, 0, nullptr);
    dialog.OnInitDialog();
    return 0;
}
