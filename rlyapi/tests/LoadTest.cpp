// The library as a program that loads it for a while meets it: loaded by
// absolute path, used, freed, and loaded again. Freeing it takes it out of
// the process; a library the dynamic loader keeps stays with everything it
// holds for the life of the process.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/loader/Library.h"
#include "rlyapi.h"
#include "testing/LibraryLife.h"
#include "testing/TestRoot.h"

namespace {

// The version, and an end without a beginning refused: what the library
// answers without a server.
void use(platform::loader::Library& library) {
    const auto version = library.function<decltype(&::RLYVersion)>("RLYVersion");
    const auto uninitialize = library.function<decltype(&::RLYUninitialize)>("RLYUninitialize");
    ASSERT_TRUE(version && uninitialize);
    uint32_t number = 0;
    EXPECT_EQ(version(&number), 0);
    EXPECT_NE(number, 0u);
    EXPECT_EQ(uninitialize(), 0x8007);
}

TEST(RlyapiLibrary, FreedItLeavesTheProcessAndLoadsAgain) {
    const std::filesystem::path file = kivo::testing::binDir() / "librlyapi32.so";
    const std::size_t threads = kivo::testing::threadCount();
    {
        platform::loader::Library library(file);
        ASSERT_TRUE(library.isLoaded()) << library.error();
        ASSERT_NO_FATAL_FAILURE(use(library));
    }
    EXPECT_FALSE(kivo::testing::isResident(file));
    EXPECT_TRUE(kivo::testing::threadCountReturnsTo(threads));

    platform::loader::Library library(file);
    ASSERT_TRUE(library.isLoaded()) << library.error();
    ASSERT_NO_FATAL_FAILURE(use(library));
}

}  // namespace
