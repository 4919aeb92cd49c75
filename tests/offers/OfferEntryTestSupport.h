// A company with what writing offers needs: a registered customer, a product
// group on VAT code 1 and two products, the document directory in a temp
// directory, and offers stored straight through the business object.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "data/CF4DBReadKey.h"
#include "data/DO3Myyntirivi.h"
#include "data/TDB3Tarjous.h"
#include "forms/FormWindowState.h"
#include "offers/CBUS3Tarjous.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/WindowDriver.h"
#include "support/NewCompany.h"
#include "support/WindowDriving.h"

namespace offer_entry {

// The id serves as customer number too, and AddCustomer puts it into the address and phone number.
constexpr int32_t kAlfaId = 1001;
constexpr int32_t kBetaId = 1002;

// Zero in an optional field means the default: no handler, today for both dates, a customer
// outside the register, no term, method or currency of its own. With productRows false the offer
// gets no rows, not even the comment row.
struct StoredOffer {
    std::string name;
    int32_t state;
    int32_t handler = 0;
    int32_t offerDate = 0;
    int32_t followUp = 0;
    int32_t customer = 0;
    bool productRows = true;
    // The offer's own delivery term, delivery method and currency (ids), over the customer's.
    int32_t deliveryTerm = 0;
    int32_t deliveryMethod = 0;
    int32_t currency = 0;
};

class OfferEntryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Window state goes to a temp directory, so a test neither reads nor changes the state
        // kept for real use.
        SetWindowStatePath(state_.File("QrvIkkuna"));
        // The document settings are globals. They are saved before anything below can fail,
        // because TearDown runs even after a failed SetUp and puts these values back.
        savedDocuments_ = DocumentDir;
        savedFormat_ = ElectronicFileFormat;
        savedPrinter_ = ElectronicPrinter;
        DocumentDir = documents_.Path();
        ElectronicFileFormat = 0;
        ElectronicPrinter.clear();
        company_.Exec(
            "INSERT INTO MAKSEHTO (MAKSEHTOID, MAKSEHTOTUNNUS, MAKSEHTOTEXT, KASSAPAIVIA, NETTOPAIVIA, "
            "KASSAPROS, TILA, TAPAHTUMA) VALUES (901, '7', '21 pv netto', 0, 21, 0, 0, 1)");
        company_.Exec(
            "INSERT INTO VALUUTTA (VALUUTTAID, VALUUTTATUNNUS, VALUUTTANIMI, LASKUKURSSI, OSTOKURSSI, "
            "TULLIKURSSI, TILA, TAPAHTUMA) VALUES (901, 'SEK', 'Kruunu', 11.0, 11.0, 11.0, 0, 1)");
        company_.Exec(
            "INSERT INTO HENKKUNTA (HENKKUNTAID, TUNNUS, SUKUNIMI, ETUNIMET, VALINNAT, TILA, TAPAHTUMA) "
            "VALUES (801, 'KK', 'Käsittelijä', 'Kaisa', 0, 0, 1)");
        company_.Exec(
            "INSERT INTO HENKKUNTA (HENKKUNTAID, TUNNUS, SUKUNIMI, ETUNIMET, VALINNAT, TILA, TAPAHTUMA) "
            "VALUES (802, 'PP', 'Toinen', 'Pekka', 0, 0, 1)");
        // Both customers use payment term 901, but only Beta has a currency of its own, the krona,
        // so tests can compare the two.
        AddCustomer(kAlfaId, "ALFA OY", "Alfa Oy", 901, 0);
        AddCustomer(kBetaId, "BETA", "Beta Ab", 901, 901);
        TDB1ATuoteryhma groups(nullptr, true);
        COB1Tuoteryhma group;
        // The products are filed under this same group index, so it must stay equal to the "G1" in
        // AddProduct.
        group.Ryhmaindex = group.Ryhma = "G1";
        group.Ryhmanimi = "Ryhmä";
        group.Alvkoodi = 1;
        ASSERT_EQ(groups.AppendFromObject(&group), 0);
        pumpId_ = AddProduct("P1", "Pumppu", 10);
        valveId_ = AddProduct("V2", "Venttiili", 25);
    }
    void TearDown() override {
        // The window state path is emptied and not put back to an earlier value, unlike the three
        // settings after it.
        SetWindowStatePath("");
        DocumentDir = savedDocuments_;
        ElectronicFileFormat = savedFormat_;
        ElectronicPrinter = savedPrinter_;
    }

    // Writes the customer's two rows under one id: the register row and the name and address row.
    // Id 1001 gives "Katu 1001" and "09-1001". The texts are pasted into the SQL, so key and name
    // must not hold an apostrophe.
    void AddCustomer(int32_t id, const char* key, const char* name, int32_t term, int32_t currency) {
        const std::string n = std::to_string(id);
        company_.Exec(
            "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, MYYNTYYPPI, POSTINO, POSTITOIMI, "
            "HENKKUNTAID, "
            "SIDOSLAJITUNNUS, VALINNAT, HINTARYHMA, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
            n + ", '" + key + "', " + n + ", 0, 0, '', 0, 0, 0, 0, 0, 0, 1)");
        company_.Exec(
            "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, PUHELIN, "
            "FAKSI, EMAIL, LASKUSIDOSID, MAKSEHTOID, TOIMEHTOID, TOIMTAPAID, VALUUTTAID, VERSIO, TAPAHTUMA) "
            "VALUES (" +
            n + ", 1, '" + name + "', 'Myynti', 'Katu " + n + "', '00100 HELSINKI', 'Suomi', '09-" + n +
            "', '', '', 0, " + std::to_string(term) + ", 0, 0, " + std::to_string(currency) + ", 0, 1)");
    }

    static int32_t AddProduct(const std::string& number, const std::string& name, double price) {
        TDB1ATuotteet products(nullptr, true);
        COB1Tuotteet product;
        // The index is the group followed by the number, so P1 becomes G1P1.
        product.Tuoteindex = "G1" + number;
        product.Tuotenumero = number;
        product.Tuotenimi = name;
        product.Ryhmaindex = "G1";
        product.Yksikko = "kpl";
        product.Hinta[0] = price;
        product.Koodi[0] = " ";
        // The append fills in the new product's id, which is why it is read from the object
        // afterwards. An ASSERT can't be used in a function that returns a value.
        EXPECT_EQ(products.AppendFromObject(&product), 0);
        return product.TuoteID;
    }

    static std::unique_ptr<COB1Tuotteet> ReadProduct(int32_t id) {
        TDB1ATuotteet products(nullptr, true);
        auto product = std::make_unique<COB1Tuotteet>();
        // Locate moves the table to the product and ReadCurrent reads the record it stands on, so
        // the order matters. An unknown id is reported as a test failure.
        EXPECT_TRUE(products.Locate("TuoteID", id));
        EXPECT_EQ(products.ReadCurrent(product.get()), 0);
        return product;
    }

    // An offer stored as the lists find it: a customer outside the register
    // unless one is named, a product row, a comment row and a second product row.
    int32_t Store(const StoredOffer& s) {
        TDB3Tarjous table(&company_.Database(), 1);
        CBUS3Tarjous business(&table);
        DO3Tarjous& offer = *business.Offer();
        offer.Clear();
        // The customer comes first because setting it brings its own terms and currency, which the
        // next lines then replace.
        if (s.customer != 0) business.SetCustomer(CDAO3AsiakasRead(s.customer));
        if (s.deliveryTerm != 0) business.SetToimehto(CF4DBReadKey::ReadToimehto(s.deliveryTerm, 1));
        if (s.deliveryMethod != 0) business.SetToimtapa(CF4DBReadKey::ReadToimtapa(s.deliveryMethod, 1));
        if (s.currency != 0) business.SetValuutta(CF4DBReadKey::ReadValuutta(s.currency, 1));
        // Written after the customer, so the given name stands on the offer even when a registered
        // customer is named.
        offer.Sidosnimi->NIMI = s.name;
        offer.TARJOUSPAIVA = s.offerDate ? s.offerDate : int32_t(vcl::Date());
        offer.TILAPAIVA = s.followUp ? s.followUp : int32_t(vcl::Date());
        offer.TOIMPAIVA = int32_t(vcl::Date()) + 30;
        if (s.handler != 0) business.SetKasittelija(CF4DBReadKey::ReadHenkkunta(s.handler, 1));
        offer.Rows.clear();
        // Id 0 marks the place of the comment row.
        const int32_t ids[] = {pumpId_, 0, valveId_};
        for (int i = 0; i < (s.productRows ? 3 : 0); ++i) {
            offer.Rows.push_back(offer.CreateRow());
            // The new row must be made the current one before it is filled, since CurrentRow and
            // SetRowProduct work on the row at this index.
            offer.CurrentIndex = i;
            if (ids[i] == 0) {
                offer.CurrentRow()->Kommentti = true;
                offer.CurrentRow()->TEKSTI = "Asennus erikseen";
                continue;
            }
            business.SetRowProduct(*ReadProduct(ids[i]), 0);
            // The quantity follows the place in the list: 1 for the pump and 3 for the valve, as
            // the comment row takes the second place.
            offer.CurrentRow()->MAARA = i + 1;
        }
        // The totals are computed once all rows are in, and before the offer is prepared and saved
        // with them.
        offer.CalcTotals(1);
        EXPECT_EQ(business.PrepareNew(0, s.state), 0);
        EXPECT_EQ(business.Save(true), 0);
        // The business object and its offer end with this call, so callers get the id and read the
        // stored row through it.
        return offer.RecordId;
    }

    // Reads the state from the database, so it shows what was saved and not what some open object
    // holds.
    int32_t State(int32_t id) {
        return company_.Value("SELECT TILA FROM TARJOUS WHERE TARJOUSID = " + std::to_string(id));
    }
    int32_t Count(const std::string& where) {
        return company_.Value("SELECT COUNT(*) FROM TARJOUS WHERE " + where);
    }
    // The directory is listed in no particular order, so a test that expects several files has to
    // sort the names first.
    std::vector<std::string> DocumentFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(documents_.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    static std::unique_ptr<DO3Asiakas> CDAO3AsiakasRead(int32_t id) {
        return CDAO3Asiakas::ReadById(id, true);
    }

    testsupport::NewCompany company_;
    testsupport::TempDir state_{"quorv-offer-entry-state"};
    testsupport::TempDir documents_{"quorv-offer-entry-docs"};
    std::string savedDocuments_, savedPrinter_;
    int16_t savedFormat_ = 0;
    // Set by SetUp when the products are added, and used by Store for the product rows.
    int32_t pumpId_ = 0, valveId_ = 0;
};

}  // namespace offer_entry
