// The form tests run under the program's own application object, made before any test
// asks for one and ended after the last.
#include <gtest/gtest.h>

#include "platform/ui/Application.h"

namespace {

class FormsEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "forms_tests";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) app_ = new ui::TApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

  private:
    ui::TApplication* app_ = nullptr;
};

[[maybe_unused]] auto* const formsEnvironment = ::testing::AddGlobalTestEnvironment(new FormsEnvironment);

}  // namespace
