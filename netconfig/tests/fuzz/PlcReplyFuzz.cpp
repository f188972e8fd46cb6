// Any bytes as the reply a PLC command brings to one of QF-Net's windows:
// the first byte picks the window, the next two the command it answers and
// two more the result, the rest is the reply's parameter block, handed on
// only when the middleware would hand it (its marker, and a length word
// within it). Each window reads its replies through its reply procedure, as
// the middleware calls it, and the window-free decoders read every
// sub-block of the block.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HandedBlock.h"
#include "framework/modal/ModalScript.h"
#include "network/DLKExe.h"
#include "network/NetworkParameters.h"
#include "network/TLKNetParm.h"
#include "network/VLKNetStatus.h"
#include "network/VLKParam.h"
#include "plc/ReplyBlock.h"
#include "plc/UnitStatusText.h"
#include "rlyapi/tests/ServerProcess.h"
#include "tables/VNTTable.h"
#include "tables/VNTTableBlock.h"
#include "testing/Fuzz.h"
#include "testing/FuzzApplication.h"
#include "tools/DEVComment.h"
#include "tools/ModeInput.h"
#include "tools/NetDisconnectInfo.h"
#include "tools/PingTest.h"
#include "tools/RVLocDLK.h"
#include "tools/UnitStatus.h"
#include "units/AutoDlkUnitLevel.h"
#include "units/DLKUnitSetup.h"
#include "units/ETNsw.h"
#include "units/InptUnitNo.h"
#include "units/TlkSWSetup.h"
#include "units/UnitList.h"
#include "units/UnitOpLevel.h"
#include "units/VLKsw.h"
#include "units/VNTSystem.h"
#include "units/VNTsw.h"

namespace {

// A window and its reply procedure, as its opener makes and opens it.
struct Window {
    std::unique_ptr<CDialog> dialog;
    int32_t (*proc)(uint16_t, uint16_t, void*, uint16_t, intptr_t);
};

template <class D, class... Args>
Window make(Args... args) {
    auto dialog = std::make_unique<D>(args...);
    dialog->OnInitDialog();
    return {std::move(dialog), &D::PLCCommandHelper};
}

std::vector<Window>& windows() {
    static std::vector<Window>* made = [] {
        kivo::testing::fuzzApplication();
        // Installed as QF-Net finds the middleware, so that a table the
        // data-link window keeps for its editor goes into the test's table
        // folder, not the current one.
        rlytest::installServer();
        // Opening without a PLC shows what failed: answered like a cancel.
        const framework::ModalScript modals;
        auto* w = new std::vector<Window>;
        w->push_back(make<CNetDisconnectInfo>());
        w->push_back(make<CDEVComment>());
        w->push_back(make<CUnitStatus>());
        w->push_back(make<CRVLocDLK>(QString("Routing"), uint16_t{1}));
        w->push_back(make<CPingTest>(uint32_t{0x0100007F}));
        w->push_back(make<CModeInput>());
        w->push_back(make<CVLKParam>());
        w->push_back(make<CDLKExe>());
        w->push_back(make<CVLKNetStatus>());
        w->push_back(make<CTLKNetParm>());
        w->push_back(make<CDLKUnitSetup>());
        w->push_back(make<CInptUnitNo>());
        w->push_back(make<CUnitOpLevel>(UnitPurpose::DataLinkStatus));
        w->push_back(make<CAutoDlkUnitLevel>());
        w->push_back(make<CTlkSWSetup>());
        w->push_back(make<CETNsw>());
        w->push_back(make<CVNTSystem>());
        w->push_back(make<CVNTTable>());
        w->push_back(make<CVLKsw>());
        w->push_back(make<CVNTsw>());
        kivo::testing::atFuzzEnd([w] { delete w; });
        return w;
    }();
    return *made;
}

// The decoders that read sub-blocks without a window.
void decodeEverySubBlock(const void* block) {
    const auto reply = CReplyBlock::Read(block);
    if (!reply) return;
    for (std::size_t i = 0;; ++i) {
        const auto sub = reply->Sub(i);
        if (!sub) break;
        sub->Text();
        sub->TextFrom(2);
        for (const int device : {0, 44}) {
            UnitStatusTexts texts;
            if (DecodeUnitStatus(*sub, device, 1, texts)) {
                CsvOfText(texts.status);
                CsvOfText(texts.errors);
            }
        }
        TesselLinkParameters::FromBlock(*sub);
        VexLinkImage().Fill(*sub);
        NodeFlags(*sub, 64);
        CUnitList::Read(*sub);
        for (const uint8_t format : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
            const auto table = vntblock::Decode(*sub, format);
            if (!table) continue;
            CVNTLink link;
            vntblock::CountDifferences(link, *table);
            vntblock::TakeInto(link, *table);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    windows();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    std::vector<Window>& all = windows();
    // Message boxes and dialogs a reply leads to are answered like a cancel.
    const framework::ModalScript modals;
    const Window& window = all[data[0] % all.size()];
    const auto command = static_cast<uint16_t>(data[1] | data[2] << 8);
    const auto result = static_cast<uint16_t>(data[3] | data[4] << 8);
    std::vector<uint8_t> block(data + 5, data + size);
    void* results = HandedBlock(block);
    decodeEverySubBlock(results);
    window.proc(1, command, results, result, reinterpret_cast<intptr_t>(window.dialog.get()));
    return 0;
}
