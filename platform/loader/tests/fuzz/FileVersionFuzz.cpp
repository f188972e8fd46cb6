// Any bytes as a library file beside the programs, whose version an
// information dialog reads from its ELF version section: the reader never
// goes outside the file, and a version it finds is a text of the section.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/loader/FileVersion.h"
#include "testing/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto version = platform::loader::readFileVersion(kivo::testing::fuzzFile(data, size, "libfuzz.so"));
    if (version)
        kivo::testing::fuzzCheck(version->size() <= 4096 && version->find('\0') == std::string::npos,
                                 "a version longer than its section, or with a NUL");
    return 0;
}
