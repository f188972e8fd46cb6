// An entry point for the driver's own test (FuzzDriverTest.cpp), with an
// application object as the fuzz programs of windows have one: the input
// "hang until stopped" never ends, "leak what you take" leaks what it
// allocates, "leak through a slot" leaks in a slot that Qt calls (each only
// the first time in a run), anything else returns.
// Its set-up takes longer than the time limit the test gives an input.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <thread>
#include <utility>

#include <QObject>

#include "testing/FuzzApplication.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kivo::testing::fuzzApplication();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kivo::testing::fuzzApplication();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input == "hang until stopped")
        for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Once a run: an input made from a leaking one may be its very bytes again,
    // and each leak through Qt's code is a report of its own (the unwinder
    // ends in other frames there each time), which the leak check at exit
    // takes a long while to print by the hundred.
    static bool leaked = false;
    const auto leak = [&input] {
        if (std::exchange(leaked, true)) return;
        char* lost = new char[64];
        lost[0] = input[0];
    };
    if (input == "leak what you take") leak();
    if (input == "leak through a slot") {
        QObject sender;
        QObject::connect(&sender, &QObject::objectNameChanged, leak);
        sender.setObjectName("named");
    }
    return 0;
}
