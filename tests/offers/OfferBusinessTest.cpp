// The offer business class on a new company: whole offers saved and loaded
// again by a second process, numbers, template copies and state moves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/DO3Myyntirivi.h"
#include "data/DO3Sidoshenk.h"
#include "data/TDB3Tarjous.h"
#include "data/TestCompanyDatabase.h"
#include "dbengine/components/TQDBTable.h"
#include "offers/CBUS3Tarjous.h"
#include "paradox/TDB1ATuotteet.h"
#include "support/NewCompany.h"
#include "support/TempDir.h"

namespace {

using testsupport::NewCompany;

// Rows product, comment, product; memo and opening text, no closing text.
void FillOffer(DO3Tarjous& offer) {
    offer.Sidosnimi->NIMI = "Virtasen Paja";
    offer.Sidosnimi->NIMI2 = "Huolto";
    offer.Sidosnimi->Osoite->LAHIOSOITE = "Kujatie 3";
    offer.Sidosnimi->Osoite->SetPostiosoite("00100 HELSINKI");
    offer.Rows.clear();
    offer.CurrentIndex = 0;
    // Row 0 gets quantity 2 and price 10.50, row 2 quantity 4 and price 31.50. Row 1 is the
    // comment. The second workstation checks the order of the rows by this quantity of 4.
    for (int i = 0; i < 3; ++i) {
        auto row = offer.CreateRow();
        if (i == 1) {
            row->Kommentti = true;
            row->TEKSTI = "Asennus sisältyy";
        } else {
            row->TEKSTI.clear();
            row->MAARA = 2 + i;
            row->HINTA = 10.5 * (i + 1);
            // KATEHINTA is reached through the sales row type; a row of another type is left
            // without it.
            if (auto* product = dynamic_cast<DO3Myyntirivi*>(row.get())) product->KATEHINTA = 4;
        }
        offer.Rows.push_back(std::move(row));
    }
    // The first row gets a product record with no id set here; the last row is given none.
    offer.Rows[0]->Tuote = CreateRecord<DO3Tilaustuote>();
    offer.Text1()->MUISTIO = "Sisäinen muistio";
    offer.Text2()->MUISTIO = "Tarjoamme seuraavaa";
}

// A contact person that the caller owns. The name may be empty, and the offer is then stored with
// the customer's name as the contact's name.
std::unique_ptr<DO3Sidoshenk> Contact(const std::string& name) {
    auto contact = CreateRecord<DO3Sidoshenk>();
    contact->NIMI = name;
    contact->PUHELIN = "040 123";
    contact->VERSIO = 1;
    return contact;
}

// The second workstation: this program run again with only the test below,
// told by the environment what to do; its exit status is 0 when every check passed.
pid_t StartSecondWorkstation(const std::string& mode, const std::string& directory, int32_t id,
                             int readFd = -1, int writeFd = -1) {
    // Sends out the buffered output first, so it comes before anything the child prints.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QUORV_OFFER_MODE", mode.c_str(), 1);
        setenv("QUORV_OFFER_DIR", directory.c_str(), 1);
        setenv("QUORV_OFFER_ID", std::to_string(id).c_str(), 1);
        // Descriptors made by pipe() stay open across exec under the same numbers, so passing the
        // numbers is enough. The value -1 means that no pipe is used.
        setenv("QUORV_OFFER_FDS", (std::to_string(readFd) + " " + std::to_string(writeFd)).c_str(), 1);
        execl("/proc/self/exe", "offers_tests", "--gtest_filter=OfferSecondWorkstation.Run", nullptr);
        // Reached only if the program could not be started. _exit leaves without running the
        // parent's exit handlers in the child, and 127 makes the waiting test fail.
        _exit(127);
    }
    return pid;
}

class OfferBusiness : public ::testing::Test {
  protected:
    void SetUp() override {
        table_ = std::make_unique<TDB3Tarjous>(&company_.Database(), 1);
        business_ = std::make_unique<CBUS3Tarjous>(table_.get());
    }
    // The switch is static and would outlive the test. It is turned off here too, because a failed
    // assertion may end a test before its own reset.
    void TearDown() override { CBUS3Tarjous::FailTextWriteForTest(false); }

    // Returns the one value that the query gives, so it serves for ids, states and counters as
    // well as for counts.
    int Count(const std::string& sql) { return company_.Value(sql); }

