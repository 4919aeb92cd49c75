// The printing group: every packing written and read back, the defaults of an
// empty database, the kept bits, and values a packed key cannot hold refused.
#include <functional>
#include <string>
#include <vector>

#include "settings/CBUS3Setup.h"
#include "settings/PrintingTextsFixture.h"
#include "settings/SettingsStore.h"

namespace printing_settings_test {

using PrintingSettings = settingstest::SetupTablesTest;

// Exercises settings group 6 in both directions between the global settings variables and the
// settings tables. Some tests change the globals, save, and look at the raw rows; others plant raw
// rows, load them, and look at the globals. The fixture behind the alias gives each test fresh
// tables, an open database and start values. Where two values share one integer key, counts are
// packed as first * 1000 + second, and millimetres as tenths in first * 10000 + second. The last
// test feeds in values that do not fit these halves and expects the save to stop before writing.
TEST_F(PrintingSettings, AnEmptyDatabaseReadsZerosAndTheFontDefaults) {
    // Set away from what an empty database gives, so the load has to overwrite them; start values
    // left in memory would otherwise satisfy some of the checks.
    PrintLayouts[plInvoice].Copies = 4;
    ParcelLabelBarcode = true;
    DocCompanyFont = "Times";
    DocFontSizes[0] = 20;
    ASSERT_EQ(LoadDbSettings(6), 0);
    for (const PrintLayoutSetting& layout : PrintLayouts) {
        EXPECT_EQ(layout.FormNumber, 0);
        EXPECT_EQ(layout.Copies, 0);
        EXPECT_EQ(layout.TopPartSize, 0.0);
        EXPECT_EQ(layout.Options, 0);
    }
    EXPECT_FALSE(ParcelLabelBarcode);
    // Expected by index. Index 0 was set to 20 above and must come back as 14 although no row
    // exists for it.
    const int16_t sizes[] = {14, 12, 10, 8, 8, 10};
    for (int i = 0; i < kDocFontCount; ++i) EXPECT_EQ(DocFontSizes[i], sizes[i]) << i;
    for (const std::string* name : {&DocCompanyFont, &DocTitleFont, &DocNormalFont, &DocReducedFont,
                                    &DocProductRowFont, &DocCustomerNameFont})
        EXPECT_EQ(*name, "Arial");
}

// What is entered, the key and value it is stored as, and what reads back.
TEST_F(PrintingSettings, EveryStoredFormReadsBackAsEntered) {
    struct Case {
        const char* what;
        std::function<void()> enter;
        int32_t key;
        // Written as arithmetic where that shows the halves: 3 * 10000 + 125 is 0.3 mm beside 12.5
        // mm.
        int32_t stored;
        // The doubles are compared with ==, so a load has to produce exactly the value of the
        // literal, not one that is a rounding step away.
        std::function<bool()> readBack;
    };
    // Some cases enter more than their stored number shows, and readBack alone covers the rest.
    // The logo case expects 40000 under key 137, which is the width; the height of 20 is seen only
    // after the load.
    const std::vector<Case> cases = {
        {"form and copies",
         [] { PrintLayouts[plCashInvoice].FormNumber = 3, PrintLayouts[plCashInvoice].Copies = 2; }, 56, 3002,
         [] {
             // The form number takes the upper half and the copies the lower: 3 * 1000 + 2 is
             // 3002.
             return PrintLayouts[plCashInvoice].FormNumber == 3 && PrintLayouts[plCashInvoice].Copies == 2;
         }},
        {"margins",
         [] { PrintLayouts[plDeliveryNote].LeftMargin = 0.3, PrintLayouts[plDeliveryNote].TopMargin = 12.5; },
         74, 3 * 10000 + 125,
         [] {
             // 0.3 mm is 3 tenths and 12.5 mm is 125 tenths, so the key holds 30125.
             return PrintLayouts[plDeliveryNote].LeftMargin == 0.3 &&
                    PrintLayouts[plDeliveryNote].TopMargin == 12.5;
         }},
        {"negative top part",
         [] { PrintLayouts[plInvoice].TopPartSize = -2.0, PrintLayouts[plInvoice].BottomPartSize = 15.0; },
         69, 5020 * 10000 + 150,
         [] {
             // A negative part size is stored as 5000 plus its tenths without the sign, so -2.0
             // becomes 5020. The bottom part of 15.0 is a plain 150, and together they make
             // 50200150.
             return PrintLayouts[plInvoice].TopPartSize == -2.0 &&
                    PrintLayouts[plInvoice].BottomPartSize == 15.0;
         }},
        {"part size 500.0 and -499.9",
         [] { PrintLayouts[plOffer].TopPartSize = 500.0, PrintLayouts[plOffer].BottomPartSize = -499.9; },
         100, 5000 * 10000 + 9999,
         [] {
             // Both ends of the part size range. 500.0 is 5000, the largest half read as positive,
             // and -499.9 is 5000 + 4999 = 9999, the largest half of four digits.
             return PrintLayouts[plOffer].TopPartSize == 500.0 &&
                    PrintLayouts[plOffer].BottomPartSize == -499.9;
         }},
        {"cash bottom margin and price mode",
         [] {
             PrintLayouts[plCashInvoice].BottomMargin = 12.5, PrintLayouts[plCashInvoice].UnitPriceMode = 1;
         },
         59, 125 * 10000 + 1,
         [] {
             // The margin sits above the mode: 125 tenths * 10000 + 1 is 1250001.
             return PrintLayouts[plCashInvoice].BottomMargin == 12.5 &&
                    PrintLayouts[plCashInvoice].UnitPriceMode == 1;
         }},
        {"delivery note price mode 3",
         [] {
             PrintLayouts[plDeliveryNote].BottomMargin = 999.9,
             PrintLayouts[plDeliveryNote].UnitPriceMode = 3;
         },
         76, 9999 * 10000 + 3,
         [] {
             // The largest margin, 9999 tenths, beside a mode above 1. The mode must come back as
             // 3, so its half cannot be treated as a yes or no.
             return PrintLayouts[plDeliveryNote].BottomMargin == 999.9 &&
                    PrintLayouts[plDeliveryNote].UnitPriceMode == 3;
         }},
        {"confirmation",
         [] {
             // The margin is checked only through the 70 tenths in the stored number; readBack
             // looks at the mode alone.
             PrintLayouts[plConfirmation].BottomMargin = 7.0, PrintLayouts[plConfirmation].UnitPriceMode = 1;
         },
         91, 70 * 10000 + 1, [] { return PrintLayouts[plConfirmation].UnitPriceMode == 1; }},
        {"offer", [] { PrintLayouts[plOffer].UnitPriceMode = 1; }, 101, 1,
         [] { return PrintLayouts[plOffer].UnitPriceMode == 1; }},
        {"purchase order",
         [] {
             // One tenth is the smallest margin step the key can hold, and 10001 shows that it is
             // not lost in the conversion.
             PrintLayouts[plPurchaseOrder].BottomMargin = 0.1,
             PrintLayouts[plPurchaseOrder].UnitPriceMode = 1;
         },
         106, 1 * 10000 + 1,
         [] {
             return PrintLayouts[plPurchaseOrder].BottomMargin == 0.1 &&
                    PrintLayouts[plPurchaseOrder].UnitPriceMode == 1;
         }},
        {"invoice bottom margin only", [] { PrintLayouts[plInvoice].BottomMargin = 25.4; }, 70, 254,
         [] { return PrintLayouts[plInvoice].BottomMargin == 25.4; }},
        {"invoice price mode and base form",
         [] { PrintLayouts[plInvoice].UnitPriceMode = 1, InvoiceBaseForm = 2; }, 72, 1002,
         [] { return PrintLayouts[plInvoice].UnitPriceMode == 1 && InvoiceBaseForm == 2; }},
        {"invoice switches",
         [] { PrintLayouts[plInvoice].Options = kPrintPreprinted | kPrintInvoiceBarcode; }, 71, 5,
         [] { return PrintLayouts[plInvoice].Options == 5; }},
        {"delivery note switches", [] { PrintLayouts[plDeliveryNote].Options = 1 | 2 | 4 | 8 | 32; }, 77, 47,
         [] { return PrintLayouts[plDeliveryNote].Options == 47; }},
        {"work order switches", [] { PrintLayouts[plWorkOrder].Options = kPrintWorkOrderDelivered; }, 97, 2,
         [] { return PrintLayouts[plWorkOrder].Options == 2; }},
        {"waybill",
         [] { PrintLayouts[plWaybill].Options = kPrintWaybillDeliveryNo, WaybillSystemNumber = 999; }, 139,
         999, [] { return PrintLayouts[plWaybill].Options == 4 && WaybillSystemNumber == 999; }},
        {"parcel card",
         [] { PrintLayouts[plParcelCard].FormNumber = 999, PrintLayouts[plParcelCard].Copies = 999; }, 78,
         999999,
         [] {
             // Both halves are full: 999 * 1000 + 999 is 999999. One more copy would carry into
             // the form number.
             return PrintLayouts[plParcelCard].FormNumber == 999 && PrintLayouts[plParcelCard].Copies == 999;
         }},
        {"e-invoice copies", [] { EInvoiceCopies = 2; }, 134, 2, [] { return EInvoiceCopies == 2; }},
        {"Finvoice version", [] { FinvoiceVersion = 1; }, 144, 1, [] { return FinvoiceVersion == 1; }},
        {"parcel label margins", [] { ParcelLabelLeftMargin = 4.5, ParcelLabelRightMargin = 3.0; }, 61,
         45 * 10000 + 30, [] { return ParcelLabelLeftMargin == 4.5 && ParcelLabelRightMargin == 3.0; }},
        {"parcel label edges", [] { ParcelLabelTopEdge = 1.5, ParcelLabelLeftEdge = 2.5; }, 63,
         15 * 10000 + 25, [] { return ParcelLabelTopEdge == 1.5 && ParcelLabelLeftEdge == 2.5; }},
        {"labels across and down", [] { ParcelLabelsAcross = 3, ParcelLabelsDown = 8; }, 64, 3008,
         [] { return ParcelLabelsAcross == 3 && ParcelLabelsDown == 8; }},
        {"label size", [] { ParcelLabelWidth = 105.0, ParcelLabelHeight = 37.1; }, 65, 1050 * 10000 + 371,
         [] { return ParcelLabelWidth == 105.0 && ParcelLabelHeight == 37.1; }},
        {"label switches", [] { ParcelLabelBarcode = true; }, 66, 2,
         [] { return ParcelLabelBarcode && !ParcelLabelDeliveryMethod; }},
        {"font sizes", [] { DocFontSizes[0] = 14, DocFontSizes[1] = 12; }, 108, 14012,
         [] { return DocFontSizes[0] == 14 && DocFontSizes[1] == 12; }},
        {"font styles", [] { DocFontStyles[0] = 1, DocFontStyles[5] = 2 | 4; }, 113, 6,
         [] { return DocFontStyles[0] == 1 && DocFontStyles[5] == 6; }},
        {"electronic format", [] { ElectronicFileFormat = 1; }, 136, 1,
         [] { return ElectronicFileFormat == 1; }},
        {"logo", [] { LogoWidth = 40000, LogoHeight = 20; }, 137, 40000,
         [] { return LogoWidth == 40000 && LogoHeight == 20; }},
        {"product barcode",
         [] { ProductBarcodePlace = 1, ProductBarcodeWidth = 30, ProductBarcodeHeight = 8; }, 141, 30,
         [] { return ProductBarcodePlace == 1 && ProductBarcodeWidth == 30 && ProductBarcodeHeight == 8; }},
    };
    // The tables are not emptied between cases, because ResetSettings touches memory only. Rows of
    // earlier cases are therefore present when a later case saves and loads.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSettings();
        c.enter();
        ASSERT_EQ(SaveDbSettings(6), 0);
        EXPECT_EQ(StoredInt(c.key), c.stored);
        // Without this reset the entered values would still be in memory, and readBack would pass
        // even if the load did nothing.
        ResetSettings();
        ASSERT_EQ(LoadDbSettings(6), 0);
        EXPECT_TRUE(c.readBack());
    }
}

