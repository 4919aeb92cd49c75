// Two suppliers with purchase invoices over two years in the payables (OSTOVELK)
// and paid (OSTOMAKS) phases, in euro, without a currency code and in a
// foreign currency at one and two times the markka factor, a credit note, an
// invoice whose order header is missing, and open orders awaiting delivery
// (ODOTATOI) and in back order (OSJALKTO) with and without row dates; and the
// output helpers of the supplier report tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "forms/Ckvl3formfactory.h"
#include "forms/FormWindowState.h"
#include "forms/TPrintChoiceDialog.h"
#include "paradox/TDB1AOstokeyt.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TDB1AOstotila.h"
#include "paradox/TKVL1AFRQuery.h"
#include "parties/TUIL3Toimitta.h"
#include "platform/legacydb/TQuery.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TField.h"
#include "support/NewCompany.h"
#include "support/OpenpyxlRows.h"
#include "support/TempDir.h"
#include "support/WorkbookCells.h"

namespace supplier_reports_test {

inline constexpr int32_t kRauta = 8201;
inline constexpr int32_t kKirja = 8202;
// Markka to one euro. An order's rate is given as a multiple of it: order 507 uses it once, order
// 502 twice.
inline constexpr double kMarkkaFactor = 5.94573;

struct PurchaseRowData {
    int32_t product;  // 0: a free row
    const char* group;
    const char* number;
    const char* name;
    double quantity;
    double price;
    // The sum of a row is quantity * price * factor: the credit row of order 504 gives 1 * 25 * -1
    // = -25.
    double factor = 1;  // -1 on a credit row
    // Zero means that the row has no day of its own, and the delivery report then shows the
    // order's day.
    int32_t deliveryDay = 0;
};

// The orders are written as positional lists, so a field moved or inserted here shifts the values
// of each literal in Orders() and in the tests.
struct PurchaseOrderData {
    int32_t list;
    int32_t supplier;
    int state;
    int32_t day;  // invoice day of an invoice; expected delivery day of an open order
    // When false, AddOrder writes the rows and the phase record but no header, as for order 505.
    bool header;
    const char* currency;
    double rate;
    // Stored as given and not worked out from the rows: order 501 has 124 here while its rows come
    // to 20 + 0.04 + 5 = 25.04.
    double total;
    double vat;
    std::vector<PurchaseRowData> rows;
};

inline int32_t Day(int y, int m, int d) {
    return int32_t(vcl::EncodeDate(y, m, d));
}

// The open orders keep their expected delivery day plus this in OstotilaID.
inline constexpr int32_t kDeliveryOffset = 693594;

// The expected rows and totals of the report tests are worked out by hand from this list, so a
// changed quantity, price, day or phase changes them too. The quantities of 0.004 lie below the
// 0.005 at which the reports begin to count a row.
inline const std::vector<PurchaseOrderData>& Orders() {
    static const std::vector<PurchaseOrderData> orders = {
        {501,
         kRauta,
         kPurchasePayable,
         Day(2024, 3, 10),
         true,
         "EUR",
         0,
         124,
         24,
         {{31, "AB", "RUUVI", "Ruuvi", 2, 10},
          {32, "AB", "MUTTERI", "Mutteri", 0.004, 10},
          {0, "", "", "Rahti", 1, 5}}},
        {502,
         kRauta,
         kPurchasePaid,
         Day(2024, 3, 20),
         true,
         "SEK",
         2 * kMarkkaFactor,
         62,
         12,
         {{31, "AB", "RUUVI", "Ruuvi", 3, 12}, {33, "KK", "KIRJA", "Kirja", 1, 40}}},
        {503,
         kRauta,
         kPurchasePayable,
         Day(2023, 3, 15),
         true,
         "",
         0,
         100,
         20,
         {{33, "KK", "KIRJA", "Kirja", 1, 80}}},
        {504,
         kRauta,
         kPurchasePaid,
         Day(2024, 5, 2),
         true,
         "EUR",
         0,
         -31,
         -6,
         {{31, "AB", "RUUVI", "Ruuvi", 1, 25, -1}}},
        {505,
         kRauta,
         kPurchasePayable,
         Day(2024, 4, 1),
         false,
         "",
         0,
         0,
         0,
         {{31, "AB", "RUUVI", "Ruuvi", 1, 10}}},
        {506,
         kKirja,
         kPurchasePayable,
         Day(2024, 3, 11),
         true,
         "EUR",
         0,
         62,
         12,
         {{33, "KK", "KIRJA", "Kirja", 5, 10}}},
        {507,
         kRauta,
         kPurchasePaid,
         Day(2023, 7, 10),
         true,
         "SEK",
         kMarkkaFactor,
         120,
         20,
         {{32, "AB", "MUTTERI", "Mutteri", 4, 2.5}}},
        {601,
         kRauta,
         kPurchaseAwaitingDelivery,
         Day(2024, 6, 15),
         true,
         "EUR",
         0,
         0,
         0,
         {{31, "AB", "RUUVI", "Ruuvi", 4, 10, 1, Day(2024, 6, 1)},
          {32, "AB", "MUTTERI", "Mutteri", 2, 3},
          {32, "AB", "MUTTERI", "Mutteri", 0.004, 3}}},
        {602,
         kRauta,
         kPurchaseBackorder,
         Day(2024, 5, 20),
         true,
         "EUR",
         0,
         0,
         0,
         {{31, "AB", "RUUVI", "Ruuvi", 1, 10}, {0, "", "", "Lava", 1, 8}}},
        {603,
         kKirja,
         kPurchaseAwaitingDelivery,
         Day(2024, 6, 30),
         true,
         "EUR",
         0,
         0,
         0,
         {{33, "KK", "KIRJA", "Kirja", 1, 40}}},
    };
    return orders;
}

// GoogleTest makes a new object for each test, so each starts with its own company, temporary
// directory and stored orders.
class SupplierReports : public ::testing::Test {
  protected:
    // A derived fixture that overrides this must call it first, since it stores the suppliers and
    // orders and saves the settings that TearDown puts back.
    void SetUp() override {
        AddSupplier(kRauta, "Rauta Oy");
        AddSupplier(kKirja, "Kirja Ab");
        TDB1AOstotila headers(nullptr, true);
        TDB1AOstorivi rows(nullptr, true);
        for (const PurchaseOrderData& order : Orders()) AddOrder(order, headers, rows);
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
        // The three settings live outside the fixture and would carry over to the next test, so
        // their values are saved before the lines below overwrite them. The order of the values
        // must follow the fields of Kept.
        kept_ = {WorkDir, ProductNumberLength, PurchasePriceDecimals};
        WorkDir = dir_.Path();
        ProductNumberLength = 24;
        PurchasePriceDecimals = 2;
    }
    void TearDown() override {
        WorkDir = kept_.workDir;
        ProductNumberLength = kept_.length;
        PurchasePriceDecimals = kept_.decimals;
        // The printer list outlives the test, while the printer writes into this test's directory,
        // so it must be taken off the list. The pointer is null when the test printed nothing.
        if (printer_ != nullptr) report::Printers::Instance().Remove(*printer_);
    }

