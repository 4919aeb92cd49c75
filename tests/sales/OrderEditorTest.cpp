// The sales order editor offscreen on a new company: the header filled from a typed
// customer, row pricing, the back-order question and the row commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTableWidget>
#include <QTest>
#include <array>
#include <memory>
#include <string>

#include "app/MenuWindows.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Valuutta.h"
#include "data/TO4Alvkoodi.h"
#include "forms/AreaLookups.h"
#include "forms/Ckvl3formfactory.h"
#include "paradox/TDB1AAsiahint.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/CellWidth.h"
#include "platform/ui/TestApplication.h"
#include "platform/ui/WindowMessages.h"
#include "sales/editor/TEPxMyyntilaLS.h"
#include "support/NewCompany.h"
#include "support/WindowDriving.h"

namespace {

// Runs the order editor against customers, products and prices stored by the fixture, and checks
// how typed input becomes header fields, row prices, messages and display lines.
// OrderEditorSettings keeps the global settings at known values while a test runs and restores
// them when the fixture goes. Products are stored with AddProduct and handed to AddProductRow
// through ReadProduct, so the editor gets what the table holds. Tests build their own windows,
// some in a loop with a new one for each case. Where the editor asks a question, the answer is
// queued before the action that raises it.
void OrderEditorEvents() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Makes an SQL string literal by doubling single quotes: a'b becomes 'a''b', and an empty text
// becomes ''.
std::string OrderEditorSql(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    return quoted + "'";
}

// The values to store for one customer, filled by position. Zero in an id field means no such
// default, and the three texts must not be null, as AddCustomer turns them into strings and reads
// the first character of street.
struct OrderEditorCustomer {
    int32_t id;
    const char* key;
    const char* name;
    const char* street;
    int32_t seller = 0, term = 0, deliveryTerm = 0, method = 0, currency = 0, billTo = 0;
    int16_t type = 0, level = 0, options = 0;
};

// The settings the editor reads, put back when the test ends.
class OrderEditorSettings {
  public:
    // The initialisers copy the old values before the body overwrites them. flags_ is positional,
    // so a flag added here needs the same index in the destructor.
    OrderEditorSettings()
        : rates_(VatRateTable),
          flags_{AutoAskSalesBackorder, HideDiscount, AutoNotifyContractPrice, RecyclingFeeInSalesPrice,
                 CheckStockBalance},
          vat_(CompanyVatPercent),
          margin_(MarginLimitPercent) {
        VatRateTable[1] = {24, 0};
        VatRateTable[2] = {24, 24};
        VatRateTable[3] = {0, 0};
        AutoAskSalesBackorder = true;
        HideDiscount = false;
        AutoNotifyContractPrice = false;
        RecyclingFeeInSalesPrice = false;
        CheckStockBalance = false;
        CompanyVatPercent = 24;
        MarginLimitPercent = 0;
    }
    // Restoring in a destructor also covers a test that an ASSERT ends early.
    ~OrderEditorSettings() {
        VatRateTable = rates_;
        AutoAskSalesBackorder = flags_[0];
        HideDiscount = flags_[1];
        AutoNotifyContractPrice = flags_[2];
        RecyclingFeeInSalesPrice = flags_[3];
        CheckStockBalance = flags_[4];
        CompanyVatPercent = vat_;
        MarginLimitPercent = margin_;
    }

