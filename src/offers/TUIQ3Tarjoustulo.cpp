/*
 * Lays out an offer as a printed report, on top of the order report it derives from. SetDocument
 * binds the offer and opens its rows; BuildDocument then settles captions and form settings and
 * places header, opening text, order data, rows and footer in that order. Vertical positions are
 * counted in text lines, and the header and footer steps hand the next free line on to the one
 * after. The order matters, since the row headings are measured from the header band's final
 * height. ShowTotals decides page by page whether the VAT items appear.
 */
#include "offers/TUIQ3Tarjoustulo.h"

#include <algorithm>
#include <cstdio>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Lomkentta.h"
#include "offers/TDQ3Tilaustulo.h"
#include "platform/report/ReportFonts.h"
#include "printing/MyyntuloLayout.h"

namespace {

// Footer items of the VAT breakdown and totals, with their footer fields.
struct TarjoustuloTotalsItem {
    const char* name;
    int field;
};
// The constructor creates a label for each entry and ShowTotals switches them, so a new entry is
// covered by both. Its field number must also pass the range test in ApplyFormFields, or its form
// row is not stored there.
constexpr TarjoustuloTotalsItem kTarjoustuloVatItems[] = {
    {"FOtsVeroton", 439},  {"FTKeVeroton", 440},  {"FOtsValVeroton", 441}, {"FOtsAlverit", 442},
    {"FTKeAlverit", 443},  {"FOtsAlvosuus", 444}, {"FTKeAlvosuus", 445},   {"FOtsValAlvosuus", 446},
    {"FOtsMyynerit", 490}, {"FTKeMyynerit", 491},
};

// Only these four VAT fields have a caption that a form row can replace here; the other VAT items
// hold amounts, currency codes or breakdown text.
constexpr std::pair<int, const char*> kTarjoustuloCaptionFields[] = {
    {439, "FOtsVeroton"}, {442, "FOtsAlverit"}, {444, "FOtsAlvosuus"}, {490, "FOtsMyynerit"}};

constexpr std::pair<const char*, const char*> kTarjoustuloCaptions[] = {
    {"HOtLomake", "TARJOUS"},
    {"HOtKopio", "KOPIO"},
    {"HOtNumero", "Tarjousnumero"},
    {"HOtPaiva", "Päivä"},
    {"HOtOtsikkoVas", "Asiakas :"},
    {"HOtsVasenpuh", "Faksi : "},
    {"HOtOtsikkoOik", "Vastaanottaja :"},
    {"HOtTilausnumero", "Tilausnumero :"},
    {"HOtTilausmerkki", "Tilausmerkki"},
    {"HOtToimehto", "Toimitusehto"},
    {"HOtToimtapa", "Toimitustapa"},
    {"HOtSidosno", "Asiakasno"},
    {"HOtViitteemme", "Viitteemme"},
    {"HOtMaksuehto", "Maksuehto"},
    {"HOtToimpaiva", "Toimitusvko"},
    {"HOtKasittelija", "Käsittelijä"},
    {"FOtsVeroton", "Yhteensä ei alv."},
    {"FOtsAlverit", "Alverittely    : "},
    {"FOtsAlvosuus", "Yhteensä alv."},
    {"FOtsMyynerit", "Tarjouserittely : "},
    {"FOtsMaksu", "TARJOUS YHTEENSÄ"},
};

// The position in the table matters: entry i is switched by ColumnOn[i + 6], so the first entry,
// RO6, belongs to ColumnOn[6]. chars is the least width, counted in characters.
struct TarjoustuloPriceColumn {
    const char *heading, *data, *field;
    double chars;  // the VAT percent takes two decimals ("25,50")
};
constexpr TarjoustuloPriceColumn kTarjoustuloPriceColumns[] = {
    {"RO6", "RD6", "HINTA", 9},  {"RO7", "RD7", "ALENNUS", 5},   {"RO8", "RD8", "YHTEIALV", 9},
    {"RO9", "RD9", "ALVYHT", 8}, {"RO10", "RD10", "RIVIYHT", 9}, {"RO11", "RD11", "ALVPROS", 5},
};

constexpr double kTarjoustuloTopMarginCap = 23.0;
constexpr double kTarjoustuloMiddle = 95.0;
constexpr double kTarjoustuloValueX = 34.0;
constexpr double kTarjoustuloRightValueX = 129.3;
constexpr double kTarjoustuloCopyGap = 5.0;
constexpr double kTarjoustuloTotalsFromRight = 60.0;
constexpr double kTarjoustuloAmountGap = 2.0;
constexpr double kTarjoustuloFixGap = 20.0;
constexpr int kTarjoustuloHeaderLines = 19;

// Pads to at least 11 characters with two decimals: 1234.5 becomes "1234.50" with four spaces
// before it. A longer number is not cut to 11.
std::string TarjoustuloAmount(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%11.2lf", value);
    return text;
}

}  // namespace