    // A supplier takes two records joined by SIDOSID: its own in TOIMITTA, with the name in upper
    // case in AAKKOSID, and one of type 2 in SIDOSDET holding the name as written.
    void AddSupplier(int32_t id, const std::string& name) {
        const std::string sid = std::to_string(id);
        company_.Exec(
            "INSERT INTO TOIMITTA (SIDOSID, AAKKOSID, TOIMITTANO, POSTINO, POSTITOIMI, SIDOSLAJITUNNUS, "
            "VALINNAT, "
            "AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
            sid + ", '" + UpperText(name) + "', " + sid + ", 100, 'HELSINKI', 0, 0, 0, 0, 1)");
        company_.Exec(
            "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, LAHIOSOITE, POSTIOSOITE, MAA, PUHELIN, FAKSI, "
            "EMAIL, "
            "VERSIO, TAPAHTUMA) VALUES (" +
            sid + ", 2, '" + name + "', '', '', '', '', '', '', 0, 1)");
    }

    // Stores one order as up to three kinds of record: a header, numbered rows and a phase record,
    // tied together by the list number. The caller passes the header and row tables, so one open
    // pair serves many orders. A failed ASSERT leaves just this function, and the caller goes on
    // with its next order.
    static void AddOrder(const PurchaseOrderData& order, TDB1AOstotila& headers, TDB1AOstorivi& rows) {
        // Just these two phases count as open. An open order gets invoice day 0, and its day
        // serves as the expected delivery day; in any other phase the same day is stored as the
        // invoice day.
        const bool open = order.state == kPurchaseAwaitingDelivery || order.state == kPurchaseBackorder;
        if (order.header) {
            COB1Ostotila header;
            header.Ostolista = order.list;
            header.Laskupaiva = open ? 0 : order.day;
            header.Valuutta = order.currency;
            header.Laskutuskurssi = order.rate;
            header.Tilausyht = order.total;
            header.Alvosuus = order.vat;
            ASSERT_EQ(headers.AppendFromObject(&header), 0);
        }
        int16_t position = 0;
        for (const PurchaseRowData& wanted : order.rows) {
            COB1Ostorivi row;
            row.Ostolista = order.list;
            // Raised before use, so the rows of each order are numbered from 1.
            row.Ostorivi = ++position;
            row.TuoteID = wanted.product;
            row.Ryhma = wanted.group;
            row.Tuotenumero = wanted.number;
            row.Tuotenimi = wanted.name;
            row.Maara = wanted.quantity;
            row.Hinta = wanted.price;
            row.Kerroin = wanted.factor;
            row.Toimpaiva = wanted.deliveryDay;
            ASSERT_EQ(rows.AppendFromObject(&row), 0);
        }
        // The phase is not a field of the record: the table that holds the record tells it, so the
        // state picks the table.
        TDB1AOstokeyt phases(nullptr, true, PurchasePhaseTable(order.state));
        COB1Ostokeyt phase;
        // This field has two meanings: for order 601 it is the number of 15.6.2024 plus the
        // offset, for order 501 simply 501.
        phase.OstotilaID = open ? order.day + kDeliveryOffset : order.list;
        phase.Tilapaiva = order.day;
        phase.Lista = order.list;
        phase.ToimitusID = order.supplier;
        phase.Laskupaiva = open ? 0 : order.day;
        // Gives each order a number of its own, such as 9501 for order 501.
        phase.Sisainenlasku = order.list + 9000;
        ASSERT_EQ(phases.AppendFromObject(&phase), 0);
    }

