// Parcel labels: staged positions on a sheet, the waybill barcode of each label,
// one-label pages of a label printer, the delivery-method box, the foreign
// sender line, and the terminal delivery label with its Code 128 order number.
#include "WaybillTestSupport.h"
#include "data/DO3Asiakas.h"
#include "platform/barcode/BarcodeSymbol.h"
#include "printing/TUIP3Inexoletus.h"
#include "printing/TUIP3Kollitarra.h"
#include "printing/TUIQ3Kollitarr.h"
#include "reportframework/TDR3Raportti.h"

namespace waybilltest {
namespace {

// These tests stage label rows in a TUIQ3Kollitarr form, run its report and check the result as
// staged rows, as text drawn on the prepared page and as barcodes read back from a rendered image.
// Staged follows a fixed order: the label form is loaded for the customer, its fields are filled,
// and the rows come last. The sheet layout lives in global settings that the fixture sets to six
// positions and that single tests change before staging. One test goes through PrintForOrder and
// its dialog instead, to see the job that reaches the printer.
constexpr double kLabelDpi = 300;

// Builds the line zbarimg prints for a Code 39 symbol, ending in its modulo 43 check character.
// For 5001F03 the values add up to 5+0+0+1+15+0+3 = 24, which is the letter O, so the line is
// CODE-39:5001F03O.
std::string Code39(const std::string& code) {
    return "CODE-39:" + code + std::string(1, barcode::Code39CheckChar(code));
}

class ParcelLabels : public WaybillCompany {
  protected:
    // A sheet of 3 by 2 labels with barcode and delivery method on. Tests that need another layout
    // change these after this and before staging.
    void SetUp() override {
        WaybillCompany::SetUp();
        ParcelLabelLeftMargin = ParcelLabelRightMargin = 5;
        ParcelLabelTopMargin = ParcelLabelBottomMargin = 10;
        ParcelLabelTopEdge = ParcelLabelLeftEdge = 3;
        ParcelLabelsAcross = 3;
        ParcelLabelsDown = 2;
        ParcelLabelWidth = 150;
        ParcelLabelHeight = 110;
        ParcelLabelBarcode = true;
        ParcelLabelDeliveryMethod = true;
    }

    // The labels of the order laid out and staged as the print run does.
    std::unique_ptr<TUIQ3Kollitarr> Staged(BC1Myyntila& order, int first, int parcels, int labels) {
        auto form = std::make_unique<TUIQ3Kollitarr>();
        // The customer's record id decides which label form is loaded, so a test that wants the
        // terminal label sets the id before calling Staged.
        form->LoadLabelForm(order.DeliveryCustomer->RecordId);
        form->FillCountry(order.PhaseRecord);
        form->FillRecipient(*order.DeliveryCustomer);
        form->FillCashOnDelivery(order);
        form->FillRows(int16_t(first), int16_t(parcels), order.Myyntilista, int16_t(labels));
        return form;
    }
    // Walks the table to count it, then returns to the first row so that a report pass afterwards
    // starts from the top.
    static int StagedRows(TUIQ3Kollitarr& form) {
        int rows = 0;
        auto& table = *form.LabelRows->KVLTable;
        for (table.First(); !table.Eof(); table.Next()) ++rows;
        table.First();
        return rows;
    }
    // What zbarimg reads in label position k of a page of the sheet.
    std::string DecodePosition(const QImage& page, const TUIQ3Kollitarr& form, int k) {
        const auto& p = form.Raportti.Page();
        const double width = form.BandTarra->Width();
        const double height = form.BandTarra->Height();
        // At least one column, since the position is divided by this number.
        const int across = std::max(1, p.Columns);
        // Positions count from 0, row by row. With three columns, k = 3 is the first label of the
        // second row and k = 4 the one to its right.
        const QImage cell = Crop(page, kLabelDpi, p.LeftMargin + (k % across) * width,
                                 p.TopMargin + (k / across) * height, width, height);
        return testsupport::DecodeBarcodes(cell, dir_);
    }
    // Counts texts equal to the whole string, so looking for "2" does not also count a postal code
    // or a number containing it.
    static int Shown(const report::PreparedPage& page, const std::string& text) {
        int n = 0;
        for (const report::DrawOp& op : page.Ops)
            if (const auto* t = std::get_if<report::TextOp>(&op); t && t->Text == text) ++n;
        return n;
    }
    // Adds a label form named Inex-tarra and ties it to the given customer, which is what makes
    // the form a terminal label for that customer.
    void TerminalCustomer(int32_t id) {
        company_.Exec("INSERT INTO LOMAKE VALUES (9107, 7, 900, 'Inex-tarra', 0, 0, 0)");
        company_.Exec("INSERT INTO SIDOSLOMAKE VALUES (" + std::to_string(id) + ", 7, 9107, 0)");
    }

