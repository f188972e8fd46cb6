/*
 * Pins how path strings are joined, split and judged absolute when '/' and '\' are both in use.
 */
#include <gtest/gtest.h>

#include "platform/files/Paths.h"

using namespace platform::files;

TEST(Paths, BothSeparatorsAreAccepted) {
    EXPECT_EQ(toPath("C\\dir\\KDR.INI").string(), "C/dir/KDR.INI");
    // A doubled separator at the seam becomes one, and an empty folder adds none, so the name
    // stays relative.
    EXPECT_EQ(joinPath("/opt/kivo\\", "\\Motors\\m.ksm"), "/opt/kivo/Motors/m.ksm");
    EXPECT_EQ(joinPath("/opt/kivo", "KDR.INI"), "/opt/kivo/KDR.INI");
    EXPECT_EQ(joinPath("", "KDR.INI"), "KDR.INI");
    EXPECT_EQ(joinPath("/", "etc"), "/etc");
}

TEST(Paths, PartsOfAPath) {
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
        const char* ext;
    };
    // The folder keeps its own backslashes; the last dot starts the extension, but a leading dot
    // does not.
    const Case cases[] = {
        {"/a/b/file.KDR", "file.KDR", "/a/b", ".KDR"},
        {"a\\b\\file.tar.gz", "file.tar.gz", "a\\b", ".gz"},
        {"noext", "noext", "", ""},
        {"/a/.hidden", ".hidden", "/a", ""},
        {"/a/b/", "", "/a/b", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(extensionOf(c.path), c.ext) << c.path;
    }
    EXPECT_TRUE(isAbsolute("/x"));
    EXPECT_FALSE(isAbsolute("x/y"));
    EXPECT_FALSE(isAbsolute("C:x"));
}