    // One number from SQL over the older-generation tables.
    double LegacySum(const std::string& sql) {
        // The statement must return at least one row, with a number as its first field; other rows
        // and fields are not read.
        TKVL1AFRQuery query(&company_.LegacyModule());
        query.KVLQuery->SetDatabaseName(SalesAlias);
        query.KVLQuery->SQL().Add(sql);
        query.KVLQuery->Open();
        const double value = query.KVLQuery->Fields()[0]->AsFloat();
        query.KVLQuery->Close();
        return value;
    }

    // Prints through a PDF file printer; the page texts.
    std::string PrintToText(ui::TForm& window, ui::TMenuItem& print, const std::string& title) {
        // The printer is made on the first print and used again by later ones in the same test.
        // The list takes ownership through the move, so the plain pointer is kept to find the file
        // and to remove the printer.
        if (printer_ == nullptr) {
            auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir_.Path());
            printer_ = printer.get();
            printerIndex_ = report::Printers::Instance().Add(std::move(printer));
        }
        ui::ScriptedDialogRunner runner;
        // Copied to a local so that the script holds the value itself and needs no pointer to the
        // fixture.
        const int index = printerIndex_;
        // The script must be queued before the menu click, because the print dialog opens during
        // that click. The cast to a reference throws if another dialog comes up.
        runner.Then([index](ui::TForm& f) {
            auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
            dialog.SetPrinterIndex(index);
            dialog.ButtonOk->Click();
        });
        (void)window;
        print.Click();
        // The file is found by title, so the caller must pass the title under which the report
        // prints.
        const std::string pdf = printer_->PathFor(title);
        EXPECT_TRUE(std::filesystem::exists(pdf)) << pdf;
        // With -layout the columns keep their places on the line, and the final dash sends the
        // text to standard output. Callers check first that the tool is present.
        return report_test::Run("pdftotext -layout " + report_test::Quote(pdf) + " -");
    }

    // The rows of the workbook's first sheet, cells joined by "|", as openpyxl reads them.
    std::vector<std::string> WorkbookRows(const std::string& path) {
        return testsupport::OpenpyxlRows(path, dir_.Path(), testsupport::OpenpyxlNumbers::TwoDecimals);
    }

    // The supplier picked through the window's supplier lookup, as a user picks it.
    template <class Window>
    void ChooseSupplier(Window& window, const std::string& name) {
        // A template, because it needs no more of a window than MenuVToimittaClick and Criterion,
        // which both report windows have.
        window.MenuVToimittaClick();
        auto* list = dynamic_cast<TUIL3Toimitta*>(window.Criterion.Lookup);
        // A failed ASSERT ends this helper but not the test that called it.
        ASSERT_NE(list, nullptr);
        list->SelectFound(name);
        QApplication::processEvents();
        ui::SendMessage(&window, ui::kMsgLookupAccepted, Ckvl3formfactory::kToimittaLookup, 0);
        QApplication::processEvents();
        // In Qt, processEvents called outside a running event loop does not carry out deleteLater,
        // so the pending deletions are sent by hand. After that the window must have let go of its
        // lookup.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(window.Criterion.Lookup, nullptr);
    }

    // An empty list gives false, so a check that a text is absent means something just beside one
    // that another text is present.
    static bool AnyContains(const std::vector<std::string>& rows, const std::string& text) {
        for (const std::string& row : rows)
            if (row.find(text) != std::string::npos) return true;
        return false;
    }

    // Members are destroyed in reverse order: the owner form goes first, then the directory, and
    // the company last.
    testsupport::NewCompany company_;
    testsupport::TempDir dir_{"supplier-reports"};
    ui::TForm owner_;
    // Not owned here; null until PrintToText first runs.
    report::FilePrinter* printer_ = nullptr;
    int printerIndex_ = -1;

  private:
    struct Kept {
        std::string workDir;
        int16_t length;
        int16_t decimals;
    } kept_;
};

}  // namespace supplier_reports_test
