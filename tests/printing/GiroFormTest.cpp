// Invoice layout 2 on plain paper prints the giro's form itself: its captions
// beside the values they name, the boxes around them and the bank barcode
// under the form, read back with pdftotext and zbarimg.
#include <QImage>
#include <cstdio>

#include "MyyntuloTestSupport.h"
#include "common/Dt3ibanbic.h"
#include "platform/vcl/SysUtils.h"
#include "support/BarcodeDecoder.h"

namespace printingtest {
namespace {

using report_test::PdfWords;

constexpr const char* kGiroIban = "FI2112345600000785";
constexpr int32_t kGiroDueDay = 46030;

class GiroForm : public MyyntuloTest {
  protected:
    void SetUp() override {
        MyyntuloTest::SetUp();
        keptBaseForm_ = InvoiceBaseForm;
        InvoiceBaseForm = 2;
        for (auto& layout : PrintLayouts) layout.LeftMargin = layout.TopMargin = layout.BottomMargin = 10;
        PrintLayouts[plInvoice].Options = kPrintInvoiceBarcode;
        BankAccounts[0] = BankAccountSetting{};
        BankAccounts[0].Bic = "NDEAFIHH";
        BankAccounts[0].Iban = kGiroIban;
    }
    void TearDown() override {
        InvoiceBaseForm = keptBaseForm_;
        MyyntuloTest::TearDown();
    }
    std::string Print(int32_t list, int16_t salesType, report::PreparedDocument* prepared = nullptr) {
        BC1Myyntila order;
        order.Rows.Add(ProductRow("P1", "Tuote", 2, 10));
        SaveOrder(order, list);
        order.BillingCustomer->MYYNTYYPPI = salesType;
        order.Valuutta = "EUR";
        order.Laskunumero = 4711;
        order.Nettopaiva = kGiroDueDay;
        order.Tilausyht = 24.8;
        std::snprintf(order.PhaseRecord.Pankkiviite, sizeof order.PhaseRecord.Pankkiviite, "%s",
                      "0000123453");
        TUIQ3Myyntulo form;
        const std::string pdf = PdfPath("giro" + std::to_string(list) + ".pdf");
        EXPECT_EQ(RunDocument(
                      form, order, [](TUIQ3Myyntulo& f) { f.PrintInvoice(); }, pdf),
                  "");
        if (prepared) *prepared = form.Tuloste.RunPass(false);
        return pdf;
    }
    std::string Decoded(const std::string& pdf, const std::string& name) {
        const std::string png = PdfPath(name);
        report_test::Run("pdftoppm -r 300 -png -singlefile " + report_test::Quote(pdf) + " " +
                         report_test::Quote(png));
        const QImage image(QString::fromStdString(png + ".png"));
        EXPECT_FALSE(image.isNull());
        return testsupport::DecodeBarcodes(image, documents_);
    }
    int16_t keptBaseForm_ = 0;
};

// The lowest word of the page with the text: the slip stands at the foot.
const Word* Lowest(const std::vector<Word>& words, const std::string& text) {
    const Word* found = nullptr;
    for (const Word& w : words)
        if (w.Text == text && (!found || w.yMin > found->yMin)) found = &w;
    return found;
}

TEST_F(GiroForm, CaptionsStandBesideTheirValuesInsideBoxesAndTheBarcodeDecodes) {
    REQUIRE_TOOL("pdftotext");
    REQUIRE_TOOL("pdftoppm");
    ASSERT_TRUE(testsupport::HaveZbar())
        << "zbarimg is not installed (scripts/install-deps installs zbar-tools)";
    report::PreparedDocument prepared;
    const std::string pdf = Print(960, 0, &prepared);
    const std::vector<Word> words = PdfWords(pdf);
    // Each value and the caption of its box: the value stands right of the
    // caption, and no lower than the caption's box reaches (two lines for the
    // one-row boxes, more for the account and payer boxes).
    struct Pair {
        const char* caption;
        const char* value;
        double linesBelow;  // how far below the caption's top the value may start
    };
    const std::string due = vcl::DateToStr(kGiroDueDay);
    const Pair pairs[] = {
        {"Saajan", "FI21", 5},      {"BIC", "NDEAFIHH", 5},   {"Saaja", "Testiyhtiö", 3},
        {"Maksajan", "Asiakas", 6}, {"Viitenro", "23453", 2}, {"Eräpäivä", due.c_str(), 2},
        {"Euro", "24.80", 2},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.caption);
        const Word* caption = Lowest(words, p.caption);
        const Word* value = Lowest(words, p.value);
        ASSERT_NE(caption, nullptr);
        ASSERT_NE(value, nullptr) << p.value;
        EXPECT_GE(value->yMin, caption->yMin - 1);
        EXPECT_LT(value->yMin, caption->yMin + p.linesBelow * 12);
        if (std::string(p.caption) != "BIC") EXPECT_GT(value->xMin, caption->xMax);
    }
    for (const char* caption : {"tilinumero", "Mottagarens", "kontonummer", "IBAN", "Mottagare", "osoite",
                                "Allekirjoitus", "Underskrift", "Tililtä", "Ref.nr", "Förfallodag"})
        EXPECT_NE(Lowest(words, caption), nullptr) << caption;
    // The boxes: rows across the form and the columns between captions and values.
    int across = 0, down = 0;
    for (const report::DrawOp& op : prepared.Pages.back().Ops)
        if (const auto* shape = std::get_if<report::ShapeOp>(&op)) {
            if (shape->Shape == report::TShapeType::qrsHorLine && shape->Box.Top > 180) ++across;
            if (shape->Shape == report::TShapeType::qrsVertLine && shape->Box.Top > 180) ++down;
        }
    EXPECT_GE(across, 6);
    EXPECT_GE(down, 6);
    EXPECT_EQ(Decoded(pdf, "giro960"), "CODE-128:" + BankBarcode(kGiroIban, kGiroDueDay, "0000123453", 24.8));
}

TEST_F(GiroForm, AnExportCustomerGetsTheFormWithoutTheBarcode) {
    REQUIRE_TOOL("pdftotext");
    REQUIRE_TOOL("pdftoppm");
    ASSERT_TRUE(testsupport::HaveZbar())
        << "zbarimg is not installed (scripts/install-deps installs zbar-tools)";
    const std::string pdf = Print(961, 1);
    EXPECT_NE(Lowest(PdfWords(pdf), "Viitenro"), nullptr);
    EXPECT_EQ(Decoded(pdf, "giro961").find("CODE-128"), std::string::npos);
}

}  // namespace
}  // namespace printingtest
