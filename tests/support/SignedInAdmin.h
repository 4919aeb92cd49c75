// Window tests of the company's windows run as a user of the highest level,
// as the program does once such a user has signed in; a test that checks rights
// sets its own level and puts this one back.
#pragma once

#include <gtest/gtest.h>

#include "data/CKVL3Istunto.h"
#include "data/DO3Kayttaja.h"

namespace testsupport {

class SignedInAdminEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { CKVL3Istunto::Current().User().Level = 0; }
    void TearDown() override { CKVL3Istunto::Release(); }
};

}  // namespace testsupport