// These items are added to those of the base report. They have to exist before the layout methods
// look them up by name.
TUIQ3Tarjoustulo::TUIQ3Tarjoustulo(ui::TForm* owner) : TUIQ3Tilaustulo(owner) {
    Add<report::TQRMemo>(*BandHeader, "HTKeYlateksti");
    AddRule(*BandHeader, "HOtViivaYlateksti", 0).SetShape(report::TShapeType::qrsRectangle);
    for (const TarjoustuloTotalsItem& item : kTarjoustuloVatItems)
        Add<report::TQRLabel>(*BandFooter, item.name);
    AddRule(*BandFooter, "FOtViivaAlateksti", 0);
    Add<report::TQRMemo>(*BandFooter, "FTKeAlateksti");
}

// Only the pointer is kept, so the offer must outlive its use here. A null offer opens the rows of
// record 0, and the layout methods then fill in blanks.
void TUIQ3Tarjoustulo::SetDocument(DO3Tarjous* offer) {
    Offer = offer;
    Rows->Open(offer ? offer->RecordId : 0);
}

void TUIQ3Tarjoustulo::SetCaptions() {
    // The base captions go first so that the offer's own wording wins where both set the same
    // item.
    TUIQ3Tilaustulo::SetCaptions();
    for (const auto& [item, caption] : kTarjoustuloCaptions) Label(item).SetCaption(caption);
}

void TUIQ3Tarjoustulo::SetRowPrice(DO3Tilausrivi& row) {
    // The row is calculated before its prices are read. Mode 0 prints ListaVeroton and mode 1
    // ListaVerollinen; with another mode HINTA is not set here.
    row.CalcRow();
    const int16_t mode = PrintLayouts[plOffer].UnitPriceMode;
    if (mode == 0) SetCalc("HINTA", row.ListaVeroton);
    if (mode == 1) SetCalc("HINTA", row.ListaVerollinen);
}

void TUIQ3Tarjoustulo::ShowTotals(bool lastPage) {
    // The same test as in LayoutFooter, so the VAT items can show only when LayoutVatBlock has
    // placed them. An offer without VAT, or a page before the last, hides them all.
    const bool vat = Offer && !IsZeroAtDecimals(Offer->ALVSUMMA, 2);
    for (const TarjoustuloTotalsItem& item : kTarjoustuloVatItems)
        Item(item.name).SetEnabled(vat && lastPage && FieldVisible(item.field));
    TUIQ3Tilaustulo::ShowTotals(lastPage);
}

void TUIQ3Tarjoustulo::ApplyFormFields(const DO3Lomkentta& row) {
    TUIQ3Tilaustulo::ApplyFormFields(row);
    const int number = row.KENTTANO;
    // These numbers are the fields of kTarjoustuloVatItems: 439 to 446, 490 and 491.
    if ((number >= 439 && number <= 446) || number == 490 || number == 491) StoreField(row);
    // A form row without text still has its settings stored above, but the default caption stays.
    // A row for 442 with text renames FOtsAlverit; one for 443 has no caption to change.
    if (row.TEKSTI.empty()) return;
    for (const auto& [field, item] : kTarjoustuloCaptionFields)
        if (field == number) Label(item).SetCaption(row.TEKSTI);
}

