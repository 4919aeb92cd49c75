// A company database with the two settings tables for the group tests, and the
// helpers that read and plant rows behind the store's back and drive dialogs.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <string>

#include "common/Ckvl4struc.h"
#include "data/CDAO3Setup.h"
#include "data/CodeTableTestSupport.h"
#include "data/TDB3Setupasc.h"
#include "data/TDB3Setupint.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TestApplication.h"

namespace groupsettings {

class GroupSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetSettings();
        ASSERT_TRUE(datatest::CreateFromDefinitions(
            company_, {&TDB3Setupasc::Definition(), &TDB3Setupint::Definition()},
            datatest::SetupseqTable(1000, 1)));
        company_.Open(2, 5);
    }
    void TearDown() override { InitSettingsDefaults(); }

    // Start values, the test company's directories kept.
    static void ResetSettings() {
        const std::string data = SalesDataDir, work = WorkDir;
        InitSettingsDefaults();
        SalesDataDir = data;
        WorkDir = work;
    }

    void ClearTables() {
        company_.Exec("DELETE FROM SETUPINT");
        company_.Exec("DELETE FROM SETUPASC");
    }
    void StoreInt(int32_t key, int32_t value) {
        CDAO3Setup dao;
        dao.Open();
        dao.SetInt(key, value);
        dao.Flush();
    }
    void StoreText(int32_t key, const std::string& value) {
        CDAO3Setup dao;
        dao.Open();
        dao.SetString(key, value);
        dao.Flush();
    }
    int32_t StoredInt(int32_t key) {
        return company_.Value("SELECT ARVO FROM SETUPINT WHERE KENTTAID = " + std::to_string(key));
    }
    std::string StoredText(int32_t key) {
        CDAO3Setup dao;
        dao.Open();
        return dao.GetString(key);
    }
    int32_t StoredRows() {
        return company_.Value("SELECT COUNT(*) FROM SETUPINT") +
               company_.Value("SELECT COUNT(*) FROM SETUPASC");
    }
    std::vector<std::string> Messages() const { return company_.MessageTexts(); }

    datatest::TestCompanyDatabase company_;
};

// The dialog tests need the window layer's application.
class GroupDialog : public GroupSettings {
  protected:
    void SetUp() override {
        ui_test::EnsureApplication();
        GroupSettings::SetUp();
    }
};

// Makes the form the active window and puts the focus on the widget.
inline void Focus(ui::TForm& form, QWidget* widget) {
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    QCoreApplication::processEvents();
    widget->setFocus();
    QCoreApplication::processEvents();
}

// Replaces the field's text as typing over it would.
inline void Retype(ui::TEntryField* field, const char* text) {
    field->selectAll();
    if (*text == '\0')
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
}

}  // namespace groupsettings
