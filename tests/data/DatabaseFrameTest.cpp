// The database frame: ids and transaction numbers from SETUPSEQ, the
// transaction protocol, and what a lost or impossible take leaves behind.
#include <gtest/gtest.h>

#include "TestCompanyDatabase.h"
#include "dbengine/components/TQDBDatabase.h"

namespace datatest {
namespace {

// Each test gets a newly created company database with only the SETUPSEQ table. Row 1 holds the
// next record id (500) and row 2 the next transaction number (40). Row 3, taken through NextSeq3,
// starts at 1.
class DatabaseFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(company_.Create({SetupseqTable(500, 40)}));
        company_.Open();
    }
    // Reads the stored value straight from the table, past the take methods. It is the next number
    // to hand out, so after a take it stands one past the last number given.
    int32_t Arvo(int sequence) {
        return company_.Value("SELECT ARVO FROM SETUPSEQ WHERE KENTTAID = " + std::to_string(sequence));
    }
    TKVL3Database& Db() { return company_.Database(); }

    TestCompanyDatabase company_;
};

TEST_F(DatabaseFrame, NextIdHandsOutTheStoredValueAndLeavesTheNextOne) {
    EXPECT_EQ(Db().NextId(), 500);
    EXPECT_EQ(Db().NextId(), 501);
    EXPECT_EQ(Arvo(1), 502);
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(Db().NextSeq3(), 1);
    EXPECT_EQ(Arvo(3), 2);
}

TEST_F(DatabaseFrame, NextIdsHandsOutABlockInOneCommittedStep) {
    EXPECT_EQ(Db().NextIds(50), 500);
    EXPECT_EQ(Arvo(1), 550);
    EXPECT_EQ(Arvo(2), 40) << "no transaction number is used up";
    EXPECT_FALSE(Db().InTransaction());
    // Another workstation takes ids in between: the next block starts after them.
    company_.Exec("UPDATE SETUPSEQ SET ARVO = 553 WHERE KENTTAID = 1");
    // The block is 553 and 554, so the single take below gets 555 and leaves 556 stored.
    EXPECT_EQ(Db().NextIds(2), 553);
    EXPECT_EQ(Db().NextId(), 555);
    // An empty or negative block gives 0, which is no id, and leaves the 556 alone. Adding -3
    // unchecked would move the sequence back onto ids already handed out.
    for (int32_t count : {0, -3}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(Db().NextIds(count), 0);
        EXPECT_EQ(Arvo(1), 556);
    }
}

TEST_F(DatabaseFrame, TakesGoOnAcrossAReconnectAndSeeOtherWorkstations) {
    // The take's statements stay prepared between takes: each still reads the
    // stored value afresh, and a reconnect leaves none on the old connection.
    EXPECT_EQ(Db().NextIds(3), 500);
    Db().KVLDB->Close();
    Db().Connect();
    EXPECT_EQ(Db().NextIds(3), 503);
    company_.Exec("UPDATE SETUPSEQ SET ARVO = 600 WHERE KENTTAID = 1");
    EXPECT_EQ(Db().NextId(), 600);
    EXPECT_TRUE(Db().StartTransaction());
    // Takes 601 and 602, so 603 is stored until the rollback puts 601 back.
    EXPECT_EQ(Db().NextIds(2), 601);
    Db().EndTransaction(1);
    EXPECT_EQ(Arvo(1), 601) << "a rolled back take gives its ids back";
    EXPECT_EQ(Db().NextId(), 601);
}