// In the table -2.0 becomes 5020. That shifted form must stay out of the globals, because a save
// is not followed by a reload and the value stays in use as it is.
TEST_F(PrintingSettings, AfterASaveANegativePartSizeKeepsItsSignInMemory) {
    PrintLayouts[plInvoice].TopPartSize = -2.0;
    ASSERT_EQ(SaveDbSettings(6), 0);
    EXPECT_EQ(PrintLayouts[plInvoice].TopPartSize, -2.0);
}

// Values written by other means: their reading, and the kept bits written back.
TEST_F(PrintingSettings, StoredValuesReadAsTheirPackingSays) {
    // A half above 5000 is negative and 5000 itself is not: 5001 reads as minus 1 tenth, -0.1 mm,
    // while 5000 reads as 500.0 mm.
    StoreInt(58, 5001 * 10000 + 5000);  // 500.1 and 500.0
    // In this key and the next two only the part below 1000 counts: 1001 reads as 1, 2003 as 3 and
    // 4321 as 321.
    StoreInt(144, 1001);
    StoreInt(134, 2003);
    StoreInt(135, 4321);
    StoreInt(60, 1 | 4 | 16);  // 16 is no switch of the cash invoice
    // The barcode switch alone was stored as 2 in the round trip test, so neither of these bits is
    // that switch. Both have to survive the load and the save.
    StoreInt(66, 1 | 4);
    StoreInt(82, 2);
    StoreText(20, "Courier New");
    ASSERT_EQ(LoadDbSettings(6), 0);
    EXPECT_DOUBLE_EQ(PrintLayouts[plCashInvoice].TopPartSize, -0.1);
    EXPECT_EQ(PrintLayouts[plCashInvoice].BottomPartSize, 500.0);
    EXPECT_EQ(FinvoiceVersion, 1);
    EXPECT_EQ(EInvoiceCopies, 3);
    EXPECT_EQ(PrintingKept135, 321);
    // The stored number was 21; bit 16 is dropped on load, which leaves 5.
    EXPECT_EQ(PrintLayouts[plCashInvoice].Options, 1 | 4);
    EXPECT_TRUE(ParcelLabelDeliveryMethod);
    EXPECT_EQ(DocNormalFont, "Courier New");
    // No title font was stored, so one stored font name must leave the others at their default.
    EXPECT_EQ(DocTitleFont, "Arial");
    ASSERT_EQ(SaveDbSettings(6), 0);
    // The save writes what memory holds and not what the row held before: the 4000 of 4321 is
    // gone, as is bit 16 under key 60.
    EXPECT_EQ(StoredInt(135), 321);
    EXPECT_EQ(StoredInt(60), 1 | 4);
    EXPECT_EQ(StoredInt(66), 1 | 4);
    // This test never looks at key 82 in memory; its 2 only has to pass through the load and the
    // save unchanged.
    EXPECT_EQ(StoredInt(82), 2);
    EXPECT_EQ(StoredText(20), "Courier New");
    // A successful save also sets the change stamp under key 131, which had no row until now.
    EXPECT_NE(StoredInt(131), 0);
}

