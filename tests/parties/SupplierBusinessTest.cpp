// The supplier business class on a new company: the supplier with its
// details, postal and warehouse addresses and purchase-order form in one
// transaction, links read back, number series 8 and the numbers other
// suppliers hold, the number committed only after a successful save, key and
// number rewrites and the soft delete.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PartiesTestSupport.h"
#include "data/DO3Toimitta.h"
#include "data/TDB3Toimitta.h"
#include "data/TKVL3Table.h"
#include "parties/CBUS3Toimitta.h"

namespace partiestest {
namespace {

using testsupport::NewCompany;

// These ids must match the LOMAKE and SIDOSLAJI rows that SetUp inserts, since the tests link to
// them by id alone.
constexpr int32_t kOstotilausFormId = 9105;
constexpr int32_t kToimRyhmaId = 9302;

// The business object works through the session database, so business_ is declared after company_
// and is therefore destroyed first. Number series values are set by the tests that depend on them.
class SupplierBusiness : public ::testing::Test {
  protected:
    void SetUp() override {
        AddCodeRows(company_);
        company_.Exec("INSERT INTO LOMAKE VALUES (9105, 5, 51, 'Ostotilaus A4', 0, 0, 0)");
        company_.Exec("INSERT INTO SIDOSLAJI VALUES (9302, 3, 'Tukkurit', 2, 0, 0)");
        business_ = std::make_unique<CBUS3Toimitta>(new TDB3Toimitta(SessionDatabase(), 1));
    }

    int Count(const std::string& sql) { return company_.Value(sql); }
    DO3Toimitta& Record() { return *business_->Supplier(); }

    int32_t SaveNew(const std::string& name, int32_t number,
                    const std::function<void(DO3Toimitta&)>& fill = {}) {
        DO3Toimitta& supplier = Record();
        // Clearing first keeps links and addresses of the previously saved supplier out of the new
        // one. The fill callback runs last, so it can add links or override the basic fields.
        supplier.Clear();
        supplier.NIMI = name;
        supplier.AAKKOSID = name;
        supplier.TOIMITTANO = number;
        if (fill) fill(supplier);
        // A non-fatal check is needed because ASSERT macros work only in functions returning void.
        // After a failed save the helper still returns whatever id the record holds.
        EXPECT_EQ(business_->Save(true), 0) << name;
        return supplier.RecordId;
    }
    // Returns 1 when the id is not found, otherwise the result of Read, where 0 is success. It
    // also leaves the table on the row, which a following Save(false) rewrites.
    int ReadSupplier(int32_t sidosId) {
        if (!business_->Dao()->Table()->FindById(sidosId)) return 1;
        return business_->Read();
    }

