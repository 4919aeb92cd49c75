// The customer business class on a new company: addresses and print forms
// written with the customer in one transaction, links read back, vanished
// address rows, number series 7, soft delete, activity switches, and the
// row lock that keeps a second workstation out while a customer is read.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "PartiesTestSupport.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Asiakas.h"
#include "data/TKVL3Table.h"
#include "dbengine/components/TQDBTable.h"
#include "parties/CBUS3Asiakas.h"
#include "platform/ui/RecordingPrompter.h"
#include "support/TempDir.h"

namespace partiestest {
namespace {

using testsupport::NewCompany;

// Saves customers through one business object and its single shared record, then checks the tables
// with SQL counts: address ids are in SIDOSDET, chosen forms in SIDOSLOMAKE, state and activity in
// ASIAKAS. To read a customer, a test places the DAO's table on its row and calls Read, which also
// locks the row. The lock lasts until the customer is saved or the edit is cancelled, so each
// successful read here ends in Save(false) or CancelEdit. The last test adds a second process that
// holds such a lock.
class CustomerBusiness : public ::testing::Test {
  protected:
    void SetUp() override {
        // The payment terms, customer group and print forms that the tests link by id have to
        // exist before a customer refers to them.
        AddCodeRows(company_);
        business_ = std::make_unique<CBUS3Asiakas>();
    }

    int Count(const std::string& sql) { return company_.Value(sql); }
    DO3Asiakas& Record() { return *business_->Customer(); }

    // A new customer with the given name and number, saved.
    int32_t SaveNew(const std::string& name, int32_t number,
                    const std::function<void(DO3Asiakas&)>& fill = {}) {
        DO3Asiakas& customer = Record();
        // The record is shared by all customers a test saves; without this, an address, a form or
        // a bill-to link of the previous one would go into the next.
        customer.Clear();
        customer.NIMI = name;
        customer.AAKKOSID = name;
        customer.ASIAKASNO = number;
        // Runs after the standard fields are set and before the save, so a test can add links or
        // override the name and number.
        if (fill) fill(customer);
        EXPECT_EQ(business_->Save(true), 0) << name;
        return customer.RecordId;
    }
    // Gives 1 when the customer is not found and otherwise the result of Read. A nonzero value can
    // therefore mean either missing or refused, which is why the lock test checks the message as
    // well.
    int ReadCustomer(int32_t sidosId) {
        if (!business_->Dao()->Table()->FindById(sidosId)) return 1;
        return business_->Read();
    }