  private:
    std::array<VatRate, kVatRateCodes> rates_;
    std::array<bool, 5> flags_;
    double vat_, margin_;
};

class OrderEditor : public ::testing::Test {
  protected:
    void SetUp() override {
        ui_test::EnsureApplication();
        RegisterMenuWindows();
        company_.Exec(
            "INSERT INTO HENKKUNTA (HENKKUNTAID, TUNNUS, SUKUNIMI, ETUNIMET, VALINNAT, TILA, TAPAHTUMA) "
            "VALUES (901, 'MM', 'Myyjä', 'Matti', 0, 0, 1)");
        company_.Exec(
            "INSERT INTO MAKSEHTO (MAKSEHTOID, MAKSEHTOTUNNUS, MAKSEHTOTEXT, KASSAPAIVIA, NETTOPAIVIA, "
            "KASSAPROS, TILA, TAPAHTUMA) VALUES (901, '7', '21 pv netto', 0, 21, 0, 0, 1)");
        company_.Exec(
            "INSERT INTO TOIMEHTO (TOIMEHTOID, TOIMEHTOTUNNUS, TOIMEHTOTEXT, TILA, TAPAHTUMA) "
            "VALUES (901, 'V', 'Vapaasti varastossa', 0, 1)");
        company_.Exec(
            "INSERT INTO TOIMTAPA (TOIMTAPAID, TOIMTAPATUNNUS, TOIMTAPATEXT, VALINNAT, TILA, TAPAHTUMA) "
            "VALUES (901, 'PA', 'Pakettikortti', 0, 0, 1)");
        company_.Exec(
            "INSERT INTO VALUUTTA (VALUUTTAID, VALUUTTATUNNUS, VALUUTTANIMI, LASKUKURSSI, OSTOKURSSI, "
            "TULLIKURSSI, TILA, TAPAHTUMA) VALUES (901, 'SEK', 'Kruunu', 11.0, 11.0, 11.0, 0, 1)");
        // The customers differ by purpose: 1001 has all five defaults, 1002 only a separate
        // bill-to party, 1003 is that party, and 1004 has no street. The 901 values are the ids
        // stored above.
        AddCustomer({1001, "ALFA", "Alfa Oy", "Alfakatu 1", 901, 901, 901, 901, 901});
        AddCustomer({1002, "BETA", "Beta Oy", "Betakatu 2", 0, 0, 0, 0, 0, 1003});
        AddCustomer({1003, "LASKUTTAJA", "Laskuttaja Oy", "Laskukatu 3"});
        AddCustomer({1004, "GAMMA", "Gamma Oy", ""});
        TDB1ATuoteryhma groups(nullptr, true);
        // Group Gn carries VAT code n and sales account 3000 + n, so the code passed to AddProduct
        // chooses the VAT code through the group.
        for (int code : {1, 2}) {
            COB1Tuoteryhma group;
            group.Ryhmaindex = group.Ryhma = "G" + std::to_string(code);
            group.Ryhmanimi = "Ryhmä";
            group.Alvkoodi = int16_t(code);
            group.Myyntitili = 3000 + code;
            ASSERT_EQ(groups.AppendFromObject(&group), 0);
        }
    }

    void AddCustomer(const OrderEditorCustomer& c) {
        const std::string id = std::to_string(c.id);
        company_.Exec(
            "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, MYYNTYYPPI, POSTINO, POSTITOIMI, "
            "HENKKUNTAID, SIDOSLAJITUNNUS, VALINNAT, HINTARYHMA, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
            id + ", " + OrderEditorSql(c.key) + ", " + id + ", " + std::to_string(c.type) + ", 0, '', " +
            std::to_string(c.seller) + ", 0, " + std::to_string(c.options) + ", " + std::to_string(c.level) +
            ", 0, 0, 1)");
        // An empty street empties the postal line too, so customer 1004 has neither line of an
        // address.
        const std::string post = *c.street ? "00100 HELSINKI" : "";
        company_.Exec(
            "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, "
            "PUHELIN, FAKSI, EMAIL, LASKUSIDOSID, MAKSEHTOID, TOIMEHTOID, TOIMTAPAID, VALUUTTAID, "
            "VERSIO, TAPAHTUMA) VALUES (" +
            id + ", 1, " + OrderEditorSql(c.name) + ", 'Myynti', " + OrderEditorSql(c.street) + ", " +
            OrderEditorSql(post) + ", 'Suomi', '09-" + id + "', '', '', " + std::to_string(c.billTo) + ", " +
            std::to_string(c.term) + ", " + std::to_string(c.deliveryTerm) + ", " + std::to_string(c.method) +
            ", " + std::to_string(c.currency) + ", 0, 1)");
    }

