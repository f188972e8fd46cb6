/*
 * Runs the GoogleTest suite once the process's test root is settled.
 */
#include <gtest/gtest.h>

#include "testing/TestRoot.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    (void)kivo::testing::testRoot();
    return RUN_ALL_TESTS();
}
