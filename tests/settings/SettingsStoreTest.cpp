// The settings groups between the settings tables and memory: packed values
// both ways, a save that is all or nothing, and another workstation's save
// seen at the next rights check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl4struc.h"
#include "data/CodeTableTestSupport.h"
#include "data/TDB3Setupasc.h"
#include "data/TDB3Setupint.h"
#include "settings/CBUS3Setup.h"
#include "settings/SettingsStore.h"

namespace {

using datatest::StartChild;
using datatest::TestCompanyDatabase;
using datatest::WaitChild;

// Runs settings groups 4 and 10 against a fresh test database, and checks saves that are refused,
// fail part of the way or come from another process. The fixture creates the tables but leaves
// opening to each test, because a test with a second workstation must start that child process
// before it opens its own session. Settings live in globals, so they are reset around each test
// and again wherever a load has to prove itself. Key 131 holds the change stamp by which a rights
// check notices a save made elsewhere.
class SettingsStore : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetSettings();
        ASSERT_TRUE(datatest::CreateFromDefinitions(
            company_, {&TDB3Setupasc::Definition(), &TDB3Setupint::Definition()},
            datatest::SetupseqTable(1000, 1)));
    }
    void TearDown() override { InitSettingsDefaults(); }

    // Start values, the test company's directories kept.
    void ResetSettings() {
        const std::string data = SalesDataDir, work = WorkDir;
        InitSettingsDefaults();
        SalesDataDir = data;
        WorkDir = work;
    }

    TKVL3Database& Open() { return company_.Open(2, 5); }
    // A plain insert with no delete before it, so the key must not have a row yet.
    void StoreInt(int32_t key, int32_t value) {
        company_.Exec("INSERT INTO SETUPINT (KENTTAID, ARVO) VALUES (" + std::to_string(key) + ", " +
                      std::to_string(value) + ")");
    }
    // A key without a row reads as 0; the test of a save failing half way uses this to show that
    // no stamp was written.
    int32_t StoredInt(int32_t key) {
        return company_.Value("SELECT ARVO FROM SETUPINT WHERE KENTTAID = " + std::to_string(key));
    }
    int32_t StoredRows() { return company_.Value("SELECT COUNT(*) FROM SETUPINT"); }

    TestCompanyDatabase company_;
};

TEST_F(SettingsStore, AnEmptyDatabaseLoadsTheHeldDefaults) {
    Open();
    // An empty half leaves these lengths as they are in memory, so the 24 must survive the load.
    // UseCentRounding has no such rule and goes back to false.
    ProductNumberLength = ProductNameLength = 24;
    UseCentRounding = true;
    ASSERT_EQ(LoadDbSettings(4), 0);
    // True although nothing is stored, because a set bit means off for this switch.
    EXPECT_TRUE(CountOrderedQuantity);
    EXPECT_FALSE(UseCentRounding);
    EXPECT_EQ(ProductNumberLength, 24);
    EXPECT_EQ(ProductNameLength, 24);
    EXPECT_EQ(SalesPriceDecimals, 2);
    EXPECT_EQ(PurchasePriceDecimals, 2);
    EXPECT_EQ(ReferenceNumberBasis, 0);
    EXPECT_EQ(CollectedRowDateText, "");
}

// Stored packed values, what they load as, and what a save writes back.
TEST_F(SettingsStore, PackedOperatingConditionsRoundTrip) {
    struct Case {
        int32_t key;
        int32_t stored;
        std::function<bool()> loaded;
        // Differs from stored where the load drops or fills in something: 30 under key 54 leaves
        // the first length at 24, so 24 * 1000 + 30 = 24030 is written.
        int32_t savedBack;
    };
    // Paired values are first * 1000 + second, so 1003 is 1 and 3. Key 47 loads 0x10007 as 7, its
    // low 16 bits, whereas 46000 under key 48 is kept whole although it exceeds a signed 16-bit
    // number.
    const std::vector<Case> cases = {
        {46, 1 | 32 | 64 | 128 | 2048,
         [] {
             // Bits 64 and 128 are carried along in OperatingSwitchesKept, so that the save can
             // write them back. Bit 512 is clear, which makes CountOrderedQuantity true.
             return CheckCustomerBalance && UserRestrictionsOn && FactoryPriceAsPurchasePrice &&
                    !UseCentRounding && CountOrderedQuantity && OperatingSwitchesKept == (64 | 128);
         },
         1 | 32 | 64 | 128 | 2048},
        // The ordered-quantity switch is stored inverted.
        {46, 512, [] { return !CountOrderedQuantity && !CheckCustomerBalance; }, 512},
        {49, 1003, [] { return InvoiceDateBasis == 1 && ReferenceNumberBasis == 3; }, 1003},
        // Read through its absolute value, written back positive.
        {52, -5002, [] { return FactoringCompanyNumber == 5 && RowCollectionMode == 2; }, 5002},
        {53, 1002, [] { return SalesAccountMode == 1 && BarcodeKind == 2; }, 1002},
        // Halves kept when 0: the defaults stand.
        {54, 30, [] { return ProductNumberLength == 24 && ProductNameLength == 30; }, 24030},
        {55, 3000, [] { return SalesPriceDecimals == 3 && PurchasePriceDecimals == 2; }, 3002},
        // The second half is dropped.
        {133, 1234, [] { return DeliveryNoteDateBasis == 1; }, 1000},
        {47, 0x10007, [] { return BackupIntervalDays == 7; }, 7},
        {48, 46000, [] { return LastBackupDate == 46000; }, 46000},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key) + " = " + std::to_string(c.stored));
        ResetSettings();
        // The save of the previous case left its rows behind. They would mix into this load, and
        // StoreInt could add a second row for a key already there.
        company_.Exec("DELETE FROM SETUPINT");
        StoreInt(c.key, c.stored);
        ASSERT_EQ(LoadDbSettings(4), 0);
        EXPECT_TRUE(c.loaded());
        ASSERT_EQ(SaveDbSettings(4), 0);
        EXPECT_EQ(StoredInt(c.key), c.savedBack);
    }
}