    // A new offer for a customer outside the register, stored.
    int32_t StoreNewOffer(int32_t state = kTarjousTilaAvoin, const std::string& contact = "") {
        // The business object keeps one offer and hands out the same one each time, so it is
        // cleared before it is filled. PrepareNew() with id 0 gives the new id and number, and
        // Save(true) then stores them. The checks are EXPECT because the function returns a value.
        DO3Tarjous& offer = *business_->Offer();
        offer.Clear();
        FillOffer(offer);
        business_->SetSidoshenk(Contact(contact));
        EXPECT_EQ(business_->PrepareNew(0, state), 0);
        EXPECT_EQ(business_->Save(true), 0);
        return offer.RecordId;
    }

    // Members are destroyed in reverse order: the business object goes before the table it points
    // to, and the table before the company's database.
    NewCompany company_;
    std::unique_ptr<TDB3Tarjous> table_;
    std::unique_ptr<CBUS3Tarjous> business_;
};

TEST_F(OfferBusiness, ANewOfferForAnUnregisteredCustomerIsStoredWholeAndLoadedBackElsewhere) {
    const int32_t first = Count("SELECT LUKUARVO FROM NUMESARJ WHERE NUMESARJID = 17");
    const int32_t id = StoreNewOffer();
    DO3Tarjous& offer = *business_->Offer();
    // Counter 17 holds the next id to give, so its value read before the save is the id of the new
    // offer.
    EXPECT_EQ(id, first);
    EXPECT_EQ(offer.TARJOUSNO,
              std::to_string(Count("SELECT LUKUARVO FROM NUMESARJ WHERE NUMESARJID = 18") - 1));
    const int32_t version = offer.Sidosnimi->SIDOSNIMIID;
    ASSERT_NE(version, 0);
    const std::string where = " WHERE TARJOUSID = " + std::to_string(id);
    // The customer is not in the register, so the offer refers to none and points to a stored
    // version of the name instead. That version carries its own id as its SIDOSID, and the contact
    // is tied to the same id.
    EXPECT_EQ(Count("SELECT SIDOSID FROM TARJOUS" + where), 0);
    EXPECT_EQ(Count("SELECT SIDOSNIMIID FROM TARJOUS" + where), version);
    EXPECT_EQ(Count("SELECT SIDOSID FROM SIDOSNIMI WHERE SIDOSNIMIID = " + std::to_string(version)), version);
    const std::string contactWhere = " FROM SIDOSHENK WHERE SIDOSID = " + std::to_string(version);
    EXPECT_EQ(Count("SELECT COUNT(*)" + contactWhere), 1);
    // The contact was given with an empty name and takes the customer's name.
    EXPECT_EQ(Count("SELECT COUNT(*)" + contactWhere + " AND NIMI = 'Virtasen Paja'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TARJOUSTEXT" + where), 2);
    // Product rows and comment rows go to separate tables. The two products are here, and the
    // comment below keeps its place in the offer, 1 when counted from 0.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TARJOUSRIVI" + where), 2);
    EXPECT_EQ(Count("SELECT RIVI FROM TARJOUSKOMM" + where), 1);

    // A second save rewrites the same name version and contact; the emptied text stays, empty.
    offer.Text2()->MUISTIO.clear();
    offer.Sidosnimi->NIMI = "Virtasen Paja Oy";
    // With an existing id the offer keeps its identity, and Save(false) updates it where
    // Save(true) would add a new one.
    ASSERT_EQ(business_->PrepareNew(id, kTarjousTilaAvoin), 0);
    ASSERT_EQ(business_->Save(false), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSNIMI WHERE SIDOSNIMIID = " + std::to_string(version)), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSNIMI WHERE NIMI = 'Virtasen Paja Oy'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*)" + contactWhere), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TARJOUSTEXT" + where), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TARJOUS"), 1);

    // Another process shares no memory with this one, so what it loads has to come from the stored
    // data.
    EXPECT_EQ(datatest::WaitChild(StartSecondWorkstation("load", company_.Directory(), id)), 0);
}