void TUIQ3Tarjoustulo::BuildDocument() {
    ColumnsAligned = false;
    // Defaults go in before the form is resolved, so they cannot overwrite what the form sets.
    // Once FormResolved is set, later builds skip the block and keep those settings.
    if (!Fields.FormResolved) {
        SetCaptions();
        ApplyRowFont(RowFont);
        SetColumnCaptions();
        SetColumnDefaults();
        const int32_t customer = Offer && Offer->Asiakas ? Offer->Asiakas->RecordId : 0;
        const int16_t formNumber = PrintLayouts[plOffer].FormNumber;
        // With neither a customer nor a form number there is nothing to look a form up by, and the
        // defaults stand.
        if (customer != 0 || formNumber != 0) ResolveDocumentForm(customer, kTarjousPrintType, formNumber);
    }
    const std::string number = Offer ? TrimMyyntuloText(Offer->TARJOUSNO) : "";
    // With an electronic printer set, the title carries the trimmed offer number: 1234 gives
    // "Tarjous_1234".
    Tuloste.SetTitle(ElectronicPrinter.empty() ? "Quorv tarjous" : "Tarjous_" + number);
    // Page margins come first because the rules and memos take their width from the bands.
    SetUpPage();
    double line = LayoutHeader();
    line = LayoutOpeningText(line);
    LayoutOrderData(line);
    LayoutRows();
    LayoutFooter();
}

void TUIQ3Tarjoustulo::PlaceRule(const std::string& name, int field, double line) {
    PlaceAtLine(name, field, 0, line);
    // The band is as wide as the page's margins leave it.
    Item(name).SetWidth(Item(name).Band().Width());
}

void TUIQ3Tarjoustulo::SetUpPage() {
    const PrintLayoutSetting& setting = PrintLayouts[plOffer];
    auto& page = Tuloste.Page();
    page.LeftMargin = setting.LeftMargin;
    // A top margin above the cap is cut down: 30 becomes 23, while 15 stays 15.
    page.TopMargin = std::min(setting.TopMargin, kTarjoustuloTopMarginCap);
    page.BottomMargin = setting.BottomMargin;
    // This height holds for an offer without opening text; LayoutOpeningText sets a larger one
    // when there is some.
    BandHeader->SetHeight(kTarjoustuloHeaderLines * LineHeight + setting.TopPartSize);
}