    // Declared before business_ and so destroyed after it, which keeps the database there while
    // the business object goes away.
    NewCompany company_;
    std::unique_ptr<CBUS3Asiakas> business_;
};

TEST_F(CustomerBusiness, AddressRowsAreWrittenOnlyForAddressesThatHoldSomething) {
    const int32_t plain = SaveNew("Ahola Oy", 10);
    // No address was entered, so no row is written and both links below are 0.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSOSOITE"), 0);
    EXPECT_EQ(Count("SELECT POSTISIDOSOSOITEID FROM SIDOSDET WHERE SIDOSID = " + std::to_string(plain)), 0);
    EXPECT_EQ(Count("SELECT TOIMSIDOSOSOITEID FROM SIDOSDET WHERE SIDOSID = " + std::to_string(plain)), 0);

    const int32_t delivered = SaveNew("Bertta Oy", 11, [](DO3Asiakas& customer) {
        DO3Sidososoite::Ensure(customer.ToimOsoite)->SetAddress("Varastotie 1", "95700 PELLO", "", "");
    });
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSOSOITE"), 1);
    const std::string id = std::to_string(delivered);
    EXPECT_EQ(Count("SELECT POSTISIDOSOSOITEID FROM SIDOSDET WHERE SIDOSID = " + id), 0);
    // The table holds exactly one address row at this point, so its id can be read without a
    // condition.
    EXPECT_EQ(Count("SELECT TOIMSIDOSOSOITEID FROM SIDOSDET WHERE SIDOSID = " + id),
              Count("SELECT SIDOSOSOITEID FROM SIDOSOSOITE"));
}

TEST_F(CustomerBusiness, PrintFormsKeepOneRowPerChosenSlotAndAClearedSlotLosesItsRow) {
    const int32_t id = SaveNew("Caritas Oy", 12, [](DO3Asiakas& customer) {
        // The number given to Ensure is the print slot, and it is stored as TULOSTE: slot 2 holds
        // this form and slot 6 the next one.
        DO3Lomake::Ensure(customer.LomakeLasku, 2)->RecordId = kLaskuFormId;
        DO3Lomake::Ensure(customer.LomakeTarjous, 6)->RecordId = kTarjousFormId;
    });
    const std::string rows = "SELECT COUNT(*) FROM SIDOSLOMAKE WHERE SIDOSID = " + std::to_string(id);
    EXPECT_EQ(Count(rows), 2);
    // 9102 and 9106 are the values of kLaskuFormId and kTarjousFormId written out.
    EXPECT_EQ(Count(rows + " AND TULOSTE = 2 AND LOMAKEID = 9102"), 1);
    EXPECT_EQ(Count(rows + " AND TULOSTE = 6 AND LOMAKEID = 9106"), 1);

    ASSERT_EQ(ReadCustomer(id), 0);
    ASSERT_TRUE(Record().LomakeLasku);
    EXPECT_EQ(Record().LomakeLasku->LOMAKENO, 21) << "the form is read with the customer";
    // Dropping the link is how a slot is cleared: the save then deletes the row of slot 2 and
    // leaves that of slot 6.
    Record().LomakeLasku.reset();
    ASSERT_EQ(business_->Save(false), 0);
    EXPECT_EQ(Count(rows), 1);
    EXPECT_EQ(Count(rows + " AND TULOSTE = 6"), 1);
}

TEST_F(CustomerBusiness, ReadBringsEveryLinkAndAVanishedDeliveryAddressIsDroppedOrEnteredAgain) {
    const int32_t id = SaveNew("Dora Oy", 13, [](DO3Asiakas& customer) {
        DO3Sidososoite::Ensure(customer.ToimOsoite)->SetAddress("Rantatie 2", "99100 KITTILÄ", "", "");
        customer.Maksehto = CreateRecord<DO3Maksehto>();
        // Only the ids are set on the linked records; the code and the name checked after the read
        // come from the tables.
        customer.Maksehto->RecordId = kMaksehtoId;
        customer.Sidoslaji = CreateRecord<DO3Sidoslaji>();
        customer.Sidoslaji->RecordId = kRyhmaId;
    });
    ASSERT_EQ(ReadCustomer(id), 0);
    EXPECT_EQ(Record().Maksehto->MAKSEHTOTUNNUS, "P14");
    EXPECT_EQ(Record().Sidoslaji->SIDOSLAJINIMI, "Jälleenmyyjät");
    EXPECT_EQ(Record().ToimOsoite->LAHIOSOITE, "Rantatie 2");
    // Ends the edit begun by the first read, so the customer can be read again below.
    business_->CancelEdit();

    // SIDOSDET still holds the id of the deleted address, which is the case Read has to report.
    company_.Exec("DELETE FROM SIDOSOSOITE");
    company_.Messages().Reset();
    ASSERT_EQ(ReadCustomer(id), 0);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Osoitetta ei löydy"});
    // The address record stays in place but loses its id, so it no longer points at a row.
    EXPECT_EQ(Record().ToimOsoite->RecordId, 0);
    // An empty address gets no row, so this save stores 0 as the delivery link and the address
    // table stays empty.
    Record().ToimOsoite->Clear();
    ASSERT_EQ(business_->Save(false), 0);
    EXPECT_EQ(Count("SELECT TOIMSIDOSOSOITEID FROM SIDOSDET WHERE SIDOSID = " + std::to_string(id)), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSOSOITE"), 0);
}

TEST_F(CustomerBusiness, AnAddressWhoseRowVanishedBeforeTheSaveIsInsertedAgainUnderANewId) {
    const int32_t id = SaveNew("Eero Oy", 14, [](DO3Asiakas& customer) {
        DO3Sidososoite::Ensure(customer.PostiOsoite)->SetAddress("PL 5", "96100 ROVANIEMI", "", "");
    });
    ASSERT_EQ(ReadCustomer(id), 0);
    // Kept for the comparison below, because the save replaces the id in the record.
    const int32_t oldId = Record().PostiOsoite->RecordId;
    ASSERT_NE(oldId, 0);
    // Another workstation removes the row while this one has the customer open.
    company_.Exec("DELETE FROM SIDOSOSOITE");
    // The address is still filled in while its row is gone, so the save has to insert it and store
    // the new id with the customer.
    ASSERT_EQ(business_->Save(false), 0);
    const int32_t newId =
        Count("SELECT POSTISIDOSOSOITEID FROM SIDOSDET WHERE SIDOSID = " + std::to_string(id));
    EXPECT_NE(newId, 0);
    EXPECT_NE(newId, oldId);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSOSOITE WHERE LAHIOSOITE = 'PL 5' AND SIDOSOSOITEID = " +
                    std::to_string(newId)),
              1);
}

TEST_F(CustomerBusiness, SeriesSevenOffersTheNumberAfterTheOneSetAndZeroWhenUnreadable) {
    // The number set counts as the last one used: after 500 the next one offered is 501.
    ASSERT_EQ(business_->SetNumberSeries(500), 0);
    EXPECT_EQ(business_->PeekNextNumber(), 501);
    company_.Exec("DELETE FROM NUMESARJ WHERE NUMESARJID = 7");
    company_.Messages().Reset();
    // 0 stands for no number available; since the class gives no message, a caller has to check
    // for it.
    EXPECT_EQ(business_->PeekNextNumber(), 0);
    EXPECT_TRUE(company_.MessageTexts().empty()) << "no message from the business class itself";
}

TEST_F(CustomerBusiness, DeleteLeavesTheRowsWithTheCustomersOwnIdAsState) {
    const int32_t id = SaveNew("Fanni Oy", 15, [](DO3Asiakas& customer) {
        DO3Lomake::Ensure(customer.LomakeLahete, 1)->RecordId = kLaheteFormId;
    });
    // Delete works on the row the table stands on; the customer need not be read first.
    ASSERT_TRUE(business_->Dao()->Table()->FindById(id));
    ASSERT_EQ(business_->Delete(), 0);
    const std::string key = std::to_string(id);
    EXPECT_EQ(Count("SELECT TILA FROM ASIAKAS WHERE SIDOSID = " + key), id);
    // The form row written with the customer survives the delete as well.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSLOMAKE WHERE SIDOSID = " + key), 1);
}

TEST_F(CustomerBusiness, ActivityChangesForAllOrForACustomerAndThoseInvoicedThroughIt) {
    const int32_t head = SaveNew("Haka Oy", 20);
    SaveNew("Haka Oy Oulu", 21,
            [&](DO3Asiakas& customer) { DO3Sidosdet::SetIdOf(customer.LaskuSidos, head); });
    SaveNew("Ilmari Oy", 22);
    EXPECT_EQ(business_->SetAllActive(1), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ASIAKAS WHERE AKTIIVI = 1"), 3);

    // Takes the customer number, not the id. Number 20 switches off customer 20 and also 21, whose
    // bill-to customer it is, while 22 stays active.
    EXPECT_EQ(business_->SetActiveByBillTo(20, 0), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ASIAKAS WHERE AKTIIVI = 0 AND ASIAKASNO IN (20, 21)"), 2);
    EXPECT_EQ(Count("SELECT AKTIIVI FROM ASIAKAS WHERE ASIAKASNO = 22"), 1);
    EXPECT_EQ(business_->SetActiveByBillTo(999, 0), 1) << "no customer has that number";
    EXPECT_EQ(business_->SetAllActive(0), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ASIAKAS WHERE AKTIIVI = 0"), 3);
}

TEST_F(CustomerBusiness, ACustomerReadByOneWorkstationIsInUseForTheOtherUntilSaved) {
    const int32_t id = SaveNew("Jokela Oy", 30);
    // One pipe for each direction; single letters keep the two processes in step: r for read, g
    // for go on, s for saved.
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t child =
        StartWorkstation("hold", company_.Directory(), std::to_string(id), toChild[0], fromChild[1]);
    // The parent gives up the child's ends. Otherwise its own open write end would keep the read
    // below waiting for ever if the child ended without writing.
    close(toChild[0]);
    close(fromChild[1]);
    char c = 0;
    // Blocks until the child has the customer open, so the attempt below is certain to meet the
    // lock.
    ASSERT_EQ(read(fromChild[0], &c, 1), 1);
    ASSERT_EQ(c, 'r') << "the other workstation has read the customer";

    company_.Messages().Reset();
    // The refusal alone could also mean a customer that was not found; the locked-row message
    // settles which it was.
    EXPECT_NE(ReadCustomer(id), 0);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{kRowLockedText});

    c = 'g';
    // The child holds its lock until this letter arrives, and then saves.
    ASSERT_EQ(write(toChild[1], &c, 1), 1);
    ASSERT_EQ(read(fromChild[0], &c, 1), 1);
    EXPECT_EQ(c, 's') << "the other workstation saved";
    int status = 0;
    // Waiting for the child to end collects its exit status.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(toChild[1]);
    close(fromChild[0]);

    // The row was changed by another process, so the table is refreshed before the customer is
    // read again.
    business_->Dao()->Table()->KVLTable->Refresh();
    ASSERT_EQ(ReadCustomer(id), 0);
    // The phone number was written by the child, so finding it shows both that the lock is gone
    // and that the change arrived.
    EXPECT_EQ(Record().PUHELIN, "040 555");
    business_->CancelEdit();
}

}  // namespace
}  // namespace partiestest
