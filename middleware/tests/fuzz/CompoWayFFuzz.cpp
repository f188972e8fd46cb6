// Any bytes as what a serial line brings: every frame taken out of them is
// whole, and its text framed again gives the same frame; a model read from
// one as a controller attribute fits its field. The first line is also read
// as a port setting.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "middleware/serial/CompoWayFFrame.h"
#include "middleware/serial/ControllerAttribute.h"
#include "middleware/serial/SerialLine.h"
#include "testing/Fuzz.h"

using kivo::testing::fuzzCheck;
namespace cwf = middleware::compowayf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    middleware::serial::parsePortSetting(bytes.substr(0, bytes.find('\n')));

    // In two pieces, as a line may bring them.
    const std::size_t half = size / 2;
    std::string received(bytes.substr(0, half));
    int frames = 0;
    for (bool second = false;; second = true) {
        while (const auto frame = cwf::takeFrame(received)) {
            const auto text = cwf::textOf(*frame);
            fuzzCheck(text.has_value(), "a frame taken has no text");
            fuzzCheck(cwf::frame(*text) == *frame, "a frame's text framed again differs");
            if (const auto model = cwf::attributeModel(*frame, 1))
                fuzzCheck(!model->empty() && model->size() <= 10 && model->back() != ' ',
                          "a model outside its field");
            fuzzCheck(++frames <= static_cast<int>(size), "more frames than bytes");
        }
        fuzzCheck(received.size() <= size, "what was kept grew");
        if (second) break;
        received += bytes.substr(half);
    }
    return 0;
}