double TUIQ3Tarjoustulo::LayoutHeader() {
    const int16_t country = Offer ? Offer->MYYNTYYPPI : 0;
    LayoutCompanyHeader((PrintLayouts[plOffer].Options & kPrintPreprinted) != 0, country, 0);

    report::TQRLabel& title = Label("HOtLomake");
    title.SetFont(HeadingFont);
    PlaceAtLine("HOtLomake", 12, kTarjoustuloMiddle, 0);
    report::TQRLabel& copy = Label("HOtKopio");
    copy.SetFont(NormalFont);
    // The copy mark normally starts at 129.3 but moves right when the title reaches that far. A
    // title ending at 120 leaves it at 129.3; one ending at 140 puts it at 145. The field's own
    // offset is added to either.
    const double titleRight = title.Left() + title.Width();
    const FormFieldEntry copyEntry = Field(13);
    // Placed only: the mark is switched on for copies.
    copy.SetLeft(
        (titleRight >= kTarjoustuloRightValueX ? titleRight + kTarjoustuloCopyGap : kTarjoustuloRightValueX) +
        copyEntry.OffsetX);
    copy.SetTop(copyEntry.OffsetY);
    report::TQRLabel& page = Label("HOtSivu");
    page.SetFont(NormalFont);
    page.SetTop(Field(14).OffsetY);

    // Passing a label its own caption keeps the default or form text and changes only the font.
    // The same pattern is used for the other captions.
    SetLabel("HOtNumero", Label("HOtNumero").Caption(), NormalFont);
    PlaceAtLine("HOtNumero", 15, kTarjoustuloMiddle, 2);
    SetLabel("HTKeNumero", Offer ? Offer->TARJOUSNO : "", NormalFont);
    PlaceAtLine("HTKeNumero", 16, kTarjoustuloRightValueX, 2);
    SetLabel("HOtPaiva", Label("HOtPaiva").Caption(), NormalFont);
    PlaceAtLine("HOtPaiva", 17, kTarjoustuloMiddle, 3);
    SetLabel("HTKePaiva", Offer && Offer->TARJOUSPAIVA ? vcl::DateToStr(Offer->TARJOUSPAIVA) : "",
             NormalFont);
    PlaceAtLine("HTKePaiva", 18, kTarjoustuloRightValueX, 3);
    PlaceRule("HOtViiva1", 19, 5);

    // An empty record stands in for a missing customer, so LayoutLeftParty gets a valid reference.
    // It must live as long as customer, which may refer to it.
    const std::unique_ptr<DO3Asiakas> noCustomer = CreateRecord<DO3Asiakas>();
    const DO3Sidos& customer = Offer && Offer->Asiakas ? *Offer->Asiakas : *noCustomer;
    const double left = LayoutLeftParty(customer, country, 0, 0, 5);
    // The recipient is the contact person, written into an address block of its own.
    const std::unique_ptr<DO3Sidos> contact = CreateRecord<DO3Sidos>();
    // The address record must exist before the e-mail is written through it below.
    DO3Sidososoite::Ensure(contact->Osoite);
    if (Offer && Offer->Yhteyshenkilo) {
        // Phone, mobile number and e-mail borrow the second and third name and the street address,
        // so the ordinary party layout can print them. Without a contact person the block stays
        // blank.
        contact->NIMI = Offer->Yhteyshenkilo->NIMI;
        contact->NIMI2 = Offer->Yhteyshenkilo->PUHELIN;
        contact->NIMI3 = Offer->Yhteyshenkilo->MATKAPUH;
        contact->Osoite->LAHIOSOITE = Offer->Yhteyshenkilo->EMAIL;
    }
    contact->RecordId = 0;
    const double right = LayoutRightParty(*contact, country, 0, kTarjoustuloMiddle, 5);
    const double line = 5 + std::max(left, right) + 2;
    PlaceRule("HOtViiva2", 37, line);
    return line;
}

double TUIQ3Tarjoustulo::LayoutOpeningText(double line) {
    report::TQRMemo& memo = Memo("HTKeYlateksti");
    const std::string text = Offer && Offer->Teksti2 ? TrimMyyntuloText(Offer->Teksti2->MUISTIO) : "";
    // Without text the memo and its rule are switched off, and neither the line nor the band
    // height changes.
    if (text.empty()) {
        memo.SetEnabled(false);
        Item("HOtViivaYlateksti").SetEnabled(false);
        return line;
    }
    const int n = SetMemoLines(memo, text);
    ++line;
    memo.SetFont(NormalFont);
    memo.SetAutoSize(false);
    PlaceAtLine("HTKeYlateksti", 80, 0, line);
    memo.SetWidth(BandHeader->Width());
    memo.SetHeight(n * LineHeight);
    line += n + 1;
    PlaceRule("HOtViivaYlateksti", 81, line);
    // The constructor made this rule a rectangle, so its height is the thickness drawn.
    Item("HOtViivaYlateksti").SetHeight(0.26);
    BandHeader->SetHeight((kTarjoustuloHeaderLines + n + 3) * LineHeight + PrintLayouts[plOffer].TopPartSize);
    return line;
}