TEST_F(SettingsStore, ReceiptTextsRoundTripWithTheirDecimals) {
    Open();
    for (int i = 0; i < kReceiptTextLineCount; ++i)
        ReceiptTextLines[i] = "Rivi " + std::to_string(i + 1) + " äö";
    CashQuantityDecimals = 3;
    ASSERT_EQ(SaveDbSettings(10), 0);
    // Clears memory, so that the lines and the decimals checked below have to come from the
    // tables, with the letters ä and ö intact.
    ResetSettings();
    ASSERT_EQ(LoadDbSettings(10), 0);
    EXPECT_EQ(ReceiptTextLines[0], "Rivi 1 äö");
    EXPECT_EQ(ReceiptTextLines[5], "Rivi 6 äö");
    EXPECT_EQ(CashQuantityDecimals, 3);
}

TEST_F(SettingsStore, GroupsOutsideTheTableDoNothing) {
    Open();
    EXPECT_EQ(LoadDbSettings(0), 0);
    EXPECT_EQ(LoadDbSettings(11), 0);
    // Loading an unknown group counts as success with nothing to do, but saving one reports
    // failure.
    EXPECT_EQ(SaveDbSettings(0), 1);
    EXPECT_EQ(SaveDbSettings(11), 1);
    // Not even a change stamp may be left by a refused group.
    EXPECT_EQ(StoredRows(), 0);
}

TEST_F(SettingsStore, ASaveInsideAnOpenTransactionWritesNothingAndSaysWhy) {
    TKVL3Database& database = Open();
    // A save that is all or nothing depends on its own transaction, so it refuses to run inside
    // one that is already open.
    ASSERT_TRUE(database.StartTransaction());
    EXPECT_EQ(SaveDbSettings(4), 1);
    database.EndTransaction(0);
    EXPECT_EQ(StoredRows(), 0);
    ASSERT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_NE(company_.MessageTexts()[0].find("kesken"), std::string::npos);
}

// A second workstation in a child process, started before this process opens
// its own session; it runs its steps one at a time, each when told to.
class OtherWorkstation {
  public:
    // Each pipe carries single bytes: go_ tells the child to run its next step, and done_ brings
    // back y or n. What a step changes in memory changes in the child alone, so the parent sees
    // its effects only through that answer and the database.
    explicit OtherWorkstation(std::vector<std::function<bool()>> steps) {
        // With a pipe missing no child is started, and Next then returns false.
        if (pipe(go_) != 0 || pipe(done_) != 0) return;
        child_ = StartChild([this, steps] {
            for (const auto& step : steps) {
                char c = 0;
                // Blocks until Next sends a byte, which keeps the steps in the order the test asks
                // for. The results 10 and 11 tell the two pipe failures from the 0 of a full run.
                if (read(go_[0], &c, 1) != 1) return 10;
                c = step() ? 'y' : 'n';
                if (write(done_[1], &c, 1) != 1) return 11;
            }
            return 0;
        });
        close(go_[0]);
        // The child is now the only writer on done_, so if it dies, the read in Next ends with no
        // data instead of waiting for ever.
        close(done_[1]);
    }
    ~OtherWorkstation() {
        close(go_[1]);
        close(done_[0]);
        // Skipped when no child was started or when Finish has already waited for it and set
        // child_ to 0.
        if (child_ > 0) WaitChild(child_);
    }
    // Runs the next step; true when it succeeded.
    bool Next() {
        char c = 'g';
        if (write(go_[1], &c, 1) != 1) return false;
        // Waits for the answer, so the step has finished its work on the database by the time the
        // test goes on.
        return read(done_[0], &c, 1) == 1 && c == 'y';
    }
    int Finish() {
        close(go_[1]);
        const int status = WaitChild(child_);
        child_ = 0;
        return status;
    }

  private:
    // Index 0 is the reading end and 1 the writing end; -1 stands until pipe fills them in.
    int go_[2] = {-1, -1};
    int done_[2] = {-1, -1};
    pid_t child_ = 0;
};

