// The business-class base: a document saved in one transaction, a save that
// fails half way, nested writes, deletes and soft deletes.
#include <gtest/gtest.h>

#include "TestCompanyDatabase.h"
#include "TestOfferModules.h"

namespace datatest {
namespace {

// Saves, deletes and soft-deletes offers through a business object on a small test company, then
// looks at the tables with SQL to see what was really written. The tests follow one rule from
// several sides: an operation is done whole or leaves no trace, and it ends only a transaction it
// began itself. Return codes, collected messages and the database's transaction state are checked
// beside the row counts. SetUp creates the tables before opening the company.
class BusinessSave : public ::testing::Test {
  protected:
    void SetUp() override {
        // The sequence table is seeded so that the first id handed out is 1000 and the first
        // transaction number 1; the tests below count on both.
        ASSERT_TRUE(company_.Create({SetupseqTable(1000, 1), OfferTables()}));
        company_.Open();
    }
    // Without a condition the whole table is counted.
    int32_t Count(const std::string& table, const std::string& where = "") {
        return company_.Value("SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where));
    }

    TestCompanyDatabase company_;
};

// The first save takes id 1000 and transaction 1 from the seeded sequences. The offer and its five
// rows must all carry both, which shows that they were written in one transaction.
TEST_F(BusinessSave, ADocumentIsSavedWholeWithIdsAndTheTransactionStamp) {
    OfferBusiness business;
    FillOffer(business.Document(), 17, 5);
    ASSERT_EQ(business.Save(true), 0);
    const int32_t id = business.Document().RecordId;
    EXPECT_EQ(id, 1000);
    EXPECT_EQ(Count("TARJOUS", "TARJOUSID = 1000 AND TAPAHTUMA = 1"), 1);
    EXPECT_EQ(Count("TARJOUSRIVI", "TARJOUSID = 1000 AND TAPAHTUMA = 1"), 5);
    EXPECT_FALSE(company_.Database().InTransaction());
    EXPECT_TRUE(company_.Messages().Messages().empty());
}

struct FailureCase {
    const char* name;
    RowFailure failure;
    // Tells whether the failure leaves Save as an exception or as the return value 1.
    bool raises;
    std::vector<std::string> messages;
};

// Fails a six-row save at its third row, once by a return code and once by an exception, and then
// saves again. The second save shows that the failure left neither an open transaction nor a
// half-written document in the way.
TEST_F(BusinessSave, ASaveFailingAtItsThirdRowLeavesNothingOpenAndTheNextSaveWorks) {
    const FailureCase cases[] = {
        {"duplicate row", RowFailure::DuplicateKey, false, {"Tarjousrivi on jo olemassa !!!"}},
        {"exception", RowFailure::Thrown, true, {}},
    };
    int32_t number = 100;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up over the turns, so they are cleared for each case to be compared with
        // its own texts only.
        company_.Messages().Reset();
        OfferBusiness business;
        // The turns use numbers 101 and 102. The later save in the same turn reuses the number,
        // which works only if the failed offer did not keep it.
        FillOffer(business.Document(), ++number, 6);
        business.FailAtRow = 3;
        business.Failure = c.failure;
        if (c.raises) {
            EXPECT_THROW(business.Save(true), vcl::Exception);
        } else {
            EXPECT_EQ(business.Save(true), 1);
        }
        const int32_t id = business.Document().RecordId;
        // The id is given before the failure. Were it 0, the two counts below would find nothing
        // and pass without proving anything.
        EXPECT_NE(id, 0);
        EXPECT_EQ(Count("TARJOUS", "TARJOUSID = " + std::to_string(id)), 0);
        EXPECT_EQ(Count("TARJOUSRIVI", "TARJOUSID = " + std::to_string(id)), 0);
        EXPECT_FALSE(company_.Database().InTransaction());
        EXPECT_EQ(company_.MessageTexts(), c.messages);

        OfferBusiness next;
        FillOffer(next.Document(), number, 6);
        ASSERT_EQ(next.Save(true), 0);
        const int32_t saved = next.Document().RecordId;
        EXPECT_EQ(Count("TARJOUSRIVI", "TARJOUSID = " + std::to_string(saved)), 6);
        EXPECT_FALSE(company_.Database().InTransaction());
    }
    // One good save for each of the two cases, with six rows each: 2 offers and 12 rows.
    EXPECT_EQ(Count("TARJOUS"), 2);
    EXPECT_EQ(Count("TARJOUSRIVI"), 12);
}

TEST_F(BusinessSave, AWriteInsideAnotherTransactionIsRefusedAndLeavesItToItsOwner) {
    ASSERT_TRUE(company_.Database().StartTransaction());
    OfferBusiness business;
    FillOffer(business.Document(), 5, 2);
    EXPECT_EQ(business.Save(true), 1);
    EXPECT_EQ(business.Delete(), 1);
    // The refused calls must not end a transaction they did not start; it is still open for the
    // test to end.
    EXPECT_TRUE(company_.Database().InTransaction());
    company_.Database().EndTransaction(0);
    EXPECT_EQ(Count("TARJOUS"), 0);
}

TEST_F(BusinessSave, ADuplicateDocumentNumberIsShownOnceAndNothingIsWritten) {
    OfferBusiness first;
    FillOffer(first.Document(), 7, 1);
    ASSERT_EQ(first.Save(true), 0);
    OfferBusiness second;
    FillOffer(second.Document(), 7, 3);
    EXPECT_EQ(second.Save(true), 1);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Tarjous on jo olemassa !!!"});
    EXPECT_EQ(Count("TARJOUS"), 1);
    // Only the first offer's single row is there; none of the second one's three rows was written.
    EXPECT_EQ(Count("TARJOUSRIVI"), 1);
}

TEST_F(BusinessSave, SoftDeleteMarksTheRowWithItsOwnIdAndDeleteRemovesIt) {
    OfferBusiness business;
    FillOffer(business.Document(), 8, 0);
    ASSERT_EQ(business.Save(true), 0);
    const int32_t id = business.Document().RecordId;

    OfferBusiness reader;
    ASSERT_TRUE(reader.Dao()->LocateKeyInt(8));
    ASSERT_EQ(reader.SoftDelete(), 0);
    // A soft delete writes the record's own id into TILA, which is 0 in an active row.
    EXPECT_EQ(Count("TARJOUS", "TILA = " + std::to_string(id)), 1);
    EXPECT_FALSE(reader.Dao()->LocateActiveText("8")) << "a soft-deleted row is not active";

    // Located again because the active lookup found nothing. The lookup by key still reaches a
    // soft-deleted row, so it can be removed for good.
    ASSERT_TRUE(reader.Dao()->LocateKeyInt(8));
    ASSERT_EQ(reader.Delete(), 0);
    EXPECT_EQ(Count("TARJOUS"), 0);
}

TEST_F(BusinessSave, ASoftDeleteRefusedAsNestedLetsItsRowGo) {
    company_.Exec("INSERT INTO TARJOUS VALUES (1, 11, 0, 0, 'Yksi', 0)");
    OfferBusiness business;
    ASSERT_TRUE(business.Dao()->LocateKeyInt(11));
    ASSERT_TRUE(company_.Database().StartTransaction());
    EXPECT_EQ(business.SoftDelete(), 1);
    // Browse state means that the table is not left editing the row after the refusal.
    EXPECT_EQ(business.Dao()->Table()->KVLTable->State(), vcl::dsBrowse);
    company_.Database().EndTransaction(0);
    EXPECT_EQ(Count("TARJOUS", "TILA = 0"), 1);
}

TEST_F(BusinessSave, ANewRecordWithoutAnIdIsNotWritten) {
    // Takes away the sequence row that ids are drawn from, so the save cannot get one for the new
    // offer.
    company_.Exec("DELETE FROM SETUPSEQ WHERE KENTTAID = 1");
    OfferBusiness business;
    FillOffer(business.Document(), 9, 2);
    EXPECT_EQ(business.Save(true), 1);
    // Exactly one message, though the offer has two rows that would need ids as well.
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{kRecordWithoutIdText});
    EXPECT_EQ(Count("TARJOUS"), 0);
    EXPECT_FALSE(company_.Database().InTransaction());
}

}  // namespace
}  // namespace datatest
