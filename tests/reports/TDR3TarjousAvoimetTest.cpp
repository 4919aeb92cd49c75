// Open offers: only state 20, the handler and period filters, names from the
// customer or the offer's name version, sums without VAT in euros, and the
// window's order, footer, workbook name and check box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/CDAO3Asiakas.h"
#include "data/CF4DBReadKey.h"
#include "data/DO3Henkkunta.h"
#include "data/TDB3Tarjous.h"
#include "offers/CBUS3Tarjous.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/TDR3TarjousAvoimet.h"
#include "reports/windows/TUIR3TarjousAvoimet.h"
#include "support/NewCompany.h"
#include "support/WindowDriving.h"

namespace tdr3tarjousavoimet_test {
namespace {

// Dates as whole day numbers, the form the offer fields and the report use; the cast drops the
// time of day. Each filter bound in the tests is one of these days, so the cases meet the edges of
// the periods.
const int32_t kJan10 = int32_t(vcl::EncodeDate(2026, 1, 10));
const int32_t kJan20 = int32_t(vcl::EncodeDate(2026, 1, 20));
const int32_t kJan25 = int32_t(vcl::EncodeDate(2026, 1, 25));
const int32_t kFeb5 = int32_t(vcl::EncodeDate(2026, 2, 5));
const int32_t kFeb20 = int32_t(vcl::EncodeDate(2026, 2, 20));

// A report row under readable names, since the report keeps its texts in numbered fields. Rows
// fills it by position, so the order of the members must match the push_back there.
struct OpenOfferRow {
    int32_t id;
    std::string number, name, name2, contact, handler;
    double net;
    int32_t offerDate, followUp;
};

class OpenOffers : public ::testing::Test {
  protected:
    // Staff and customer records go in first, because Store reads them back by id when it builds
    // the offers. Five offers are stored, three of them in state 20.
    void SetUp() override {
        company_.Exec(
            "INSERT INTO HENKKUNTA (HENKKUNTAID, TUNNUS, SUKUNIMI, ETUNIMET, VALINNAT, TILA, TAPAHTUMA) "
            "VALUES (801, 'KK', 'Käsittelijä', 'Kaisa', 0, 0, 1)");
        company_.Exec(
            "INSERT INTO HENKKUNTA (HENKKUNTAID, TUNNUS, SUKUNIMI, ETUNIMET, VALINNAT, TILA, TAPAHTUMA) "
            "VALUES (802, 'PP', 'Toinen', 'Pekka', 0, 0, 1)");
        company_.Exec(
            "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, MYYNTYYPPI, POSTINO, POSTITOIMI, "
            "HENKKUNTAID, "
            "SIDOSLAJITUNNUS, VALINNAT, HINTARYHMA, AKTIIVI, TILA, TAPAHTUMA) VALUES "
            "(1001, 'ALFA', 1001, 0, 0, '', 0, 0, 0, 0, 0, 0, 1)");
        // The names of customer 1001 are in this record, tied to ASIAKAS by SIDOSID. NIMI and
        // NIMI2 are what the report should show for an offer with a customer.
        company_.Exec(
            "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, PUHELIN, "
            "FAKSI, EMAIL, LASKUSIDOSID, MAKSEHTOID, TOIMEHTOID, TOIMTAPAID, VALUUTTAID, VERSIO, TAPAHTUMA) "
            "VALUES (1001, 1, 'Alfa Oy', 'Myynti', 'Katu 1', '00100 HELSINKI', 'Suomi', '', '', '', 0, 0, 0, "
            "0, 0, 0, 1)");
        // The contact person belongs to the customer but reaches the offer only through the
        // SIDOSHENKID update at the end of SetUp.
        company_.Exec(
            "INSERT INTO SIDOSHENK (SIDOSHENKID, SIDOSTYYPPI, SIDOSID, NIMI, PUHELIN, MATKAPUH, FAKSI, "
            "EMAIL, "
            "TITTELIID, VALINNAT, TILA, TAPAHTUMA) VALUES (1101, 1, 1001, 'Olli Ostaja', '', '', '', '', 0, "
            "0, "
            "0, 1)");
        // Foreign rate 2: (248 - 48) / 2.
        alfa_ = Store(20, 1001, "", 801, kJan10, kFeb20, 248, 48, 2.0);
        // No rate: 248 - 48; the name version's names.
        beeta_ = Store(20, 0, "Beeta Oy", 802, kJan20, kJan25, 248, 48, 0);
        // States 10 and 100 must stay out of the report. Their dates and handler match those of
        // open offers, so only the state can exclude them.
        Store(10, 0, "Pohja", 801, kJan10, kJan25, 100, 0, 0);
        Store(100, 1001, "", 801, kJan20, kJan25, 100, 0, 0);
        // A handler whose staff record is gone.
        gamma_ = Store(20, 0, "Gamma Ky", 0, kFeb5, kFeb5, 50, 10, 0);
        // No staff record has the id 999. Store was given handler 0 because it would have to read
        // a real record, so the dangling id is written straight to the table.
        company_.Exec("UPDATE TARJOUS SET KASITTELIJAID = 999 WHERE TARJOUSID = " + std::to_string(gamma_));
        company_.Exec("UPDATE TARJOUS SET SIDOSHENKID = 1101 WHERE TARJOUSID = " + std::to_string(alfa_));
    }

