// The database component's backup and restore, and the table component's
// verify and repair, with their progress and log events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComponentTestSupport.h"
#include "platform/vcl/EDatabaseError.h"

namespace qdb::componenttest {
namespace {

class MaintenanceComponents : public ::testing::Test {
  protected:
    void SetUp() override {
        static int counter = 0;
        database_ = std::make_unique<TQDBDatabase>();
        database_->SetDatabaseName("Huolto" + std::to_string(++counter));
        database_->SetDirectory(dir_.Path());
        database_->Open();
        CreatePeopleTable(*database_, "people");
        CreatePeopleTable(*database_, "others");
        TQDBTable table;
        table.SetDatabaseName(database_->DatabaseName());
        table.SetTableName("people");
        table.Open();
        FillPeople(table, 50);
        table.Close();
    }
    void TearDown() override { database_.reset(); }
    int Rows(const std::string& name) {
        TQDBTable table;
        table.SetDatabaseName(database_->DatabaseName());
        table.SetTableName(name);
        table.Open();
        const int count = table.RecordCount();
        table.Close();
        return count;
    }

    testsupport::TempDir dir_;
    testsupport::TempDir backups_;
    std::unique_ptr<TQDBDatabase> database_;
};

TEST_F(MaintenanceComponents, BackupAndRestoreReportThroughTheirOwnEvents) {
    std::vector<std::string> backupLog, restoreLog, steps;
    database_->OnBackupLog = [&](vcl::TObject*, const std::string& line) { backupLog.push_back(line); };
    database_->OnBackupProgress = [&](vcl::TObject*, const std::string& step, uint16_t percent) {
        steps.push_back(step + " " + std::to_string(percent));
    };
    database_->OnRestoreLog = [&](vcl::TObject*, const std::string& line) { restoreLog.push_back(line); };
    const std::string file = backups_.File("huolto.qbk");
    ASSERT_TRUE(database_->Backup(file, "Päivän varmuuskopio", 6, {"people", "others"}));
    EXPECT_TRUE(restoreLog.empty());
    ASSERT_FALSE(backupLog.empty());
    EXPECT_NE(backupLog.back().find(" completed at "), std::string::npos);
    EXPECT_NE(std::find(steps.begin(), steps.end(), "people (data) 100"), steps.end());
    EXPECT_NE(std::find(steps.begin(), steps.end(), "others (indexes) 0"), steps.end());

    std::string description;
    double when = 0;
    std::vector<std::string> names;
    ASSERT_TRUE(database_->BackupInfo(file, description, when, names));
    EXPECT_EQ(description, "Päivän varmuuskopio");
    EXPECT_EQ(names, (std::vector<std::string>{"people", "others"}));

    TQDBTable table;
    table.SetDatabaseName(database_->DatabaseName());
    table.SetTableName("people");
    table.Open();
    table.First();
    table.Delete();
    table.Close();
    ASSERT_EQ(Rows("people"), 49);
    const size_t logged = backupLog.size();
    ASSERT_TRUE(database_->Restore(file, {"people"}));
    EXPECT_EQ(backupLog.size(), logged);
    EXPECT_NE(restoreLog.back().find(" completed at "), std::string::npos);
    EXPECT_EQ(Rows("people"), 50);
}

TEST_F(MaintenanceComponents, VerifyAndRepairNeedTheTableClosedAndReportThroughTheirEvents) {
    TQDBTable table;
    table.SetDatabaseName(database_->DatabaseName());
    table.SetTableName("people");
    std::vector<std::string> verifyLog, repairLog, steps;
    table.OnVerifyLog = [&](vcl::TObject* sender, const std::string& line) {
        EXPECT_EQ(sender, &table);
        verifyLog.push_back(line);
    };
    table.OnVerifyProgress = [&](vcl::TObject*, const std::string& step, uint16_t percent) {
        steps.push_back(step + " " + std::to_string(percent));
    };
    table.OnRepairLog = [&](vcl::TObject*, const std::string& line) { repairLog.push_back(line); };
    EXPECT_TRUE(table.VerifyTable());
    ASSERT_EQ(verifyLog.size(), 2u);
    EXPECT_EQ(verifyLog[0].rfind("Verification of table people started at ", 0), 0u);
    EXPECT_NE(std::find(steps.begin(), steps.end(), "Verifying record, index, and BLOB data 100"), steps.end());
    // A forced rebuild of sound indexes finds nothing wrong.
    EXPECT_TRUE(table.RepairTable(true));
    EXPECT_EQ(repairLog.size(), 2u);
    EXPECT_EQ(verifyLog.size(), 2u);
    table.Open();
    EXPECT_THROW(table.VerifyTable(), vcl::EDatabaseError);
    EXPECT_EQ(table.RecordCount(), 50);
    table.Close();
    // A table already in the current format is left as it is.
    std::vector<std::string> upgradeLog;
    table.OnUpgradeLog = [&](vcl::TObject*, const std::string& line) { upgradeLog.push_back(line); };
    table.UpgradeTable();
    EXPECT_EQ(upgradeLog, std::vector<std::string>{"people is already at the highest table version of 4.00, upgrade aborted"});
}

}  // namespace
}  // namespace qdb::componenttest
