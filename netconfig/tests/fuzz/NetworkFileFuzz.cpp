// Any bytes as the board's network.dat: the image read holds every byte of
// the file (and zeros up to 372 bytes); each unit's settings taken from it,
// put back and stored read back as the same image and the same settings,
// and every byte outside the unit's area stays as the file had it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "testing/Fuzz.h"
#include "testing/TestRoot.h"
#include "units/UnitSwitches.h"

namespace {

struct Area {
    SwitchUnit kind;
    std::size_t first;
    std::size_t size;
};
constexpr Area kAreas[] = {
    {SwitchUnit::VexLink, 302, 8}, {SwitchUnit::VexNet, 310, 6}, {SwitchUnit::Ethernet, 316, 8}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kivo::testing::fuzzCheck;
    const std::string file = kivo::testing::fuzzFile(data, size, "network.dat").string();
    CNetworkFile::Image image;
    fuzzCheck(CNetworkFile::Load(file, image) == size, "the size read is not the file's");
    CNetworkFile::Image expected(data, data + size);
    if (expected.size() < CNetworkFile::kSize) expected.resize(CNetworkFile::kSize, 0);
    fuzzCheck(image == expected, "the image is not the file's bytes");

    const std::string stored = (kivo::testing::testRoot() / "fuzz-network.dat").string();
    for (const Area& area : kAreas) {
        CUnitSwitches switches = CUnitSwitches::New(area.kind);
        CNetworkFile::TakeArea(area.kind, image, switches);
        CNetworkFile::Image put = image;
        CNetworkFile::PutArea(area.kind, switches, put);
        for (std::size_t i = 0; i < put.size(); ++i)
            if (i < area.first || i >= area.first + area.size)
                fuzzCheck(put[i] == image[i], "a store changed a byte that is not the unit's");
        std::error_code ec;
        fuzzCheck(CNetworkFile::Store(stored, put, ec), "the image was not stored");
        CNetworkFile::Image back;
        fuzzCheck(CNetworkFile::Load(stored, back) == put.size() && back == put,
                  "read -> write -> read changed the image");
        CUnitSwitches again = CUnitSwitches::New(area.kind);
        CNetworkFile::TakeArea(area.kind, back, again);
        fuzzCheck(SwitchBlock(area.kind, again) == SwitchBlock(area.kind, switches),
                  "read -> write -> read changed the settings");
    }
    return 0;
}
