// A company database in a temporary directory holding only the tables a test
// asks for, with the rows it gives. The tables are made in a child process,
// so this process holds no file of the directory when a test forks its own
// workstations. Open() connects the program's database frame to it (as the
// session would) and installs a recording prompter for the messages.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl4struc.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/components/TQDBSession.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/RecordingPrompter.h"
#include "support/TempDir.h"

namespace datatest {

// Statements that make the tables of the data layer's tests.
inline std::vector<std::string> SetupseqTable(int32_t firstId, int32_t firstTransaction) {
    return {"CREATE TABLE SETUPSEQ (KENTTAID INTEGER, ARVO INTEGER, PRIMARY KEY (KENTTAID))",
            "INSERT INTO SETUPSEQ VALUES (1, " + std::to_string(firstId) + ")",
            "INSERT INTO SETUPSEQ VALUES (2, " + std::to_string(firstTransaction) + ")",
            "INSERT INTO SETUPSEQ VALUES (3, 1)"};
}

inline std::vector<std::string> NumesarjTable() {
    return {
        "CREATE TABLE NUMESARJ (NUMESARJID INTEGER NOT NULL, SELITE VARCHAR(30), LUKUARVO INTEGER, "
        "MAXARVO INTEGER, HALYTYSRAJA INTEGER, TAPAHTUMA INTEGER, PRIMARY KEY (NUMESARJID))"};
}

inline std::string SeriesRow(int32_t id, int32_t value, int32_t maximum = 0, int32_t alarm = 0) {
    return "INSERT INTO NUMESARJ VALUES (" + std::to_string(id) + ", 'Sarja " + std::to_string(id) + "', " +
           std::to_string(value) + ", " + std::to_string(maximum) + ", " + std::to_string(alarm) + ", 0)";
}

// Offer headers and rows, with the columns the tests use.
inline std::vector<std::string> OfferTables() {
    return {
        "CREATE TABLE TARJOUS (TARJOUSID INTEGER NOT NULL, TARJOUSNO INTEGER, TILA INTEGER, "
        "SIDOSID INTEGER, OTSIKKO VARCHAR(40), TAPAHTUMA INTEGER, PRIMARY KEY (TARJOUSID))",
        "CREATE UNIQUE INDEX UNQ_TARJOUS ON TARJOUS (TARJOUSNO)",
        "CREATE TABLE TARJOUSRIVI (TARJOUSID INTEGER NOT NULL, RIVI INTEGER NOT NULL, NIMIKE VARCHAR(40), "
        "MAARA FLOAT, AHINTA FLOAT, TAPAHTUMA INTEGER, PRIMARY KEY (TARJOUSID, RIVI))",
        "CREATE TABLE TARJOUSKOMM (TARJOUSID INTEGER NOT NULL, RIVI INTEGER NOT NULL, TEKSTI VARCHAR(60), "
        "TAPAHTUMA INTEGER, PRIMARY KEY (TARJOUSID, RIVI))"};
}

inline std::vector<std::string> SetupTables() {
    return {
        "CREATE TABLE SETUPASC (KENTTAID INTEGER NOT NULL, ARVO VARCHAR(80), TAPAHTUMA INTEGER, "
        "PRIMARY KEY (KENTTAID))",
        "CREATE TABLE SETUPINT (KENTTAID INTEGER NOT NULL, ARVO INTEGER, TAPAHTUMA INTEGER, "
        "PRIMARY KEY (KENTTAID))"};
}

// Runs body in a child process; returns its exit status (0: passed).
inline pid_t StartChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        int status = 1;
        try {
            status = body();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "child %d: %s\n", int(getpid()), error.what());
            status = 2;
        } catch (...) {
            status = 3;
        }
        _exit(status);
    }
    return pid;
}

inline int WaitChild(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs statements on the directory through a database of the default session.
inline void RunStatements(const std::string& directory, const std::vector<std::string>& statements) {
    qdb::TQDBDatabase database;
    database.SetDatabaseName("Fixture");
    database.SetDirectory(directory);
    database.Open();
    for (const std::string& sql : statements) {
        qdb::TQDBQuery query;
        query.SetDatabaseName("Fixture");
        query.SetSQL(sql);
        query.ExecSQL();
    }
    database.Close();
}

class TestCompanyDatabase {
  public:
    TestCompanyDatabase() : data_("quorv-data"), work_("quorv-work") {
        SalesDataDir = data_.Path();
        WorkDir = work_.Path();
    }
    ~TestCompanyDatabase() {
        SetSessionDatabase(nullptr);
        database_.reset();
    }

    // Makes the tables in a child process; true when every statement ran.
    bool Create(const std::vector<std::vector<std::string>>& groups) {
        std::vector<std::string> all;
        for (const auto& group : groups) all.insert(all.end(), group.begin(), group.end());
        const std::string directory = data_.Path();
        return WaitChild(StartChild([&] {
                   RunStatements(directory, all);
                   return 0;
               })) == 0;
    }

    // Connects the program's database frame and makes it the session's.
    TKVL3Database& Open(uint16_t lockWaitMs = 10, uint8_t lockRetries = 15) {
        prompter_ = std::make_unique<ui::ScopedPrompter>(messages_);
        database_ = std::make_unique<TKVL3Database>();
        database_->KVLSession->SetLockWaitTime(lockWaitMs);
        database_->KVLSession->SetLockRetryCount(lockRetries);
        database_->Connect();
        SetSessionDatabase(database_.get());
        return *database_;
    }

    // Statements on the open database, through its own session.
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

    const std::string& Directory() const { return data_.Path(); }
    TKVL3Database& Database() { return *database_; }
    ui::RecordingPrompter& Messages() { return messages_; }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const ui::Message& m : messages_.Messages()) texts.push_back(m.Text);
        return texts;
    }

  private:
    testsupport::TempDir data_;
    testsupport::TempDir work_;
    ui::RecordingPrompter messages_;
    std::unique_ptr<ui::ScopedPrompter> prompter_;
    std::unique_ptr<TKVL3Database> database_;
};

}  // namespace datatest