    testsupport::TempDir dir_{"quorv-labels"};
};

TEST_F(ParcelLabels, AStartPositionLeavesTheUsedPositionsBlankAndTheBarcodesCarryTheirPositions) {
    REQUIRE_TOOL("zbarimg");
    StoreWaybill(1234, 5001);
    auto order = Order(1234);
    auto form = Staged(*order, 3, 2, 2);
    // Start position 3 puts two blank rows before the two labels: 2 + 2 = 4.
    EXPECT_EQ(StagedRows(*form), 4);
    const report::PreparedDocument document = form->Raportti.RunPass(false);
    ASSERT_EQ(document.Pages.size(), 1u);
    EXPECT_EQ(Shown(document.Pages[0], "Vastaanottaja :"), 2) << "positions 1 and 2 stay blank";
    EXPECT_EQ(Shown(document.Pages[0], "Varasto Ab"), 2);
    EXPECT_EQ(Shown(document.Pages[0], "Lähettämö"), 2);
    EXPECT_EQ(Shown(document.Pages[0], "2"), 2) << "the parcel count";
    const QImage page = report::RenderPageImage(document, 0, kLabelDpi);
    EXPECT_EQ(DecodePosition(page, *form, 0), "");
    EXPECT_EQ(DecodePosition(page, *form, 1), "");
    // The code is the waybill number, F and the two-digit place on the sheet. The first printed
    // label therefore carries 03, not 01.
    EXPECT_EQ(DecodePosition(page, *form, 2), Code39("5001F03"));
    EXPECT_EQ(DecodePosition(page, *form, 3), Code39("5001F04"));
    // A second pass (printing after a preview) numbers from 1 again.
    const report::PreparedDocument again = form->Raportti.RunPass(false);
    EXPECT_EQ(DecodePosition(report::RenderPageImage(again, 0, kLabelDpi), *form, 3), Code39("5001F04"));
}

TEST_F(ParcelLabels, ALabelPrinterRepeatsOneLabelWithoutBarcodeAndPrintsEachWithOne) {
    REQUIRE_TOOL("zbarimg");
    ParcelLabelsDown = 1;
    ParcelLabelsAcross = 1;
    StoreWaybill(1234, 6100);
    auto order = Order(1234);

    // Without a barcode the labels are all alike, so the run can send one page and ask the printer
    // for five copies.
    ParcelLabelBarcode = false;
    {
        ui::ScriptedDialogRunner runner;
        runner.Then([](ui::TForm& form) {
            auto& dialog = dynamic_cast<TUIP3Kollitarra&>(form);
            EXPECT_EQ(dialog.LblNimi->Caption(), "Varasto Ab");
            EXPECT_EQ(dialog.LblOsasto->Caption(), "Lähettämö");
            dialog.NumKolleja->SetAsFloat(5);
            dialog.NumTarroja->SetAsFloat(5);
            // A start position of 2 adds no blank page here, as the single page in the job shows.
            dialog.NumEnsitarra->SetAsFloat(2);
            dialog.ButtonOk->click();
        });
        EXPECT_TRUE(TUIQ3Kollitarr::PrintForOrder(nullptr, *order, false));
    }
    ASSERT_EQ(Printed().Jobs().size(), 1u);
    EXPECT_EQ(Printed().Jobs()[0].Copies, 5);
    EXPECT_EQ(Printed().Jobs()[0].Pages, 1);
    EXPECT_EQ(Printed().Jobs()[0].Title, kParcelLabelTitle);

    ParcelLabelBarcode = true;
    // With barcodes each label differs, so three labels become three pages, numbered F01 to F03.
    auto form = Staged(*order, 1, 3, 3);
    EXPECT_EQ(StagedRows(*form), 3);
    const report::PreparedDocument document = form->Raportti.RunPass(false);
    ASSERT_EQ(document.Pages.size(), 3u) << "one label a page";
    // Every page holds one label, so position 0 is the one to read each time.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(DecodePosition(report::RenderPageImage(document, i, kLabelDpi), *form, 0),
                  Code39("6100F0" + std::to_string(i + 1)));
}

TEST_F(ParcelLabels, NoWaybillNoBarcodeAndTheBoxesFollowTheDeliveryMethodSetting) {
    // No waybill is stored for this list, which is why the barcode image must be off.
    auto order = Order(1234);
    order->Jalkivaatimus = true;
    order->Tilausyht = 150;
    order->PhaseRecord.Laskutyyppi = 2;
    // The recipient's address has to exist before its country is set. A foreign country shows on
    // the recipient's side while the sender's line names FINLAND.
    order->DeliveryCustomer->Osoite = std::make_unique<DO3Sidososoite>();
    order->DeliveryCustomer->Osoite->MAA = "DENMARK";
    for (bool method : {true, false}) {
        SCOPED_TRACE(method);
        ParcelLabelDeliveryMethod = method;
        auto form = Staged(*order, 1, 2, 2);
        EXPECT_FALSE(form->Image("ImageViivakoodi").Enabled()) << "the list has no waybill";
        EXPECT_EQ(form->Label("HYKeYritysposos").Caption(), "00100 HELSINKI FINLAND");
        EXPECT_EQ(form->Label("HTKeVasenmaa").Caption(), "DENMARK");
        EXPECT_EQ(form->Label("HTKeJalkvaat").Caption(), "     150.00 EUR");
        EXPECT_EQ(form->Label("HTKeMerkki").Caption(), "T-4711");
        EXPECT_EQ(form->Label("HTKeMerkki1").Caption(), "Kevät");
        EXPECT_EQ(form->Item("Box4").Enabled(), method);
        EXPECT_EQ(form->Item("HTKeToimtapa").Enabled(), method);
        // With the method box off, Box3 is the lowest one left. The recipient heading must then
        // move up to touch it and leave no gap.
        const report::TQRPrintable& last = form->Item(method ? "Box4" : "Box3");
        EXPECT_NEAR(form->Item("HOtVastottaja").Top(), last.Top() + last.Height(), 1e-6);
        // The amount ends 0.8 inside its box.
        const report::TQRPrintable& box = form->Item("Box2");
        const report::TQRPrintable& amount = form->Item("HTKeJalkvaat");
        // Compares right edges, left plus width, because the amount is placed by where it ends.
        EXPECT_NEAR(amount.Left() + amount.Width(), box.Left() + box.Width() - 0.8, 1e-6);
    }
}

TEST_F(ParcelLabels, TheTerminalLabelCarriesTheOrderPartAsCode128) {
    REQUIRE_TOOL("zbarimg");
    TerminalCustomer(500);
    // Stored before staging, because the terminal label prints these four texts.
    ASSERT_EQ(SaveDefaultTexts({{kInexSupplierNumberKey, "TOIM-77"},
                                {kInexTerminalNameKey, "Terminaali Pohjoinen"},
                                {kInexTerminalAddressKey, "Rahtitie 9, 01510 VANTAA"},
                                {kInexProcurementKey, "Hankinta Oy"}}),
              0);
    struct Case {
        const char *name, *number, *customer, *order, *purchase;
    };
    // In 12345(678901) the part before the bracket is the order and the part inside is the
    // purchase. T-4711-ABC has no bracket, so the order part is empty and the purchase reads
    // T-4711. A customer code is expected only from the name that starts with K123.
    const Case cases[] = {
        {"K123 Kauppa Oy", "12345(678901)", "K123 ", "12345", "678901"},
        {"Kauppa", "T-4711-ABC", "", "", "T-4711"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        auto order = Order(1234);
        // Customer 500 is the one tied to the terminal form above, so the change must come before
        // Staged loads a form.
        order->DeliveryCustomer->RecordId = 500;
        order->Toimnimi = c.name;
        order->Tilausnumero = c.number;
        auto form = Staged(*order, 1, 1, 1);
        EXPECT_TRUE(form->Terminal());
        EXPECT_EQ(form->Label("HTKeVasenmaa").Caption(), c.customer);
        EXPECT_EQ(form->Label("HTKeKolliluku").Caption(), c.order);
        EXPECT_EQ(form->Label("HTKeJalkvaat").Caption(), c.purchase);
        // The terminal label uses none of the ordinary label's boxes.
        for (const char* hidden : {"Box1", "Box2", "Box3", "Box4"})
            EXPECT_FALSE(form->Item(hidden).Enabled());
        const report::PreparedDocument document = form->Raportti.RunPass(false);
        ASSERT_EQ(document.Pages.size(), 1u);
        for (const char* text :
             {"TERMINAALITOIMITUS", "TOIM-77", "Terminaali Pohjoinen", "Rahtitie 9, 01510 VANTAA",
              "Hankinta Oy", "Toimitusasiakas", "Tilaus", "Osto"})
            EXPECT_EQ(Shown(document.Pages[0], text), 1) << text;
        const std::string decoded =
            testsupport::DecodeBarcodes(report::RenderPageImage(document, 0, kLabelDpi), dir_);
        // An empty order part must give no barcode at all, so nothing is decoded.
        EXPECT_EQ(decoded, *c.order ? "CODE-128:" + std::string(c.order) : "");
    }
}

TEST_F(ParcelLabels, ASheetWithoutRowsIsOneLabelAPage) {
    // Zero rows cannot divide a page height. The two bounds below catch a band that comes out as
    // zero or as endless.
    ParcelLabelsDown = 0;
    ParcelLabelsAcross = 1;
    auto order = Order(1234);
    auto form = Staged(*order, 1, 2, 2);
    EXPECT_GT(form->BandTarra->Height(), 0);
    EXPECT_LT(form->BandTarra->Height(), 1e4);
    const report::PreparedDocument document = form->Raportti.RunPass(false);
    // Two labels on two pages: the zero is treated like a single row.
    EXPECT_EQ(document.Pages.size(), 2u);
}

}  // namespace
}  // namespace waybilltest
