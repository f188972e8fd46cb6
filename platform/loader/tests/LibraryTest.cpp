/*
 * Loads the small probe library from the install folder to check path resolution, symbol lookup
 * and error texts.
 */
#include <gtest/gtest.h>

#include "platform/loader/Library.h"
#include "platform/places/Places.h"

using platform::loader::Library;

TEST(Library, LoadsBesideTheProgramAndFindsFunctions) {
    Library lib("libkivo_loader_probe.so");
    ASSERT_TRUE(lib.isLoaded()) << lib.error();
    EXPECT_EQ(lib.path(), platform::places::installDir() / "libkivo_loader_probe.so");
    auto answer = lib.function<int (*)()>("LoaderProbeAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    // A failed lookup leaves the library loaded and only sets error().
    EXPECT_EQ(lib.symbol("NoSuchFunction"), nullptr);
    EXPECT_NE(lib.error().find("NoSuchFunction"), std::string::npos);
}

TEST(Library, MissingLibraryTellsWhy) {
    Library lib("libnot-there.so");
    EXPECT_FALSE(lib.isLoaded());
    EXPECT_NE(lib.error().find("libnot-there.so"), std::string::npos);
    // Nothing was loaded, so this must not turn into a lookup among the program's own symbols.
    EXPECT_EQ(lib.symbol("x"), nullptr);
}

TEST(Library, NeverSearchesThePath) {
    // A bare system library name is looked for beside the program only.
    Library lib("libc.so.6");
    EXPECT_FALSE(lib.isLoaded());
}
