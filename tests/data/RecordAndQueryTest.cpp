// Record-object bases, the query frame's bulk deletes, the settings rows and
// the data access object's ownership of its table.
#include <gtest/gtest.h>

#include "TestCompanyDatabase.h"
#include "TestOfferModules.h"
#include "data/CDAO3Raportti.h"
#include "data/CDAO3Setup.h"
#include "data/TDQ3Quorvutil.h"
#include "dbengine/components/TQDBQuery.h"

namespace datatest {
namespace {

// Follows one row through three sources: null, a plain base record and another row of its own
// class. The values set in between are not 0, so a field wrongly cleared or overwritten shows up.
TEST(RecordObjects, ANewRecordIsClearedAndAssignCopiesWhatBothClassesHave) {
    auto row = CreateRecord<OfferRow>();
    EXPECT_EQ(row->TILA, 0);
    EXPECT_EQ(row->VERSIO, 0);
    EXPECT_EQ(row->RecordId, 0);
    EXPECT_EQ(row->TAPAHTUMA, 0);
    EXPECT_EQ(row->ReadResult, 0);

    row->TILA = 4;
    row->RecordId = 9;
    row->TAPAHTUMA = 3;
    row->ReadResult = 1;
    row->RIVI = 2;
    row->Assign(nullptr);
    EXPECT_EQ(row->RecordId, 9) << "a null source changes nothing";

    // The plain record shares just TILA and VERSIO with the row. Those go from 4 to 7 and from 0
    // to 2, while the id, event and read result keep 9, 3 and 1.
    DA3QuorvObj plain;
    plain.TILA = 7;
    plain.VERSIO = 2;
    row->Assign(&plain);
    EXPECT_EQ(row->TILA, 7);
    EXPECT_EQ(row->VERSIO, 2);
    EXPECT_EQ(row->RecordId, 9) << "a plain record has no id to give";
    EXPECT_EQ(row->TAPAHTUMA, 3);
    EXPECT_EQ(row->ReadResult, 1);

    auto other = CreateRecord<OfferRow>();
    other->Assign(row.get());
    EXPECT_EQ(other->RecordId, 9);
    EXPECT_EQ(other->RIVI, 2);
    other->Clear();
    EXPECT_EQ(other->RecordId, 0) << "a cleared record stands for one not yet stored";
}

class QueryAndSettings : public ::testing::Test {
  protected:
    // The tables are created before the database is opened. A failed ASSERT here makes GoogleTest
    // skip the test body.
    void SetUp() override {
        ASSERT_TRUE(company_.Create({SetupseqTable(100, 1), OfferTables(), SetupTables()}));
        company_.Open();
    }

