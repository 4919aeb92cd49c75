// Window tests run under the program's own application object, so an exception
// that escapes a handler is shown as it is in use. It is made before any test
// asks for an application and ended after the last, so what it holds is freed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/ui/Application.h"

namespace testsupport {

class ApplicationEnvironment : public ::testing::Environment {
  public:
    explicit ApplicationEnvironment(const char* programName) : programName_(programName) {}
    // Offscreen, the windows are drawn on a screen of this size instead of the platform's 800 x 600.
    ApplicationEnvironment(const char* programName, int screenWidth, int screenHeight)
        : programName_(programName), screenWidth_(screenWidth), screenHeight_(screenHeight) {}
    void SetUp() override {
        static int argc = 1;
        static char* argv[] = {const_cast<char*>(programName_), nullptr, nullptr, nullptr};
        static std::string platform;
        const char* chosen = std::getenv("QT_QPA_PLATFORM");
        if (screenWidth_ > 0 && chosen != nullptr && std::string(chosen) == "offscreen") {
            const std::string config = QDir::tempPath().toStdString() + "/" + programName_ + "-screen-" +
                                       std::to_string(::getpid()) + ".json";
            std::ofstream(config) << "{\"screens\": [{\"name\": \"Screen\", \"x\": 0, \"y\": 0, \"width\": "
                                  << screenWidth_ << ", \"height\": " << screenHeight_
                                  << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
            config_ = config;
            platform = "offscreen:configfile=" + config;
            static char flag[] = "-platform";
            argv[1] = flag;
            argv[2] = platform.data();
            argc = 3;
        }
        if (QCoreApplication::instance() == nullptr) app_ = new ui::TApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
        if (!config_.empty()) std::remove(config_.c_str());
    }

  private:
    const char* programName_;
    int screenWidth_ = 0, screenHeight_ = 0;
    std::string config_;
    ui::TApplication* app_ = nullptr;
};

}  // namespace testsupport