    // Saves an offer through the business class and returns its id. With customer 0 the name goes
    // to the offer's own name version instead, and with handler 0 none is set.
    int32_t Store(int32_t state, int32_t customer, const std::string& name, int32_t handler,
                  int32_t offerDate, int32_t followUp, double total, double vat, double rate) {
        TDB3Tarjous table(&company_.Database(), 1);
        CBUS3Tarjous business(&table);
        DO3Tarjous& offer = *business.Offer();
        offer.Clear();
        if (customer != 0) business.SetCustomer(CDAO3Asiakas::ReadById(customer, true));
        if (!name.empty()) offer.Sidosnimi->NIMI = name;
        offer.TARJOUSPAIVA = offerDate;
        offer.TILAPAIVA = followUp;
        if (handler != 0) business.SetKasittelija(CF4DBReadKey::ReadHenkkunta(handler, 1));
        offer.Rows.clear();
        EXPECT_EQ(business.PrepareNew(0, state), 0);
        EXPECT_EQ(business.Save(true), 0);
        const std::string id = std::to_string(offer.RecordId);
        // The offer is saved without rows, so its sums, rate and state are written with SQL
        // afterwards. This gives the exact figures that the expected net sums are worked out from.
        company_.Exec("UPDATE TARJOUS SET TARJOUSYHT = " + std::to_string(total) +
                      ", ALVSUMMA = " + std::to_string(vat) + ", VALKURSSI = " + std::to_string(rate) +
                      ", TILA = " + std::to_string(state) + " WHERE TARJOUSID = " + id);
        return offer.RecordId;
    }

    // Takes the base class of the reports, so it serves both a report built directly and the
    // module of the window. Rows come in the table's current order, which lets the tests check
    // sorting.
    static std::vector<OpenOfferRow> Rows(TDR3Raportti& report) {
        std::vector<OpenOfferRow> rows;
        auto& t = *report.KVLTable;
        for (t.First(); !t.Eof(); t.Next()) {
            DO3Raportti r;
            EXPECT_EQ(report.ReadInto(&r), 0);
            EXPECT_EQ(r.VALUUTTA, "EUR");
            rows.push_back({r.LISTA, r.TEKSTI4, r.NIMI, r.TEKSTI1, r.TEKSTI2, r.TEKSTI3, r.LASKUSUMMA,
                            r.LASKUPAIVA, r.PAIVA1});
        }
        return rows;
    }
    static std::vector<int32_t> Ids(const std::vector<OpenOfferRow>& rows) {
        std::vector<int32_t> ids;
        for (const OpenOfferRow& r : rows) ids.push_back(r.id);
        return ids;
    }