void TUIQ3Tarjoustulo::LayoutOrderData(double line) {
    // Places a caption and its value on one line. The value's field number is the caption's plus
    // one, so 60 for the caption means 61 for the value.
    const auto pair = [&](const char* caption, int field, const char* value, const std::string& text,
                          double x, double valueX, double at) {
        SetLabel(caption, Label(caption).Caption(), NormalFont);
        PlaceAtLine(caption, field, x, at);
        SetLabel(value, text, NormalFont);
        PlaceAtLine(value, field + 1, valueX, at);
    };
    const DO3Tarjous* o = Offer;
    std::string week;
    // A delivery date of 0 leaves the week blank. The number is padded to four digits, so 512
    // prints as 0512.
    if (o && o->TOIMPAIVA != 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%04li", long(YearWeek(o->TOIMPAIVA)));
        week = text;
    }
    const int32_t customerNumber = o && o->Asiakas ? o->Asiakas->ASIAKASNO : 0;
    const DO3Henkkunta* handler = o ? o->Kasittelija.get() : nullptr;
    std::string handlerName;
    // A handler record with id 0 counts as none. The space is added only when there are first
    // names to follow the surname.
    if (handler && handler->RecordId != 0)
        handlerName =
            handler->ETUNIMET.empty() ? handler->SUKUNIMI : handler->SUKUNIMI + " " + handler->ETUNIMET;

    // Three lines of two pairs each follow, at line + 1 to line + 3. Missing records and a
    // customer number of 0 print as blanks, so the captions keep their places.
    pair("HOtMaksuehto", 60, "HTKeMaksuehto", o && o->Maksehto ? o->Maksehto->MAKSEHTOTEXT : "", 0,
         kTarjoustuloValueX, line + 1);
    pair("HOtToimpaiva", 71, "HTKeToimpaiva", week, kTarjoustuloMiddle, kTarjoustuloRightValueX, line + 1);
    pair("HOtToimehto", 42, "HTKeToimehto", o && o->Toimehto ? o->Toimehto->TOIMEHTOTEXT : "", 0,
         kTarjoustuloValueX, line + 2);
    pair("HOtSidosno", 46, "HTKeSidosno", customerNumber ? std::to_string(customerNumber) : "",
         kTarjoustuloMiddle, kTarjoustuloRightValueX, line + 2);
    pair("HOtToimtapa", 44, "HTKeToimtapa", o && o->Toimtapa ? o->Toimtapa->TOIMTAPATEXT : "", 0,
         kTarjoustuloValueX, line + 3);
    pair("HOtKasittelija", 73, "HTKeKasittelija", handlerName, kTarjoustuloMiddle, kTarjoustuloRightValueX,
         line + 3);
    PlaceRule("HOtViiva3", 75, line + 5);
}

void TUIQ3Tarjoustulo::LayoutRows() {
    // The headings sit two lines above the bottom of the header band, so the band's height must be
    // final by now.
    const double headingTop = BandHeader->Height() - 2 * LineHeight;
    double charWidth = 0;
    double x = 0;
    // charWidth and x come back from here: the price columns go on from where the ordinary columns
    // ended, with the same character width.
    LayoutRowColumns(0, charWidth, x, headingTop);
    report::TQRPrintable& rule = Item("HOtViiva4");
    rule.SetBounds(0, headingTop + Label("RO1").Height(), BandHeader->Width(), 1);
    rule.SetEnabled(true);
    BandData->SetHeight(LineHeight);
    LayoutPriceColumns(0, charWidth, x, headingTop);
}

