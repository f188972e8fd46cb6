// Any bytes as a VEXTOR NET table file of each kind (VN3, which the working
// file deft_vn3.dat is too, VNT and VN2): a table read is written as a VN3
// file that reads back as the same table; a file refused leaves the table
// as it was.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "common/datalink/VnTableFile.h"
#include "testing/Fuzz.h"
#include "testing/TestRoot.h"

namespace dl = rly::datalink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path written = kivo::testing::testRoot() / "fuzz-table.vn3";
    for (const char* extension : {"VN3", "VNT", "VN2"}) {
        dl::VnTable table;
        table.title = "kept";
        const dl::VnTable before = table;
        if (!dl::parseVnTableFile(bytes, extension, table)) {
            kivo::testing::fuzzCheck(table == before, "a refused file changed the table");
            continue;
        }
        kivo::testing::fuzzCheck(dl::vnTableFits(table), "a table read does not fit its file");
        std::error_code ec;
        kivo::testing::fuzzCheck(dl::writeVnTableFile(written, table, ec), "a table read was not written");
        const std::string file = kivo::testing::fileBytes(written);
        kivo::testing::fuzzCheck(file.size() >= 291 && file.size() <= 609,
                                 "the file written has no VN3 size");
        dl::VnTable back;
        kivo::testing::fuzzCheck(dl::parseVnTableFile(file, "vn3", back), "the file written was refused");
        kivo::testing::fuzzCheck(back == table, "read -> write -> read changed the table");
        kivo::testing::fuzzCheck(dl::vnTableFileBytes(back) == file, "a second write changed the bytes");
    }
    return 0;
}
