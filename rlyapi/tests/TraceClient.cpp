// Calls the parameter-block and configuration exports `rounds` times (the
// first argument, default 1); exit code 0 when every call answered as
// expected.

#include <cstdlib>

#include "rlyapi.h"

int main(int argc, char** argv) {
    const long rounds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1;
    int failures = 0;
    for (long i = 0; i < rounds; ++i) {
        void* block = nullptr;
        failures += RLYCreateParameterBlock(5, 3, &block, nullptr) != 0;
        failures += RLYExtendParameterBlock(6, 2, 0, &block, nullptr) != 0;
        failures += RLYDeleteParameterBlock(block) != 0;
        failures += RLYDeleteParameterBlock(nullptr) != 0x800D;
        char value[16];
        failures += RLYGetConfigEntry("[NET]TMO:2000;", "NET", "TMO", value, sizeof value) != 0x0100;
    }
    return failures == 0 ? 0 : 1;
}
