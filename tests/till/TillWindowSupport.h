// The till's windows on a test company: two products (one with a barcode),
// two customers (one billed to the other), a salesperson, a receipt printer
// that writes PDF files, and the working directory, the window-state file and
// the till options put back when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TillSaleSupport.h"
#include "common/Ckvl4struc.h"
#include "forms/FormWindowState.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "support/TempDir.h"
#include "till/TUIE1Kassamyynti.h"

namespace till_test {

// processEvents alone does not carry out deleteLater for objects of the current loop level, so
// those deletions are sent by hand. The last round handles the events that the deletions caused.
inline void TillWindowEvents() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Adds windows to the sale fixture: printing goes to files in a temporary directory, and the
// options a till window reads are set to known values and put back afterwards.
class TillWindowCompany : public TillCompany {
  protected:
    void SetUp() override {
        // The base makes the product groups, which the products below refer to by code.
        TillCompany::SetUp();
        ASSERT_FALSE(dir_.Path().empty());
        std::filesystem::current_path(dir_.Path());
        SetWindowStatePath(dir_.File("QrvIkkuna"));
        std::filesystem::create_directories(dir_.File("roll"));
        auto printer = std::make_unique<report::FilePrinter>("Kuittirulla", dir_.File("roll"));
        // The pointer is taken before the printer is moved into the shared list, which owns it
        // from then on. It serves the tests until TearDown removes the printer.
        printer_ = printer.get();
        report::Printers::Instance().Add(std::move(printer));
        // Filled by position, so the order must follow the fields of Saved, and it has to happen
        // before the assignments below.
        saved_ = {CashInvoicePrinter, MandatorySalesSeller, TillProductSearch,
                  TillDiscountOn,     AutoAskSeller,        CashQuantityDecimals};
        CashQuantityDecimals = 2;
        CashInvoicePrinter = "Kuittirulla";
        MandatorySalesSeller = false;
        TillProductSearch = 0;
        TillDiscountOn = false;
        AutoAskSeller = false;
        // The base fixture's settings guard has turned printing off; it also puts the old value
        // back, so the option is not among the saved ones here.
        ReceiptPrintingOn = true;
        for (auto& line : ReceiptTextLines) line.clear();

        hammer_ = AddProduct("HAMMER", 5, 24.80);
        nails_ = AddBarcodeProduct("NAILS", "6412345678903", 2, 4.50);
        // Both customers refer to this payment term by its id 901, which AddCustomer writes into
        // their rows.
        company_.Exec(
            "INSERT INTO MAKSEHTO (MAKSEHTOID, MAKSEHTOTUNNUS, MAKSEHTOTEXT, KASSAPAIVIA, NETTOPAIVIA, "
            "KASSAPROS, TILA, TAPAHTUMA) VALUES (901, '7', '21 pv netto', 0, 21, 0, 0, 1)");
        AddCustomer(1024, "MAKELA", "Mäkelä Oy", 0);
        // Aho Ky is billed to customer 1024, Mäkelä Oy, so a sale to it has a buyer and a payer
        // that differ.
        AddCustomer(1025, "AHO", "Aho Ky", 1024);
        company_.Exec(
            "INSERT INTO HENKKUNTA (HENKKUNTAID, TUNNUS, SUKUNIMI, ETUNIMET, VALINNAT, TILA, TAPAHTUMA) "
            "VALUES (911, 'MM', 'Myyjä', 'Maija', 0, 0, 1)");
    }

    void TearDown() override {
        report::Printers::Instance().Remove(*printer_);
        CashInvoicePrinter = saved_.printer;
        MandatorySalesSeller = saved_.mandatorySeller;
        TillProductSearch = saved_.search;
        TillDiscountOn = saved_.discount;
        AutoAskSeller = saved_.askSeller;
        CashQuantityDecimals = saved_.quantityDecimals;
        SetWindowStatePath("");
        // Windows that a test left to deleteLater go now, while the fixture's directory and
        // company still exist.
        TillWindowEvents();
    }