TEST_F(DatabaseFrame, ABlockThatCannotBeTakenWholeTakesNothing) {
    constexpr int32_t kNearTheEnd = 2147483600;
    struct Case {
        const char* name;
        const char* statement;
        int32_t count;
        int32_t first;      // 0: none taken
        int32_t arvoAfter;  // -1: the row is gone
    };
    // The stored value is the id after the block, so it must fit in 32 bits as well: 2147483600 +
    // 48 is 2147483648, one too many, while + 47 gives exactly 2147483647. The DELETE case comes
    // last because the UPDATE cases need the row to exist.
    const Case cases[] = {
        {"past the largest id", "UPDATE SETUPSEQ SET ARVO = 2147483600 WHERE KENTTAID = 1", 48, 0,
         kNearTheEnd},
        {"up to the largest id", "UPDATE SETUPSEQ SET ARVO = 2147483600 WHERE KENTTAID = 1", 47, kNearTheEnd,
         kNearTheEnd + 47},
        {"no sequence row", "DELETE FROM SETUPSEQ WHERE KENTTAID = 1", 5, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        company_.Exec(c.statement);
        EXPECT_EQ(Db().NextIds(c.count), c.first);
        EXPECT_FALSE(Db().InTransaction());
        if (c.arvoAfter >= 0) {
            EXPECT_EQ(Arvo(1), c.arvoAfter);
        }
    }
    // The failed take did not create the deleted row again.
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM SETUPSEQ WHERE KENTTAID = 1"), 0);
}

TEST_F(DatabaseFrame, TransactionsDoNotNestAndKeepTheFirstNumber) {
    EXPECT_TRUE(Db().StartTransaction());
    EXPECT_EQ(Db().TransactionNumber(), 40);
    // A refused start returns false and uses up no number, which is why 41 and not 42 is stored at
    // the end.
    EXPECT_FALSE(Db().StartTransaction());
    EXPECT_EQ(Db().TransactionNumber(), 40);
    // One end closes the transaction, as the refused start opened no inner level. The argument is
    // a result code: 0 commits and 1 rolls back.
    Db().EndTransaction(0);
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(Arvo(2), 41);
    // Nothing open: ending does nothing either way.
    Db().EndTransaction(0);
    Db().EndTransaction(1);
    EXPECT_EQ(Db().TransactionNumber(), 40) << "kept after the end, for writes outside a transaction";
}

TEST_F(DatabaseFrame, ARolledBackTransactionGivesItsNumberAndItsIdsBack) {
    ASSERT_TRUE(Db().StartTransaction());
    const int32_t id = Db().NextId();
    EXPECT_EQ(id, 500) << "an id taken inside a transaction is a real one, never 0";
    EXPECT_EQ(Db().NextId(), 501);
    EXPECT_EQ(Db().NextIds(10), 502) << "a block inside a transaction is part of it";
    // Before this the transaction had moved the ids to 512 and the number to 41. Both go back,
    // because taking the number is itself part of the transaction it starts.
    Db().EndTransaction(1);
    EXPECT_EQ(Arvo(1), 500);
    EXPECT_EQ(Arvo(2), 40);
    ASSERT_TRUE(Db().StartTransaction());
    EXPECT_EQ(Db().TransactionNumber(), 40);
    EXPECT_EQ(Db().NextId(), 500);
    Db().EndTransaction(0);
    EXPECT_EQ(Arvo(1), 501);
}

TEST_F(DatabaseFrame, AMissingSequenceFailsAfterItsTriesWithAFinnishTextAndRollsItsTransactionBack) {
    company_.Exec("DELETE FROM SETUPSEQ WHERE KENTTAID = 2");
    // A lost number row makes the start throw, whereas a transaction that is already open makes it
    // return false. Callers have to handle both.
    try {
        Db().StartTransaction();
        FAIL() << "the transaction number cannot be taken";
    } catch (const vcl::Exception& error) {
        EXPECT_EQ(error.Message(), kSequenceLostText);
    }
    EXPECT_FALSE(Db().InTransaction()) << "a failed start leaves no transaction open";
    // Later writes are not refused as nested.
    EXPECT_EQ(Db().NextId(), 500);

    company_.Exec("DELETE FROM SETUPSEQ WHERE KENTTAID = 1");
    // A lost id row is reported by the value 0 and not by an exception, so a caller must check the
    // id before storing anything under it.
    EXPECT_EQ(Db().NextId(), 0);
    EXPECT_FALSE(Db().InTransaction());
}

}  // namespace
}  // namespace datatest
