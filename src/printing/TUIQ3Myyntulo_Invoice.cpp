// The invoice entries: layout 0 (plain paper, also the cash invoice), layout 1
// (stationery with a printed transfer form, values only) and layout 2 (plain
// paper with the transfer form printed). Each is called twice per output run.
#include <algorithm>
#include <cstdio>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "printing/TUIQ3Myyntulo.h"
#include "sales/BC1Myyntila.h"

namespace {

// Upper limit for the top margin taken from the settings: 30 becomes 23, while 15 stays 15.
constexpr double kInvoiceTopMarginCap = 23.0;
// The right half has its captions at 95 and its values at 129.3; the left half has captions at 0
// and values at 34.
constexpr double kInvoiceRightCaptionX = 95.0;
constexpr double kInvoiceRightValueX = 129.3;
constexpr double kInvoiceLeftValueX = 34.0;
constexpr double kInvoiceLayout1RightX = 141.0;
// Valid layout numbers run from 0 to one below this count; a new layout also needs its own branch
// in PrintInvoice.
constexpr int kInvoiceLayoutCount = 3;
constexpr int kInvoiceSlipLayout1 = 1;
constexpr int kInvoiceSlipLayout2 = 2;

// Pads with zeros to six digits and cuts nothing off: 42 gives "000042" and 1234567 stays
// "1234567". The cast to long matches the %ld in the format.
std::string InvoiceNumberText(int32_t number) {
    char text[32];
    std::snprintf(text, sizeof text, "%06ld", long(number));
    return text;
}

// The format must take exactly one double. "%11.2lf" turns 12.5 into "12.50" with six blanks
// before it, and a result over 63 characters is cut.
std::string InvoiceFormat(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Works on its own copy of the font, so the NormalFont passed in stays as it was for the other
// labels.
report::TFont InvoiceBold(report::TFont font) {
    font.Bold = true;
    return font;
}

// Day 0 means that there is no date and gives an empty text instead of a formatted day.
std::string InvoiceDate(int32_t day) {
    return day == 0 ? "" : vcl::DateToStr(day);
}

}  // namespace

// The last three digits hold the layout: 2001 gives 1. A negative setting gives zero or a negative
// remainder, and PrintInvoice catches the negative ones with its lower bound.
int TUIQ3Myyntulo::InvoiceLayoutSetting() {
    return InvoiceBaseForm % 1000;
}

void TUIQ3Myyntulo::PrintInvoice() {
    ColumnsAligned = false;
    int layout = InvoiceLayoutSetting();
    if (layout < 0 || layout >= kInvoiceLayoutCount) {
        // A damaged setting must not give a blank invoice.
        if (!layoutFallbackShown_)
            ShowInfo(0, "Laskun pohjan valinta " + std::to_string(layout) +
                            " on tuntematon. Lasku tulostetaan valkoiselle paperille.");
        // The flag outlives this call, so the second call of an output run falls back to layout 0
        // without showing the message again.
        layoutFallbackShown_ = true;
        layout = 0;
    }
    if (layout == 0)
        PrintInvoiceLayout0(false);
    else if (layout == 1)
        PrintInvoiceLayout1();
    else
        PrintInvoiceLayout2();
}

// Goes straight to layout 0 and does not read the layout setting, which applies to ordinary
// invoices.
void TUIQ3Myyntulo::PrintCashInvoice() {
    ColumnsAligned = false;
    PrintInvoiceLayout0(true);
}

void TUIQ3Myyntulo::OpenInvoice(int captionSet, bool cash) {
    // Read before BeginDocument, because the test below needs the state from before that call.
    const bool first = !Fields.FormResolved;
    BeginDocument(kInvoice, captionSet, cash);
    // Caption set 3 belongs to the stationery layout, where the caption of the amount due is
    // hidden. This happens only while the form is still unresolved, so later calls leave the
    // field's setting alone.
    if (first && captionSet == 3) FooterField(447).Visible = 0;
    const bool electronic = !ElectronicPrinter.empty();
    // Callers test Order after this method, so it has to manage without one; the number is then 0
    // and an electronic title ends in "000000".
    const int32_t number = Order ? Order->Laskunumero : 0;
    if (cash)
        Tuloste.SetTitle(electronic ? "Käteislasku_" + InvoiceNumberText(number) : "Quorv käteislasku");
    else
        Tuloste.SetTitle(electronic ? "Lasku_" + InvoiceNumberText(number) : "Quorv lasku");
    // Cash and ordinary invoices have separate settings, and all three margins come from the one
    // chosen here.
    const PrintLayoutSetting& setting = PrintLayouts[cash ? plCashInvoice : plInvoice];
    auto& page = Tuloste.Page();
    page.LeftMargin = setting.LeftMargin;
    page.TopMargin = std::min(setting.TopMargin, kInvoiceTopMarginCap);
    page.BottomMargin = setting.BottomMargin;
    FTKeMaksuOn();
}

// Takes the state of the amount due from its field 448 alone. It is called when the document opens
// and again once the amount line is laid out.
void TUIQ3Myyntulo::FTKeMaksuOn() {
    Item("FTKeMaksu1").SetEnabled(Fields.Get(448).Visible != 0);
}

// Needs a non-null Order, which the layouts check before calling. It fixes the header band's
// height at the end, and the row layout builds on that height. The bold flag affects the cash date
// and the net due date.
void TUIQ3Myyntulo::LayoutInvoiceHeader(bool bold) {
    const double lh = LineHeight;
    const auto normal = [this](const char* name) -> report::TQRLabel& {
        report::TQRLabel& label = Label(name);
        label.SetFont(NormalFont);
        return label;
    };
    report::TQRLabel& title = Label("HOtLomake");
    title.SetFont(HeadingFont);
    PlaceItem("HOtLomake", 12, kInvoiceRightCaptionX, 0);
    // Where the title ends decides the place of the copy mark. A title ending at 120 leaves the
    // mark at 129.3, and one ending at 135 moves it to 140, before the field's own offset.
    const double titleRight = title.Left() + title.Width();
    const FormFieldEntry copy = Fields.Get(13);
    report::TQRLabel& copyMark = normal("HOtKopio");
    copyMark.SetLeft((titleRight >= kInvoiceRightValueX ? titleRight + 5 : kInvoiceRightValueX) +
                     copy.OffsetX);
    copyMark.SetTop(copy.OffsetY);
    report::TQRLabel& eInvoice = normal("HOtVerkkolasku");
    // Follows the copy mark by its width, so the mark must have its caption, font and position
    // before this line.
    eInvoice.SetLeft(copyMark.Left() + copyMark.Width() + 2);
    eInvoice.SetTop(copyMark.Top());
    normal("HOtSivu").SetTop(Fields.Get(14).OffsetY);
    normal("HOtNumero");
    normal("HTKeNumero").SetCaption(InvoiceNumberText(Order->Laskunumero));
    PlaceItem("HOtNumero", 15, kInvoiceRightCaptionX, 2 * lh);
    PlaceItem("HTKeNumero", 16, kInvoiceRightValueX, 2 * lh);
    normal("HOtPaiva");
    normal("HTKePaiva").SetCaption(InvoiceDate(Order->Laskupaiva));
    PlaceItem("HOtPaiva", 17, kInvoiceRightCaptionX, 3 * lh);
    PlaceItem("HTKePaiva", 18, kInvoiceRightValueX, 3 * lh);
    PlaceItem("HOtViiva1", 19, 0, 5.5 * lh);
    // The billing party goes left and the delivery party right, both without phone lines. Starting
    // at 5.5, the last possible line is the country at 12.1, above the rule at 14.5.
    LayoutLeftParty(true, 0, 5.5);
    LayoutRightParty(true, kInvoiceRightCaptionX, 5.5);
    PlaceItem("HOtViiva2", 37, 0, 14.5 * lh);

    // The grid: a switched-off caption leaves no gap.
    struct GridPair {
        const char *caption, *value;
        int captionField, valueField;
        std::string text;
        bool bold;
    };
    const bool cashDate = Order->Kassapaiva != 0;
    const std::string customerNo = Order->Laskuasnum != 0 ? std::to_string(Order->Laskuasnum) : "";
    const GridPair left[] = {
        {"HOtYtunnus", "HTKeYtunnus", 76, 77, BillTo ? BillTo->VATNUMERO : "", false},
        {"HOtTilausnumero", "HTKeTilausnumero", 38, 39, Order->Tilausnumero, false},
        {"HOtTilausmerkki", "HTKeTilausmerkki", 40, 41, Order->Tilausmerkki, false},
        {"HOtToimehto", "HTKeToimehto", 42, 43, Order->Toimehto, false},
        {"HOtToimtapa", "HTKeToimtapa", 44, 45, Order->Toimtapa, false},
        {"HOtViitteemme", "HTKeViitteemme", 48, 49, std::to_string(Order->Myyntilista), false},
        {"HOtMyyja", "HTKeMyyja", 52, 53, MyyntuloPersonName(Order->Seller.get()), false},
        {"HOtAsiakasno", "HTKeAsiakasno", 46, 47, customerNo, false},
    };
    int leftRow = 14, rightRow = 14;
    const auto place = [&](const GridPair& p, int& row, double captionX, double valueX) {
        // The caption's field alone moves the counter, and the value is placed on the same line as
        // its caption.
        if (Fields.Get(p.captionField).Visible != 0) ++row;
        normal(p.caption);
        report::TQRLabel& value = normal(p.value);
        value.SetCaption(p.text);
        if (p.bold) {
            Label(p.caption).SetFont(InvoiceBold(NormalFont));
            value.SetFont(InvoiceBold(NormalFont));
        }
        PlaceItem(p.caption, p.captionField, captionX, row * lh);
        PlaceItem(p.value, p.valueField, valueX, row * lh);
    };
    for (const GridPair& p : left) place(p, leftRow, 0, kInvoiceLeftValueX);
    // Comes after the loop because place() has just run PlaceItem on this value.
    if (Order->Laskuasnum == 0) Item("HTKeAsiakasno").SetEnabled(false);

    // The date needs both a visible value field and a day other than 0. Without them the value is
    // empty and switched off, but a visible caption still takes its line.
    const bool deliveryOn = Fields.Get(55).Visible != 0 && Order->Toimpaiva != 0;
    place({"HOtLahetyspaiva", "HTKeToimituspaiva", 54, 55, deliveryOn ? InvoiceDate(Order->Toimpaiva) : "",
           false},
          rightRow, kInvoiceRightCaptionX, kInvoiceRightValueX);
    Item("HTKeToimituspaiva").SetEnabled(deliveryOn);
    const std::string dispatch = Order->Lahnumero != 0 ? std::to_string(Order->Lahnumero) : "";
    place({"HOtLahetysno", "HTKeLahetysno", 56, 57, dispatch, false}, rightRow, kInvoiceRightCaptionX,
          kInvoiceRightValueX);
    place({"HOtLaskupaiva", "HTKeLaskupaiva", 58, 59, InvoiceDate(Order->Laskupaiva), false}, rightRow,
          kInvoiceRightCaptionX, kInvoiceRightValueX);
    place({"HOtMaksuehto", "HTKeMaksuehto", 60, 61, Order->Maksuehto, false}, rightRow, kInvoiceRightCaptionX,
          kInvoiceRightValueX);
    if (cashDate) {
        place({"HOtKassapaiva", "HTKeKassapaiva", 62, 63, InvoiceDate(Order->Kassapaiva), bold}, rightRow,
              kInvoiceRightCaptionX, kInvoiceRightValueX);
        // Without a payment term the discount is printed as 0 and CashDiscountAmount() is not
        // called.
        const double discount = Order->PaymentTerm ? Order->CashDiscountAmount() : 0;
        place({"HOtKassaalen", "HTKeKassaalen", 68, 70, InvoiceFormat("%11.2lf", discount), false}, rightRow,
              kInvoiceRightCaptionX, kInvoiceRightValueX);
        report::TQRLabel& amount = Label("HTKeKassaalen");
        normal("HOtValKassaalen").SetCaption(Order->Valuutta);
        // The currency stands 2 right of the amount, so the amount must have its text and position
        // first. The line is the one place() has just used.
        PlaceItem("HOtValKassaalen", 69, amount.Left() + amount.Width() + 2, rightRow * lh);
    } else {
        // With no cash date the two pairs are not placed and take no lines; their five items are
        // switched off by name.
        for (const char* name :
             {"HOtKassapaiva", "HTKeKassapaiva", "HOtKassaalen", "HTKeKassaalen", "HOtValKassaalen"})
            Item(name).SetEnabled(false);
    }
    place({"HOtNettopaiva", "HTKeNettopaiva", 64, 65, InvoiceDate(Order->Nettopaiva), bold}, rightRow,
          kInvoiceRightCaptionX, kInvoiceRightValueX);
    place({"HOtViivkorko", "HTKeViivkorko", 66, 67, InvoiceFormat("%4.1lf", Order->Korkopros) + " %", false},
          rightRow, kInvoiceRightCaptionX, kInvoiceRightValueX);
    place({"HOtHuomaika", "HTKeHuomaika", 50, 51, std::to_string(ReminderPeriodDays) + " pv", false},
          rightRow, kInvoiceRightCaptionX, kInvoiceRightValueX);

    // The longer column decides. Eight visible captions on the left end at 22 and nine on the
    // right at 23, so the rule stands at 23 + 1.5 = 24.5 and the band is 28 lines high plus the
    // top part.
    const double row = std::max(leftRow, rightRow) + 1.5;
    PlaceItem("HOtViiva3", 75, 0, row * lh);
    BandHeader->SetHeight((row + 3.5) * lh + PrintLayouts[plInvoice].TopPartSize);
}

// The header band must have its final height before this call, because the column headings are
// placed two lines above its bottom edge.
void TUIQ3Myyntulo::LayoutInvoiceRows(bool cash) {
    const double lh = LineHeight;
    const double y = BandHeader->Height() - 2 * lh;
    const PrintLayoutSetting& setting = PrintLayouts[cash ? plCashInvoice : plInvoice];
    // A left margin of 15 without a default form gives x = -5: the rows then begin left of the
    // print area, 10 from the paper's edge.
    double x = RowBlockLeft;
    // Without a default form the rows start 10 mm from the paper's edge.
    if (Tuloste.Page().LeftMargin > 10 && setting.FormNumber == 0) x = 10 - Tuloste.Page().LeftMargin;
    BandData->SetHeight(lh);
    report::TQRPrintable& rule = Item("HOtViiva4");
    rule.SetEnabled(true);
    rule.SetTop(y + Item("RO1").Height());
    rule.SetLeft(x);
    // Subtracting x keeps the rule's right end at the band's edge; an x of -5 makes the rule 5
    // longer.
    rule.SetWidth(BandHeader->Width() - x);
    // The row columns come first because the price columns need the value they return.
    const double cw = LayoutRowColumns(0, x, y);
    LayoutPriceColumns(0, cw, x, y);
}

// The line is counted from the top of the footer band. Text, font and height are handled here for
// the currency, but the amount gets only its font and height, and its text must be set elsewhere.
void TUIQ3Myyntulo::LayoutAmountDueLine(int line) {
    const double top = line * LineHeight;
    Label("FOtsMaksu").SetFont(NormalFont);
    PlaceItem("FOtsMaksu", 447, BandFooter->Width() - 60, top);
    report::TQRLabel& currency = Label("FOtsValMaksu1");
    currency.SetFont(SmallFont);
    currency.SetCaption(Order->Valuutta);
    currency.SetTop(top + Fields.Get(449).OffsetY);
    report::TQRLabel& amount = Label("FTKeMaksu1");
    amount.SetFont(NormalFont);
    amount.SetTop(top + Fields.Get(448).OffsetY);
    FTKeMaksuOn();
}

void TUIQ3Myyntulo::LayoutReferenceLine(int line, bool bold, double gap) {
    const double top = line * LineHeight;
    const report::TFont font = bold ? InvoiceBold(NormalFont) : NormalFont;
    report::TQRLabel& caption = Label("FOtsViite");
    caption.SetFont(font);
    PlaceItem("FOtsViite", 450, 0, top);
    report::TQRLabel& value = Label("FTKeViite");
    value.SetFont(font);
    value.SetCaption(ReferenceGrouped());
    // The value follows the caption, including the caption's own offset. A caption 18 wide with a
    // gap of 1 and an offset of 3 puts the value at 22, so the font must be set before the width
    // is read.
    PlaceItem("FTKeViite", 451, caption.Width() + gap + Fields.Get(450).OffsetX, top);
}

void TUIQ3Myyntulo::PrintInvoiceLayout0(bool cash) {
    OpenInvoice(2, cash);
    // The document is already opened at this point, but nothing is laid out without an order.
    if (!Order) return;
    const PrintLayoutSetting& setting = PrintLayouts[cash ? plCashInvoice : plInvoice];
    const bool prePrinted = (setting.Options & kPrintPreprinted) != 0;
    LayoutHeaderCompany(prePrinted, 0);
    LayoutInvoiceHeader(true);
    // LayoutInvoiceHeader added the top part of the ordinary invoice, which is exchanged here for
    // that of the setting in use. A height of 120 with parts of 10 and 25 becomes 135. It must
    // happen before the rows, which are placed from this height.
    BandHeader->SetHeight(BandHeader->Height() - PrintLayouts[plInvoice].TopPartSize + setting.TopPartSize);
    LayoutInvoiceRows(cash);

    // Line counter of the footer band, starting at 1; the blocks below are stacked by it.
    int f = 1;
    if (Reminder) LayoutReminderTexts(f, 0);
    LayoutDocumentTexts((setting.Options & (cash ? kPrintCashText : kPrintInvoiceText)) != 0, 2, f, 0);
    LayoutTotals(f, 0);
    f += 2;
    LayoutAmountDueLine(f);
    ++f;
    // A cash invoice has no reference line, yet the counter still moves on, so the company block
    // begins equally far below the amount in both cases.
    if (!cash) LayoutReferenceLine(f, true, 1);
    ++f;
    const int n = LayoutFooterCompany(prePrinted, true, 0, f, 0);
    // Wanted only for an ordinary invoice whose settings ask for it, and whose payer is missing or
    // has MYYNTYYPPI 0.
    const bool barcode =
        !cash && (setting.Options & kPrintInvoiceBarcode) != 0 && (!BillTo || BillTo->MYYNTYYPPI == 0);
    // With f = 10, n = 3 and a barcode the band is 13 + 4 + 4 = 21 lines high, plus the bottom
    // part of the setting.
    double height = (f + 3) * LineHeight;
    if (n > 0) height += (n + 1) * LineHeight;
    if (barcode) height += 4 * LineHeight;
    BandFooter->SetHeight(height + setting.BottomPartSize);
    if (barcode)
        MakeBankBarcodeImage(1.0);
    else
        Image("ImagePankkiviiva").SetEnabled(false);
}

// Shares the header and rows with layout 0, but prints the due dates and the reference without
// bold and ends with the transfer form instead of setting the footer height for a barcode.
void TUIQ3Myyntulo::PrintInvoiceLayout2() {
    OpenInvoice(4, false);
    if (!Order) return;
    const PrintLayoutSetting& setting = PrintLayouts[plInvoice];
    const bool prePrinted = (setting.Options & kPrintPreprinted) != 0;
    LayoutHeaderCompany(prePrinted, 0);
    LayoutInvoiceHeader(false);
    LayoutInvoiceRows(false);
    int f = 1;
    if (Reminder) LayoutReminderTexts(f, 0);
    LayoutDocumentTexts((setting.Options & kPrintInvoiceText) != 0, 2, f, 0);
    LayoutTotals(f, 0);
    f += 2;
    LayoutAmountDueLine(f);
    ++f;
    LayoutReferenceLine(f, false, 0);
    ++f;
    LayoutFooterCompany(prePrinted, false, kInvoiceSlipLayout2, f, 0);
    // The values of the slip stand right of the caption column of its printed form.
    FillBankSlip(f, kInvoiceRightCaptionX, kGiroCaptionColumn);
    LayoutGiroForm(f, kInvoiceRightCaptionX, kGiroCaptionColumn);
}

void TUIQ3Myyntulo::PrintInvoiceLayout1() {
    OpenInvoice(3, false);
    if (!Order) return;
    const double lh = LineHeight;
    const PrintLayoutSetting& setting = PrintLayouts[plInvoice];
    const bool prePrinted = (setting.Options & kPrintPreprinted) != 0;
    // The delivery address is printed on this layout only if its name, department or street
    // differs from the billing one.
    const bool deliveryDiffers = Order->Laskunimi != Order->Toimnimi ||
                                 Order->Laskuosasto != Order->Toimosasto ||
                                 Order->Laskukatuos != Order->Toimkatuos;
    const std::string businessId = BillTo ? BillTo->VATNUMERO : "";
    // The fixed boxes need 19 lines. An order number adds one, a delivery address two, and either
    // of them one more for spacing: both together give 23.
    int h = 19;
    if (!Order->Tilausnumero.empty()) ++h;
    if (deliveryDiffers) h += 2;
    if (h > 19) ++h;
    BandHeader->SetHeight(h * lh + setting.TopPartSize);
    LayoutHeaderCompany(prePrinted, 0);

    // Rows are given in lines and multiplied here, while left is used as it is. The font and text
    // are set before the item is placed.
    const auto value = [&](const char* name, int field, double row, double left, const std::string& text) {
        report::TQRLabel& label = Label(name);
        label.SetFont(NormalFont);
        label.SetCaption(text);
        PlaceItem(name, field, left, row * lh);
    };
    Label("HOtLomake").SetFont(HeadingFont);
    PlaceItem("HOtLomake", 12, kInvoiceLayout1RightX, 0);
    // The rows from here to 14 are fixed, two lines apart, to meet the boxes of the stationery; an
    // empty value therefore moves nothing.
    value("HTKePaiva", 18, 4, kInvoiceRightCaptionX, InvoiceDate(Order->Laskupaiva));
    value("HTKeNumero", 16, 4, kInvoiceLayout1RightX, InvoiceNumberText(Order->Laskunumero));
    value("HTKeTilausmerkki", 41, 6, kInvoiceRightCaptionX, Order->Tilausmerkki);
    value("HTKeAsiakasno", 47, 8, kInvoiceRightCaptionX,
          Order->Laskuasnum != 0 ? std::to_string(Order->Laskuasnum) : "");
    // The stationery has a box for the customer number: it prints whenever there is one.
    Item("HTKeAsiakasno").SetEnabled(Order->Laskuasnum != 0);
    value("HTKeViitteemme", 49, 8, kInvoiceLayout1RightX, std::to_string(Order->Myyntilista));
    const bool deliveryOn = Fields.Get(55).Visible != 0 && Order->Toimpaiva != 0;
    value("HTKeToimituspaiva", 55, 10, kInvoiceRightCaptionX,
          deliveryOn ? InvoiceDate(Order->Toimpaiva) : "");
    // Stands after value(), which has just placed the item, so that a missing or hidden date ends
    // up switched off.
    Item("HTKeToimituspaiva").SetEnabled(deliveryOn);
    value("HTKeLahetysno", 57, 10, kInvoiceLayout1RightX,
          Order->Lahnumero != 0 ? std::to_string(Order->Lahnumero) : "");
    value("HTKeMaksuehto", 61, 12, kInvoiceRightCaptionX, Order->Maksuehto);
    value("HTKeNettopaiva", 65, 12, kInvoiceLayout1RightX, InvoiceDate(Order->Nettopaiva));
    value("HTKeHuomaika", 51, 14, kInvoiceRightCaptionX, std::to_string(ReminderPeriodDays) + " pv");
    value("HTKeViivkorko", 67, 14, kInvoiceLayout1RightX, InvoiceFormat("%4.1lf", Order->Korkopros) + " %");
    LayoutLeftParty(true, 0, 5.5);

    // First line of the optional part below the boxes. It moves on only for what is printed, so
    // the delivery address closes up when the line with the business ID and order number is
    // absent.
    int k = 16;
    if (!Order->Tilausnumero.empty() || !businessId.empty()) {
        Label("HOtYtunnus").SetFont(NormalFont);
        Label("HOtTilausnumero").SetFont(NormalFont);
        PlaceItem("HOtYtunnus", 76, 0, k * lh);
        value("HTKeYtunnus", 77, k, 50, businessId);
        PlaceItem("HOtTilausnumero", 38, kInvoiceRightCaptionX, k * lh);
        value("HTKeTilausnumero", 39, k, 126, Order->Tilausnumero);
        ++k;
    }
    if (deliveryDiffers) {
        Label("HOtOtsikkoOik").SetFont(NormalFont);
        PlaceItem("HOtOtsikkoOik", 29, 0, k * lh);
        const auto party = [&](const char* name, int field, double left, const std::string& text) {
            value(name, field, k, left, text);
            // value() has set NormalFont, so the party font has to be set after it.
            Label(name).SetFont(PartyFont);
        };
        party("HTKeOikeanimi", 30, 35, Order->Toimnimi);
        party("HTKeOikeaosasto", 31, kInvoiceRightCaptionX, Order->Toimosasto);
        ++k;
        party("HTKeOikeakatu", 32, 35, Order->Toimkatuos);
        party("HTKeOikeaposti", 33, kInvoiceRightCaptionX, Order->Toimpostios);
        ++k;
    }
    // The rule closes the optional part and is placed only if something was printed there. With
    // all three lines k is 19 and the rule stands at 19.5.
    if (k > 16) PlaceItem("HOtViiva3", 75, 0, (k + 0.5) * lh);
    LayoutInvoiceRows(false);

    int f = 1;
    if (Reminder) LayoutReminderTexts(f, 0);
    LayoutDocumentTexts((setting.Options & kPrintInvoiceText) != 0, 2, f, 0);
    LayoutTotals(f, 0);
    f += 2;
    const double top = f * lh;
    report::TQRLabel& reference = Label("FTKeViite");
    reference.SetFont(NormalFont);
    reference.SetCaption(ReferenceGrouped());
    // The reference shares the line of the amount due here, with no caption of its own, instead of
    // taking the next line as in the other layouts.
    PlaceItem("FTKeViite", 451, 50, top);
    LayoutAmountDueLine(f);
    // LayoutAmountDueLine leaves the amount's text alone, so it is filled in here from
    // DueAmount().
    Label("FTKeMaksu1").SetCaption(InvoiceFormat("%11.2lf", DueAmount()));
    ++f;
    LayoutFooterCompany(prePrinted, false, kInvoiceSlipLayout1, f, 0);
    // The caption column is 0 because the paper already carries the form; layout 2 passes the
    // width of the column it prints itself.
    FillBankSlip(f, kInvoiceRightCaptionX, 0);
}
