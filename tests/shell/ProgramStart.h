// A workstation in a temporary directory: the current directory (where the
// settings file is read), the older generation's configuration file and every
// directory setting point into it, messages are recorded and the login's wait
// only recorded. The main window is started as the program starts it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/TKVL3Login.h"
#include "app/TKVL3VantApp.h"
#include "common/Ckvl3setup.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "forms/FormWindowState.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/RecordingPrompter.h"
#include "support/NewCompany.h"
#include "support/TempDir.h"

namespace shelltest {

class ProgramStart : public ::testing::Test {
  protected:
    void SetUp() override {
        savedDirectory_ = std::filesystem::current_path();
        std::filesystem::current_path(root_.Path());
        savedDirs_ = {SalesDataDir, StockDataDir, CustomerDataDir, WorkDir,
                      NetworkDir,   DocumentDir,  EInvoiceDir};
        legacydb::TLegacyConfig::Instance().SetFileName(root_.File("legacydb.cfg"));
        SetWindowStatePath(root_.File("QrvIkkuna"));
        prompter_ = std::make_unique<ui::ScopedPrompter>(messages_);
        SetLoginDelay([this](int milliseconds) { delays_.push_back(milliseconds); });
    }

    void TearDown() override {
        window_.reset();
        CKVL3Istunto::Release();
        SetLoginDelay({});
        SetWindowStatePath("");
        prompter_.reset();
        SalesDataDir = savedDirs_[0];
        StockDataDir = savedDirs_[1];
        CustomerDataDir = savedDirs_[2];
        WorkDir = savedDirs_[3];
        NetworkDir = savedDirs_[4];
        DocumentDir = savedDirs_[5];
        EInvoiceDir = savedDirs_[6];
        std::filesystem::current_path(savedDirectory_);
    }

    std::string CompanyPath() const { return root_.File("QuorvData"); }

    // A copy of the new-company template at CompanyPath().
    void MakeCompany() {
        std::filesystem::copy(testsupport::DefaultCompanyTemplate::Path(), CompanyPath(),
                              std::filesystem::copy_options::recursive);
    }

    // The workstation's settings file naming dataDir as the company.
    void WriteSettings(const std::string& dataDir) {
        SalesDataDir = StockDataDir = CustomerDataDir = dataDir;
        WorkDir = root_.File("work");
        NetworkDir = root_.File("net");
        DocumentDir = root_.File("docs");
        EInvoiceDir = root_.File("finvoice");
        WriteIniSettings();
    }

    TKVL3VantApp& Start() {
        window_.reset(ui::CreateForm<TKVL3VantApp>());
        return *window_;
    }

    // The main window on a new company at CompanyPath() with the administrator
    // signed in, the messages of the start cleared.
    TKVL3VantApp& StartSignedIn() {
        MakeCompany();
        WriteSettings(CompanyPath());
        TKVL3VantApp& window = Start();
        ui::ScriptedDialogRunner runner;
        runner.Then(Types("ADMIN", testsupport::kNewCompanyAdminPassword));
        window.FormActivate();
        EXPECT_EQ(CKVL3Istunto::Current().UserLevel(), 0);
        messages_.Reset();
        return window;
    }

    // A login script: the dialog filled in and accepted.
    static ui::ScriptedDialogRunner::Script Types(std::string code, std::string password) {
        return [code, password](ui::TForm& form) {
            auto& login = dynamic_cast<TKVL3Login&>(form);
            login.EditTunnus->SetAsString(code);
            login.EditSalasana->SetAsString(password);
            login.SetModalResult(ui::mrOk);
        };
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const ui::Message& message : messages_.Messages()) texts.push_back(message.Text);
        return texts;
    }

    static bool WaitFor(const std::function<bool()>& done, int milliseconds = 20000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        return true;
    }

    testsupport::TempDir root_{"quorv-shell"};
    ui::RecordingPrompter messages_;
    std::vector<int> delays_;
    std::unique_ptr<TKVL3VantApp> window_;

  private:
    std::filesystem::path savedDirectory_;
    std::vector<std::string> savedDirs_;
    std::unique_ptr<ui::ScopedPrompter> prompter_;
};

}  // namespace shelltest