    NewCompany company_;
    std::unique_ptr<CBUS3Toimitta> business_;
};

TEST_F(SupplierBusiness, ANewSupplierIsAPartyOfTypeTwoWithItsPurchaseOrderFormAndLinks) {
    // The forwarding agent is itself a supplier and is saved first, because its id is needed for
    // the link in the second one.
    const int32_t agent = SaveNew("Huolinta Oy", 1);
    const int32_t id = SaveNew("Tukku Oy", 700, [&](DO3Toimitta& supplier) {
        DO3Lomake::Ensure(supplier.Lomake, 0)->RecordId = kOstotilausFormId;
        supplier.Maksehto = CreateRecord<DO3Maksehto>();
        supplier.Maksehto->RecordId = kMaksehtoId;
        supplier.Sidoslaji = CreateRecord<DO3Sidoslaji>();
        supplier.Sidoslaji->RecordId = kToimRyhmaId;
        // The group is linked by id and by code. The code is stored in the supplier row as well,
        // which the query for 3 below checks.
        supplier.Sidoslaji->SIDOSLAJITUNNUS = 3;
        DO3Sidosdet::Ensure(supplier.Huolitsija)->RecordId = agent;
    });
    const std::string key = std::to_string(id);
    EXPECT_EQ(Count("SELECT TOIMITTANO FROM TOIMITTA WHERE SIDOSID = " + key), 700);
    EXPECT_EQ(Count("SELECT SIDOSTYYPPI FROM SIDOSDET WHERE SIDOSID = " + key), 2);
    EXPECT_EQ(Count("SELECT SIDOSLAJITUNNUS FROM TOIMITTA WHERE SIDOSID = " + key), 3);
    EXPECT_EQ(Count("SELECT HUOLITSIJAID FROM TOIMITTA WHERE SIDOSID = " + key), agent);
    const std::string forms = "SELECT COUNT(*) FROM SIDOSLOMAKE WHERE SIDOSID = " + key;
    EXPECT_EQ(Count(forms), 1);
    // Together the two counts show that the supplier has a single form row and that it is the one
    // with print type 5 and form 9105.
    EXPECT_EQ(Count(forms + " AND TULOSTE = 5 AND LOMAKEID = 9105"), 1);

    // Only ids were set on the form and payment term before saving, so the number 51, the print
    // type and the code P14 can only come from the linked rows.
    ASSERT_EQ(ReadSupplier(id), 0);
    ASSERT_TRUE(Record().Lomake);
    EXPECT_EQ(Record().Lomake->LOMAKENO, 51);
    EXPECT_EQ(Record().Lomake->TULOSTE, 5);
    EXPECT_EQ(Record().Maksehto->MAKSEHTOTUNNUS, "P14");
    EXPECT_EQ(Record().Sidoslaji->SIDOSLAJINIMI, "Tukkurit");
    EXPECT_EQ(Record().Huolitsija->NIMI, "Huolinta Oy");
    // Clearing the form removes its row; rows of other print types go with the save too.
    company_.Exec("INSERT INTO SIDOSLOMAKE VALUES (" + key + ", 2, 9102, 0)");
    Record().Lomake.reset();
    ASSERT_EQ(business_->Save(false), 0);
    // Two form rows existed before this save, 9105 with print type 5 and 9102 with print type 2.
    // Zero means that both went.
    EXPECT_EQ(Count(forms), 0);
}

TEST_F(SupplierBusiness, PostalAndWarehouseAddressesAreStoredAndReadBack) {
    const int32_t id = SaveNew("Varasto Oy", 10, [](DO3Toimitta& supplier) {
        DO3Sidososoite::Ensure(supplier.PostiOsoite)->SetAddress("PL 7", "00100 HELSINKI", "", "");
        DO3Sidososoite::Ensure(supplier.ToimOsoite)->SetAddress("Varastokatu 3", "01510 VANTAA", "", "");
    });
    const std::string key = std::to_string(id);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSOSOITE"), 2);
    EXPECT_NE(Count("SELECT POSTISIDOSOSOITEID FROM SIDOSDET WHERE SIDOSID = " + key), 0);
    EXPECT_NE(Count("SELECT TOIMSIDOSOSOITEID FROM SIDOSDET WHERE SIDOSID = " + key), 0);

    // Emptied so that the addresses compared below cannot be leftovers from the save.
    Record().Clear();
    ASSERT_EQ(ReadSupplier(id), 0);
    EXPECT_EQ(Record().PostiOsoite->LAHIOSOITE, "PL 7");
    EXPECT_EQ(Record().ToimOsoite->LAHIOSOITE, "Varastokatu 3");
    // Changed and saved again: rewritten in place, no new rows.
    Record().ToimOsoite->LAHIOSOITE = "Varastokatu 5";
    ASSERT_EQ(business_->Save(false), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSOSOITE"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSOSOITE WHERE LAHIOSOITE = 'Varastokatu 5'"), 1);
}

TEST_F(SupplierBusiness, AFailedSaveLeavesNothingAndCommitsNoNumber) {
    company_.Exec("UPDATE NUMESARJ SET LUKUARVO = 700 WHERE NUMESARJID = 8");
    // The switch is static and outlives this object, so it is turned off again straight after the
    // one save that has to fail.
    CBUS3Toimitta::FailPrintFormForTest(true);
    DO3Toimitta& supplier = Record();
    supplier.Clear();
    supplier.NIMI = supplier.AAKKOSID = "Kesken Oy";
    supplier.TOIMITTANO = 700;
    DO3Sidososoite::Ensure(supplier.PostiOsoite)->SetAddress("PL 1", "00100 HELSINKI", "", "");
    business_->SetNumberAfterSave(700);
    EXPECT_EQ(business_->Save(true), 1);
    CBUS3Toimitta::FailPrintFormForTest(false);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TOIMITTA"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSOSOITE"), 0);
    // The address insert was undone with the transaction. Its id must be back at 0, or the next
    // save would take it for a row that already exists.
    EXPECT_EQ(Record().PostiOsoite->RecordId, 0) << "the address keeps the id it had";
    EXPECT_EQ(business_->PeekNextNumber(), 700);

    // The number waiting for the save went with the failed one.
    EXPECT_EQ(business_->Save(true), 0);
    // The second save succeeds with supplier number 700, yet the series stays at 700: the failed
    // save dropped the waiting number, and saving alone does not advance the series.
    EXPECT_EQ(business_->PeekNextNumber(), 700);
    // Handed over again, the number is committed by the next successful save, which moves the
    // series from 700 to 701.
    business_->SetNumberAfterSave(700);
    const int32_t id = Record().RecordId;
    ASSERT_EQ(ReadSupplier(id), 0);
    ASSERT_EQ(business_->Save(false), 0);
    EXPECT_EQ(business_->PeekNextNumber(), 701) << "committed after a successful change too";
}