    testsupport::NewCompany company_;
    int32_t alfa_ = 0, beeta_ = 0, gamma_ = 0;
};

// Zero for the handler and all four bounds means no filter, so the state alone selects.
TEST_F(OpenOffers, OnlyOpenOffersWithNamesAndNetSums) {
    TDR3TarjousAvoimet report(nullptr);
    report.Init("RAPT112", 1);
    report.OpenIfClosed();
    report.Build(0, 0, 0, 0, 0);
    ASSERT_EQ(report.Built, 1);
    // Set before reading, since the ids are compared in order: here by offer date, 10 January, 20
    // January and 5 February.
    report.SetSortOrder(170);
    const std::vector<OpenOfferRow> rows = Rows(report);
    ASSERT_EQ(Ids(rows), (std::vector<int32_t>{alfa_, beeta_, gamma_}))
        << "templates and processed ones left out";
    EXPECT_EQ(rows[0].name, "Alfa Oy");
    EXPECT_EQ(rows[0].name2, "Myynti");
    EXPECT_EQ(rows[0].contact, "Olli Ostaja");
    EXPECT_EQ(rows[0].handler, "Käsittelijä Kaisa");
    // The net sum is divided by the rate: (248 - 48) / 2 = 100. The next offer has the same sums
    // but rate 0, so it stays at 200.
    EXPECT_DOUBLE_EQ(rows[0].net, 100);
    EXPECT_EQ(rows[0].offerDate, kJan10);
    EXPECT_EQ(rows[0].followUp, kFeb20);
    EXPECT_EQ(rows[1].name, "Beeta Oy") << "the name version without a customer";
    EXPECT_EQ(rows[1].handler, "Toinen Pekka");
    EXPECT_DOUBLE_EQ(rows[1].net, 200);
    EXPECT_EQ(rows[2].handler, "") << "a missing staff record";
    EXPECT_DOUBLE_EQ(rows[2].net, 40);
    // 100 + 200 + 40, all in euros.
    EXPECT_DOUBLE_EQ(report.Total1, 340);
    const std::vector<std::string> messages = company_.MessageTexts();
    // The missing handler is reported but the offer stays on the list with an empty handler name.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Henkilöä ei löydy"), 1)
        << "once for its one offer";
}

TEST_F(OpenOffers, HandlerAndPeriodBoundsSelect) {
    struct Case {
        const char* what;
        int32_t handler;
        int32_t offerFrom, offerTo, stateFrom, stateTo;
        std::vector<int32_t> expected;
        double total;
    };
    // A zero leaves its filter out, and the bounds include their own day. From 20 January gives
    // 200 + 40 = 240 and up to 20 January gives 100 + 200 = 300, with Beeta in both. The last case
    // is empty because the only offer of handler 802 has its follow-up on 25 January, before 5
    // February.
    const std::vector<Case> cases = {
        {"one handler", 801, 0, 0, 0, 0, {alfa_}, 100},
        {"offer date from", 0, kJan20, 0, 0, 0, {beeta_, gamma_}, 240},
        {"offer date up to", 0, 0, kJan20, 0, 0, {alfa_, beeta_}, 300},
        {"follow-up period", 0, 0, 0, kFeb5, kFeb20, {alfa_, gamma_}, 140},
        {"handler and period", 802, kJan10, kJan25, 0, 0, {beeta_}, 200},
        {"nothing matches", 802, 0, 0, kFeb5, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new report object for each case, so no filter or total is carried over from the case
        // before.
        TDR3TarjousAvoimet report(nullptr);
        report.Init("RAPT112", 1);
        report.OpenIfClosed();
        report.Build(c.handler, c.offerFrom, c.offerTo, c.stateFrom, c.stateTo);
        report.SetSortOrder(170);
        EXPECT_EQ(Ids(Rows(report)), c.expected);
        EXPECT_DOUBLE_EQ(report.Total1, c.total);
    }
}

TEST_F(OpenOffers, WindowSortsByTheChosenDateAndTotalsInTheFooter) {
    // Declared before the window so that it is destroyed after it.
    ui::TForm owner;
    std::unique_ptr<TUIR3TarjousAvoimet> window(ui::CreateForm<TUIR3TarjousAvoimet>(&owner));
    window->show();
    window->MenuTMuodosta->Click();
    ASSERT_TRUE(window->GridVisible());
    EXPECT_EQ(Ids(Rows(*window->Module)), (std::vector<int32_t>{alfa_, beeta_, gamma_}));
    EXPECT_EQ(window->FooterText("LASKUSUMMA"), "340,00");
    EXPECT_EQ(window->FooterText("TEKSTI4"), "Yhteensä");
    EXPECT_EQ(window->WorkbookName(), "TarjousAvoin");
    testsupport::SaveScreenshot(*window, "TUIR3TarjousAvoimet.png");

    // A period of follow-up dates: ticking from the keyboard does not rebuild,
    // a mouse click does, and the order is by follow-up date.
    window->StartDate = kJan25;
    window->EndDate = kFeb20;
    window->CBSeurantapaiva->setFocus();
    QTest::keyClick(window->CBSeurantapaiva, Qt::Key_Space);
    ASSERT_TRUE(window->CBSeurantapaiva->Checked());
    // Still the three rows of the earlier build; with the new period a rebuild by offer date would
    // leave one.
    EXPECT_EQ(Ids(Rows(*window->Module)).size(), 3u);
    // The click unticks it again: the offer dates of the period.
    QTest::mouseClick(window->CBSeurantapaiva, Qt::LeftButton);
    ASSERT_FALSE(window->CBSeurantapaiva->Checked());
    EXPECT_EQ(Ids(Rows(*window->Module)), (std::vector<int32_t>{gamma_}));
    // The menu is used after setting the box from code, so the result does not depend on whether
    // SetChecked rebuilds by itself.
    window->CBSeurantapaiva->SetChecked(true);
    window->MenuTMuodosta->Click();
    // By follow-up date: 25 January, 5 February, 20 February. The first and last lie on the bounds
    // of the period.
    EXPECT_EQ(Ids(Rows(*window->Module)), (std::vector<int32_t>{beeta_, gamma_, alfa_}));
    EXPECT_EQ(window->FooterText("LASKUSUMMA"), "340,00");
    EXPECT_NE(window->Caption().find("  ajalle"), std::string::npos);

    window->Salesperson = CF4DBReadKey::ReadHenkkunta(801, 1);
    // The workbook name gets the TUNNUS of the chosen person, KK for record 801.
    EXPECT_EQ(window->WorkbookName(), "TarjousAvoinKK");
    window->MenuTMuodosta->Click();
    // Alfa is the only open offer of this handler, and its follow-up on 20 February is still
    // within the period.
    EXPECT_EQ(Ids(Rows(*window->Module)), (std::vector<int32_t>{alfa_}));
}

}  // namespace
}  // namespace tdr3tarjousavoimet_test
