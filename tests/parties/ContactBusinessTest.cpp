// The contact-person business class on a new company: a new contact saved
// under its party with a new id, its title read back (a vanished one
// reported, its id kept), and the soft delete that hides a contact from its
// party's list while the row stays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PartiesTestSupport.h"
#include "data/CDAO3Sidoshenk.h"
#include "data/DO3Sidoshenk.h"
#include "data/TDV3Sidoshenk.h"
#include "dbengine/components/TQDBTable.h"
#include "parties/CBUS3Sidoshenk.h"

namespace partiestest {
namespace {

using testsupport::NewCompany;

// Saves, reads and deletes contacts through the business class and checks the table with plain SQL
// counts, so a mistake in the class's own reading cannot hide one in its writing. SaveNew fills
// the one record the business object holds and inserts it. Read and Delete work on the row the
// view stands on, so a test refreshes the view and calls FindById before either of them.
constexpr int32_t kContactTitleId = 9401;
constexpr int32_t kContactPartyId = 777;

class ContactBusiness : public ::testing::Test {
  protected:
    void SetUp() override {
        // The 9401 in the text is kContactTitleId written out; the two have to change together.
        company_.Exec("INSERT INTO TITTELI VALUES (9401, 'Toimitusjohtaja', 0, 0)");
        view_ = new TDV3Sidoshenk(SessionDatabase(), 1);
        business_ = std::make_unique<CBUS3Sidoshenk>(view_);
        // The cast is unchecked and relies on the business object having a CDAO3Sidoshenk. With
        // the filter on, the record counts in the delete test cover party 777 only.
        static_cast<CDAO3Sidoshenk*>(business_->Dao())->FilterBySidos(kContactPartyId);
    }

    int Count(const std::string& sql) { return company_.Value(sql); }
    DO3Sidoshenk& Record() { return *business_->Contact(); }

    // Clearing the shared record keeps the previous contact's title and other fields out of the
    // new row. A titleId of 0 leaves the title link empty. The id is read from the record after
    // the save, which fills it in.
    int32_t SaveNew(const std::string& name, int32_t titleId) {
        DO3Sidoshenk& contact = Record();
        contact.Clear();
        contact.NIMI = name;
        contact.SIDOSID = kContactPartyId;
        contact.SIDOSTYYPPI = 2;
        if (titleId != 0) DO3Titteli::Ensure(contact.Titteli)->RecordId = titleId;
        EXPECT_EQ(business_->Save(true), 0) << name;
        return contact.RecordId;
    }

    // Declared first and so destroyed last, after the business object that works on its database.
    NewCompany company_;
    TDV3Sidoshenk* view_ = nullptr;
    std::unique_ptr<CBUS3Sidoshenk> business_;
};

TEST_F(ContactBusiness, ANewContactTakesAnIdAndKeepsItsPartyAndTitle) {
    const int32_t plain = SaveNew("Liisa Laine", 0);
    const int32_t titled = SaveNew("Matti Mäki", kContactTitleId);
    ASSERT_NE(plain, 0);
    ASSERT_NE(titled, plain);
    const std::string rows = "SELECT COUNT(*) FROM SIDOSHENK WHERE SIDOSID = 777 AND SIDOSTYYPPI = 2";
    EXPECT_EQ(Count(rows), 2);
    // A contact without a title is stored with title id 0.
    EXPECT_EQ(Count("SELECT TITTELIID FROM SIDOSHENK WHERE SIDOSHENKID = " + std::to_string(plain)), 0);
    EXPECT_EQ(Count("SELECT TITTELIID FROM SIDOSHENK WHERE SIDOSHENKID = " + std::to_string(titled)),
              kContactTitleId);

    view_->KVLTable->Refresh();
    ASSERT_TRUE(view_->FindById(titled));
    // Emptied so that the title name checked below can only come from Read, not from what SaveNew
    // left in the record.
    Record().Clear();
    ASSERT_EQ(business_->Read(), 0);
    ASSERT_TRUE(Record().Titteli);
    EXPECT_EQ(Record().Titteli->TITTELINIMI, "Toimitusjohtaja");
    Record().PUHELIN = "040 123";
    ASSERT_EQ(business_->Save(false), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSHENK WHERE PUHELIN = '040 123'"), 1);
}

TEST_F(ContactBusiness, AVanishedTitleIsReportedAndItsIdKept) {
    const int32_t id = SaveNew("Ossi Oja", kContactTitleId);
    // The contact row still refers to title 9401, which no longer exists.
    company_.Exec("DELETE FROM TITTELI");
    view_->KVLTable->Refresh();
    ASSERT_TRUE(view_->FindById(id));
    company_.Messages().Reset();
    ASSERT_EQ(business_->Read(), 0);
    ASSERT_EQ(company_.MessageTexts().size(), 1u);
    // Finding the text at position 0 is a prefix test; the rest of the message is left open.
    EXPECT_EQ(company_.MessageTexts()[0].rfind("Titteliä ", 0), 0u) << company_.MessageTexts()[0];
    EXPECT_EQ(Record().Titteli->RecordId, kContactTitleId);
    business_->CancelEdit();
}

TEST_F(ContactBusiness, DeleteHidesTheContactAndKeepsItsRow) {
    const int32_t gone = SaveNew("Pekka Puro", 0);
    SaveNew("Riitta Ranta", 0);
    view_->KVLTable->Refresh();
    EXPECT_EQ(view_->KVLTable->RecordCount(), 2);
    ASSERT_TRUE(view_->FindById(gone));
    ASSERT_EQ(business_->Delete(), 0);
    view_->KVLTable->Refresh();
    EXPECT_EQ(view_->KVLTable->RecordCount(), 1);
    // The state column holds the contact's own id, not a plain 1, so it is compared with gone.
    EXPECT_EQ(Count("SELECT TILA FROM SIDOSHENK WHERE SIDOSHENKID = " + std::to_string(gone)), gone);
}

}  // namespace
}  // namespace partiestest
