// The footer's free texts (reminder text, the document's own text) and the
// company block under the totals: rules, bank accounts, company data.
#include <algorithm>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "common/Dt3ibanbic.h"
#include "printing/TUIQ3Myyntulo.h"
#include "sales/BC1Myyntila.h"

namespace {

// A text set with a line longer than this prints in the small font.
constexpr size_t kFooterTextNormalWidth = 60;
// Space between neighbouring columns of the company block, also added in the bank block when a
// wider entry stretches a column.
constexpr double kFooterColumnGap = 2.0;
// Small extra shift to the right for the phone and domicile values; the other values of the block
// do not get it.
constexpr double kFooterValueNudge = 0.5;

// One long line is enough to decide for the whole set, so all its lines print in the same font. A
// line of exactly 60 still counts as normal, and 61 makes the set small.
bool FooterTextIsLong(const std::string* lines, int count) {
    for (int i = 0; i < count; ++i)
        if (Utf8Length(lines[i]) > kFooterTextNormalWidth) return true;
    return false;
}

}  // namespace

// Prints the remark set chosen by ReminderText from line downwards and leaves line after the text
// plus one blank line. The caller continues from there.
void TUIQ3Myyntulo::LayoutReminderTexts(int& line, double x) {
    // 0 picks the first set and 1 the second. Any other value prints nothing and leaves line
    // untouched.
    const std::string* set = ReminderText == 0 ? RemarkText1 : ReminderText == 1 ? RemarkText2 : nullptr;
    if (!set) return;
    const report::TFont& font = FooterTextIsLong(set, kRemarkTextLines) ? SmallFont : NormalFont;
    for (int i = 1; i <= kRemarkTextLines; ++i) {
        const std::string name = "FMuistutus" + std::to_string(i);
        Label(name).SetFont(font);
        // An empty text takes no line, so the texts below it move up. The item name and field
        // number still follow i, which keeps each text tied to its own form field.
        if (set[i - 1].empty()) continue;
        Label(name).SetCaption(set[i - 1]);
        PlaceItem(name, 456 + i, x, line * LineHeight);
        ++line;
    }
    ++line;
}

// Prints one of three text sets: style 1 the delivery note's, 2 the invoice's, 3 the clause. When
// switched off, or with another style, it returns without moving line; otherwise line ends one
// blank line below the last text, even if every text was empty.
void TUIQ3Myyntulo::LayoutDocumentTexts(bool on, int style, int& line, double x) {
    if (!on || style < 1 || style > 3) return;
    const std::string* set = style == 1 ? DeliveryNoteText : style == 2 ? InvoiceText : ClauseText;
    const int count = style == 1 ? kDeliveryNoteTextLines : style == 2 ? kInvoiceTextLines : kClauseTextLines;
    const report::TFont& font = FooterTextIsLong(set, count) ? SmallFont : NormalFont;
    bool printed = false;
    for (int i = 1; i <= count; ++i) {
        const std::string name = "FTeksti" + std::to_string(i);
        Label(name).SetFont(font);
        if (set[i - 1].empty()) continue;
        Label(name).SetCaption(set[i - 1]);
        // The field numbers are not continuous: texts 1 to 3 use 452 to 454, and text 4 continues
        // at 509. The numbers between include 455 and 456 for FOtstek1 and FOtstek2 and 501 to 508
        // for the IBANs and BICs.
        PlaceItem(name, i <= 3 ? 451 + i : 505 + i, x, line * LineHeight);
        ++line;
        printed = true;
    }
    // Invoices only, and only with a cash date, since the sentence is built around that date.
    if (style == 2 && CashDayExtraTextOnInvoice && Order && Order->Kassapaiva != 0) {
        // Separates the sentence from the texts above; without any text it starts directly on the
        // current line.
        if (printed) ++line;
        BuildCashDiscountText();
        report::TQRLabel& sentence = Label("FOtstek1");
        // Aligned to the right edge by the label's width, so the caption must already have been
        // built.
        PlaceItem("FOtstek1", 455, BandFooter->Width() - sentence.Width(), line * LineHeight);
        ++line;
    }
    ++line;
}

// Sets font and caption before reading the width, because the returned width is what callers use
// to place the next column. The line is a line number in the band, not a coordinate.
double TUIQ3Myyntulo::PlaceFooterText(const std::string& name, int field, const std::string& text,
                                      double left, int line) {
    report::TQRLabel& label = Label(name);
    label.SetFont(SmallFont);
    label.SetCaption(text);
    PlaceItem(name, field, left, line * LineHeight);
    return label.Width();
}