TEST_F(OfferBusiness, AFailedTextWriteLeavesNothingAndTheNextSaveSucceeds) {
    DO3Tarjous& offer = *business_->Offer();
    offer.Clear();
    FillOffer(offer);
    business_->SetSidoshenk(Contact("Liisa"));
    ASSERT_EQ(business_->PrepareNew(0, kTarjousTilaAvoin), 0);
    // The id is given by PrepareNew(), before anything is stored.
    const int32_t id = offer.RecordId;
    // The name and the contact have no offer id to search by, so the whole tables are counted
    // before and after.
    const int sidosnimiBefore = Count("SELECT COUNT(*) FROM SIDOSNIMI");
    const int sidoshenkBefore = Count("SELECT COUNT(*) FROM SIDOSHENK");
    CBUS3Tarjous::FailTextWriteForTest(true);
    EXPECT_NE(business_->Save(true), 0);
    const std::string where = " WHERE TARJOUSID = " + std::to_string(id);
    for (const char* table : {"TARJOUS", "TARJOUSRIVI", "TARJOUSKOMM", "TARJOUSTEXT"})
        EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM ") + table + where), 0) << table;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSNIMI"), sidosnimiBefore);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSHENK"), sidoshenkBefore);
    // The id of the name version must go back to 0 along with its row; otherwise the next save
    // would refer to a version that does not exist. The offer's own id stays, so the save can be
    // repeated without a new PrepareNew().
    EXPECT_EQ(offer.Sidosnimi->SIDOSNIMIID, 0);
    EXPECT_EQ(offer.RecordId, id);

    CBUS3Tarjous::FailTextWriteForTest(false);
    ASSERT_EQ(business_->Save(true), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TARJOUS" + where), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TARJOUSTEXT" + where), 2);
    // One more than before, not two: the failed attempt left no row behind.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSNIMI"), sidosnimiBefore + 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSHENK"), sidoshenkBefore + 1);
}

TEST_F(OfferBusiness, AnOfferWithoutANumberIsNotSaved) {
    // Without its counter row the series can give no offer number.
    company_.Exec("DELETE FROM NUMESARJ WHERE NUMESARJID = 18");
    DO3Tarjous& offer = *business_->Offer();
    offer.Clear();
    FillOffer(offer);
    EXPECT_NE(business_->PrepareNew(0, kTarjousTilaAvoin), 0);
    EXPECT_TRUE(offer.TARJOUSNO.empty());
    // PrepareNew() may have shown messages of its own, so the refusal to save has to add a further
    // one.
    const size_t before = company_.MessageTexts().size();
    EXPECT_NE(business_->Save(true), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TARJOUS"), 0);
    const auto texts = company_.MessageTexts();
    ASSERT_GT(texts.size(), before);
    EXPECT_EQ(texts.back(), kTarjousnoMissingText);
}

TEST_F(OfferBusiness, ATemplateCopyLeavesTheTemplateAsItWas) {
    const int32_t templateId = StoreNewOffer(kTarjousTilaPohja, "Pekka");
    const std::string where = " WHERE TARJOUSID = " + std::to_string(templateId);
    const int32_t templateVersion = business_->Offer()->Sidosnimi->SIDOSNIMIID;
    const int32_t templateContact = business_->Offer()->Yhteyshenkilo->RecordId;
    ASSERT_NE(templateContact, 0);

    // Load() reads the offer that the table stands on, so it has to be found first.
    ASSERT_TRUE(table_->FindById(templateId));
    ASSERT_EQ(business_->Load(), 0);
    business_->MakeFromTemplate();
    DO3Tarjous& offer = *business_->Offer();
    // The copy keeps the contents but loses id, state and number, so the next PrepareNew() treats
    // it as a new offer.
    EXPECT_EQ(offer.RecordId, 0);
    EXPECT_EQ(offer.TILA, 0);
    EXPECT_TRUE(offer.TARJOUSNO.empty());
    // Changed before the copy is saved: if the copy still wrote to the template's text, the check
    // of the template below would show it.
    offer.Text1()->MUISTIO = "Kopion muistio";
    ASSERT_EQ(business_->PrepareNew(0, kTarjousTilaAvoin), 0);
    ASSERT_EQ(business_->Save(true), 0);
    const int32_t copyId = offer.RecordId;
    ASSERT_NE(copyId, templateId);

    EXPECT_EQ(Count("SELECT TILA FROM TARJOUS" + where), kTarjousTilaPohja);
    EXPECT_EQ(Count("SELECT SIDOSNIMIID FROM TARJOUS" + where), templateVersion);
    // The pattern leaves out the part with the special letter and still tells the template's memo
    // from the copy's, which starts with "Kopion".
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TARJOUSTEXT" + where + " AND MUISTIO LIKE 'Sis%muistio'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TARJOUSRIVI" + where), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TARJOUSKOMM" + where), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSHENK WHERE SIDOSHENKID = " + std::to_string(templateContact) +
                    " AND NIMI = 'Pekka'"),
              1);
    const std::string copyWhere = " WHERE TARJOUSID = " + std::to_string(copyId);
    // The copy must have a name version and a contact of its own, or later edits to it would
    // change the template's.
    EXPECT_NE(Count("SELECT SIDOSNIMIID FROM TARJOUS" + copyWhere), templateVersion);
    EXPECT_NE(Count("SELECT SIDOSHENKID FROM TARJOUS" + copyWhere), templateContact);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TARJOUSRIVI" + copyWhere), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TARJOUSTEXT" + copyWhere + " AND MUISTIO = 'Kopion muistio'"), 1);
}

