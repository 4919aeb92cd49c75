// A test company with the two settings tables, for the printing and texts groups
// and their dialogs.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/Ckvl4struc.h"
#include "data/CDAO3Setup.h"
#include "data/CodeTableTestSupport.h"
#include "data/TDB3Setupasc.h"
#include "data/TDB3Setupint.h"

namespace settingstest {

// Gives each test empty settings tables with an open database on them, and puts the global
// settings back to their start values before and after. Tests load and save through the settings
// store, while the helpers plant and inspect rows past it, integers by plain SQL and texts through
// CDAO3Setup. SetUp has to create the tables before it opens the database.
class SetupTablesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetSettings();
        ASSERT_TRUE(datatest::CreateFromDefinitions(
            company_, {&TDB3Setupasc::Definition(), &TDB3Setupint::Definition()},
            datatest::SetupseqTable(1000, 1)));
        company_.Open(2, 5);
    }
    // The settings are globals and outlive the fixture, so changes left in them would reach the
    // next test.
    void TearDown() override { InitSettingsDefaults(); }

    // Start values, the test company's directories kept.
    void ResetSettings() {
        const std::string data = SalesDataDir, work = WorkDir;
        InitSettingsDefaults();
        SalesDataDir = data;
        WorkDir = work;
    }
    void StoreInt(int32_t key, int32_t value) {
        // Deleting first lets a test store the same key again and still have one row for it.
        company_.Exec("DELETE FROM SETUPINT WHERE KENTTAID = " + std::to_string(key));
        company_.Exec("INSERT INTO SETUPINT (KENTTAID, ARVO) VALUES (" + std::to_string(key) + ", " +
                      std::to_string(value) + ")");
    }
    int32_t StoredInt(int32_t key) {
        return company_.Value("SELECT ARVO FROM SETUPINT WHERE KENTTAID = " + std::to_string(key));
    }
    std::string StoredText(int32_t key) {
        CDAO3Setup dao;
        dao.Open();
        return dao.GetString(key);
    }
    void StoreText(int32_t key, const std::string& text) {
        CDAO3Setup dao;
        dao.Open();
        dao.SetString(key, text);
        dao.Flush();
    }
    int32_t StoredRows(const char* table) {
        return company_.Value(std::string("SELECT COUNT(*) FROM ") + table);
    }

    datatest::TestCompanyDatabase company_;
};

}  // namespace settingstest
