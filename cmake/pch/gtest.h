// Tests without windows: the standard library and GoogleTest.
#pragma once
#include <gtest/gtest.h>
#include "std.h"