TEST_F(OfferBusiness, StateMovesOfOneOrManyOffers) {
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(StoreNewOffer());
    ASSERT_EQ(business_->SetState(kTarjousTilaKasitelty, ids[0]), 0);
    EXPECT_EQ(Count("SELECT TILA FROM TARJOUS WHERE TARJOUSID = " + std::to_string(ids[0])),
              kTarjousTilaKasitelty);
    // An id that no offer has is an error, and so is an empty list on the next line, rather than a
    // move that did nothing.
    EXPECT_NE(business_->SetState(kTarjousTilaKasitelty, 987654), 0);
    EXPECT_NE(business_->SetStateMany(kTarjousTilaPoistettu, {}), 0);

    ASSERT_EQ(business_->SetStateMany(kTarjousTilaPohja, ids), 0);
    // The first offer was already in another state and moves along with the two open ones.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TARJOUS WHERE TILA = 10"), 3);

    // A missing offer in the list: none moves.
    EXPECT_NE(business_->SetStateMany(kTarjousTilaAvoin, {ids[0], 987654, ids[2]}), 0);
    // The first id in the list is valid and comes before the missing one. Three offers still in
    // state 10 show that it was not left moved.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TARJOUS WHERE TILA = 10"), 3);
}

TEST_F(OfferBusiness, AStateMoveOfManyWithOneHeldElsewhereChangesNone) {
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(StoreNewOffer());
    // One pipe for each direction: the child reports that it holds the offer, and the parent tells
    // it when to let go.
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    // The middle offer is held, so a move made one by one would already have changed the first
    // before meeting it.
    const pid_t child = StartSecondWorkstation("hold", company_.Directory(), ids[1], toChild[0], toParent[1]);
    ASSERT_GT(child, 0);
    // Only the child writes to the parent and reads from it: its exit ends a read.
    close(toParent[1]);
    close(toChild[0]);
    char held = 0;
    // Waits until the child has loaded the offer. Without this the move could run before the offer
    // is held and succeed.
    ASSERT_EQ(read(toParent[0], &held, 1), 1);
    EXPECT_NE(business_->SetStateMany(kTarjousTilaKasitelty, ids), 0);
    char done = 'd';
    ASSERT_EQ(write(toChild[1], &done, 1), 1);
    // The child has ended its edit and exited before the count and before the move is tried again.
    EXPECT_EQ(datatest::WaitChild(child), 0);
    // All three are still in state 20, the open one they were stored in.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TARJOUS WHERE TILA = 20"), 3);
    close(toChild[1]);
    close(toParent[0]);

    // Let go, the same move goes through.
    EXPECT_EQ(business_->SetStateMany(kTarjousTilaKasitelty, ids), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TARJOUS WHERE TILA = 100"), 3);
}

TEST_F(OfferBusiness, LoadTakesTheRowsProductsFromTheRegister) {
    {
        TDB1ATuotteet products(&company_.LegacyModule(), true);
        COB1Tuotteet product;
        product.TuoteID = 5;
        product.Tuoteindex = "RUUVI05";
        product.Tuotenumero = "R-5";
        product.Tuotenimi = "Ruuvi 5 mm";
        product.Viivakoodi = "6400000000055";
        product.Yksikko = "kpl";
        product.Ryhmaindex = "RAU";
        ASSERT_EQ(products.AppendFromObject(&product), 0);
    }
    DO3Tarjous& offer = *business_->Offer();
    offer.Clear();
    FillOffer(offer);
    // The row refers to the product by id alone; the name, number and unit checked below must come
    // from the register.
    DO3Tilaustuote::SetIdOf(offer.Rows[0]->Tuote, 5);
    // A product no longer in the register keeps the reference the row had.
    DO3Tilaustuote::SetIdOf(offer.Rows[2]->Tuote, 999);
    ASSERT_EQ(business_->PrepareNew(0, kTarjousTilaAvoin), 0);
    ASSERT_EQ(business_->Save(true), 0);
    const int32_t id = offer.RecordId;

    ASSERT_TRUE(table_->FindById(id));
    ASSERT_EQ(business_->Load(), 0);
    // Load() leaves the offer held for editing, which is what the holding workstation uses. Ending
    // the edit keeps the loaded rows in memory for the checks.
    business_->CancelEdit();
    DO3Tilausrivi* found = offer.RowAt(0);
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found->Tuote, nullptr);
    EXPECT_EQ(found->Tuote->RecordId, 5);
    // The names differ between the two sides: the product number becomes TUOTETUNNUS, the product
    // index becomes Lajittelu, and the group index becomes the code of the row's product group.
    EXPECT_EQ(found->Tuote->TUOTETUNNUS, "R-5");
    EXPECT_EQ(found->Tuote->TUOTENIMI, "Ruuvi 5 mm");
    EXPECT_EQ(found->Tuote->Viivakoodi, "6400000000055");
    EXPECT_EQ(found->Tuote->YKSIKKO, "kpl");
    EXPECT_EQ(found->Tuote->Lajittelu, "RUUVI05");
    ASSERT_NE(found->Tuoteryhma, nullptr);
    EXPECT_EQ(found->Tuoteryhma->RyhmaTunnus, "RAU");
    DO3Tilausrivi* gone = offer.RowAt(2);
    ASSERT_NE(gone, nullptr);
    // The id survives although nothing was found for it, so saving the offer again would not lose
    // the reference. The name stays empty.
    EXPECT_EQ(DO3Tilaustuote::IdOf(gone->Tuote.get()), 999);
    EXPECT_EQ(gone->Tuote->TUOTENIMI, "");
    // A missing product is passed over quietly, without a message to the user.
    EXPECT_TRUE(company_.MessageTexts().empty());
}

