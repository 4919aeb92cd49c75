// Window tests run under the program's own application object, so an exception
// that escapes a handler is shown as it is in use. It is made before any test
// asks for an application and ended after the last, so what it holds is freed.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/Application.h"

namespace testsupport {

class ApplicationEnvironment : public ::testing::Environment {
  public:
    explicit ApplicationEnvironment(const char* programName) : programName_(programName) {}
    void SetUp() override {
        static int argc = 1;
        static char* argv[] = {const_cast<char*>(programName_), nullptr};
        if (QCoreApplication::instance() == nullptr) app_ = new ui::TApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

  private:
    const char* programName_;
    ui::TApplication* app_ = nullptr;
};

}  // namespace testsupport