void TUIQ3Tarjoustulo::LayoutPriceColumns(int dataTop, double charWidth, double& x, double headingTop) {
    for (int i = 0; i < 6; ++i) {
        const TarjoustuloPriceColumn& c = kTarjoustuloPriceColumns[i];
        report::TQRLabel& heading = Label(c.heading);
        // A hidden column does not advance x, so the columns after it close the gap.
        if (!ColumnOn[size_t(i + 6)]) {
            heading.SetEnabled(false);
            continue;
        }
        heading.SetEnabled(true);
        heading.SetAutoSize(false);
        heading.SetAlignment(report::TAlignment::taRightJustify);
        // A heading wider than the data sets the width. With charWidth 2, a 5-character column
        // needs 10; a heading 14 wide makes it 14, and the next column starts 16 further on.
        const double width =
            std::max(c.chars * charWidth, report::MeasureText(heading.Font(), heading.Caption()).Width);
        heading.SetBounds(x, headingTop, width, report::LineHeight(heading.Font()));
        report::TQRDBText& data = DBText(c.data);
        data.SetDataField(c.field);
        data.SetAutoSize(false);
        data.SetAlignment(report::TAlignment::taRightJustify);
        // The data takes the heading's left edge and width, so right-justified figures end below
        // the end of the heading.
        data.SetBounds(x, dataTop * LineHeight, heading.Width(), report::LineHeight(data.Font()));
        x += heading.Width() + charWidth;
    }
    if (ColumnOn[12]) {
        report::TQRLabel& fix = Label("RDFix1");
        const report::TQRLabel& ro8 = Label("RO8");
        fix.SetAutoSize(false);
        // Starts 20 beyond the right edge of RO8, so the loop above has to place that column
        // first. With RO8 at 100 and 18 wide, the text begins at 138.
        fix.SetBounds(ro8.Left() + ro8.Width() + kTarjoustuloFixGap, dataTop * LineHeight, 23 * charWidth,
                      report::LineHeight(fix.Font()));
    }
    if (ColumnOn[0]) {
        report::TQRDBText& comment = DBText("RDK");
        comment.SetDataField("TEKSTI");
        comment.SetAutoSize(false);
        // Comment text starts under the first column and may run across the others, as its width
        // is that of the whole band. RD1 must already have its position.
        comment.SetBounds(DBText("RD1").Left(), dataTop * LineHeight, BandData->Width(),
                          report::LineHeight(comment.Font()));
    }
}

void TUIQ3Tarjoustulo::LayoutFooter() {
    double line = 1;
    if (Offer && !IsZeroAtDecimals(Offer->TOIMKULUT, 2)) line = 2;
    if (Offer && !IsZeroAtDecimals(Offer->ALVSUMMA, 2)) line = LayoutVatBlock(line);
    LayoutTotal(line);
    line = LayoutClosingText(line);
    line += 1;
    const int32_t options = PrintLayouts[plOffer].Options;
    const int banks =
        LayoutFooterCompany((options & kPrintPreprinted) != 0, (options & kPrintOfferBankAccount) != 0,
                            Offer ? Offer->MYYNTYYPPI : 0, line, 0);
    const PrintLayoutSetting& setting = PrintLayouts[plOffer];
    // Example: if the closing text leaves line at 11 and 3 bank lines follow, the band is 11 + 4 +
    // 4 = 19 lines high plus BottomPartSize. Without bank lines the second part drops out.
    BandFooter->SetHeight((line + 4) * LineHeight + (banks > 0 ? (banks + 1) * LineHeight : 0) +
                          setting.BottomPartSize);
}

