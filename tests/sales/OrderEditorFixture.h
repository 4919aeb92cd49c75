// A new company with what the order editor's save needs: a payment term of 21
// net days, customers 1001 to 1003, product P1 with 100 in stock, the save
// settings switched off for the test. Orders are typed into the editor every
// caller creates, as a user would.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/TO4Alvkoodi.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/TestApplication.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "support/NewCompany.h"
#include "support/WindowDriving.h"

namespace ordertest {

// Stores the records a sales order test needs, puts orders in through the editor's own input path,
// and reads the results back from the tables. SetUp saves the global settings before overriding
// them, and TearDown puts them back. A test normally calls NewOrder, adds further rows with
// AddRow, presses F9 through PressF9, and then compares what the static readers and ProductStock
// return. Those readers open a table of their own, so they report what was stored, not what the
// window still holds.
inline void Events() {
    QApplication::processEvents();
    // processEvents leaves deferred deletions queued, so they are sent by hand; the second pass
    // handles what the destructors posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

struct Stock {
    double InStock = 0;
    double Reserved = 0;
};

class OrderEditorCase : public ::testing::Test {
  protected:
    void SetUp() override {
        ui_test::EnsureApplication();
        rates_ = VatRateTable;
        // Saving has to finish before the next loop clears the flags, since kept_ is the only
        // record of their old values.
        for (size_t i = 0; i < flags_.size(); ++i) kept_[i] = *flags_[i];
        for (bool* flag : flags_) *flag = false;
        vat_ = CompanyVatPercent;
        basis_ = InvoiceDateBasis;
        VatRateTable[1] = {24, 0};
        CompanyVatPercent = 24;
        InvoiceDateBasis = 0;
        // AddCustomer writes 901 as the customer's MAKSEHTOID, so this id and that one must stay
        // the same.
        company_.Exec(
            "INSERT INTO MAKSEHTO (MAKSEHTOID, MAKSEHTOTUNNUS, MAKSEHTOTEXT, KASSAPAIVIA, NETTOPAIVIA, "
            "KASSAPROS, TILA, TAPAHTUMA) VALUES (901, '7', '21 pv netto', 0, 21, 0, 0, 1)");
        for (int32_t id : {1001, 1002, 1003}) AddCustomer(id);
        AddGroup("G1");
        productId_ = AddProduct("G1", "P1", 50, 100);
    }

    // Runs after a fatal failure too, so a test that stops halfway does not pass its settings on
    // to the next one.
    void TearDown() override {
        VatRateTable = rates_;
        for (size_t i = 0; i < flags_.size(); ++i) *flags_[i] = kept_[i];
        CompanyVatPercent = vat_;
        InvoiceDateBasis = basis_;
    }

    // One number serves as record id, customer number and name suffix: 1001 gives key 'A1001' and
    // name 'Asiakas 1001'. LASKUSIDOSID 0 names no separate bill-to party, which is why NewOrder
    // expects the order to bill the same customer.
    void AddCustomer(int32_t id) {
        const std::string n = std::to_string(id);
        company_.Exec(
            "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, MYYNTYYPPI, POSTINO, POSTITOIMI, "
            "HENKKUNTAID, SIDOSLAJITUNNUS, VALINNAT, HINTARYHMA, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
            n + ", 'A" + n + "', " + n + ", 0, 0, '', 0, 0, 0, 0, 0, 0, 1)");
        company_.Exec(
            "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, PUHELIN, "
            "FAKSI, EMAIL, LASKUSIDOSID, MAKSEHTOID, TOIMEHTOID, TOIMTAPAID, VALUUTTAID, VERSIO, TAPAHTUMA) "
            "VALUES (" +
            n + ", 1, 'Asiakas " + n +
            "', '', 'Katu 1', '00100 HELSINKI', 'Suomi', '', '', '', 0, 901, 0, 0, 0, 0, 1)");
    }

    static void AddGroup(const std::string& code) {
        TDB1ATuoteryhma groups(nullptr, true);
        COB1Tuoteryhma group;
        group.Ryhmaindex = group.Ryhma = code;
        group.Ryhmanimi = "Ryhmä " + code;
        group.Alvkoodi = 1;
        group.Myyntitili = 3001;
        // On failure this returns from AddGroup alone; SetUp carries on with the failure recorded.
        ASSERT_EQ(groups.AppendFromObject(&group), 0);
    }

    static int32_t AddProduct(const std::string& group, const std::string& number, double price,
                              double inStock) {
        TDB1ATuotteet products(nullptr, true);
        COB1Tuotteet product;
        product.Tuoteindex = group + number;
        product.Tuotenumero = number;
        product.Tuotenimi = "Tuote " + number;
        product.Ryhmaindex = group;
        product.Yksikko = "kpl";
        product.Hinta[0] = price;
        product.Varastossa = inStock;
        // ASSERT needs a void function, so a function that returns a value uses EXPECT.
        EXPECT_EQ(products.AppendFromObject(&product), 0);
        // Nothing above sets the id; it is read only after the append.
        return product.TuoteID;
    }

    // The current row takes P1 with the quantity, committed as typed.
    void AddRow(TEPxMyyntilaLA& window, double quantity) {
        TDB1ATuotteet products(nullptr, true);
        COB1Tuotteet product;
        // Locate places the table on the product and ReadCurrent reads from there, so the order
        // matters.
        EXPECT_TRUE(products.Locate("TuoteID", productId_));
        EXPECT_EQ(products.ReadCurrent(&product), 0);
        window.AddProductRow(product);
        window.NumMaara->SetAsFloat(quantity);
        // Setting the number does not leave the field, so the exit handler is called to commit it.
        window.NumMaaraExit();
    }

    // A new order for the customer with one row of P1.
    std::unique_ptr<TEPxMyyntilaLA> NewOrder(int32_t customer, double quantity = 2) {
        auto window = std::make_unique<TEPxMyyntilaLA>(nullptr, "Uusi tilaus", 0);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        Events();
        testsupport::Type(window->EditToimasno, std::to_string(customer));
        // Moving the focus off the number field is what makes the editor look the customer up; the
        // events must run before the order is checked.
        window->EditToimasiakas->setFocus();
        Events();
        EXPECT_EQ(window->Order->Laskuasnum, customer);
        testsupport::Press(*window, Qt::Key_F2);
        AddRow(*window, quantity);
        return window;
    }

    // F9 pressed in the editor in front, answered Yes.
    void PressF9(TEPxMyyntilaLA& window) {
        // The answer is queued first because the question comes up while the key press is being
        // handled.
        company_.Messages().Answer(ui::Button::Yes);
        window.show();
        testsupport::Press(window, Qt::Key_F9);
        Events();
    }

    // Stops at the first readable row with the order's number; found keeps its old contents when
    // there is none.
    static bool FindPhaseRow(int phase, int32_t list, MyynkeytRec& found) {
        auto frame = CDAO1Myyntila::OpenPhaseTable(phase);
        for (frame->KVLTable->First(); !frame->KVLTable->Eof(); frame->KVLTable->Next()) {
            MyynkeytRec rec{};
            if (CDAO1Myyntila::ReadPhaseRow(frame->KVLTable, &rec) == 0 && rec.Lista == list) {
                found = rec;
                return true;
            }
        }
        return false;
    }

    // Counts on past the first match, so a result of 2 shows an order stored twice in the phase.
    static int PhaseRows(int phase, int32_t list) {
        auto frame = CDAO1Myyntila::OpenPhaseTable(phase);
        int count = 0;
        for (frame->KVLTable->First(); !frame->KVLTable->Eof(); frame->KVLTable->Next()) {
            MyynkeytRec rec{};
            if (CDAO1Myyntila::ReadPhaseRow(frame->KVLTable, &rec) == 0 && rec.Lista == list) ++count;
        }
        return count;
    }

    // The stored quantities of the order's product rows, in row order.
    static std::vector<double> StoredQuantities(int32_t list) {
        TDB1AMyynrivi rows(nullptr, true);
        rows.SetRangeInt(list);
        std::vector<double> quantities;
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            COB1Myynrivi row;
            if (rows.ReadCurrent(&row) == 0) quantities.push_back(row.Maara);
        }
        return quantities;
    }

    static std::vector<std::string> StoredComments(int32_t list) {
        TDB1AMyynkomm comments(nullptr, true);
        comments.SetRangeInt(list);
        std::vector<std::string> texts;
        for (comments.KVLTable->First(); !comments.KVLTable->Eof(); comments.KVLTable->Next()) {
            COB1Kommrivi comment;
            if (comments.ReadCurrent(&comment) == 0) texts.push_back(comment.Teksti);
        }
        return texts;
    }

    Stock ProductStock() const {
        TDB1ATuotteet products(nullptr, true);
        COB1Tuotteet product;
        EXPECT_TRUE(products.Locate("TuoteID", productId_));
        EXPECT_EQ(products.ReadCurrent(&product), 0);
        return {product.Varastossa, product.Varattu};
    }

    int LogRows(int32_t list) {
        return company_.Value("SELECT COUNT(*) FROM MYYNTIRIVILOG WHERE MYYNLISTA = " + std::to_string(list));
    }

    testsupport::NewCompany company_;
    int32_t productId_ = 0;

  private:
    // kept_ runs parallel by index. A new flag needs both sizes raised; a size larger than the
    // list would leave null pointers that SetUp dereferences.
    std::array<bool*, 9> flags_{
        &CheckCustomerBalance,        &NewOrderToInvoicing,          &MandatorySalesSeller,
        &MandatorySalesOrderMark,     &MandatorySalesDeliveryMethod, &MandatorySalesDeliveryTerms,
        &MandatorySalesDeliveryCosts, &AutoAskSalesBackorder,        &CheckStockBalance};
    std::array<bool, 9> kept_{};
    std::array<VatRate, kVatRateCodes> rates_{};
    double vat_ = 0;
    int16_t basis_ = 0;
};

}  // namespace ordertest