// A value its key cannot hold would read back as something else or spill into
// the other half: the save refuses it, names it in Finnish and writes nothing.
TEST_F(PrintingSettings, ValuesOutsideTheirPackingAreRefused) {
    struct Case {
        std::function<void()> enter;
        // Looked up as a part of the message, so some rows give the whole sentence with its limits
        // and others only its beginning.
        const char* named;
    };
    // Copies of 1000 beside form 0 would pack to 1000 and read back as form 1 with 0 copies.
    // 999.96 rounds to 10000 tenths, one too many for its half. A top part of 500.1 would pack to
    // 5001 and read back as -0.1, and -500.0 would need 5000 + 5000 = 10000. Margins have no
    // negative form, so -1.0 is refused as well.
    const std::vector<Case> cases = {
        {[] { PrintLayouts[plInvoice].Copies = 1000; }, "Lasku: Kappalemäärä pitää olla välillä 0 - 999."},
        {[] { PrintLayouts[plOffer].FormNumber = 1000; }, "Tarjous: Lomakenumero"},
        {[] { PrintLayouts[plDeliveryNote].LeftMargin = 1000.0; },
         "Lähete: Vasen marginaali pitää olla välillä 0,0 - 999,9 mm."},
        {[] { PrintLayouts[plCashInvoice].TopMargin = 999.96; }, "Käteislasku: Ylämarginaali"},
        {[] { PrintLayouts[plWorkOrder].BottomMargin = -1.0; }, "Työmääräin: Alamarginaali"},
        {[] { PrintLayouts[plWaybill].TopPartSize = 500.1; },
         "Rahtikirja: Yläosan koko pitää olla välillä -499,9 - 500,0 mm."},
        {[] { PrintLayouts[plWaybill].BottomPartSize = -500.0; }, "Rahtikirja: Alaosan koko"},
        {[] { ParcelLabelWidth = 1200.0; }, "Kollitarra: Tarraleveys"},
        {[] { ParcelLabelsAcross = 1000; }, "Kollitarra: Tarroja kpl vaaka"},
        {[] { WaybillSystemNumber = 1000; }, "Rahtikirjanron järjestelmänro"},
        {[] { InvoiceBaseForm = 1000; }, "Lasku: Peruslomake"},
        {[] { DocFontSizes[3] = 1000; }, "Fontit: Fontin koko"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        ResetSettings();
        // Messages of the previous case are cleared, because exactly one is expected from each
        // refused save.
        company_.Messages().Reset();
        c.enter();
        // The range check can be asked without saving; the same text must also turn up in the
        // message of the refused save below.
        EXPECT_NE(CBUS3Setup::PrintingRangeError().find(c.named), std::string::npos)
            << CBUS3Setup::PrintingRangeError();
        EXPECT_NE(SaveDbSettings(6), 0);
        // No case gets as far as writing a row, so the table stays empty through the whole loop.
        // The zero also shows that no change stamp was stored.
        EXPECT_EQ(StoredRows("SETUPINT"), 0);
        // Fatal on purpose: the next line reads element 0, which must exist.
        ASSERT_EQ(company_.MessageTexts().size(), 1u);
        EXPECT_NE(company_.MessageTexts()[0].find(c.named), std::string::npos);
    }
    // Start values have to pass the range check, or an untouched group could not be saved.
    ResetSettings();
    EXPECT_EQ(CBUS3Setup::PrintingRangeError(), "");
}

}  // namespace printing_settings_test
