// A temporary data directory with the layer's configuration file of its own and
// two aliases on it ("Data" and "Stock", on two directories), and the sales
// tables the older generation's frames make there: a header table with a
// single-field key, a row table with a composite key and a comment table.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/legacydb/EDBEngineError.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/legacydb/TSession.h"
#include "platform/legacydb/TTable.h"
#include "support/TempDir.h"

namespace legacydb::test {

class LegacyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TLegacyConfig::Instance().SetFileName(root_.File("config/legacydb.cfg"));
        static int counter = 0;
        ++counter;
        dataAlias_ = "Data" + std::to_string(counter);
        stockAlias_ = "Stock" + std::to_string(counter);
        dataDir_ = root_.File("data");
        stockDir_ = root_.File("stock");
        TLegacyConfig::Instance().AddStandardAlias(dataAlias_, dataDir_, "PARADOX");
        TLegacyConfig::Instance().AddStandardAlias(stockAlias_, stockDir_, "PARADOX");
        session_ = std::make_unique<TSession>();
    }

    // A closed table of the data alias in the test's session.
    std::unique_ptr<TTable> MakeTable(const std::string& name, TSession* session = nullptr,
                                      const std::string& alias = "") {
        auto table = std::make_unique<TTable>();
        table->SetSessionName((session != nullptr ? session : session_.get())->SessionName());
        table->SetDatabaseName(alias.empty() ? dataAlias_ : alias);
        table->SetTableName(name);
        return table;
    }

    // Header: Myyntilista Float (key), Nimi String 30, Tilapaiva Date, Summa Float, Tila Smallint.
    void CreateHeaders(const std::string& name = "MYYNTILA.DB") {
        auto table = MakeTable(name);
        table->FieldDefs().Add("Myyntilista", vcl::ftFloat);
        table->FieldDefs().Add("Nimi", vcl::ftString, 30);
        table->FieldDefs().Add("Tilapaiva", vcl::ftDate);
        table->FieldDefs().Add("Summa", vcl::ftFloat);
        table->FieldDefs().Add("Tila", vcl::ftSmallint);
        table->IndexDefs().Add("KVLTableIndex1", "Myyntilista",
                               vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
        table->IndexDefs().Add("idxNimi", "Nimi", vcl::TIndexOptions{vcl::ixCaseInsensitive});
        table->CreateTable();
    }

    // Rows: Lista Float, Rivi Smallint, Tuotenumero String 24, "Hinta 1" Float, "Val.kurssi" Float;
    // primary Lista;Rivi.
    void CreateRows(const std::string& name = "MYYNRIVI.DB", const std::string& alias = "") {
        auto table = MakeTable(name, nullptr, alias);
        table->FieldDefs().Add("Lista", vcl::ftFloat);
        table->FieldDefs().Add("Rivi", vcl::ftSmallint);
        table->FieldDefs().Add("Tuotenumero", vcl::ftString, 24);
        table->FieldDefs().Add("Hinta 1", vcl::ftFloat);
        table->FieldDefs().Add("Val.kurssi", vcl::ftFloat);
        table->IndexDefs().Add("KVLTableIndex1", "Lista;Rivi",
                               vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
        table->IndexDefs().Add("Tuotenumero", "Tuotenumero", vcl::TIndexOptions{vcl::ixCaseInsensitive});
        table->CreateTable();
    }

    void AppendHeader(TTable& table, int list, const std::string& name, double sum) {
        table.Append();
        table.FieldByName("Myyntilista")->SetAsInteger(list);
        table.FieldByName("Nimi")->SetAsString(name);
        table.FieldByName("Summa")->SetAsFloat(sum);
        table.Post();
    }

    void AppendRow(TTable& table, int list, int row, const std::string& product, double price) {
        table.Append();
        table.FieldByName("Lista")->SetAsInteger(list);
        table.FieldByName("Rivi")->SetAsInteger(row);
        table.FieldByName("Tuotenumero")->SetAsString(product);
        table.FieldByName("Hinta 1")->SetAsFloat(price);
        table.Post();
    }

    void TearDown() override { session_.reset(); }

    testsupport::TempDir root_{"quorv-legacydb"};
    std::string dataAlias_, stockAlias_, dataDir_, stockDir_;
    std::unique_ptr<TSession> session_;
};

// The error's first entry code; -1 when the call raised no layer error.
template <typename F>
int ErrorCodeOf(F&& call, std::string* message = nullptr) {
    try {
        call();
    } catch (const EDBEngineError& error) {
        if (message != nullptr) *message = error.Message();
        return error.Errors(0).ErrorCode;
    }
    return -1;
}

}  // namespace legacydb::test
