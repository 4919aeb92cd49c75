// The database frame: ids and transaction numbers from SETUPSEQ, the
// transaction protocol, and what a lost or impossible take leaves behind.
#include <gtest/gtest.h>

#include "TestCompanyDatabase.h"
#include "dbengine/components/TQDBDatabase.h"

namespace datatest {
namespace {

class DatabaseFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(company_.Create({SetupseqTable(500, 40)}));
        company_.Open();
    }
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

TEST_F(DatabaseFrame, TransactionsDoNotNestAndKeepTheFirstNumber) {
    EXPECT_TRUE(Db().StartTransaction());
    EXPECT_EQ(Db().TransactionNumber(), 40);
    EXPECT_FALSE(Db().StartTransaction());
    EXPECT_EQ(Db().TransactionNumber(), 40);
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
    EXPECT_EQ(Db().NextId(), 0);
    EXPECT_FALSE(Db().InTransaction());
}

}  // namespace
}  // namespace datatest