TEST_F(SettingsStore, ASaveThatFailsHalfWayLeavesEveryKeyAsItWas) {
    // Filled only in the child. The steps capture it by reference, but they run on the child's own
    // copy of memory, so here it stays null.
    std::unique_ptr<TDB3Setupint> held;
    OtherWorkstation other({[&] {
                                company_.Open(2, 5);
                                company_.Exec("INSERT INTO SETUPINT (KENTTAID, ARVO) VALUES (46, 1)");
                                company_.Exec("INSERT INTO SETUPINT (KENTTAID, ARVO) VALUES (47, 5)");
                                company_.Exec("INSERT INTO SETUPINT (KENTTAID, ARVO) VALUES (55, 2002)");
                                // Key 55 comes after 46..54 in the group's save order.
                                held = std::make_unique<TDB3Setupint>(&company_.Database(), 1);
                                // Row 55 is left in edit when this step ends, which is what makes
                                // the other process's save fail. It stays so until the second step
                                // cancels the edit, and held has to live as long.
                                if (!held->FindById(55)) return false;
                                held->KVLTable->Edit();
                                return true;
                            },
                            [&] {
                                held->KVLTable->Cancel();
                                return true;
                            }});
    // The row must be in edit before the save below starts, so the test stops here if this step
    // failed.
    ASSERT_TRUE(other.Next());
    Open();

    // These would change key 46 from its 1 and key 47 from 5 to 9. Both come before key 55, so
    // early writes that were not undone would show in the checks below.
    CheckCustomerBalance = false;
    UseCentRounding = true;
    BackupIntervalDays = 9;
    // Either way of failing is accepted, a non-zero result or an exception. Catching the exception
    // also lets the test go on to release the child.
    int result = 1;
    try {
        result = SaveDbSettings(4);
    } catch (const std::exception&) {
        result = 2;
    }
    EXPECT_TRUE(other.Next());
    EXPECT_EQ(other.Finish(), 0);

    EXPECT_NE(result, 0);
    EXPECT_EQ(StoredInt(46), 1);
    EXPECT_EQ(StoredInt(47), 5);
    // A stamp here would make other workstations reload for a save that did not take place. The
    // three rows counted next are the ones the child inserted.
    EXPECT_EQ(StoredInt(131), 0);
    EXPECT_EQ(StoredRows(), 3);
}

TEST_F(SettingsStore, AnotherWorkstationsSaveIsSeenAtTheNextRightsCheck) {
    // These assignments change the child's globals only, so the parent can learn the new values
    // from the tables alone.
    OtherWorkstation other({[&] {
        company_.Open(2, 5);
        UseCentRounding = true;
        SalesPriceDecimals = 4;
        return SaveDbSettings(4) == 0;
    }});
    Open();
    ASSERT_EQ(LoadAllDbSettings(), 0);
    EXPECT_FALSE(UseCentRounding);

    ASSERT_TRUE(other.Next());
    EXPECT_EQ(other.Finish(), 0);

    // The other save is already stored, yet memory still has the old value until the check on the
    // next line runs.
    EXPECT_FALSE(UseCentRounding);
    ReloadDbSettingsIfChanged();
    EXPECT_TRUE(UseCentRounding);
    EXPECT_EQ(SalesPriceDecimals, 4);
    // The copy in memory has caught up with the table, so the same save is not taken for a new one
    // again.
    EXPECT_EQ(SettingsChangeStampCopy(), StoredInt(131));
}

TEST_F(SettingsStore, OwnSaveCausesNoReload) {
    Open();
    ASSERT_EQ(LoadAllDbSettings(), 0);
    UseCentRounding = true;
    ASSERT_EQ(SaveDbSettings(4), 0);
    // The save itself brings the copy in step with key 131; otherwise the check below would take
    // it for somebody else's save.
    EXPECT_EQ(SettingsChangeStampCopy(), StoredInt(131));
    // Memory changed behind the store's back stays: nothing is reloaded.
    UseCentRounding = false;
    ReloadDbSettingsIfChanged();
    // The table holds true, so a reload would have turned this back on.
    EXPECT_FALSE(UseCentRounding);
}

TEST_F(SettingsStore, StartUpWithoutTheDataDirectoryOrTablesFailsWithTheErrors) {
    Open();
    // The session is already open, but the start-up load must still notice that the directory
    // named now does not exist.
    SalesDataDir = company_.Directory() + "/puuttuu";
    EXPECT_EQ(LoadAllDbSettings(), 1);
    SalesDataDir = company_.Directory();
    // The directory is valid again, so this failure comes from the missing table alone.
    company_.Exec("DROP TABLE SETUPINT");
    EXPECT_EQ(LoadAllDbSettings(), 1);
    // One message from each failed start, which puts the one about the dropped table at index 1.
    ASSERT_EQ(company_.MessageTexts().size(), 2u);
    EXPECT_NE(company_.MessageTexts()[1].find("Tietokantaa ei voi avata"), std::string::npos);
}

}  // namespace