// The checks of the second workstation; skipped unless run by the tests above.
TEST(OfferSecondWorkstation, Run) {
    // Unset in an ordinary run, so the test skips itself there. StartSecondWorkstation() sets all
    // four variables together, and the ones below are read without a check.
    const char* mode = std::getenv("QUORV_OFFER_MODE");
    if (!mode) GTEST_SKIP() << "run by the two-workstation tests";
    const int32_t id = std::atoi(std::getenv("QUORV_OFFER_ID"));
    int readFd = -1, writeFd = -1;
    std::sscanf(std::getenv("QUORV_OFFER_FDS"), "%d %d", &readFd, &writeFd);
    // The data directory is shared with the parent, but the work directory is this process's own,
    // as on a separate workstation.
    testsupport::TempDir work("quorv-offer-work");
    SalesDataDir = std::getenv("QUORV_OFFER_DIR");
    WorkDir = work.Path();
    ui::RecordingPrompter messages;
    ui::ScopedPrompter prompter(messages);
    TKVL3Database database;
    database.Connect();
    SetSessionDatabase(&database);
    {
        TDB3Tarjous table(&database, 1);
        CBUS3Tarjous business(&table);
        ASSERT_TRUE(table.FindById(id));
        ASSERT_EQ(business.Load(), 0);
        if (std::string(mode) == "hold") {
            char go = 'h';
            // The byte goes out only after Load() has succeeded, so the parent knows that the
            // offer is held. The read then blocks, and keeps it held, until the parent answers.
            ASSERT_EQ(write(writeFd, &go, 1), 1);
            ASSERT_EQ(read(readFd, &go, 1), 1);
        } else {
            DO3Tarjous& loaded = *business.Offer();
            ASSERT_EQ(loaded.RowCount(), 3);
            EXPECT_FALSE(loaded.RowAt(0)->Kommentti);
            EXPECT_TRUE(loaded.RowAt(1)->Kommentti);
            EXPECT_FALSE(loaded.RowAt(2)->Kommentti);
            EXPECT_EQ(loaded.RowAt(1)->TEKSTI, "Asennus sisältyy");
            // 2 + 2, the quantity of the last row, so the third row came back in its place.
            EXPECT_EQ(loaded.RowAt(2)->MAARA, 4);
            EXPECT_EQ(loaded.Asiakas->RecordId, 0);
            // The name from the second save, not the first; the customer still has no id in the
            // register.
            EXPECT_EQ(loaded.Asiakas->NIMI, "Virtasen Paja Oy");
            EXPECT_EQ(loaded.Sidosnimi->NIMI2, "Huolto");
            EXPECT_EQ(loaded.Sidosnimi->Osoite->LAHIOSOITE, "Kujatie 3");
            ASSERT_TRUE(loaded.Yhteyshenkilo);
            EXPECT_EQ(loaded.Yhteyshenkilo->PUHELIN, "040 123");
            EXPECT_EQ(loaded.Text1()->MUISTIO, "Sisäinen muistio");
            // The closing state of the emptied text: its record still exists, under the offer's
            // id, but holds nothing.
            EXPECT_TRUE(loaded.Text2()->MUISTIO.empty());
            EXPECT_EQ(loaded.Text2()->RecordId, id);
        }
        // Ends the edit in both modes; for the holding one this lets the offer go before the
        // process exits.
        business.CancelEdit();
    }
    SetSessionDatabase(nullptr);
}

}  // namespace