    // Stores a product and returns its id. prices holds the six price levels and modes a mark for
    // each, where - makes the level a discount; limit is the quantity at which the next price
    // applies, 0 for none. fee is a KIERMAKSUTUNNUS, 0 for none.
    static int32_t AddProduct(const std::string& number, int code, std::array<double, 6> prices,
                              std::array<const char*, 6> modes = {}, double limit = 0, int16_t fee = 0) {
        TDB1ATuotteet products(nullptr, true);
        COB1Tuotteet product;
        product.Tuoteindex = "G" + std::to_string(code) + number;
        product.Tuotenumero = number;
        product.Tuotenimi = "Tuote " + number;
        product.Ryhmaindex = "G" + std::to_string(code);
        product.Yksikko = "kpl";
        for (int i = 0; i < 6; ++i) {
            product.Hinta[i] = prices[size_t(i)];
            // A mode left out is a null pointer in the array, which must not be assigned to a
            // string.
            product.Koodi[i] = modes[size_t(i)] ? modes[size_t(i)] : "";
        }
        product.Raja[0] = limit;
        product.Varastossa = 100;
        product.Keskihinta = 2;
        product.Kiermaksutunnus = fee;
        EXPECT_EQ(products.AppendFromObject(&product), 0);
        return product.TuoteID;
    }

    // The customer need not exist in ASIAKAS: the pricing test uses 2001 and 2002, which have no
    // record there.
    static void AddAgreedPrice(int32_t customer, int32_t product, double price, double discount,
                               const char* currency) {
        TDB1AAsiahint prices(nullptr, true);
        COB1Asiahint agreed;
        agreed.AsiakasID = customer;
        agreed.TuoteID = product;
        agreed.Hinta = price;
        agreed.Alennus = discount;
        agreed.Valkoodi = currency;
        EXPECT_EQ(prices.AppendFromObject(&agreed), 0);
    }

    static std::unique_ptr<COB1Tuotteet> ReadProduct(int32_t id) {
        TDB1ATuotteet products(nullptr, true);
        auto product = std::make_unique<COB1Tuotteet>();
        EXPECT_TRUE(products.Locate("TuoteID", id));
        EXPECT_EQ(products.ReadCurrent(product.get()), 0);
        return product;
    }

    // Members are built in this order and destroyed in reverse, so the settings are restored
    // before the company goes. Windows are locals of the test body and are gone before either.
    testsupport::NewCompany company_;
    OrderEditorSettings settings_;
};

TEST_F(OrderEditor, TypedCustomerFillsTheHeaderFromItsDefaults) {
    TEPxMyyntilaLS window(nullptr, "Uusi tilaus", 0);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    OrderEditorEvents();

    testsupport::Type(window.EditToimasno, "1001");
    // The lookup runs when the number field loses the focus, so the test moves it and lets the
    // events run before reading the result.
    window.EditToimasiakas->setFocus();
    OrderEditorEvents();
    EXPECT_EQ(window.EditToimasiakas->AsString(), "Alfa Oy");
    EXPECT_EQ(window.EditToimosasto->AsString(), "Myynti");
    EXPECT_EQ(window.EditToimlahios->AsString(), "Alfakatu 1");
    EXPECT_EQ(window.EditLaskuasno->AsString(), "1001");
    EXPECT_EQ(window.EditLaskuasiakas->AsString(), "Alfa Oy");
    EXPECT_EQ(window.EditLaskupostios->AsString(), "00100 HELSINKI");
    EXPECT_EQ(window.EditMyyja->AsString(), "MM");
    EXPECT_EQ(window.ViewMyyja->Caption(), "Myyjä Matti");
    EXPECT_EQ(window.EditMaksehtokd->AsString(), "7");
    EXPECT_EQ(window.EditMaksehtotek->AsString(), "21 pv netto");
    EXPECT_EQ(window.EditToimehto->AsString(), "Vapaasti varastossa");
    EXPECT_EQ(window.Order->Toimehtokod, "V");
    EXPECT_EQ(window.EditToimtapa->AsString(), "Pakettikortti");
    EXPECT_EQ(window.Order->Toimtapakod, "PA");
    EXPECT_EQ(window.Order->Valuutta, "SEK");
    // The euro's own rate is 5.94573, so a currency at 11 to the euro gets 5.94573 / 11, about
    // 0.5405, while CurrencyFactor keeps the 11.
    EXPECT_NEAR(window.Order->Myyntikurssi, 5.94573 / 11, 1e-9);
    EXPECT_NEAR(window.CurrencyFactor, 11, 1e-9);
    EXPECT_EQ(window.Order->Toimasnum, 1001);
    EXPECT_EQ(window.Order->Laskuasnum, 1001);
    EXPECT_EQ(window.Caption(), "Uusi tilaus : Alfa Oy");
    testsupport::SaveScreenshot(window, "OrderEditorHeader.png");

    // A separate bill-to party fills the bill-to fields; an empty main address leaves them.
    window.ResetEditor(true);
    testsupport::Type(window.EditToimasno, "1002");
    window.EditToimasiakas->setFocus();
    OrderEditorEvents();
    EXPECT_EQ(window.EditToimasiakas->AsString(), "Beta Oy");
    EXPECT_EQ(window.EditLaskuasno->AsString(), "1003");
    EXPECT_EQ(window.EditLaskuasiakas->AsString(), "Laskuttaja Oy");
    EXPECT_EQ(window.EditLaskulahios->AsString(), "Laskukatu 3");
    window.ResetEditor(true);
    testsupport::Type(window.EditToimasno, "1004");
    window.EditToimasiakas->setFocus();
    OrderEditorEvents();
    EXPECT_EQ(window.EditToimasiakas->AsString(), "Gamma Oy");
    EXPECT_EQ(window.EditLaskuasno->AsString(), "");

    // A typed letter that is no sort key opens the customer list searched for it.
    window.ResetEditor(true);
    // The stored key is BETA, so BET matches none exactly and the list opens standing on 1002.
    testsupport::Type(window.EditToimasno, "BET");
    window.EditToimasiakas->setFocus();
    OrderEditorEvents();
    ui::TForm* list = window.CustomerLookup.List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Ckvl3formfactory::AreaLookupChosenId(Ckvl3formfactory::kAsiakasLookup, *list), 1002);
    // Sent by hand in place of the user's choice; the editor then takes the list's current
    // customer and lets the list go.
    ui::TMessage accepted{ui::kMsgLookupAccepted, Ckvl3formfactory::kAsiakasLookup, 0, 0};
    window.Dispatch(accepted);
    OrderEditorEvents();
    EXPECT_EQ(window.EditToimasiakas->AsString(), "Beta Oy");
    EXPECT_EQ(window.CustomerLookup.List(), nullptr);
}

