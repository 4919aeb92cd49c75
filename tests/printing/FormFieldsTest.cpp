// The print-form rows and layout steps on the form itself, without output:
// what each special field number does, which party's binding wins, the copy
// marks, and the bank barcode image that never keeps a stale picture.
#include "MyyntuloTestSupport.h"
#include "data/DO3Lomkentta.h"

namespace printingtest {
namespace {

// One form row: its number, value, offsets and text.
struct Field {
    // The defaults let a test name only the leading members: {12, 0} is a row with no offsets and
    // no text.
    int16_t number = 0, value = 0, horizontal = 0, vertical = 0;
    std::string text{};
};

// Feeds one row to the form as a DO3Lomkentta, without going through the database.
void Apply(TUIQ3Myyntulo& form, const Field& f) {
    DO3Lomkentta row;
    row.KENTTANO = f.number;
    row.ARVO = f.value;
    row.VAAKA = f.horizontal;
    row.PYSTY = f.vertical;
    row.TEKSTI = f.text;
    form.ApplyFormFields(row);
}

class FormFields : public MyyntuloTest {
  protected:
    // Puts the default captions, row font and columns in place first, because the rows applied
    // afterwards replace parts of them.
    void Begin(TUIQ3Myyntulo& form, int kind = TUIQ3Myyntulo::kInvoice) {
        form.DocumentKind = kind;
        form.SetDocumentCaptions(2);
        form.ApplyRowFont(form.RowFont);
        form.SetRowColumnCaptions();
        form.SetColumnDefaults();
    }
};

// All rows are applied before anything is checked, so the test also shows that no row spoils the
// effect of another.
TEST_F(FormFields, EachRowStoresItsEntryAndActsByItsNumber) {
    TUIQ3Myyntulo form;
    Begin(form);
    const std::vector<Field> rows = {
        {12, 0},                            // hides the title, keeps its caption
        {15, 1, 3, 4, "Nro"},               // caption of the number
        {4, 1, 0, 0, "Puh. "},              // text slot 5
        {427, 1, 0, 0, "Alennus"},          // text slot 2
        {203, 0},                           // name column off
        {206, 1, 0, 0, "Hinta"},            // heading caption of RO6
        {213, 1, 0, 0, "Myöh."},            // fixed heading 2 on
        {215, 0, 0, 30},                    // barcode 3 lines, bars only
        {1202, 0, 12, 0, "(pääkonttori)"},  // row block left and company suffix
        {150, 0, 5, 5, "ei mitään"},        // no entry, no effect
        {600, 0},
    };
    for (const Field& row : rows) Apply(form, row);
    EXPECT_EQ(form.HeaderField(12).Visible, 0);
    // The row for 12 carried no text, and a missing text leaves the caption as it was.
    EXPECT_EQ(form.Label("HOtLomake").Caption(), "LASKU");
    EXPECT_EQ(form.Label("HOtNumero").Caption(), "Nro");
    EXPECT_EQ(form.HeaderField(15).OffsetX, 3);
    EXPECT_EQ(form.HeaderField(15).OffsetY, 4);
    // Text slots have their own numbering, apart from the field numbers: field 4 fills slot 5,
    // field 427 slot 2 and field 1202 slot 4.
    EXPECT_EQ(form.Text(5), "Puh. ");
    EXPECT_EQ(form.Text(2), "Alennus");
    // Columns are indexed by the field number less 200, so 203 is column 3 and 213 is column 13.
    EXPECT_EQ(form.ColumnOn[3], 0);
    EXPECT_EQ(form.Label("RO6").Caption(), "Hinta");
    EXPECT_EQ(form.ColumnOn[13], 1);
    EXPECT_EQ(form.Label("ROFix2").Caption(), "Myöh.");
    // The vertical offset of field 215 is in tenths of a line: 30 gives 3.0. Its value 0 turns off
    // the digits under the bars.
    EXPECT_DOUBLE_EQ(form.BarcodeLines, 3.0);
    EXPECT_FALSE(form.BarCode13.ShowCode());
    EXPECT_DOUBLE_EQ(form.RowBlockLeft, 12);
    EXPECT_EQ(form.Text(4), "(pääkonttori)");
    // Entry returns null for a number that has no entry, so its result needs a check before use.
    EXPECT_EQ(form.Fields.Entry(150), nullptr);
    EXPECT_EQ(form.Fields.Entry(600), nullptr);
}

TEST_F(FormFields, TheRowFontRowTakesAFontOfTheSettingsAndTheWidthFactor) {
    struct Case {
        int16_t value, horizontal;
        double size, factor;
    };
    DocFontSizes[2] = 11;  // normal
    DocFontSizes[3] = 7;   // small
    DocFontSizes[4] = 9;   // row
    // The value picks the font: 1 the row font, 2 the normal one, 3 the small one, and 4 ends up
    // with the row font again. The horizontal offset is the width factor in tenths, 12 giving 1.2
    // and 8 giving 0.8, while 0 and 15 both leave it at 1.0.
    const Case cases[] = {{1, 0, 9, 1.0}, {2, 12, 11, 1.2}, {3, 8, 7, 0.8}, {4, 15, 9, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // A new form for each case keeps the font and factor of the previous case out of the
        // result.
        TUIQ3Myyntulo form;
        Begin(form);
        Apply(form, {1201, c.value, c.horizontal});
        EXPECT_DOUBLE_EQ(form.RowFont.Size, c.size);
        EXPECT_DOUBLE_EQ(form.CharWidthFactor, c.factor);
        // The size must reach the items themselves, headings and row data alike, and not just
        // RowFont. The cast to a reference throws if an item is not a text item.
        for (const char* item : {"RO1", "ROFix3", "RD11", "RDFix1", "RDK"})
            EXPECT_DOUBLE_EQ(dynamic_cast<report::TQRCustomText&>(form.Item(item)).Font().Size, c.size)
                << item;
    }
}

// Two forms differ only in the title they set through field 12, so the title on the document tells
// which customer's binding was used.
TEST_F(FormFields, TheDeliveryCustomersBindingWinsOnTheDeliveryNoteAndTheFormIsReadOnce) {
    company_.Exec("INSERT INTO LOMAKE VALUES (40, 1, 2, 'Lähete A', 0, 0, 0)");
    company_.Exec("INSERT INTO LOMAKE VALUES (41, 1, 3, 'Lähete B', 0, 0, 0)");
    company_.Exec("INSERT INTO LOMKENTTA VALUES (42, 40, 12, 1, 0, 0, 'LÄHETE A', 0)");
    company_.Exec("INSERT INTO LOMKENTTA VALUES (43, 41, 12, 1, 0, 0, 'LÄHETE B', 0)");
    company_.Exec("INSERT INTO SIDOSLOMAKE VALUES (" + std::to_string(kBillToId) + ", 1, 40, 0)");
    company_.Exec("INSERT INTO SIDOSLOMAKE VALUES (" + std::to_string(kDeliveryToId) + ", 1, 41, 0)");
    // The record number is all that the customers carry here; it is what links them to the binding
    // rows above.
    DO3Asiakas billTo, deliveryTo;
    billTo.RecordId = kBillToId;
    deliveryTo.RecordId = kDeliveryToId;

    TUIQ3Myyntulo note;
    note.BillTo = &billTo;
    note.DeliveryTo = &deliveryTo;
    note.BeginDocument(TUIQ3Myyntulo::kDeliveryNote, 1, false);
    EXPECT_EQ(note.Label("HOtLomake").Caption(), "LÄHETE B");
    // A second entry on the same form applies nothing again.
    note.Label("HOtLomake").SetCaption("muutettu");
    note.BeginDocument(TUIQ3Myyntulo::kDeliveryNote, 1, false);
    EXPECT_EQ(note.Label("HOtLomake").Caption(), "muutettu");

    // With no delivery customer the delivery note falls back to the binding of the bill-to
    // customer.
    TUIQ3Myyntulo noteWithoutDelivery;
    noteWithoutDelivery.BillTo = &billTo;
    noteWithoutDelivery.BeginDocument(TUIQ3Myyntulo::kDeliveryNote, 1, false);
    EXPECT_EQ(noteWithoutDelivery.Label("HOtLomake").Caption(), "LÄHETE A");

    // The invoice asks print type 2 of the bill-to customer, who has none.
    TUIQ3Myyntulo invoice;
    invoice.BillTo = &billTo;
    invoice.DeliveryTo = &deliveryTo;
    invoice.BeginDocument(TUIQ3Myyntulo::kInvoice, 2, false);
    EXPECT_EQ(invoice.Label("HOtLomake").Caption(), "LASKU");
    // Having no binding is a normal case and gives no message, unlike a binding to a form that
    // does not exist, which the next test covers.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FormFields, ABoundFormThatIsGoneIsReportedAndTheDocumentKeepsItsDesign) {
    // Binds the customer to form 999 for print type 2 without adding such a form.
    company_.Exec("INSERT INTO SIDOSLOMAKE VALUES (" + std::to_string(kBillToId) + ", 2, 999, 0)");
    DO3Asiakas billTo;
    billTo.RecordId = kBillToId;
    TUIQ3Myyntulo form;
    form.BillTo = &billTo;
    form.BeginDocument(TUIQ3Myyntulo::kInvoice, 2, false);
    // The search counts as done even though it found no form.
    EXPECT_TRUE(form.Fields.FormResolved);
    EXPECT_EQ(form.Label("HOtLomake").Caption(), "LASKU");
    ASSERT_EQ(Messages().size(), 1u);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(Messages()[0].rfind("Lomaketta ", 0), 0u) << Messages()[0];
}

TEST_F(FormFields, TitlesFollowTheInvoiceKindAndTheReminder) {
    struct Case {
        int set;
        int16_t kind;
        bool reminder;
        const char* title;
        const char* due;
    };
    // A reminder replaces the title of kinds 0 and 3 but not that of kind 2, which stays
    // "HYVITYSLASKU". Kind 1 depends on the caption set as well: set 2 gives "KÄTEISKUITTI" and
    // set 3 "KÄTEIS".
    const Case cases[] = {
        {2, 0, false, "LASKU", "MAKSETTAVA"},
        {2, 2, true, "HYVITYSLASKU", "HYVITETÄÄN"},
        {2, 0, true, "MUISTUTUSLASKU", "MAKSETTAVA"},
        {2, 3, true, "MUISTUTUSLASKU", "MAKSETTAVA"},
        {2, 3, false, "KORKOLASKU", "MAKSETTAVA"},
        {3, 1, false, "KÄTEIS", ""},
        {2, 1, false, "KÄTEISKUITTI", "MAKSETTU"},
        {1, 0, false, "LÄHETE", ""},
        {5, 0, false, "TILAUSVAHVISTUS", "TILAUS YHTEENSÄ"},
        {6, 0, false, "TYÖMÄÄRÄIN", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.set) + "/" + std::to_string(c.kind));
        TUIQ3Myyntulo form;
        // Kind and reminder must be in place before SetDocumentCaptions, which chooses the texts
        // from them.
        form.PhaseRow.Laskulaji = c.kind;
        form.Reminder = c.reminder;
        form.SetDocumentCaptions(c.set);
        EXPECT_EQ(form.Label("HOtLomake").Caption(), c.title);
        EXPECT_EQ(form.Label("FOtsMaksu").Caption(), c.due);
    }
}

TEST_F(FormFields, CopyMarksFollowTheCopyFieldAndTheEInvoiceCopy) {
    struct Case {
        int16_t field13;
        bool eInvoice, copy, mark;
    };
    // The copy mark follows field 13 alone. The e-invoice mark needs both: an e-invoice with field
    // 13 at 0 shows neither.
    const Case cases[] = {{1, false, true, false}, {1, true, true, true}, {0, true, false, false}};
    for (const Case& c : cases) {
        TUIQ3Myyntulo form;
        Apply(form, {13, c.field13});
        form.SetOptionalBands(c.eInvoice);
        EXPECT_EQ(form.Item("HOtKopio").Enabled(), c.copy);
        EXPECT_EQ(form.Item("HOtVerkkolasku").Enabled(), c.mark);
    }
}

TEST_F(FormFields, TheBankBarcodeIsDrawnOnlyForAGoodIbanAndNeverKeepsAStalePicture) {
    PrintLayouts[plInvoice].Options = kPrintInvoiceBarcode;
    BC1Myyntila order;
    order.Tilausyht = 124.5;
    order.Nettopaiva = 46000;
    TUIQ3Myyntulo form;
    form.Order = &order;
    // Pankkiviite is a fixed character array; snprintf cuts the text to its size and always ends
    // it with a null.
    std::snprintf(form.PhaseRow.Pankkiviite, sizeof form.PhaseRow.Pankkiviite, "%s", "1232");

    BankAccounts[0].Iban = "FI2112345600000785";
    form.MakeBankBarcodeImage(4);
    // This refers to the form's own item, so the checks after the later calls see its new state.
    const report::TQRImage& image = form.Image("ImagePankkiviiva");
    EXPECT_TRUE(image.Enabled());
    EXPECT_FALSE(image.Picture().isNull());
    EXPECT_NEAR(image.Width(), 100, 1e-9);
    EXPECT_NEAR(image.Left(), 45, 1e-9);
    // The argument 4 lifts the image by that many line heights from 112.7.
    EXPECT_NEAR(image.Top(), 112.7 - 4 * form.LineHeight, 1e-9);
    EXPECT_TRUE(Messages().empty());

    // Only the last digit differs from the valid IBAN, which is enough to break the check digits.
    // The picture of the first call must then be gone, not merely hidden.
    BankAccounts[0].Iban = "FI2112345600000786";  // fails the check
    form.MakeBankBarcodeImage(4);
    EXPECT_FALSE(image.Enabled());
    EXPECT_TRUE(image.Picture().isNull());
    EXPECT_EQ(Messages().size(), 1u);

    // Switched off in the settings: no image, no message.
    BankAccounts[0].Iban = "FI2112345600000785";
    PrintLayouts[plInvoice].Options = 0;
    form.MakeBankBarcodeImage(4);
    EXPECT_FALSE(image.Enabled());
    // Still the one message from the bad IBAN, so this call added none.
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(FormFields, TheCashDiscountSentenceFillsItsPlaceholders) {
    const std::string date = vcl::DateToStr(46000);
    struct Case {
        std::string templ, expected;
    };
    // With two percent off, 100 becomes 98.00 and the VAT of 19.38 becomes 18.99. The placeholders
    // may come in any order or be left out, and a template without them passes through unchanged.
    const Case cases[] = {
        {"Kassa-alennus %1 mennessä:%2, alv%3.",
         "Kassa-alennus " + date + " mennessä: 98.00 EUR, alv 18.99 EUR."},
        {"Maksa%2 viimeistään %1", "Maksa 98.00 EUR viimeistään " + date},
        {"Ei paikkoja", "Ei paikkoja"},
    };
    BC1Myyntila order;
    order.Tilausyht = 100;
    order.Alvosuus = 19.38;
    order.Valuutta = "EUR";
    order.Kassapaiva = 46000;
    order.PaymentTerm = std::make_unique<DO3Maksehto>();
    order.PaymentTerm->KASSAPROS = 2;
    // The template is a global setting that this fixture does not keep, so the test restores it at
    // the end.
    const std::string saved = CashDayExtraText;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        CashDayExtraText = c.templ;
        TUIQ3Myyntulo form;
        form.Order = &order;
        form.BuildCashDiscountText();
        EXPECT_EQ(form.Label("FOtstek1").Caption(), c.expected);
    }
    // Without a payment term there is no cash discount.
    order.PaymentTerm.reset();
    CashDayExtraText = "%2";
    TUIQ3Myyntulo form;
    form.Order = &order;
    form.BuildCashDiscountText();
    // The full sum is printed, and the leading space comes from the placeholder's value, not from
    // the template.
    EXPECT_EQ(form.Label("FOtstek1").Caption(), " 100.00 EUR");
    CashDayExtraText = saved;
}

}  // namespace
}  // namespace printingtest
