/*
 * Checks the frame for ledger postings, one class that serves several tables chosen by name. Rows
 * are appended from objects and read back in key order, with one row allowed for each voucher and
 * account. The last test adds a company database with a ledger, from which the list frame takes
 * the account names that the posting tables do not store.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../data/TestCompanyDatabase.h"
#include "ParadoxTestSupport.h"
#include "data/TDB3Kptili.h"
#include "data/TKVL3TableDef.h"
#include "paradox/TDB1ATilirivi.h"
#include "platform/vcl/TField.h"

namespace paradoxtest {
namespace {

class paradoxPostingRows : public ParadoxTest {
  protected:
    struct Posting {
        int voucher, account;
        double debit, credit;
    };

    // The change number is derived from the voucher, so voucher 1001 reads back with 10010 and a
    // mix-up between the two fields would show.
    static void Fill(COB1Tilirivi& row, const Posting& p) {
        row.Tosite = p.voucher;
        row.Tilino = p.account;
        row.Debet = p.debit;
        row.Kredit = p.credit;
        row.MuutosID = p.voucher * 10;
    }

    // Returns 0 for a new row and 1 when the voucher and account are already in the table; the
    // amounts play no part in that.
    static int Append(TDB1ATilirivi& table, const Posting& p) {
        COB1Tilirivi row;
        Fill(row, p);
        return table.AppendFromObject(&row);
    }

    // Creates and opens the table under the given name, so a test can hold frames on two posting
    // tables side by side.
    static std::unique_ptr<TDB1ATilirivi> Table(const char* name) {
        auto table = std::make_unique<TDB1ATilirivi>(nullptr, false, name);
        EXPECT_EQ(table->CreateTable(), 0);
        table->Open();
        return table;
    }
};

// The rows go in as 1700, 3000, 2939 and come back as 1700, 2939, 3000, because reading follows
// the key. The text belongs to the object only: reading a row leaves it as it was, while Assign
// copies it.
TEST_F(paradoxPostingRows, RowsAreWrittenAndReadBackOnePerVoucherAndAccount) {
    auto sales = Table("MYLATILI");
    // One invoice: receivable against sales and VAT.
    for (const Posting& p : {Posting{1001, 1700, 124, 0}, {1001, 3000, 0, 100}, {1001, 2939, 0, 24}})
        ASSERT_EQ(Append(*sales, p), 0);
    EXPECT_EQ(Append(*sales, {1001, 3000, 0, 5}), 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Tiliöinti on jo olemassa !!!"});
    EXPECT_EQ(sales->KVLTable->RecordCount(), 3);

    std::vector<std::tuple<int, int, double, double, int>> read;
    for (sales->KVLTable->First(); !sales->KVLTable->Eof(); sales->KVLTable->Next()) {
        COB1Tilirivi row;
        row.Teksti = "kept";
        ASSERT_EQ(sales->ReadCurrent(&row), 0);
        EXPECT_EQ(row.Teksti, "kept") << "no table stores the text";
        read.emplace_back(row.Tosite, row.Tilino, row.Debet, row.Kredit, row.MuutosID);
    }
    EXPECT_EQ(read,
              (std::vector<std::tuple<int, int, double, double, int>>{
                  {1001, 1700, 124, 0, 10010}, {1001, 2939, 0, 24, 10010}, {1001, 3000, 0, 100, 10010}}));

    COB1Tilirivi copy(nullptr);
    COB1Tilirivi source;
    Fill(source, {5, 6, 7, 8});
    source.Teksti = "Myynti";
    copy.Assign(&source);
    EXPECT_EQ(copy.Teksti, "Myynti");
    EXPECT_EQ(copy.Kredit, 8);
}

// The key has to be unique within one table, not across them. A frame made without a name uses a
// table of its own, which stays empty here.
TEST_F(paradoxPostingRows, PurchaseAndSalesPostingsAreSeparateTables) {
    auto purchases = Table("OSLATILI");
    auto sales = Table("MYLATILI");
    ASSERT_EQ(Append(*purchases, {7, 4000, 50, 0}), 0);
    ASSERT_EQ(Append(*sales, {7, 4000, 50, 0}), 0) << "the same key in the other table";
    EXPECT_EQ(purchases->KVLTable->RecordCount(), 1);
    EXPECT_EQ(sales->KVLTable->RecordCount(), 1);
    EXPECT_EQ(purchases->TableBaseName(), "OSLATILI");
    TDB1ATilirivi layout;
    ASSERT_EQ(layout.CreateTable(), 0);
    layout.Open();
    EXPECT_EQ(layout.KVLTable->RecordCount(), 0) << "the layout's own table is a third one";
    EXPECT_EQ(layout.EntityCaption(), "Tiliöinti");
    EXPECT_EQ(layout.KeyFields(), "Tosite;Tilino");
}

TEST_F(paradoxPostingRows, TheListShowsEachAccountsNameFromTheLedger) {
    datatest::TestCompanyDatabase company;
    const std::string directory = company.Directory();
    // The ledger table is created in a child process that closes the database before it ends. Its
    // exit value of 0 is checked before this process opens the same directory.
    ASSERT_EQ(datatest::WaitChild(datatest::StartChild([&] {
                  qdb::TQDBDatabase database;
                  database.SetDatabaseName("Ledger");
                  database.SetDirectory(directory);
                  database.Open();
                  CreateTableFromDef(database, TDB3Kptili::Definition());
                  database.Close();
                  return 0;
              })),
              0);
    company.Open();
    company.Exec("INSERT INTO KPTILI VALUES (1, 1, 1700, 0, 'Myyntisaamiset', 0, 0, 0)");
    company.Exec("INSERT INTO KPTILI VALUES (2, 1, 3000, 0, 'Myynti', 0, 0, 0)");
    {
        // The block destroys the writing frame before the list opens the same table.
        auto purchases = Table("OSLATILI");
        for (const Posting& p : {Posting{9, 3000, 0, 80.5}, {9, 1700, 80.5, 0}, {9, 9999, 1, 1}})
            ASSERT_EQ(Append(*purchases, p), 0);
    }

    TDV1ATilirivi list;
    // The list has to be given the name of the table before Open, since it starts out on the
    // layout's own one.
    list.SetTableName("OSLATILI");
    list.Open();
    std::vector<std::pair<int, std::string>> shown;
    for (list.KVLTable->First(); !list.KVLTable->Eof(); list.KVLTable->Next())
        shown.emplace_back(list.GetInt("Tilino"), list.GetString("Tilinimi"));
    // Account 9999 has no row in the ledger: its posting is still listed, with an empty name.
    EXPECT_EQ(shown, (std::vector<std::pair<int, std::string>>{
                         {1700, "Myyntisaamiset"}, {3000, "Myynti"}, {9999, ""}}));
    list.KVLTable->First();
    // The first row by key is account 1700 with a debit of 80.5, shown with two decimals and a
    // comma.
    EXPECT_EQ(list.KVLTable->FieldByName("Debet")->DisplayText(), "80,50");
    EXPECT_EQ(list.KVLTable->FieldByName("Tilinimi")->Size(), 35);
}

}  // namespace
}  // namespace paradoxtest
