// The Finnish bank transfer slip at the foot of invoice layouts 1 and 2: the
// receiver's accounts and name, the payer, reference, due date and amounts.
#include <cstdio>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "printing/TUIQ3Myyntulo.h"
#include "sales/BC1Myyntila.h"

namespace {

// Added to x rather than xL, so the reference, the due date and the captions of the upper block
// share one left edge, xR.
constexpr double kSlipRightColumnShift = 4.0;
constexpr double kSlipReferenceIndent = 12.0;
constexpr double kSlipBoxRaise = 1.0;
constexpr double kSlipAnchorWidth = 40.0;
constexpr size_t kSlipReferenceGroup = 5;

std::string SlipFormat(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// The digits are trimmed, checked, stripped of leading zeros and then cut into groups of five
// counted from the right. Twelve digits give head = 2, so 123456789012 becomes "12 34567 89012".
// When the length divides by five, head is 0 and text starts empty, which is why the loop tests
// for that before adding a space.
std::string TUIQ3Myyntulo::ReferenceGrouped() const {
    std::string digits = TrimMyyntuloText(PhaseRow.Pankkiviite);
    // A reference the banks would refuse is not printed at all.
    if (!ValidReference(digits)) return std::string();
    const size_t first = digits.find_first_not_of('0');
    digits = first == std::string::npos ? "" : digits.substr(first);
    const size_t head = digits.size() % kSlipReferenceGroup;
    std::string text = digits.substr(0, head);
    for (size_t at = head; at < digits.size(); at += kSlipReferenceGroup) {
        if (!text.empty()) text += ' ';
        text += digits.substr(at, kSlipReferenceGroup);
    }
    return text;
}

// Field 0 stands for an item without a form field: it goes exactly where asked and is enabled.
// Other items are placed through PlaceItem. Both kinds are recorded in slipShown_, from which
// InvoicePageFooter later decides what shows on a page; an item placed without this method would
// escape that switch.
void TUIQ3Myyntulo::PlaceSlipItem(const std::string& name, int field, const std::string& text, double left,
                                  double top, const report::TFont& font) {
    report::TQRLabel& label = Label(name);
    label.SetFont(font);
    label.SetCaption(text);
    if (field == 0) {
        label.SetLeft(left);
        label.SetTop(top);
        label.SetEnabled(true);
    } else {
        PlaceItem(name, field, left, top);
    }
    slipShown_.emplace_back(name, field);
}

// Font and caption are set before Width() is read, because the text must end 2 units left of
// AmountColumnX. LayoutTotals computes that column, so it has to run before the slip is filled.
void TUIQ3Myyntulo::PlaceSlipValue(const std::string& name, int field, const std::string& text, double top) {
    Label(name).SetFont(NormalFont);
    Label(name).SetCaption(text);
    PlaceSlipItem(name, field, text, AmountColumnX - 2 - Label(name).Width(), top, NormalFont);
}

// Positions are counted in rows: s is a row number, multiplied by LineHeight when an item is
// placed. With L = 10 the payer starts on row 23, the reference is on row 29 and the due date on
// row 31, on preprinted paper as well as on plain paper whose visible accounts fill the leading
// slots.
void TUIQ3Myyntulo::FillBankSlip(int L, double x, double xL) {
    // Cleared before the test for an order, so that no items of an earlier invoice stay recorded
    // when there is none.
    slipShown_.clear();
    if (!Order) return;
    const double lh = LineHeight;
    const bool prePrinted = (PrintLayouts[plInvoice].Options & kPrintPreprinted) != 0;
    const auto visible = [this](int field) { return Fields.Get(field).Visible != 0; };
    int s = L + 5;
    const double xR = x + kSlipRightColumnShift;
    // Preprinted paper gets no accounts and no company name; the eight rows they would take are
    // skipped, so the payer lands on the same row as on plain paper.
    if (prePrinted) {
        s += 8;
    } else {
        // Counted ahead of the placing loop because the spacing depends on the total.
        SlipAccounts = 0;
        for (int k = 0; k < 4; ++k)
            if (HasBicAndIban(k)) ++SlipAccounts;
        if (SlipAccounts < 4) ++s;
        // Fewer accounts are spread over the box.
        int gap = SlipAccounts == 1 ? 2 : SlipAccounts == 2 ? 1 : 0;
        // A slot without account data or with both fields hidden takes no row. Two accounts in
        // slots 1 and 2 start on row L + 6, the second follows on L + 8 because of the gap, and
        // the company name comes on L + 10, the same row as with four accounts.
        for (int k = 1; k <= 4; ++k) {
            if (!HasBicAndIban(k - 1) || !(visible(500 + k) || visible(504 + k))) continue;
            const std::string anchor = "FYKePankki" + std::to_string(k) + "K";
            const std::string beside = "FYKeTili" + std::to_string(k) + "K";
            // Both labels are placed but left blank and disabled. The anchor's Top is read back
            // afterwards, so the IBAN and BIC follow wherever PlaceItem put it.
            PlaceItem(anchor, 461 + k, xL, s * lh);
            PlaceItem(beside, 465 + k, xL + kSlipAnchorWidth, s * lh);
            for (const std::string& name : {anchor, beside}) {
                Label(name).SetCaption("");
                Item(name).SetEnabled(false);
            }
            const double top = Item(anchor).Top();
            if (visible(500 + k)) PlaceIban(k, NormalFont, xL, top);
            if (visible(504 + k)) PlaceBic(k, NormalFont, xR, top);
            s += 1 + gap;
            if (k >= 3) s += SlipAccounts == 1 ? 2 : SlipAccounts == 2 ? 1 : 0;
            gap = 0;
        }
        ++s;
        PlaceSlipItem("FYKeYritysK", 0, CompanyInvoicingName, xL, s * lh, NormalFont);
        s += 3;
    }
    // The order of the entries is tied to the form: entry i uses field 470 + i and row s + i.
    const std::string payer[][2] = {{"FTKeLaskuasiakasK", Order->Laskunimi},
                                    {"FTKeLaskuosastoK", Order->Laskuosasto},
                                    {"FTKeLaskukatuK", Order->Laskukatuos},
                                    {"FTKeLaskupostiK", Order->Laskupostios}};
    for (int i = 0; i < 4; ++i)
        PlaceSlipItem(payer[i][0], 470 + i, payer[i][1], xL, (s + i) * lh, NormalFont);
    const double payerTop = s * lh;
    s += 3 + 3;
    PlaceSlipItem("FTKeViiteK", 474, ReferenceGrouped(), xR + kSlipReferenceIndent, s * lh - kSlipBoxRaise,
                  NormalFont);
    s += 2;
    // One text serves both the due amount and the grand total of the slip, so the two cannot
    // differ.
    const std::string due = SlipFormat("%11.2lf", DueAmount());
    const bool cashDate = Order->Kassapaiva != 0;
    if (!cashDate) {
        const double top = s * lh - kSlipBoxRaise;
        PlaceSlipItem("FTKeErapaivaK", 475, vcl::DateToStr(Order->Nettopaiva), xR + kSlipReferenceIndent, top,
                      NormalFont);
        PlaceSlipItem("FOtsValLaskusummaK", 476, Order->Valuutta, AmountColumnX, top, SmallFont);
        PlaceSlipValue("FTKeLaskusummaK", 477, due, top);
    }
    // On preprinted paper FYKeYritysK has not been placed in this run, so the upper right block is
    // measured from the payer instead, two rows above it.
    const double base = prePrinted ? payerTop - 2 * lh : Item("FYKeYritysK").Top();
    // The label keeps the caption it already has; only font and position change.
    const auto caption = [&](const char* name, int field, double row) {
        PlaceSlipItem(name, field, Label(name).Caption(), xR, base + row * lh, NormalFont);
    };
    caption("FOtsLaskunoK", 488, 0);
    // Padded with zeros to six digits: 1234 prints as 001234.
    PlaceSlipValue("FTKeLaskunoK", 489, SlipFormat("%06.0f", Order->Laskunumero), base);
    caption("FOtsLoppusummaK", 478, 1);
    PlaceSlipItem("FOtsValLoppusummaK", 479, Order->Valuutta, AmountColumnX, base + lh, SmallFont);
    PlaceSlipValue("FTKeLoppusummaK", 480, due, base + lh);
    // The net date follows the total on row 2, or moves to row 4 when the cash discount and cash
    // date occupy rows 2 and 3.
    int netRow = 2;
    if (cashDate) {
        caption("FOtsKassaalenK", 481, 2);
        PlaceSlipItem("FOtsValKassaalenK", 482, Order->Valuutta, AmountColumnX, base + 2 * lh, SmallFont);
        const double discount = Order->PaymentTerm ? Order->CashDiscountAmount() : 0;
        PlaceSlipValue("FTKeKassaalenK", 483, SlipFormat("%11.2lf", discount), base + 2 * lh);
        caption("FOtsKassapaivaK", 484, 3);
        PlaceSlipValue("FTKeKassapaivaK", 485, vcl::DateToStr(Order->Kassapaiva), base + 3 * lh);
        netRow = 4;
    }
    caption("FOtsNettopaivaK", 486, netRow);
    PlaceSlipValue("FTKeNettopaivaK", 487, vcl::DateToStr(Order->Nettopaiva), base + netRow * lh);
    // s is still the due date row here, so the band ends five rows below it plus the configured
    // bottom part.
    BandFooter->SetHeight((s + 5) * lh + PrintLayouts[plInvoice].BottomPartSize);
    // The invoice entries draw the bank barcode on layout 0 only.
    Image("ImagePankkiviiva").SetEnabled(false);
}
