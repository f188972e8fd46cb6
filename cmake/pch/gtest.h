// Tests without windows: the standard library and GoogleTest.
#pragma once
#include "std.h"
#include <gtest/gtest.h>
