// The offer list view: the customer name shown for registered customers and
// for customers outside the register, and the search on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/TDB3Tarjous.h"
#include "dbengine/components/TQDBTable.h"
#include "offers/CBUS3Tarjous.h"
#include "offers/TDV3Tarjous.h"
#include "platform/vcl/TField.h"
#include "support/NewCompany.h"

namespace {

// Three offers are stored through the business object and read back through the view, so the
// calculated name columns are checked on stored rows: a registered customer, a name of its own,
// and neither.
TEST(OfferView, TheCustomerNameComesFromTheNameVersionOrTheRegisterAndIsSearched) {
    testsupport::NewCompany company;
    company.Exec(
        "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2) VALUES "
        "(500, 1, 'Rekisterin Asiakas', 'Myynti')");
    TDB3Tarjous table(&company.Database(), 1);
    CBUS3Tarjous business(&table);
    // A sidosId of 0 stands for no registered customer, and a null ownName leaves NIMI as Clear
    // left it.
    struct Offer {
        int32_t sidosId;
        const char* ownName;
    };
    const Offer offers[] = {{500, nullptr}, {0, "Oma Nimi Oy"}, {0, nullptr}};
    std::vector<int32_t> ids;
    for (const Offer& o : offers) {
        DO3Tarjous& offer = *business.Offer();
        offer.Clear();
        offer.Rows.clear();
        if (o.sidosId) {
            auto customer = CreateRecord<DO3Asiakas>();
            customer->RecordId = o.sidosId;
            offer.Asiakas = std::move(customer);
        }
        if (o.ownName) offer.Sidosnimi->NIMI = o.ownName;
        ASSERT_EQ(business.PrepareNew(0, kTarjousTilaAvoin), 0);
        ASSERT_EQ(business.Save(true), 0);
        // The same offer object is filled again in the next round, so the id is kept here after
        // Save.
        ids.push_back(offer.RecordId);
    }
    // The third offer has no name version row either: clear its reference.
    company.Exec("UPDATE TARJOUS SET SIDOSNIMIID = 0 WHERE TARJOUSID = " + std::to_string(ids[2]));

    TDV3Tarjous view(&company.Database(), 1);
    const std::string expected[] = {"Rekisterin Asiakas", "Oma Nimi Oy", ""};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(view.FindById(ids[size_t(i)]));
        EXPECT_EQ(view.KVLTable->FieldByName("CALC_ASIAKASNIMI")->AsString(), expected[i]) << i;
    }
    // The loop left the view on the third offer, so this reads that one.
    EXPECT_EQ(view.KVLTable->FieldByName("CALC_ASIAKASOSASTO")->AsString(), "");
    ASSERT_TRUE(view.FindById(ids[0]));
    EXPECT_EQ(view.KVLTable->FieldByName("CALC_ASIAKASOSASTO")->AsString(), "Myynti");
    // The text for TARJOUSNO is here the customer name in capitals.
    EXPECT_EQ(view.FieldText("TARJOUSNO"), "REKISTERIN ASIAKAS");
    // Part of the name in another letter case is enough: "nimi oy" finds "Oma Nimi Oy" and moves
    // the view to it.
    EXPECT_TRUE(view.Find(kTarjousSearchCustomer, "nimi oy"));
    EXPECT_EQ(view.KVLTable->FieldByName("TARJOUSID")->AsInteger(), ids[1]);
    EXPECT_FALSE(view.Find(1, "nimi"));
    EXPECT_EQ(PriceDisplayFormat(2), "0.00");
    EXPECT_EQ(PriceDisplayFormat(0), "#");
}

}  // namespace
