// The money part of the footer: reminder fee, discounts, charges, the sales and
// VAT breakdowns, the totals and the amount to pay; and which of them print on
// a page (only the last page shows the totals, earlier ones a continuation mark).
#include <algorithm>
#include <cstdio>

#include "common/Ckvl3lib.h"
#include "printing/TUIQ3Myyntulo.h"
#include "sales/BC1Myyntila.h"

namespace {

constexpr double kTotalsCaptionFromRight = 60.0;
constexpr double kTotalsRtfCurrencyShift = 5.0;
constexpr double kTotalsRtfDueShift = 30.0;
constexpr double kTotalsAmountGap = 2.0;
constexpr double kTotalsChargeGap = 3.0;
constexpr const char* kTotalsContinuationMark = "./..";

// Every item the totals lay out, switched off on all pages but the last.
constexpr const char* kTotalsItems[] = {
    "FOtsPerinta",  "FTKePerinta",  "FOtsValPerinta", "FOtsLaskualen1", "FTKeLaskualen1",
    "FOtsToimkulu", "FTKeToimkulu", "FOtsLasklisa",   "FTKeLasklisa",   "FOtsKuljvak",
    "FTKeKuljvak",  "FOtsPennpyor", "FTKePennpyor",   "FOtsLaskualen2", "FTKeLaskualen2",
    "FOtsMyynerit", "FTKeMyynerit", "FOtsVeroton",    "FTKeVeroton",    "FOtsValVeroton",
    "FOtsAlverit",  "FTKeAlverit",  "FOtsAlvosuus",   "FTKeAlvosuus",   "FOtsValAlvosuus",
};

// A text longer than the buffer is cut at 63 characters.
std::string TotalsFormat(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Judged at two decimals, the precision with which the amounts are printed.
bool TotalsZero(double value) {
    return IsZeroAtDecimals(value, 2);
}

}  // namespace

double TUIQ3Myyntulo::DueAmount() const {
    if (!Order) return 0;
    return Order->Tilausyht + (Reminder ? Order->Perintalisa : 0);
}

// Recording the item is what lets InvoicePageFooter switch it on for the last page; an item placed
// by PlaceItem alone would not be enabled there.
void TUIQ3Myyntulo::PlaceTotal(const std::string& name, int field, double left, double top) {
    PlaceItem(name, field, left, top);
    Label(name).SetFont(SmallFont);
    totalsShown_.emplace_back(name, field);
}

// Right-aligns the amount against the currency item, which must therefore already stand on its
// row. With the currency at 170 and a text 15 wide, the amount starts at 170 - 2 - 15 = 153.
void TUIQ3Myyntulo::PlaceTotalAmount(const std::string& name, int field, const std::string& text,
                                     const std::string& currencyItem, double top) {
    report::TQRLabel& label = Label(name);
    label.SetFont(SmallFont);
    label.SetCaption(text);
    PlaceTotal(name, field, Item(currencyItem).Left() - kTotalsAmountGap - label.Width(), top);
}

// Lays out the rows from top to bottom and advances line for the caller, while rows with nothing
// to print take no space. On return line is the next free row, except that after the VAT breakdown
// it is still the VAT row itself.
void TUIQ3Myyntulo::LayoutTotals(int& line, double x0) {
    totalsShown_.clear();
    if (!Order) return;
    const double width = BandFooter->Width();
    const double captionX = width - kTotalsCaptionFromRight;
    const double currencyShift = RtfExport ? kTotalsRtfCurrencyShift : 0;
    report::TQRLabel& netCurrency = Label("FOtsValVeroton");
    netCurrency.SetFont(SmallFont);
    netCurrency.SetCaption(PhaseRow.Laskutyyppi == 0 ? "EUR" : Order->Valuutta);
    // The currency text, in its final font, sets the width of the column at the right edge.
    // PageTotal and the bank slip align to AmountColumnX too, so this has to run before them. The
    // RTF shift moves only the currency items of this method and is left out of the shared value.
    AmountColumnX = width - netCurrency.Width();
    const double currencyX = AmountColumnX - currencyShift;
    const auto top = [this](int l) { return l * LineHeight; };
    const auto currency = [&](const std::string& name, int field, int l) {
        Label(name).SetFont(SmallFont);
        Label(name).SetCaption(Order->Valuutta);
        PlaceTotal(name, field, currencyX, top(l));
    };

    if (Reminder && !TotalsZero(Order->Perintalisa)) {
        PlaceTotal("FOtsPerinta", 493, captionX, top(line));
        currency("FOtsValPerinta", 494, line);
        PlaceTotalAmount("FTKePerinta", 495, TotalsFormat("%8.2lf", Order->Perintalisa), "FOtsValPerinta",
                         top(line));
        ++line;
    }
    // The percentages come from the customer billed but the amounts from the order, so without
    // BillTo a stored discount still prints, captioned with 0.00 %.
    const double discount1 = BillTo ? BillTo->LASKUAL1PROS : 0;
    const double discount2 = BillTo ? BillTo->LASKUAL2PROS : 0;
    if (!TotalsZero(Order->Alennus1)) {
        Label("FOtsLaskualen1").SetCaption(Text(2) + TotalsFormat("%5.2lf", discount1) + " %");
        PlaceTotal("FOtsLaskualen1", 427, captionX, top(line));
        currency("FOtsValVeroton", 441, line);
        PlaceTotalAmount("FTKeLaskualen1", 428, TotalsFormat("%8.2lf", Order->Alennus1), "FOtsValVeroton",
                         top(line));
        ++line;
    }

    // The value item uses the field number after the caption's, so only the caption's is kept. vat
    // tells whether the VAT rate is added behind the amount.
    struct Charge {
        const char *caption, *value;
        int field;
        double amount;
        bool vat;
    };
    const Charge charges[] = {
        {"FOtsToimkulu", "FTKeToimkulu", 431, Order->Toimkulut, true},
        {"FOtsLasklisa", "FTKeLasklisa", 433, Order->Laskutuslisa, true},
        {"FOtsKuljvak", "FTKeKuljvak", 435, Order->Kuljvaksumma, true},
        {"FOtsPennpyor", "FTKePennpyor", 437, Order->Pennipyor, false},
    };
    bool charged = false;
    double x = x0;
    // The charges run side by side on one row. x advances by the measured width of each printed
    // caption and value plus a gap, so a zero charge leaves no hole.
    for (const Charge& c : charges) {
        if (TotalsZero(c.amount)) continue;
        charged = true;
        PlaceTotal(c.caption, c.field, x, top(line));
        x += Label(c.caption).Width() + kTotalsChargeGap;
        std::string text = TotalsFormat(c.vat ? "%8.2lf" : "%4.2lf", c.amount);
        // The rate is left out when the order has none.
        if (c.vat && !TotalsZero(Order->Alvpros))
            text += " " + Text(15) + TotalsFormat("%4.1lf", Order->Alvpros);
        Label(c.value).SetCaption(text);
        PlaceTotal(c.value, c.field + 1, x, top(line));
        x += Label(c.value).Width() + kTotalsChargeGap;
    }
    // Shares the row of the charges, at its right end. Setting charged makes sure the row is used
    // up even when no charge was printed.
    if (!TotalsZero(Order->Alennus2)) {
        charged = true;
        Label("FOtsLaskualen2").SetCaption(Text(3) + TotalsFormat("%5.2lf", discount2) + " %");
        PlaceTotal("FOtsLaskualen2", 429, captionX, top(line));
        currency("FOtsValVeroton", 441, line);
        PlaceTotalAmount("FTKeLaskualen2", 430, TotalsFormat("%8.2lf", Order->Alennus2), "FOtsValVeroton",
                         top(line));
    }
    if (charged) ++line;

    // Without VAT, or without stored totals, neither breakdown row is recorded and the page footer
    // leaves those items off.
    if (!TotalsZero(Order->Alvosuus) && StoredTotals) {
        // Both breakdown texts start at this one position, so the net row and the VAT row line up.
        const double breakdownX = x0 + Label("FOtsMyynerit").Width();
        PlaceTotal("FOtsMyynerit", 490, x0, top(line));
        Label("FTKeMyynerit").SetCaption(NetBreakdownText());
        PlaceTotal("FTKeMyynerit", 491, breakdownX, top(line));
        PlaceTotal("FOtsVeroton", 439, captionX, top(line));
        // The currency goes first because the amount is aligned to it. With 124.02 due, 0.02 of
        // rounding and 24.00 of VAT, the net total reads 100.00.
        currency("FOtsValVeroton", 441, line);
        // The cash rounding prints among the charges and is no sale: the net
        // total is what the net breakdown adds up to.
        PlaceTotalAmount("FTKeVeroton", 440,
                         TotalsFormat("%11.2lf", DueAmount() - Order->Pennipyor - Order->Alvosuus),
                         "FOtsValVeroton", top(line));
        ++line;
        PlaceTotal("FOtsAlverit", 442, x0, top(line));
        Label("FTKeAlverit").SetCaption(VatBreakdownText());
        PlaceTotal("FTKeAlverit", 443, breakdownX, top(line));
        PlaceTotal("FOtsAlvosuus", 444, captionX, top(line));
        currency("FOtsValAlvosuus", 446, line);
        PlaceTotalAmount("FTKeAlvosuus", 445, TotalsFormat("%11.2lf", Order->Alvosuus), "FOtsValAlvosuus",
                         top(line));
    }
}

// One routine writes both breakdowns so that they list the same rates in the same order; vat only
// chooses which sums are shown.
std::string TUIQ3Myyntulo::BreakdownText(bool vat) const {
    if (!Order) return "";
    const auto slots = [&](double factor) {
        std::string text;
        bool first = true;
        for (int i = 0; i < kVatSlots; ++i) {
            // Rates are kept in tenths of a percent, so a key of 240 prints as 24.0%. A key of
            // zero or less marks a slot that is not listed.
            if (Order->VatRateKey[i] <= 0) continue;
            const double sum = vat ? Order->VatAmount[i] : Order->VatNet[i];
            // The first slot is judged by its VAT amount even in the net breakdown, so it is
            // present in both texts or missing from both.
            if (i == 0 && TotalsZero(Order->VatAmount[i])) continue;
            if (!first) text += "  ";
            first = false;
            // Stored sums are printed as they are; only a share worked out here is rounded to
            // cents.
            const double amount = factor == 1.0 ? sum : RoundTo(sum * factor, 2);
            text +=
                TotalsFormat("%4.1lf%%", Order->VatRateKey[i] * 0.1) + " = " + TotalsFormat("%.2lf", amount);
        }
        return text;
    };
    std::string text = slots(1.0);
    // With a cash date and a discount percentage, the same slots follow in brackets as the
    // discount's share. At 2 percent the factor is 0.02, so "24.0% = 100.00" is followed by "24.0%
    // = 2.00" in the brackets.
    const double percent = Order->PaymentTerm ? Order->PaymentTerm->KASSAPROS : 0;
    if (Order->Kassapaiva != 0 && !TotalsZero(percent))
        text += " ( " + Label("HOtKassaalen").Caption() + " " + slots(percent * 0.01) + ")";
    return text;
}

std::string TUIQ3Myyntulo::VatBreakdownText() const {
    return BreakdownText(true);
}
std::string TUIQ3Myyntulo::NetBreakdownText() const {
    return BreakdownText(false);
}

// Works from the lists that LayoutTotals and FillBankSlip left behind, so both must be done before
// the page is finished. All totals are switched off first, because the items are shared by all
// pages and keep their state from the page before.
void TUIQ3Myyntulo::InvoicePageFooter(bool last) {
    for (const char* name : kTotalsItems) Item(name).SetEnabled(false);
    if (last)
        for (const auto& [name, field] : totalsShown_) Item(name).SetEnabled(Fields.Get(field).Visible != 0);
    PageTotal(last);
    // Field 0 has no entry in the form to ask, so such an item depends on the page alone.
    for (const auto& [name, field] : slipShown_)
        Item(name).SetEnabled(last && (field == 0 || Fields.Get(field).Visible != 0));
}

void TUIQ3Myyntulo::DeliveryNotePageFooter(bool last) {
    Item("FOtstek1").SetEnabled(last && Fields.Get(455).Visible != 0);
    Item("FOtstek2").SetEnabled(last && Fields.Get(456).Visible != 0);
}

// Runs for every page: the last one gets the amount due, earlier ones the continuation mark in the
// same label with caption and currency hidden. AmountColumnX must already be set.
void TUIQ3Myyntulo::PageTotal(bool last) {
    Item("FOtsMaksu").SetEnabled(last && Fields.Get(447).Visible != 0);
    report::TQRLabel& currency = Label("FOtsValMaksu1");
    currency.SetEnabled(last && Fields.Get(449).Visible != 0);
    double currencyLeft = AmountColumnX + Fields.Get(449).OffsetX;
    if (RtfExport) currencyLeft -= kTotalsRtfDueShift;
    currency.SetLeft(currencyLeft);
    report::TQRLabel& amount = Label("FTKeMaksu1");
    // Trimmed because the format pads to eleven characters, and the padding would count in the
    // width measured next.
    amount.SetCaption(last ? TrimMyyntuloText(TotalsFormat("%11.2lf", DueAmount()))
                           : kTotalsContinuationMark);
    const double w = amount.Width();
    double left = currencyLeft - w + Fields.Get(448).OffsetX - AmountDueGap(w);
    if (RtfExport) left -= kTotalsRtfDueShift;
    amount.SetLeft(left);
    // A long caption ("TILAUS YHTEENSÄ") or a wide amount moves the caption left, never into the amount.
    report::TQRLabel& caption = Label("FOtsMaksu");
    // The caption normally keeps its fixed place and gives way only when it would touch the
    // amount. With a place of 130, an amount starting at 150 and a caption 30 wide, it moves to
    // 150 - 2 - 30 = 118.
    const double captionLeft = BandFooter->Width() - kTotalsCaptionFromRight + Fields.Get(447).OffsetX;
    caption.SetLeft(std::min(captionLeft, left - kTotalsAmountGap - caption.Width()));
}
