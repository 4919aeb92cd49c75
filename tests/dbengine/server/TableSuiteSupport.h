// The table suite's fixture: every test runs twice, on a local database (a temporary
// directory) and on the same directory served by a loopback server started in this
// process, through the same components. What the test sees must not differ.
//
// Use, in a file of its own with a fixture of its own (an instantiation runs every
// TEST_P of its fixture, so files must not share one):
//   class TableSuiteFind : public tablesuite::TableSuite {};
//   TEST_P(TableSuiteFind, ...) { MakePeopleTable("people", 50); TQDBTable& t = NewTable("people"); ... }
//   INSTANTIATE_TEST_SUITE_P(LocalAndRemote, TableSuiteFind, tablesuite::Places(), tablesuite::PlaceName);
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ServerTestSupport.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBSession.h"
#include "dbengine/components/TQDBTable.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/server/TRemoteSessionLink.h"
#include "dbengine/util/NativeTypes.h"
#include "platform/vcl/TDataSource.h"
#include "support/TempDir.h"

namespace qdb::tablesuite {

enum class TPlace { Local, Remote };

inline ::testing::internal::ParamGenerator<TPlace> Places() {
    return ::testing::Values(TPlace::Local, TPlace::Remote);
}

inline std::string PlaceName(const ::testing::TestParamInfo<TPlace>& info) {
    return info.param == TPlace::Local ? "Local" : "Remote";
}

// The engine error code a call raises; 0 when it raises none.
inline uint16_t ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const EQDBEngineError& e) {
        return e.ErrorCode();
    }
    return 0;
}

inline TFieldDefinition Field(uint16_t number, const std::string& name, uint8_t type, uint16_t size = 0,
                              uint8_t subType = 0) {
    TFieldDefinition field;
    field.FieldNo = number;
    field.Name = name;
    field.DataType = type;
    field.SubType = subType;
    field.Size = size;
    UpdateFieldSize(field);
    return field;
}

inline TIndexDefinition Index(const std::string& name, std::vector<uint16_t> fields, bool unique,
                              bool caseInsensitive = false) {
    TIndexDefinition index;
    index.Name = name;
    index.Unique = unique;
    index.CaseInsensitive = caseInsensitive;
    index.FieldCount = uint8_t(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) index.FieldNumbers[i] = fields[i];
    return index;
}

inline const std::vector<std::string>& Cities() {
    static const std::vector<std::string> cities = {"Helsinki", "Espoo", "Tampere", "Oulu", "Turku"};
    return cities;
}

// Row i of the people table: every tenth name is a Smith.
inline std::string NameOf(int i) {
    return i % 10 == 0 ? "Smith " + std::to_string(i) : "Person " + std::to_string(i);
}
inline std::string CityOf(int i) {
    return Cities()[size_t(i) % Cities().size()];
}

// One session with a database on the suite's data, local or through the server.
struct TSuiteConnection {
    std::unique_ptr<TQDBSession> Session;
    std::unique_ptr<TQDBDatabase> Database;
    std::string SessionName;
    std::string DatabaseName;
};

class TableSuite : public ::testing::TestWithParam<TPlace> {
  protected:
    void SetUp() override {
        servertest::UseCheapPasswordHashing();
        InstallRemoteSessions();
        static int counter = 0;
        prefix_ = "Suite" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        std::filesystem::create_directories(DataDirectory());
        if (Remote()) StartServer();
        main_ = &Connect("alice");
    }

    void TearDown() override {
        tables_.clear();
        for (auto& c : connections_) {
            if (c->Database) c->Database->Close();
            if (c->Session) c->Session->Close();
        }
        connections_.clear();
        main_ = nullptr;
        if (server_) server_->StopMainServer();
        server_.reset();
    }

    bool Remote() const { return GetParam() == TPlace::Remote; }
    std::string DataDirectory() const { return dir_.File("sales"); }

    // A new session with its database on the data: a connection of its own to the
    // server, or a local session on the directory. Users: alice may do everything,
    // reader only read (remote only; locally every user may write).
    TSuiteConnection& Connect(const std::string& user = "alice") {
        auto c = std::make_unique<TSuiteConnection>();
        const std::string n = std::to_string(connections_.size() + 1);
        c->SessionName = prefix_ + "S" + n;
        c->DatabaseName = prefix_ + "D" + n;
        c->Session = std::make_unique<TQDBSession>();
        c->Session->SetSessionName(c->SessionName);
        // A lock held by another session is refused at once.
        c->Session->SetLockRetryCount(1);
        c->Session->SetLockWaitTime(1);
        if (Remote()) {
            c->Session->SetSessionType(stRemote);
            c->Session->SetRemoteAddress("127.0.0.1");
            c->Session->SetRemotePort(server_->MainPort());
            c->Session->SetRemoteUser(user);
            c->Session->SetRemotePassword("secret");
            c->Session->SetRemoteTimeout(10);
        }
        c->Session->Open();
        c->Database = std::make_unique<TQDBDatabase>(c->Session.get());
        c->Database->SetDatabaseName(c->DatabaseName);
        if (Remote())
            c->Database->SetRemoteDatabase("Sales");
        else
            c->Database->SetDirectory(DataDirectory());
        c->Database->Open();
        connections_.push_back(std::move(c));
        return *connections_.back();
    }

