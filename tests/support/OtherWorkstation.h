// The second workstation of a two-workstation test, in the child process the test
// starts: the first one's data directory under an alias of its own, its own
// configuration file and work directory, and a recording prompter. Connect() adds
// the session's data module and database; they are let go when it goes. The
// settings it changes are not put back, the process ends with the test.
//
//   testsupport::OtherWorkstation b(directory, "QuorvStockB", "quorv-stock-b");
//   b.Connect();
//   CDAO1Tuotteet dao(&b.Module());
#pragma once

#include <memory>
#include <string>

#include "common/Ckvl4struc.h"
#include "data/TKVL3Database.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/RecordingPrompter.h"
#include "support/TempDir.h"

namespace testsupport {

class OtherWorkstation {
  public:
    OtherWorkstation(const std::string& directory, const std::string& alias, const std::string& workPrefix)
        : work_(workPrefix), prompter_(messages_) {
        legacydb::TLegacyConfig::Instance().SetFileName(work_.File("legacydb.cfg"));
        legacydb::TLegacyConfig::Instance().AddStandardAlias(alias, directory, "PARADOX");
        SalesAlias = StockAlias = CustomerAlias = alias;
        SalesDataDir = StockDataDir = CustomerDataDir = directory;
        WorkDir = work_.Path();
    }
    ~OtherWorkstation() {
        if (database_) SetSessionDatabase(nullptr);
        if (module_) SetDataModule(nullptr);
    }
    OtherWorkstation(const OtherWorkstation&) = delete;
    OtherWorkstation& operator=(const OtherWorkstation&) = delete;

    // The data module and the connected database, made the session's.
    void Connect() {
        module_ = std::make_unique<TKVL1Database>();
        SetDataModule(module_.get());
        database_ = std::make_unique<TKVL3Database>();
        database_->Connect();
        SetSessionDatabase(database_.get());
    }

    const TempDir& Work() const { return work_; }
    ui::RecordingPrompter& Messages() { return messages_; }
    // After Connect().
    TKVL1Database& Module() { return *module_; }
    TKVL3Database& Database() { return *database_; }

  private:
    TempDir work_;
    ui::RecordingPrompter messages_;
    ui::ScopedPrompter prompter_;
    std::unique_ptr<TKVL1Database> module_;
    std::unique_ptr<TKVL3Database> database_;
};

}  // namespace testsupport