// The group counts from 1 to 4, while BankAccounts counts from 0. The returned width already
// contains a gap of 2.
double TUIQ3Myyntulo::PlaceIban(int group, const report::TFont& font, double x, double y) {
    const std::string name = "FYKeIBAN" + std::to_string(group);
    report::TQRLabel& label = Label(name);
    label.SetFont(font);
    label.SetCaption(IbanGrouped(BankAccounts[group - 1].Iban));
    PlaceItem(name, 500 + group, x, y);
    return label.Width() + 2;
}

double TUIQ3Myyntulo::PlaceBic(int group, const report::TFont& font, double x, double y) {
    const std::string name = "FYKeBIC" + std::to_string(group);
    report::TQRLabel& label = Label(name);
    label.SetFont(font);
    label.SetCaption(TrimMyyntuloText(BankAccounts[group - 1].Bic));
    PlaceItem(name, 504 + group, x, y);
    return label.Width() + 2;
}

double TUIQ3Myyntulo::PlaceBanksCaption(int line, double x) {
    return PlaceFooterText("FOtsPankit", 418, Text(14), x, line);
}
// The IBAN and BIC captions share field 499, so one form row governs both.
double TUIQ3Myyntulo::PlaceIbanCaption(int line, double x) {
    return PlaceFooterText("FOtsIBAN", 499, Label("FOtsIBAN").Caption(), x, line);
}
double TUIQ3Myyntulo::PlaceBicCaption(int line, double x) {
    return PlaceFooterText("FOtsBIC", 499, Label("FOtsBIC").Caption(), x, line);
}

double TUIQ3Myyntulo::PlaceBankName(int group, int line, double x) {
    const BankAccountSetting& account = BankAccounts[group - 1];
    std::string text = TrimMyyntuloText(account.BankName);
    if (RtfExport && (group == 1 || group == 4)) text += "  " + TrimMyyntuloText(account.AccountNumber);
    const double w = PlaceFooterText("FYKePankki" + std::to_string(group), 418 + group, text, x, line);
    // The first bank name returns its width with the gap included; LayoutBankBlock takes that
    // value as it is.
    return group == 1 ? w + 2 : w;
}

double TUIQ3Myyntulo::PlaceAccountNumber(int group, int line, double x) {
    return PlaceFooterText("FYKeTili" + std::to_string(group), 422 + group,
                           TrimMyyntuloText(BankAccounts[group - 1].AccountNumber), x, line);
}

// Lays out the bank accounts as columns from left to right: names, account numbers, IBANs and
// BICs, with x carrying the left edge of the next column. Names and account numbers are placed
// only when Laskutyyppi is 0. Returns the number of account lines, by which the caller moves the
// company data down.
int TUIQ3Myyntulo::LayoutBankBlock(int L) {
    const bool domestic = PhaseRow.Laskutyyppi == 0;
    // An account without both BIC and IBAN is left out of every column and of the returned count.
    const auto takesPart = [](int k) { return HasBicAndIban(k - 1); };
    const auto visible = [this](int field) { return Fields.Get(field).Visible != 0; };
    // One column: the j-th counted account on line L + j; c is the column's width.
    const auto column = [&](int firstField, bool place, const auto& placer) {
        double c = 0;
        int j = 0;
        for (int k = 1; k <= 4; ++k) {
            if (!takesPart(k) || !visible(firstField + k - 1)) continue;
            ++j;
            // A column that is not placed has width 0, so the next one moves left into its space.
            if (!place) continue;
            const double r = placer(k, L + j);
            // The first bank name sets the width directly. Elsewhere a wider entry sets it to its
            // own width plus the gap: names returning 32, 31 and 40 give 32, 32 and finally 42.
            if (k == 1 && firstField == 419)
                c = r;
            else if (r > c)
                c = r + kFooterColumnGap;
        }
        return c;
    };
    double x = PlaceBanksCaption(L + 1, 0) + 1;
    // The placer reads x while the column is being laid out, and x grows only after column
    // returns, so all entries of a column share one left edge.
    x += column(419, domestic, [&](int k, int line) { return PlaceBankName(k, line, x); }) + 1;
    x += column(423, domestic, [&](int k, int line) { return PlaceAccountNumber(k, line, x); }) + 5;
    x += PlaceIbanCaption(L + 1, x) + 5;
    x +=
        column(501, true, [&](int k, int line) { return PlaceIban(k, SmallFont, x, line * LineHeight); }) + 5;
    x += PlaceBicCaption(L + 1, x) + 5;
    column(505, true, [&](int k, int line) { return PlaceBic(k, SmallFont, x, line * LineHeight); });
    // Counted from the bank name fields 419 to 422, also when the names themselves are not placed.
    int n = 0;
    for (int k = 1; k <= 4; ++k)
        if (takesPart(k) && visible(418 + k)) ++n;
    return n;
}