TEST_F(OrderEditor, ProductRowsArePricedFromAgreedPricesLevelsAndBreaks) {
    // The - at index 2 turns level 2's figure of 18 from a price into a discount.
    const int32_t plain = AddProduct("P1", 1, {20, 19, 18, 17, 16, 15}, {"", "", "-", "", "", ""});
    const int32_t withVat = AddProduct("P2", 2, {124, 0, 0, 0, 0, 0});
    const int32_t breaks = AddProduct("P3", 1, {20, 18, 0, 0, 0, 0}, {}, 10);
    const int32_t fee = AddProduct("P4", 1, {20, 0, 0, 0, 0, 0}, {}, 0, 5);
    // KIERMAKSUTUNNUS 5 matches the fee given to P4. The fee is 2.0, so the EU order's price is 20
    // - 2 = 18.
    company_.Exec(
        "INSERT INTO KIERMAKSU (KIERMAKSUID, KIERMAKSUTUNNUS, KIERMAKSUNIMI, KIERMAKSU, TILA, TAPAHTUMA) "
        "VALUES (901, 5, 'Akut', 2.0, 0, 1)");
    AddAgreedPrice(2001, plain, 50, 10, "EUR");
    // An agreed price of 0 leaves only the agreed discount of 5 in force; the price itself comes
    // from the product.
    AddAgreedPrice(2001, withVat, 0, 5, "EUR");
    // On an order in SEK at 11 to the euro this 50 becomes 550.
    AddAgreedPrice(2002, plain, 50, 0, "EUR");

    struct Case {
        // price, discount and vatCode are expected right after the product is added,
        // priceAfterCommit after the quantity is entered. The discount is compared as text, padded
        // to five characters, as in " 5.00".
        const char* name;
        int32_t customer;
        bool agreedOption;
        int16_t level;
        int16_t type;
        const char* currency;  // "" EUR, else SEK at 11 per euro
        int32_t product;
        double quantity;
        double price;
        const char* discount;
        int16_t vatCode;
        double priceAfterCommit;
    } cases[] = {
        {"agreed price in the order currency", 2001, true, 0, 0, "", plain, 1, 50, "10.00", 1, 50},
        {"agreed price in another currency", 2002, true, 0, 0, "SEK", plain, 1, 550, "", 1, 550},
        {"zero agreed price falls back to price 1", 2001, true, 0, 0, "", withVat, 1, 124, " 5.00", 2, 124},
        {"agreed prices off", 2001, false, 0, 0, "", plain, 1, 20, "", 1, 20},
        {"level 7 is level 5", 2003, false, 7, 0, "", plain, 1, 15, "", 1, 15},
        {"negative level is level 0", 2003, false, -1, 0, "", plain, 1, 20, "", 1, 20},
        {"a '-' level is a discount", 2003, false, 2, 0, "", plain, 1, 20, "18.00", 1, 20},
        {"EU order: VAT code 3, fee off the price", 2003, false, 0, 1, "", fee, 1, 18, "", 3, 18},
        {"domestic order keeps the price without the fee setting", 2003, false, 0, 0, "", fee, 1, 20, "", 1,
         20},
        {"quantity break reprices", 2003, false, 0, 0, "", breaks, 10, 20, "", 1, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEPxMyyntilaLS window(nullptr, "Uusi tilaus", 0);
        DO3Valuutta currency;
        currency.VALUUTTATUNNUS = *c.currency ? c.currency : "EUR";
        // The rate is set for the euro cases too, but has no effect there: 50 stays 50.
        currency.LASKUKURSSI = 11;
        // Currency and customer go in before the product, because the price is worked out when the
        // row is added.
        ASSERT_TRUE(window.ApplyCurrency(currency));
        DO3Asiakas customer;
        customer.RecordId = c.customer;
        customer.ASIAKASNO = c.customer;
        customer.NIMI = "Asiakas";
        customer.Asiakashinnat = c.agreedOption;
        customer.HINTARYHMA = c.level;
        customer.MYYNTYYPPI = c.type;
        window.ApplyBillingCustomer(customer);
        window.MenuF2Click();
        window.AddProductRow(*ReadProduct(c.product));
        BC1Myynrivi& row = *window.CurrentRowObject();
        EXPECT_NEAR(row.Hinta, c.price, 1e-6);
        EXPECT_NEAR(window.NumHinta->AsFloat(), c.price, 1e-6);
        EXPECT_EQ(row.Alennus, c.discount);
        EXPECT_EQ(row.Alvkoodi, c.vatCode);
        // The mark follows the agreement, not the price, so it is 1 even where the agreed price is
        // 0 and only the discount applies.
        EXPECT_EQ(row.AgreedPrice, c.agreedOption && c.customer != 2003 ? 1 : 0);
        window.NumMaara->SetAsFloat(c.quantity);
        // Leaving the field commits the quantity and reprices: 10 reaches the limit of P3, and 20
        // becomes 18.
        window.NumMaaraExit();
        EXPECT_NEAR(window.NumHinta->AsFloat(), c.priceAfterCommit, 1e-6);
        EXPECT_NEAR(row.Maara, c.quantity, 1e-9);
    }
}

TEST_F(OrderEditor, ACurrencyWithoutAnInvoicingRateIsRefused) {
    TEPxMyyntilaLS window(nullptr, "Uusi tilaus", 0);
    DO3Valuutta currency;
    currency.VALUUTTATUNNUS = "USD";
    currency.LASKUKURSSI = 11;
    ASSERT_TRUE(window.ApplyCurrency(currency));
    currency.VALUUTTATUNNUS = "NOK";
    currency.LASKUKURSSI = 0;
    // A rate of 0 cannot convert prices, so the call returns false and shows a message; the checks
    // after it prove that USD and its factor of 11 stay in force.
    EXPECT_FALSE(window.ApplyCurrency(currency));
    EXPECT_EQ(company_.Messages().Last().Text, ZeroCurrencyRateText("NOK"));
    EXPECT_EQ(window.Order->Valuutta, "USD");
    EXPECT_NEAR(window.CurrencyFactor, 11, 1e-9);
    // The euro needs no rate, whatever the case of its code.
    currency.VALUUTTATUNNUS = "eur";
    // LASKUKURSSI is still 0 from the refused currency, so success here shows that the euro does
    // not use it.
    ASSERT_TRUE(window.ApplyCurrency(currency));
    EXPECT_DOUBLE_EQ(window.Order->Maksukurssi, 5.94573);
    EXPECT_DOUBLE_EQ(window.CurrencyFactor, 1.0);
}

TEST_F(OrderEditor, TheRowPriceBecomesTheCustomersAgreedPrice) {
    const int32_t product = AddProduct("P1", 1, {20, 0, 0, 0, 0, 0});
    TEPxMyyntilaLS window(nullptr, "Uusi tilaus", 0);
    // Customer 1001's own currency, SEK at 11, becomes the order's, which is why the agreed price
    // is stored with that code and rate.
    window.SetBillingCustomerByNumber(1001);
    window.MenuF2Click();
    window.AddProductRow(*ReadProduct(product));
    // The steps build on each other: 33 is stored at once because there is no agreed price yet, 44
    // answered No leaves 33, and 44 answered Yes replaces it. They cannot be reordered.
    struct Step {
        double price;
        ui::Button answer;  // to the update question; None: no question
        double stored;
    } steps[] = {{33, ui::Button::None, 33}, {44, ui::Button::No, 33}, {44, ui::Button::Yes, 44}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.price);
        // Drops the earlier step's messages, so that front() below is the question of this step.
        company_.Messages().Reset();
        if (step.answer != ui::Button::None) company_.Messages().Answer(step.answer);
        window.NumHinta->SetAsFloat(step.price);
        window.MenuMAsiakhintaClick();
        std::unique_ptr<COB1Asiahint> agreed(CDAO1Asiahint::FindPrice(1001, product));
        ASSERT_NE(agreed, nullptr);
        EXPECT_DOUBLE_EQ(agreed->Hinta, step.stored);
        EXPECT_EQ(agreed->Valkoodi, "SEK");
        EXPECT_DOUBLE_EQ(agreed->Valkurssi, 11);
        if (step.answer != ui::Button::None) {
            EXPECT_EQ(company_.Messages().Messages().front().Text, "Päivitetäänkö asiakkaan sopimushinta ?");
        }
    }
    // Customer 1001 was stored with VALINNAT 0, so bit value 2 can have come only from the menu
    // command, which also switches agreed prices on for the customer of the open order.
    EXPECT_NE(company_.Value("SELECT VALINNAT FROM ASIAKAS WHERE SIDOSID = 1001") & 2, 0);
    EXPECT_TRUE(window.Order->BillingCustomer->Asiakashinnat);
}