    // The till window shown and active, as the menu opens it.
    std::unique_ptr<TUIE1Kassamyynti> OpenTill() {
        // The caller owns the window. Making it the active window gives it the keyboard focus that
        // tests need when they send keys to the focused field.
        std::unique_ptr<TUIE1Kassamyynti> window(ui::CreateForm<TUIE1Kassamyynti>(nullptr));
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        TillWindowEvents();
        return window;
    }

    // Like AddProduct but with a barcode, a stock of 100 and no cost price set. The id is read
    // from the product after the append has filled it in.
    int32_t AddBarcodeProduct(const std::string& number, const std::string& barcode, int code, double price) {
        TDB1ATuotteet products(nullptr, true);
        COB1Tuotteet product;
        product.Tuoteindex = number;
        product.Tuotenumero = number;
        product.Tuotenimi = "Tuote " + number;
        product.Ryhmaindex = GroupOf(code);
        product.Yksikko = "kpl";
        product.Hinta[0] = price;
        product.Varastossa = 100;
        product.Viivakoodi = barcode;
        EXPECT_EQ(products.AppendFromObject(&product), 0);
        return product.TuoteID;
    }

    // A customer whose number is also its party id; billTo 0 bills the customer itself.
    void AddCustomer(int32_t id, const std::string& key, const std::string& name, int32_t billTo) {
        // The same id goes into both tables, which ties the customer row to its address row. The
        // texts are pasted into the SQL as they are, so a key or name must not contain an
        // apostrophe.
        const std::string n = std::to_string(id);
        company_.Exec(
            "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, MYYNTYYPPI, POSTINO, POSTITOIMI, "
            "HENKKUNTAID, SIDOSLAJITUNNUS, VALINNAT, HINTARYHMA, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
            n + ", '" + key + "', " + n + ", 0, 0, '', 0, 0, 0, 0, 0, 0, 1)");
        company_.Exec(
            "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, PUHELIN, "
            "FAKSI, EMAIL, LASKUSIDOSID, MAKSEHTOID, TOIMEHTOID, TOIMTAPAID, VALUUTTAID, VERSIO, TAPAHTUMA) "
            "VALUES (" +
            n + ", 1, '" + name + "', '', 'Katu 1', '00100 HELSINKI', 'Suomi', '', '', '', " +
            std::to_string(billTo) + ", 901, 0, 0, 0, 0, 1)");
    }

    // The text of the roll receipts printed so far, by file name.
    std::string PrintedReceipt(const std::string& title = "Kassakuitti") {
        const std::string path = printer_->PathFor(title);
        // No file means that nothing was printed under this title, and the empty text lets a test
        // check for that without running the tool.
        if (!std::filesystem::exists(path)) return "";
        // The layout option keeps the columns of a receipt row on one line of text, so a name and
        // its price can be looked for together.
        return report_test::Run("pdftotext -layout " + report_test::Quote(path) + " -");
    }
    bool AnyReceiptPrinted() const {
        // Looks for any file whatever its title, so a receipt printed under an unexpected name is
        // noticed too. The directory must exist, or is_empty throws.
        return !std::filesystem::is_empty(std::filesystem::path(dir_.File("roll")));
    }
    void ForgetPrintedReceipts() {
        std::filesystem::remove_all(dir_.File("roll"));
        // The directory is made again at once, since the printer goes on writing there and
        // AnyReceiptPrinted reads it.
        std::filesystem::create_directories(dir_.File("roll"));
    }

    // Declared before cwd_ so that it is destroyed after it: the working directory is moved back
    // before the directory it points to is deleted.
    testsupport::TempDir dir_{"quorv-till-window"};
    testsupport::CurrentPathGuard cwd_;
    report::FilePrinter* printer_ = nullptr;
    int32_t hammer_ = 0;
    int32_t nails_ = 0;

  private:
    // The till options as they were before SetUp, in the order in which SetUp lists them.
    struct Saved {
        std::string printer;
        bool mandatorySeller;
        int16_t search;
        bool discount;
        bool askSeller;
        int16_t quantityDecimals;
    } saved_{};
};

}  // namespace till_test
