// Barcodes drawn straight into image items, and the measured widths that layout
// and output share.
#include <gtest/gtest.h>

#include <variant>

#include "platform/report/QRBarcode.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/TQuickRep.h"
#include "platform/ui/TestApplication.h"

using namespace report;

namespace {

TEST(ReportBarcode, AGoodCodeBecomesTheImagesPictureAndABadOneLeavesNoPicture) {
    ui_test::EnsureApplication();
    TQuickRep report;
    TQRBand& band = report.AddBand(TQRBandType::rbDetail, "Band");
    TQRImage& image = band.Add<TQRImage>("Image");
    image.SetBounds(0, 0, 37.8, 10);
    // Switched off first, so the later check on Enabled shows that DrawBarcode itself switches the
    // image back on.
    image.SetEnabled(false);

    barcode::TStBarCode ean;
    ean.SetBarCodeType(barcode::TStBarCodeType::bcEan_13);
    // An EAN-13 has thirteen digits, the last a check digit computed from the other twelve, so
    // these twelve are enough.
    ean.SetCode("640123456789");
    EXPECT_TRUE(DrawBarcode(image, ean));
    EXPECT_TRUE(image.Enabled());
    EXPECT_TRUE(image.Stretch());
    EXPECT_FALSE(image.Picture().isNull());

    barcode::TStBarCode bank;
    bank.SetBarCodeType(barcode::TStBarCodeType::bcCode128);
    bank.SetCode128Subset(barcode::TStCode128Subset::csCodeC);
    bank.SetShowCode(false);
    struct Case {
        const char* code;
        bool drawn;
    };
    // Subset C takes an even number of digits; anything else is refused.
    const Case cases[] = {{"412345600000785000124500000000000000000000000123225120", true},
                          {"123", false},
                          {"12AB", false},
                          {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(DrawBarcode(image, ean));  // a picture of an earlier code is there
        bank.SetCode(c.code);
        std::string error;
        // The result, the image's Enabled state, its picture and the message must agree. On a
        // refusal the EAN picture drawn just above has to go too, or a bad code would print with
        // the bars of an earlier one.
        EXPECT_EQ(DrawBarcode(image, bank, &error), c.drawn);
        EXPECT_EQ(image.Enabled(), c.drawn);
        EXPECT_EQ(image.Picture().isNull(), !c.drawn);
        EXPECT_EQ(error.empty(), c.drawn);
    }
}

TEST(ReportBarcode, MeasuredWidthsAreTheWidthsTheOutputDraws) {
    ui_test::EnsureApplication();
    TFont plain{"Arial", 8.0};
    TFont bold = plain;
    bold.Bold = true;
    // The comparison is exact, with no tolerance: the same text and font must measure the same
    // each time, or a width used in layout could differ from the one used in output.
    const TextExtent first = MeasureText(plain, "Tuotenumero 8888");
    const TextExtent again = MeasureText(plain, "Tuotenumero 8888");
    EXPECT_EQ(first.Width, again.Width);
    EXPECT_EQ(first.Height, again.Height);
    EXPECT_GT(MeasureText(bold, "Tuotenumero 8888").Width, first.Width);
    EXPECT_LT(MeasureText(plain, "Tuotenumero").Width, first.Width);

    TQuickRep report;
    TQRBand& band = report.AddBand(TQRBandType::rbPageHeader, "Header");
    TQRLabel& label = band.Add<TQRLabel>("Label");
    label.SetFont(plain);
    label.SetCaption("Tuotenumero 8888");
    // Read before the pass runs, so the check at the end ties the drawn box to the width a caller
    // could already see while building the report.
    const double built = label.Width();
    const PreparedDocument document = report.RunPass();
    ASSERT_EQ(document.Pages.size(), 1u);
    // Stays null if the pass draws no text, which the assertion catches before the pointer is
    // used.
    const TextOp* drawn = nullptr;
    for (const DrawOp& op : document.Pages[0].Ops)
        if (const auto* t = std::get_if<TextOp>(&op)) drawn = t;
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->Box.Width, built);
}

}  // namespace