// Draws the company block below line L and returns the number of bank lines, or 0 on pre-printed
// paper, where nothing is placed. L is a copy, so the caller has to add the returned lines itself.
int TUIQ3Myyntulo::LayoutFooterCompany(bool prePrinted, bool bankInfo, int layout, int L, double x) {
    if (prePrinted) return 0;
    const double width = BandFooter->Width();
    const auto rule = [&](const char* name, int field, double line) {
        PlaceItem(name, field, x, line * LineHeight);
        Item(name).SetWidth(width);
    };
    if (!(DocumentKind == kInvoice && layout == 1)) rule("FOtViiva1", 401, L + 0.5);
    int n = 0;
    if (bankInfo) {
        n = LayoutBankBlock(L);
        L += n;
        if (layout != 1) {
            ++L;
            rule("FOtViiva2", 498, L + 0.5);
        }
    }
    const auto visible = [this](int field) { return Fields.Get(field).Visible != 0; };

    std::string postal = CompanyPostalAddress;
    // Slot 4 is the suffix a form may supply through its field rows; the separating space is added
    // only when there is one.
    if (!Text(4).empty()) postal += " " + Text(4);
    double w = PlaceFooterText("FYKeYritys", 402, CompanyName, 0, L + 1);
    w = std::max(w, PlaceFooterText("FYKeYrityskatuos", 403, CompanyStreetAddress, 0, L + 2));
    w = std::max(w, PlaceFooterText("FYKeYritysposos", 404, postal, 0, L + 3));

    // A caption with its value; in an RTF export the value travels in the caption.
    struct Pair {
        const char *caption, *value;
        // Form field of the caption; the value always uses the next number, such as 405 and 406
        // for the phone.
        int field;
        std::string captionText, valueText;
    };
    // Places one caption and value and returns the width they take, counting only the visible
    // parts. The value moves right by captionWidth only if the caption shows, so a hidden caption
    // leaves no hole.
    const auto pair = [&](const Pair& p, double left, double valueLeft, int line, double captionWidth) {
        const bool captionOn = visible(p.field);
        if (RtfExport) {
            const double cw = PlaceFooterText(p.caption, p.field,
                                              p.captionText + TrimMyyntuloText(p.valueText), left, line);
            // The value is already part of the caption here, so its own item is switched off to
            // keep it from printing twice.
            Item(p.value).SetEnabled(false);
            return captionOn ? cw : 0.0;
        }
        PlaceFooterText(p.caption, p.field, p.captionText, left, line);
        const double vw = PlaceFooterText(p.value, p.field + 1, p.valueText,
                                          valueLeft + (captionOn ? captionWidth : 0), line);
        return (captionOn ? captionWidth : 0) + (visible(p.field + 1) ? vw : 0);
    };

    // The second column starts after the widest of the three address lines.
    const double c2 = w + kFooterColumnGap;
    Label("FOtspuh").SetFont(SmallFont);
    Label("FOtspuh").SetCaption(Text(9));
    // Measured with its final font and caption, then used for the fax and e-mail lines too, so
    // those values start from a common edge.
    const double phoneWidth = Label("FOtspuh").Width();
    double w2 = pair({"FOtspuh", "FYKePuhelin", 405, Text(9), CompanyPhone}, c2, c2 + kFooterValueNudge,
                     L + 1, phoneWidth);
    w2 = std::max(w2, pair({"FOtsfax", "FYKeFax", 407, Text(10), CompanyTelefax}, c2, c2, L + 2, phoneWidth));
    if (!CompanyEmail.empty() && visible(410))
        w2 = std::max(
            w2, pair({"FOtsEmail", "FYKeEmail", 409, Text(11), CompanyEmail}, c2, c2, L + 3, phoneWidth));

    // The third column starts after the widest contact line; an e-mail that is not printed does
    // not count.
    const double c3 = c2 + w2 + kFooterColumnGap;
    Label("FOtskoti").SetFont(SmallFont);
    Label("FOtskoti").SetCaption(Text(13));
    const double homeWidth = Label("FOtskoti").Width();
    if (!CompanyDomicile.empty() && visible(414))
        pair({"FOtskoti", "FYKeKoti", 413, Text(13), CompanyDomicile}, c3, c3 + kFooterValueNudge, L + 2,
             homeWidth);
    // Field 416 has three states: 0 hides the number, 2 prints the VAT number, and other values
    // print the business ID.
    const bool vatNumber = Fields.Get(416).Visible == 2;
    const std::string businessId = vatNumber ? CompanyVatNumber : CompanyBusinessId;
    if (!CompanyBusinessId.empty() && visible(416))
        pair({"FOtsLytunnus", "FYKeLytunnus", 415, Text(12), businessId}, c3, c3, L + 1, homeWidth);
    return n;
}