TEST_F(SupplierBusiness, SeriesEightAndTheNumbersOtherSuppliersHold) {
    // SetNumberSeries takes the last number used, so 120 makes 121 the next one. LUKUARVO itself
    // holds the next number, as the tests that write it directly show.
    ASSERT_EQ(business_->SetNumberSeries(120), 0);
    EXPECT_EQ(business_->PeekNextNumber(), 121);

    const int32_t first = SaveNew("Alfa Oy", 121);
    SaveNew("Beta Oy", 122);
    EXPECT_FALSE(CBUS3Toimitta::NumberTakenByOther(121, first)) << "its own number";
    EXPECT_TRUE(CBUS3Toimitta::NumberTakenByOther(122, first));
    EXPECT_FALSE(CBUS3Toimitta::NumberTakenByOther(123, first));
    // The search starts at the number given and skips those held: 121 and 122 are taken, so 123 is
    // returned. From 0 it gives 1, so 0 is not offered as a number.
    EXPECT_EQ(CBUS3Toimitta::NextFreeNumber(121), 123);
    EXPECT_EQ(CBUS3Toimitta::NextFreeNumber(0), 1);

    company_.Exec("DELETE FROM NUMESARJ WHERE NUMESARJID = 8");
    company_.Messages().Reset();
    // A missing series row is reported by the return value 0, which leaves the caller to tell the
    // user.
    EXPECT_EQ(business_->PeekNextNumber(), 0);
    EXPECT_TRUE(company_.MessageTexts().empty()) << "no message from the business class itself";
}

TEST_F(SupplierBusiness, KeyAndNumberRewriteOnlyTheSupplierRowAndDeleteIsSoft) {
    company_.Exec("UPDATE NUMESARJ SET LUKUARVO = 50 WHERE NUMESARJID = 8");
    const int32_t id = SaveNew("Gamma Oy", 30);
    auto changed = CreateRecord<DO3Toimitta>();
    ASSERT_EQ(ReadSupplier(id), 0);
    changed->Assign(&Record());
    // The values are copied to a separate record and the edit begun by the read is cancelled, so
    // UpdateKeyAndNumber starts with no edit open and takes its values from the copy.
    business_->CancelEdit();
    changed->AAKKOSID = "GAMMA";
    changed->TOIMITTANO = 31;
    ASSERT_EQ(business_->UpdateKeyAndNumber(changed.get()), 0);
    const std::string key = std::to_string(id);
    EXPECT_EQ(Count("SELECT TOIMITTANO FROM TOIMITTA WHERE SIDOSID = " + key), 31);
    EXPECT_EQ(business_->PeekNextNumber(), 50) << "the series is not touched";
    changed->RecordId = 999999;
    // An id with no supplier row returns 1, so the caller can tell that nothing was rewritten.
    EXPECT_EQ(business_->UpdateKeyAndNumber(changed.get()), 1);

    ASSERT_TRUE(business_->Dao()->Table()->FindById(id));
    ASSERT_EQ(business_->Delete(), 0);
    // The soft delete stores the supplier's own id in TILA and keeps the party row in SIDOSDET.
    EXPECT_EQ(Count("SELECT TILA FROM TOIMITTA WHERE SIDOSID = " + key), id);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSDET WHERE SIDOSID = " + key), 1);
}

TEST_F(SupplierBusiness, AMissingForwardingAgentIsReportedAndItsIdKept) {
    const int32_t agent = SaveNew("Kuljetus Oy", 1);
    const int32_t id = SaveNew("Delta Oy", 2, [&](DO3Toimitta& supplier) {
        DO3Sidosdet::Ensure(supplier.Kuljliike)->RecordId = agent;
    });
    // The agent's party row is removed outright, so the link in the supplier row points at
    // nothing. Reading still succeeds with 0 and gives one message.
    company_.Exec("DELETE FROM SIDOSDET WHERE SIDOSID = " + std::to_string(agent));
    company_.Messages().Reset();
    ASSERT_EQ(ReadSupplier(id), 0);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Tietoa ei löydy"});
    EXPECT_EQ(Record().Kuljliike->RecordId, agent);
    ASSERT_EQ(business_->Save(false), 0);
    // The unresolved id survives the round trip: saving writes the agent's id back instead of
    // replacing the link with 0.
    EXPECT_EQ(Count("SELECT KULJLIIKEID FROM TOIMITTA WHERE SIDOSID = " + std::to_string(id)), agent);
}

}  // namespace
}  // namespace partiestest