// Offer must be set; LayoutFooter calls this only for an offer with VAT.
double TUIQ3Tarjoustulo::LayoutVatBlock(double line) {
    const double width = BandFooter->Width();
    const std::string currency = Offer->Valuutta ? Offer->Valuutta->VALUUTTATUNNUS : "";
    std::string breakdown, amounts;
    Offer->VatBreakdownLine(breakdown);
    Offer->VatAmountText(amounts);

    report::TQRLabel& sales = SetLabel("FOtsMyynerit", Label("FOtsMyynerit").Caption(), SmallFont);
    PlaceAtLine("FOtsMyynerit", 490, 0, line);
    SetLabel("FTKeMyynerit", breakdown, SmallFont);
    // Both texts start at the width of the FOtsMyynerit caption, so the breakdown and the amounts
    // below it line up even when that caption has been changed.
    PlaceAtLine("FTKeMyynerit", 491, sales.Width(), line);
    SetLabel("FOtsAlverit", Label("FOtsAlverit").Caption(), SmallFont);
    PlaceAtLine("FOtsAlverit", 442, 0, line + 1);
    SetLabel("FTKeAlverit", amounts, SmallFont);
    PlaceAtLine("FTKeAlverit", 443, sales.Width(), line + 1);

    // Places a caption, amount and currency from one base number: 439 uses 440 for the amount and
    // 441 for the currency, and 444 uses 445 and 446 likewise.
    const auto total = [&](const char* caption, int field, const char* amount, const char* currencyItem,
                           double value, double at) {
        SetLabel(caption, Label(caption).Caption(), SmallFont);
        PlaceAtLine(caption, field, width - kTarjoustuloTotalsFromRight, at);
        SetLabel(currencyItem, currency, SmallFont);
        PlaceAtLine(currencyItem, field + 2, AmountColumnX, at);
        report::TQRLabel& number = SetLabel(amount, TarjoustuloAmount(value), SmallFont);
        number.SetAlignment(report::TAlignment::taRightJustify);
        // The amount is placed by its left edge, so its own width is taken off to make it end 2
        // before the currency. With AmountColumnX at 182 and a width of 20, it runs from 160 to
        // 180.
        PlaceAtLine(amount, field + 1, AmountColumnX - kTarjoustuloAmountGap - number.Width(), at);
    };
    // The net sum is derived, not stored: a total of 125.50 with 25.50 VAT prints 100.00.
    total("FOtsVeroton", 439, "FTKeVeroton", "FOtsValVeroton", Offer->TARJOUSYHT - Offer->ALVSUMMA, line);
    total("FOtsAlvosuus", 444, "FTKeAlvosuus", "FOtsValAlvosuus", Offer->ALVSUMMA, line + 1);
    // Two lines are used and one is left blank before the total.
    return line + 3;
}

void TUIQ3Tarjoustulo::LayoutTotal(double line) {
    const double width = BandFooter->Width();
    SetLabel("FOtsMaksu", Label("FOtsMaksu").Caption(), NormalFont);
    PlaceAtLine("FOtsMaksu", 447, width - kTarjoustuloTotalsFromRight, line);
    report::TQRLabel& currency =
        SetLabel("FOtsValMaksu", Offer && Offer->Valuutta ? Offer->Valuutta->VALUUTTATUNNUS : "", SmallFont);
    PlaceAtLine("FOtsValMaksu", 449, 0, line);
    AmountColumnX = width - currency.Width();
    // The amount's caption is passed through as it is; only its font, alignment and place are set
    // here.
    report::TQRLabel& amount = SetLabel("FTKeMaksu", Label("FTKeMaksu").Caption(), NormalFont);
    amount.SetAlignment(report::TAlignment::taRightJustify);
    PlaceAtLine("FTKeMaksu", 448, 0, line);
}

double TUIQ3Tarjoustulo::LayoutClosingText(double line) {
    report::TQRMemo& memo = Memo("FTKeAlateksti");
    const std::string text = Offer && Offer->Teksti3 ? TrimMyyntuloText(Offer->Teksti3->MUISTIO) : "";
    // With no closing text the line is returned unchanged, so the company details move up into the
    // space.
    if (text.empty()) {
        memo.SetEnabled(false);
        Item("FOtViivaAlateksti").SetEnabled(false);
        return line;
    }
    PlaceRule("FOtViivaAlateksti", 496, line + 2);
    const int n = SetMemoLines(memo, text);
    memo.SetFont(NormalFont);
    memo.SetAutoSize(false);
    PlaceAtLine("FTKeAlateksti", 497, 0, line + 3);
    memo.SetWidth(BandFooter->Width());
    memo.SetHeight(n * LineHeight);
    return line + 3 + n;
}