    TestCompanyDatabase company_;
};

// Preparing replaces the statement instead of queueing it. The comment delete prepared first is
// therefore not run, and its row is still there after Exec; each Prepare call needs an Exec of its
// own.
TEST_F(QueryAndSettings, BulkDeletesRemoveTheRowsOfOneOfferOnly) {
    for (const char* sql : {"INSERT INTO TARJOUSRIVI VALUES (17, 1, 'a', 1, 1, 0)",
                            "INSERT INTO TARJOUSRIVI VALUES (17, 2, 'b', 1, 1, 0)",
                            "INSERT INTO TARJOUSRIVI VALUES (18, 1, 'c', 1, 1, 0)",
                            "INSERT INTO TARJOUSKOMM VALUES (17, 1, 'x', 0)"})
        company_.Exec(sql);
    TDQ3Quorvutil util(&company_.Database());
    util.PrepareDeleteTarjouskomm(17);
    util.PrepareDeleteTarjousrivi(17);
    EXPECT_EQ(util.KVLQuery->SQL(), "DELETE FROM TARJOUSRIVI WHERE TARJOUSID = 17")
        << "only the last statement";
    EXPECT_EQ(util.Exec(), 0);
    // The row left is the one of offer 18.
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM TARJOUSRIVI"), 1);
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM TARJOUSKOMM"), 1);
    util.PrepareDeleteTarjouskomm(17);
    EXPECT_EQ(util.Exec(), 0);
    // Exec returns 0 when the statement ran, whatever number of rows it deleted, so callers cannot
    // use the result to learn whether anything was there.
    util.PrepareDeleteTarjouskomm(17);
    EXPECT_EQ(util.Exec(), 0) << "an offer without rows deletes nothing";
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM TARJOUSKOMM"), 0);
    // This one is prepared to check its text and is not run.
    util.PrepareDeleteSidostarra(3);
    EXPECT_EQ(util.KVLQuery->SQL(), "DELETE FROM SIDOSTARRA WHERE POSTLISTAID = 3");
}

// Reopen does not throw on the unknown column, so a caller has to ask Opened() before reading
// rows. The same query object works again once it has a valid statement.
TEST_F(QueryAndSettings, ReopenOfABadStatementOnlyLeavesOpenedFalse) {
    TKVL3Query query(&company_.Database());
    query.KVLQuery->SetSQL("SELECT NOSUCH FROM TARJOUS");
    query.Reopen();
    EXPECT_FALSE(query.Opened());
    query.KVLQuery->SetSQL("SELECT TARJOUSID FROM TARJOUS");
    query.Reopen();
    EXPECT_TRUE(query.Opened());
}

// Setting 131 is written twice, 5 and then 6. The value read is 6 and the table holds one row, so
// the second write changed the first row instead of adding another.
TEST_F(QueryAndSettings, SettingsRowsAreWrittenOnceAndMissingOnesReadEmpty) {
    {
        CDAO3Setup setup;
        EXPECT_TRUE(setup.TablesExist());
        setup.Open();
        EXPECT_EQ(setup.GetInt(131), 0);
        EXPECT_EQ(setup.GetString(1), "");
        EXPECT_EQ(setup.SetInt(131, 5), 0);
        EXPECT_EQ(setup.SetInt(131, 6), 0);
        EXPECT_EQ(setup.SetString(1, "Yritys Oy"), 0);
        setup.Flush();
        EXPECT_EQ(setup.GetInt(131), 6);
        EXPECT_EQ(setup.GetString(1), "Yritys Oy");
        EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM SETUPINT"), 1);
    }

    // The first object went out of scope above, so it no longer uses the tables when one is
    // dropped. One missing table is enough to make TablesExist false.
    company_.Exec("DROP TABLE SETUPASC");
    CDAO3Setup missing;
    EXPECT_FALSE(missing.TablesExist());
}

// Table() returns the same opened table each time it is called, so callers may keep the pointer
// while the DAO lives.
TEST_F(QueryAndSettings, ADaoMakesItsTableOnFirstUseAndOnlyAReportDaoLeavesItAlive) {
    OfferDao dao;
    TKVL3Table* table = dao.Table();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->KVLTable->Active());
    EXPECT_EQ(dao.Table(), table);
    EXPECT_EQ(CKVL3Dao::TilaFilterText(2), "(TILA = 2)");

    // The unique_ptr stays the owner and the report gets a bare pointer. If the report deleted the
    // table as well, it would be freed twice.
    auto kept = std::make_unique<OfferTable>(&company_.Database(), 1);
    { CDAO3Raportti report(kept.get()); }
    EXPECT_TRUE(kept->KVLTable->Active()) << "the report's table outlives its DAO";
}

// A second session on the same directory plays the other user. Its Edit holds the row of offer 11
// until Cancel, so the first Read fails and the second succeeds.
TEST_F(QueryAndSettings, ReadOfARowHeldElsewhereFailsAndLeavesTheScratchObjectCleared) {
    company_.Exec("INSERT INTO TARJOUS VALUES (1, 11, 0, 0, 'Yksi', 0)");
    qdb::TQDBSession session;
    session.SetSessionName("Toinen");
    qdb::TQDBDatabase other(&session);
    other.SetDatabaseName("Toinen");
    other.SetDirectory(company_.Directory());
    // The table reaches the other session through these two names, so they must match the ones
    // given above.
    qdb::TQDBTable row;
    row.SetSessionName("Toinen");
    row.SetDatabaseName("Toinen");
    row.SetTableName("TARJOUS");
    row.Open();
    row.Edit();

    OfferDao dao;
    ASSERT_TRUE(dao.LocateKeyInt(11));
    // A value no read would give here: finding 0 afterwards shows that the failed Read cleared the
    // record, so nothing set in it beforehand survives.
    dao.Obj()->RecordId = 5;
    EXPECT_EQ(dao.Read(), 1);
    EXPECT_EQ(dao.Obj()->RecordId, 0);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{kRowLockedText});
    row.Cancel();
    // No new search is needed: the DAO still stands on the row it located, whose id is 1.
    EXPECT_EQ(dao.Read(), 0);
    EXPECT_EQ(dao.Obj()->RecordId, 1);
}

}  // namespace
}  // namespace datatest
