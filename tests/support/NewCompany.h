// The application tests' company: a new company database made in a temporary
// directory by the program's own company maker (every table, the rows the
// program needs, a first user), opened as the session's database, with an
// alias of the older-generation tables on the same directory made the sales,
// stock and customer alias, a data module of its own and a recording prompter. The
// settings it changes (data and work directories, aliases, the session's
// database and data module) are put back when it goes.
//
//   testsupport::NewCompany company;          // the default company, copied
//   testsupport::NewCompany own(options);     // made for these options
//   TKVL3Database& db = company.Database();
//   company.Exec("INSERT INTO ...");
//
// One fixture at a time: the session's database is one per process.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/CompanyMaker.h"
#include "common/Ckvl4struc.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/components/TQDBSession.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/RecordingPrompter.h"
#include "support/TempDir.h"

namespace testsupport {

inline constexpr const char* kNewCompanyAdminLogin = "ADMIN";
inline constexpr const char* kNewCompanyAdminPassword = "Salasana";

inline NewCompanyOptions NewCompanyDefaults() {
    NewCompanyOptions options;
    options.AdminLogin = kNewCompanyAdminLogin;
    options.AdminPassword = kNewCompanyAdminPassword;
    return options;
}

// The company of the default options, made once per test program; each
// fixture copies it, which is much faster than making (hashing, syncing).
// Only the process that made it removes it, so a forked child that exits
// normally leaves it in place.
class DefaultCompanyTemplate {
  public:
    static const std::string& Path() {
        static DefaultCompanyTemplate made;
        return made.directory_;
    }

  private:
    DefaultCompanyTemplate() : owner_(getpid()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorv-company-template-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        root_ = pattern;
        directory_ = root_ + "/data";
        MakeNewCompany(directory_, NewCompanyDefaults());
    }
    ~DefaultCompanyTemplate() {
        if (getpid() != owner_) return;
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    pid_t owner_;
    std::string root_, directory_;
};

class NewCompany {
  public:
    // A company of the default options (a copy of the template).
    NewCompany() : root_("quorv-company") {
        directory_ = root_.File("data");
        std::filesystem::copy(DefaultCompanyTemplate::Path(), directory_,
                              std::filesystem::copy_options::recursive);
        Open();
    }
    // A company made for these options.
    explicit NewCompany(const NewCompanyOptions& options) : root_("quorv-company") {
        directory_ = root_.File("data");
        MakeNewCompany(directory_, options);
        Open();
    }

    ~NewCompany() { Close(); }

    NewCompany(const NewCompany&) = delete;
    NewCompany& operator=(const NewCompany&) = delete;

    // The company's data directory (QDB and older-generation tables).
    const std::string& Directory() const { return directory_; }
    // The alias of the older-generation tables on Directory().
    const std::string& Alias() const { return alias_; }
    TKVL3Database& Database() { return *database_; }
    TKVL1Database& LegacyModule() { return *module_; }
    ui::RecordingPrompter& Messages() { return messages_; }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const ui::Message& m : messages_.Messages()) texts.push_back(m.Text);
        return texts;
    }

    // A statement on the open database, through its own session.
    void Exec(const std::string& sql) {
        qdb::TQDBQuery query;
        query.SetSessionName(database_->KVLDB->SessionName());
        query.SetDatabaseName(database_->KVLDB->DatabaseName());
        query.SetSQL(sql);
        query.ExecSQL();
    }

    // The first column of the first row of a SELECT as an integer; 0 when empty.
    int32_t Value(const std::string& sql) {
        qdb::TQDBQuery query;
        query.SetSessionName(database_->KVLDB->SessionName());
        query.SetDatabaseName(database_->KVLDB->DatabaseName());
        query.SetSQL(sql);
        query.Open();
        return query.IsEmpty() ? 0 : query.Fields().Fields(0)->AsInteger();
    }

  private:
    void Open() {
        try {
            OpenSteps();
        } catch (...) {
            Close();
            throw;
        }
    }

    void OpenSteps() {
        std::filesystem::create_directory(root_.File("work"));
        opened_ = true;
        savedSalesDir_ = SalesDataDir;
        savedStockDir_ = StockDataDir;
        savedWorkDir_ = WorkDir;
        savedSalesAlias_ = SalesAlias;
        savedStockAlias_ = StockAlias;
        savedCustomerAlias_ = CustomerAlias;
        savedCustomerDir_ = CustomerDataDir;
        SalesDataDir = StockDataDir = CustomerDataDir = directory_;
        WorkDir = root_.File("work");

        static int counter = 0;
        alias_ = "QuorvCompany" + std::to_string(++counter);
        legacydb::TLegacyConfig::Instance().SetFileName(root_.File("legacydb.cfg"));
        legacydb::TLegacyConfig::Instance().AddStandardAlias(alias_, directory_, "PARADOX");
        SalesAlias = StockAlias = CustomerAlias = alias_;
        module_ = std::make_unique<TKVL1Database>();
        SetDataModule(module_.get());

        prompter_ = std::make_unique<ui::ScopedPrompter>(messages_);
        database_ = std::make_unique<TKVL3Database>();
        database_->Connect();
        SetSessionDatabase(database_.get());
    }

    // Puts back what Open changed; also after an Open that failed half way.
    void Close() {
        if (!opened_) return;
        opened_ = false;
        SetSessionDatabase(nullptr);
        database_.reset();
        prompter_.reset();
        SetDataModule(nullptr);
        module_.reset();
        SalesDataDir = savedSalesDir_;
        StockDataDir = savedStockDir_;
        WorkDir = savedWorkDir_;
        SalesAlias = savedSalesAlias_;
        StockAlias = savedStockAlias_;
        CustomerAlias = savedCustomerAlias_;
        CustomerDataDir = savedCustomerDir_;
    }

    TempDir root_;
    bool opened_ = false;
    std::string directory_, alias_;
    std::string savedSalesDir_, savedStockDir_, savedWorkDir_, savedSalesAlias_, savedStockAlias_;
    std::string savedCustomerAlias_, savedCustomerDir_;
    ui::RecordingPrompter messages_;
    std::unique_ptr<ui::ScopedPrompter> prompter_;
    std::unique_ptr<TKVL1Database> module_;
    std::unique_ptr<TKVL3Database> database_;
};

}  // namespace testsupport