    // A table component on the connection (the main one by default), not yet open.
    TQDBTable& NewTable(const std::string& tableName, TSuiteConnection* connection = nullptr) {
        TSuiteConnection& c = connection != nullptr ? *connection : *main_;
        auto table = std::make_unique<TQDBTable>();
        table->SetSessionName(c.SessionName);
        table->SetDatabaseName(c.DatabaseName);
        table->SetTableName(tableName);
        tables_.push_back(std::move(table));
        return *tables_.back();
    }

    // The people table: ID integer (unique primary index), NAME string 30 (index
    // "ByName", any case), CITY string 20 (index "ByCity" over CITY;NAME), and with
    // withMemo a memo MEMO. Made in the data directory by a local session of its
    // own, then rows 1 to rows appended through the main connection's table.
    void MakePeopleTable(const std::string& tableName, int rows, bool withMemo = false) {
        std::vector<TFieldDefinition> fields = {Field(1, "ID", NativeType::Integer),
                                                Field(2, "NAME", NativeType::String, 30),
                                                Field(3, "CITY", NativeType::String, 20)};
        if (withMemo) fields.push_back(Field(4, "MEMO", NativeType::Blob, 0, NativeSubType::Memo));
        std::vector<TIndexDefinition> indexes(32);
        indexes[0] = Index("", {1}, true);
        indexes[1] = Index("ByName", {2}, false, true);
        indexes[2] = Index("ByCity", {3, 2}, false);
        {
            TQDBSession maker;
            maker.SetSessionName(prefix_ + "Maker");
            maker.Open();
            TQDBDatabase database(&maker);
            database.SetDatabaseName(prefix_ + "MakerDB");
            database.SetDirectory(DataDirectory());
            database.Open();
            {
                TDataCursor cursor(*database.Handle());
                cursor.SetTableName(tableName);
                cursor.Exclusive = true;
                TTableOperations(cursor).CreateTable(0, 1, 0, false, "", "", 4096, 512, -1, false,
                                                     uint16_t(fields.size()), fields.data(), 2,
                                                     indexes.data(), false);
            }
            database.Close();
            maker.Close();
        }
        if (rows <= 0) return;
        TQDBTable& table = NewTable(tableName);
        table.Open();
        for (int i = 1; i <= rows; ++i) {
            table.Append();
            table.FieldByName("ID")->SetAsInteger(i);
            table.FieldByName("NAME")->SetAsString(NameOf(i));
            table.FieldByName("CITY")->SetAsString(CityOf(i));
            table.Post();
        }
        table.Close();
    }

    // The IDs of the table from its first row to its last.
    static std::vector<int> IDs(TQDBTable& table) {
        std::vector<int> ids;
        for (table.First(); !table.Eof(); table.Next()) ids.push_back(table.FieldByName("ID")->AsInteger());
        return ids;
    }
    static int CurrentID(TQDBTable& table) { return CurrentIDOf(table); }

  public:
    static int CurrentIDOf(TQDBTable& table) { return table.FieldByName("ID")->AsInteger(); }

  protected:

    TDataServer* Server() const { return server_.get(); }
    TSuiteConnection& Main() { return *main_; }

  private:
    void StartServer() {
        TDataServerSettings settings;
        settings.MainAddress = "127.0.0.1";
        settings.MainPort = 0;
        settings.MainThreadCacheSize = 2;
        settings.ConfigFileName = dir_.File("server.scf");
        server_ = std::make_unique<TDataServer>(settings);
        TConfiguration& c = server_->Configuration();
        ASSERT_TRUE(c.AddUser("alice", "secret", "", false, 4));
        ASSERT_TRUE(c.AddUser("reader", "secret", "", false, 2));
        bool failed = false;
        ASSERT_TRUE(c.AddDatabase("Sales", "", DataDirectory(), failed));
        ASSERT_TRUE(c.AddDatabaseUser("Sales", "alice", kAllDatabaseRights));
        ASSERT_TRUE(c.AddDatabaseUser("Sales", "reader", 1u << drRead));
        TConfigServerValues values;
        c.GetServer(values);
        values.MaxConnections = 16;
        values.AllowedAddresses = {"*"};
        c.ModifyServer(values);
        server_->StartMainServer();
    }

    testsupport::TempDir dir_{"qdb-table-suite"};
    std::string prefix_;
    std::unique_ptr<TDataServer> server_;
    std::vector<std::unique_ptr<TSuiteConnection>> connections_;
    TSuiteConnection* main_ = nullptr;
    std::vector<std::unique_ptr<TQDBTable>> tables_;
};

}  // namespace qdb::tablesuite