TEST_F(OrderEditor, LoweringAStoredQuantityAsksAboutTheRest) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        TEPxMyyntilaLS window(nullptr, "Lähetys", 10);
        BC1Myynrivi& row = *window.CurrentRowObject();
        row.MyynriviID = 5;
        row.Tuoteindex = 7;
        row.Tuotenumero = "P1";
        // The stored 10 is what the new quantity is measured against: typing 6 leaves 10 - 6 = 4.
        row.Maara = row.StoredQuantity = 10;
        row.Yksikko = "kpl";
        window.MenuF2Click();
        // The row was changed behind the fields, so they are loaded from it before the quantity is
        // typed.
        window.ShowCurrentRow(false);
        company_.Messages().Reset();
        company_.Messages().Answer(yes ? ui::Button::Yes : ui::Button::No);
        window.NumMaara->SetAsFloat(6);
        window.NumMaaraExit();
        ASSERT_EQ(company_.Messages().Messages().size(), 1u);
        EXPECT_EQ(company_.Messages().Last().Text, "Loput 4,00 kpl jälkitoimitukseen ?");
        // The 4 left over goes to exactly one of the two: back order on Yes, cancelled on No.
        EXPECT_NEAR(row.BackOrderQuantity, yes ? 4 : 0, 1e-9);
        EXPECT_NEAR(row.CancelledQuantity, yes ? 0 : 4, 1e-9);
        EXPECT_NEAR(row.Maara, 6, 1e-9);
    }
}

