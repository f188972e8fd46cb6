// Calls the parameter-block and configuration exports `rounds` times (the
// first argument, default 1); exit code 0 when every call answered as
// expected. With the argument "open" it opens a project on a thread without
// a client instance instead; with "user" it adds a user with a password;
// with "modifiers" it asks for the modifiers of a data location; with
// "upload" it uploads a program.

#include <cstdlib>
#include <cstring>

#include "rlyapi.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "open") == 0) {
        char name[] = "Plant.rly";
        uint16_t handle = 0;
        return RLYOpenProject(0x12, nullptr, name, 5, &handle) == 0x8107 ? 0 : 1;
    }
    if (argc > 1 && std::strcmp(argv[1], "user") == 0)
        return RLYAddUser(0, 1, "operator", "hunter2", 3) == 0x8017 ? 0 : 1;
    if (argc > 1 && std::strcmp(argv[1], "modifiers") == 0)
        return RLYEnumModifiers(7, "PLC1", nullptr, nullptr, 0x2A) == 0x8107 ? 0 : 1;
    if (argc > 1 && std::strcmp(argv[1], "upload") == 0)
        return RLYUploadProgram(3, "AUX", nullptr, nullptr, 0, nullptr, 0x2A) == 0x8107 ? 0 : 1;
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
