// A test program whose windows open windows of other areas registers, before
// its first test, the openers the program registers at start.
#pragma once

#include <gtest/gtest.h>

#include "app/MenuWindows.h"

namespace testsupport {

class AreaWindowsEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { RegisterMenuWindows(); }
};

}  // namespace testsupport