TEST_F(OrderEditor, NextRowAppendsAndDeletingTheOnlyRowLeavesAnEmptyOne) {
    TEPxMyyntilaLS window(nullptr, "Uusi tilaus", 0);
    window.show();
    testsupport::Press(window, Qt::Key_F2);
    ASSERT_EQ(window.RowCount(), 1);
    testsupport::Type(window.EditTuotenimi, "Vapaa rivi");
    testsupport::Type(window.NumMaara, "2");
    testsupport::Press(window, Qt::Key_F3);
    EXPECT_EQ(window.RowCount(), 2);
    EXPECT_EQ(window.CurrentRow, 1);
    testsupport::Press(window, Qt::Key_F4);
    EXPECT_EQ(window.CurrentRow, 0);
    EXPECT_EQ(window.EditTuotenimi->AsString(), "Vapaa rivi");
    // The first delete removes the typed row and leaves the empty one F3 added; the second deletes
    // the only row, and an empty one must take its place so that CurrentRowObject still has a row.
    testsupport::Press(window, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(window.RowCount(), 1);
    testsupport::Press(window, Qt::Key_Delete, Qt::ControlModifier);
    OrderEditorEvents();
    ASSERT_EQ(window.RowCount(), 1);
    EXPECT_EQ(window.CurrentRowObject()->Tuotenimi, "");
    EXPECT_TRUE(IsZeroAtDecimals(window.CurrentRowObject()->Maara, 2));
}

TEST_F(OrderEditor, RowTextAndHeadingFollowTheProductNumberWidth) {
    BC1Myynrivi row;
    row.Ryhma = "G1";
    row.Tuotenumero = "ABC";
    row.Tuotenimi = "Nimi";
    row.Yksikko = "kpl";
    const std::string blank(10, ' ');
    // Zero quantity and price show as blanks.
    EXPECT_EQ(OrderEditorRowText(row, 10, 10, 2),
              " G1   ABC        Nimi       " + blank + " kpl  " + blank + "      ");
    EXPECT_EQ(OrderEditorHeading(10).find("Tuotenimi"), size_t(17 + 1));
    row.Maara = 2;
    row.Hinta = 12.5;
    row.Alennus = "5";
    EXPECT_EQ(OrderEditorRowText(row, 10, 10, 2),
              " G1   ABC        Nimi             2.00 kpl       12.50 5    ");
    // Fourteen characters in a column of ten: the number starts at position 6, is cut to ten and
    // keeps the space after it, so the columns behind it do not move.
    row.Tuotenumero = "ABCDEFGHIJKLMN";
    EXPECT_EQ(OrderEditorRowText(row, 10, 10, 2).substr(6, 11), "ABCDEFGHIJ ");
    // A comment row shows its text alone, although the product fields are still filled.
    row.RowKind = 1;
    row.CommentText = "Kommentti";
    EXPECT_EQ(OrderEditorRowText(row, 10, 10, 2), " Kommentti");
}

// The row table shows its heading and rows whole, the discount at their ends included, whatever
// lengths the company gives product numbers and names, within the table's width.
TEST_F(OrderEditor, TheRowTableShowsItsHeadingAndRowsWhole) {
    const int16_t numberLength = ProductNumberLength, nameLength = ProductNameLength;
    const int32_t product = AddProduct("P1", 1, {20, 0, 0, 0, 0, 0});
    struct Case {
        int16_t number, name;
    };
    for (const Case& c : {Case{24, 24}, Case{30, 30}, Case{20, 36}}) {
        SCOPED_TRACE(std::to_string(c.number) + " and " + std::to_string(c.name));
        ProductNumberLength = c.number;
        ProductNameLength = c.name;
        TEPxMyyntilaLS window(nullptr, "Uusi tilaus", 0);
        window.show();
        // The rows page is brought to the front so that the table has its real size when it is
        // measured.
        window.PageControl->setCurrentWidget(window.TabSivu2);
        OrderEditorEvents();
        window.AddProductRow(*ReadProduct(product));
        window.Order->Row(0)->Alennus = "12.5";
        window.RedrawRows();
        OrderEditorEvents();
        QTableWidget& table = *window.TableRivit;
        // Row 0 is the heading and the order's rows start at 1.
        ASSERT_GE(table.rowCount(), 2);
        EXPECT_TRUE(table.item(0, 1)->text().endsWith(QStringLiteral("Alen")));
        EXPECT_NE(table.item(1, 1)->text().indexOf(QStringLiteral("12.5")), -1);
        for (int r = 0; r < table.rowCount(); ++r) {
            const QString line = table.item(r, 1)->text().trimmed();
            EXPECT_LE(ui::CellWidth(table, line), table.columnWidth(1)) << line.toStdString();
        }
        // Measured against the viewport, so the two columns must fit without sideways scrolling.
        EXPECT_LE(table.columnWidth(0) + table.columnWidth(1), table.viewport()->width())
            << "the lines reach past the table";
    }
    ProductNumberLength = numberLength;
    ProductNameLength = nameLength;
}

}  // namespace
