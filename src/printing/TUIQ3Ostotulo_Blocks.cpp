// The header blocks of the purchase order (company, title, supplier, delivery
// party, order data) and its footer blocks (purchase text, company information,
// the company's bank accounts), line by line, each item placed by its form field.
#include <algorithm>
#include <functional>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "common/Dt3ibanbic.h"
#include "data/DO3Toimitta.h"
#include "paradox/COV1Ostotila.h"
#include "printing/TUIQ3Myyntulo.h"
#include "printing/TUIQ3Ostotulo.h"

namespace {

// The title block and the order data share these two right-hand edges, so their captions and
// values line up down the page; a change here moves both blocks.
constexpr double kOstoBlocksRightCaptionX = 95.0;
constexpr double kOstoBlocksRightValueX = 129.3;
constexpr double kOstoBlocksLeftValueX = 34.0;
constexpr double kOstoBlocksPostalGap = 5.0;
constexpr double kOstoBlocksColumnGap = 2.0;
constexpr double kOstoBlocksValueGap = 1.0;
constexpr double kOstoBlocksNudge = 0.5;
constexpr double kOstoBlocksCopyGap = 5.0;
constexpr double kOstoBlocksIbanGap = 2.0;
// Counted in characters, not bytes: a text of 60 still prints in the normal font, one of 61 turns
// the whole purchase text small.
constexpr size_t kOstoBlocksNormalTextWidth = 60;

// Day 0 stands for no date and prints as empty text, so the value's place stays blank.
std::string OstoBlocksDate(int32_t day) {
    return day == 0 ? "" : vcl::DateToStr(day);
}

// Gives an empty text when the party or its address record is missing, so callers may pass a null
// pointer.
std::string OstoBlocksCountry(const DO3Toimitta* party) {
    return party && party->Osoite ? party->Osoite->MAA : "";
}

}  // namespace

// Appends to the caption already there, so the caller must set that caption afresh in each build;
// BuildDocument runs twice, and a kept caption would end with the value two times. It must also
// follow PlaceItem, which decides whether the caption is on. No separator is added between the two
// texts.
void TUIQ3Ostotulo::JoinPair(const char* caption, const char* value) {
    report::TQRLabel& c = Label(caption);
    if (c.Enabled()) c.SetCaption(c.Caption() + TrimMyyntuloText(Label(value).Caption()));
    Item(value).SetEnabled(false);
}

// On pre-printed paper nothing is touched, so the items keep their designed off state. Otherwise
// rows are counted in text lines from the top, and each item's caption and font are set before its
// width is read to place its neighbour.
void TUIQ3Ostotulo::LayoutCompanyHeader(bool prePrinted, double x) {
    if (prePrinted) return;
    const auto line = [this](double n) { return n * LineHeight; };
    const auto visible = [this](int field) { return Fields.Get(field).Visible != 0; };
    const auto set = [this](const char* name, const std::string& caption,
                            const report::TFont& font) -> report::TQRLabel& {
        report::TQRLabel& label = Label(name);
        label.SetCaption(caption);
        label.SetFont(font);
        return label;
    };
    set("HYKeYritys", CompanyInvoicingName, CompanyFont);
    PlaceItem("HYKeYritys", 1, x, line(0));
    report::TQRLabel& street = set("HYKeYrityskatuos", CompanyStreetAddress, NormalFont);
    PlaceItem("HYKeYrityskatuos", 2, x, line(2));
    set("HYKeYritysposos", CompanyPostalAddress + (Foreign() ? " " + Text(2) : ""), NormalFont);
    // The postal address continues the street line. With x = 0 and a street 40 mm wide it starts
    // at 45 mm, plus the form field's own offset.
    PlaceItem("HYKeYritysposos", 3, x + street.Width() + kOstoBlocksPostalGap, line(2));

    report::TQRLabel& phoneCaption = set("HOtpuh", Text(3), SmallFont);
    report::TQRLabel& phone = set("HYKePuhelin", CompanyPhone, SmallFont);
    PlaceItem("HOtpuh", 4, x, line(3));
    PlaceItem("HYKePuhelin", 5, x + phoneCaption.Width() + kOstoBlocksValueGap, line(3));
    // Only visible parts count towards the width, so hiding the phone caption or number lets the
    // fax column move left.
    const double w1 = (visible(4) ? phoneCaption.Width() : 0) + (visible(5) ? phone.Width() : 0);

    // The home page needs both a text and field 7; without them its caption stays unplaced too,
    // and w2 stays 0 so that the phone line alone sets the fax column.
    const bool hasWeb = !CompanyHomePage.empty() && visible(7);
    report::TQRLabel& webCaption = set("HOtWWW", Text(5), SmallFont);
    report::TQRLabel& web = set("HYKeWWW", CompanyHomePage, SmallFont);
    double w2 = 0;
    if (hasWeb) {
        PlaceItem("HOtWWW", 6, x, line(4));
        PlaceItem("HYKeWWW", 7, x + webCaption.Width(), line(4));
        w2 = (visible(6) ? webCaption.Width() : 0) + web.Width();
    }
    // The second column clears the wider of the phone and home page lines: widths of 35 and 40 mm
    // put it at 42 mm.
    const double c = std::max(w1, w2) + kOstoBlocksColumnGap;
    report::TQRLabel& faxCaption = set("HOtFax", Text(4), SmallFont);
    set("HYKeFax", CompanyTelefax, SmallFont);
    PlaceItem("HOtFax", 8, c, line(3));
    PlaceItem("HYKeFax", 9, c + faxCaption.Width(), line(3));
    report::TQRLabel& mailCaption = set("HOtEmail", Text(6), SmallFont);
    set("HYKeEmail", CompanyEmail, SmallFont);
    // Caption and address are placed together or not at all, so an empty e-mail leaves no lone
    // caption.
    if (!CompanyEmail.empty() && visible(11)) {
        // Beside a home page the e-mail stands in the second column, under the fax.
        const double shift = !CompanyHomePage.empty() ? c : 0;
        PlaceItem("HOtEmail", 10, x + shift, line(4));
        PlaceItem("HYKeEmail", 11, x + mailCaption.Width() + kOstoBlocksValueGap + shift, line(4));
    }
    if (!RtfExport) return;
    // Caption and value travel as one text in a word processor.
    JoinPair("HOtpuh", "HYKePuhelin");
    JoinPair("HOtWWW", "HYKeWWW");
    JoinPair("HOtFax", "HYKeFax");
    JoinPair("HOtEmail", "HYKeEmail");
}

// The title is placed first because the copy mark's position depends on its right edge. The copy
// mark gets only font and position here; SetOptionalBand decides whether it prints.
void TUIQ3Ostotulo::LayoutTitleBlock() {
    const double lh = LineHeight;
    report::TQRLabel& title = Label("HOtLomake");
    title.SetFont(HeadingFont);
    PlaceItem("HOtLomake", 12, kOstoBlocksRightCaptionX, 0);
    const double titleRight = title.Left() + title.Width();
    const FormFieldEntry copy = Fields.Get(13);
    report::TQRLabel& copyMark = Label("HOtKopio");
    copyMark.SetFont(NormalFont);
    // The mark stands on the value column unless the title reaches it. A title 30 mm wide ends at
    // 125, so the mark goes to 129.3; one 40 mm wide ends at 135 and pushes it to 140. The field's
    // offset comes on top.
    copyMark.SetLeft(
        (titleRight < kOstoBlocksRightValueX ? kOstoBlocksRightValueX : titleRight + kOstoBlocksCopyGap) +
        copy.OffsetX);
    copyMark.SetTop(copy.OffsetY);
    Label("HOtSivu").SetFont(NormalFont);
    Label("HOtSivu").SetTop(Fields.Get(14).OffsetY);
    const auto pair = [&](const char* caption, int captionField, const char* value, int valueField,
                          const std::string& text, double row) {
        Label(caption).SetFont(NormalFont);
        PlaceItem(caption, captionField, kOstoBlocksRightCaptionX, row * lh);
        Label(value).SetFont(NormalFont);
        Label(value).SetCaption(text);
        PlaceItem(value, valueField, kOstoBlocksRightValueX, row * lh);
    };
    pair("HOtNumero", 15, "HTKeNumero", 16, OrderHeader ? OrderHeader->Tilausnumero : "", 2);
    // This prints the day of the run, not a date stored with the order, so a later reprint shows a
    // different day.
    pair("HOtPaiva", 17, "HTKePaiva", 18, vcl::DateToStr(vcl::Date()), 3);
    // The rules sit at half lines, between text rows: the second just above the order data, which
    // starts at row 15, and the third below its last row, 19. At the default line height, 5.5
    // lines are about 23.3 mm.
    const std::pair<const char*, int> lines[] = {{"HOtViiva1", 19}, {"HOtViiva2", 37}, {"HOtViiva3", 75}};
    const double tops[] = {5.5, 14.5, 20.5};
    for (int i = 0; i < 3; ++i) {
        PlaceItem(lines[i].first, lines[i].second, 0, tops[i] * lh);
        Item(lines[i].first).SetWidth(BandHeader->Width());
    }
}

// One party block: the heading, then one line per value that is there.
void TUIQ3Ostotulo::LayoutPartyLines(const PartyLines& lines, double x, double first) {
    // Starts half a line below the given row, which leaves room under a rule. LayoutSupplierBlock
    // repeats this 0.5 in its own row sum, so change both together.
    double r = 0.5;
    for (const PartyLine& l : lines) {
        // Only a line that is not on gives up its row. An empty text or a field hidden by the form
        // still uses one, and the fax row of the supplier block relies on that.
        if (!l.on) {
            Item(l.name).SetEnabled(false);
            continue;
        }
        report::TQRLabel& label = Label(l.name);
        label.SetFont(l.heading ? NormalFont : PartyFont);
        if (!l.heading) label.SetCaption(l.text);
        PlaceItem(l.name, l.field, x, (first + r) * LineHeight);
        r += 1;
    }
}

// Names and address come from the order header, while the third name, country and fax come from
// the supplier record. Five lines are always on; a third name and a foreign order add one each.
// With first = 5 and a third name on a domestic order, the fax row is 5 + 0.5 + 5 + 1 = 11.5. A
// line added to the list must be added to that sum.
void TUIQ3Ostotulo::LayoutSupplierBlock(double x, double first) {
    const COV1Ostotila* h = OrderHeader;
    const std::string third = Supplier ? Supplier->NIMI3 : "";
    LayoutPartyLines(
        {
            {"HOtOtsikkoVas", 21, "", true, true},
            {"HTKeVasennimi", 22, h ? h->Toimittajanimi : "", true, false},
            {"HTKeVasenosasto", 23, h ? h->Toimittajaosasto : "", true, false},
            {"HTKeVasentoimipiste", 78, third, !third.empty(), false},
            {"HTKeVasenkatu", 24, h ? h->Toimittajakatuos : "", true, false},
            {"HTKeVasenposti", 25, h ? h->Toimittajapostios : "", true, false},
            {"HTKeVasenmaa", 26, OstoBlocksCountry(Supplier), Foreign(), false},
        },
        x, first);
    // The fax line follows the last line of the block.
    const double row = first + 0.5 + 5 + (third.empty() ? 0 : 1) + (Foreign() ? 1 : 0);
    report::TQRLabel& caption = Label("HOtsVasenpuh");
    caption.SetFont(NormalFont);
    PlaceItem("HOtsVasenpuh", 27, x, row * LineHeight);
    Label("HTKeVasenpuh").SetFont(PartyFont);
    // Despite the item's name, the value is the supplier's fax number, empty when there is no
    // supplier.
    Label("HTKeVasenpuh").SetCaption(Supplier ? Supplier->FAKSI : "");
    PlaceItem("HTKeVasenpuh", 28, x + caption.Width(), row * LineHeight);
}

void TUIQ3Ostotulo::LayoutDeliveryBlock(double x, double first) {
    const COV1Ostotila* h = OrderHeader;
    const std::string third = DeliveryParty ? DeliveryParty->NIMI3 : "";
    // A party with record id 0 counts as not stored; its country line then shows text slot 2
    // instead of an address country. The line prints on foreign orders only.
    const bool known = DeliveryParty && DeliveryParty->RecordId != 0;
    LayoutPartyLines(
        {
            {"HOtOtsikkoOik", 29, "", true, true},
            {"HTKeOikeanimi", 30, h ? h->Toimitusnimi : "", true, false},
            {"HTKeOikeaosasto", 31, h ? h->Toimitusosasto : "", true, false},
            {"HTKeOikeatoimipiste", 79, third, !third.empty(), false},
            {"HTKeOikeakatu", 32, h ? h->Toimituskatuos : "", true, false},
            {"HTKeOikeaposti", 33, h ? h->Toimituspostios : "", true, false},
            {"HTKeOikeamaa", 34, known ? OstoBlocksCountry(DeliveryParty) : Text(2), Foreign(), false},
        },
        x, first);
}

void TUIQ3Ostotulo::LayoutOrderData() {
    const COV1Ostotila* h = OrderHeader;
    if (!h) return;
    struct Pair {
        const char *caption, *value;
        int field;  // the caption's; the value's is the next one
        double captionX, valueX;
        std::string text;
        double row;
    };
    const double l = 0, r = kOstoBlocksRightCaptionX, lv = kOstoBlocksLeftValueX, rv = kOstoBlocksRightValueX;
    // Left and right pairs share rows 15 to 18 and the delivery date stands alone on 19. A further
    // row would run into the rule that LayoutTitleBlock draws at 20.5.
    const Pair pairs[] = {
        {"HOtTilausnumero", "HTKeTilausnumero", 38, l, lv, h->Tilausnumero, 15},
        {"HOtToimitno", "HTKeToimitno", 46, r, rv, std::to_string(h->Toimittajaasnum), 15},
        {"HOtTilausmerkki", "HTKeTilausmerkki", 40, l, lv, h->Tilausmerkki, 16},
        {"HOtViitteemme", "HTKeViitteemme", 48, r, rv, std::to_string(h->Ostolista), 16},
        {"HOtToimehto", "HTKeToimehto", 42, l, lv, h->Toimehto, 17},
        {"HOtMaksuehto", "HTKeMaksuehto", 60, r, rv, h->Mkehtoteksti, 17},
        {"HOtToimtapa", "HTKeToimtapa", 44, l, lv, h->Toimtapa, 18},
        {"HOtKasittelija", "HTKeKasittelija", 73, r, rv, MyyntuloPersonName(h->Handler.get()), 18},
        {"HOtToimpaiva", "HTKeToimpaiva", 71, l, lv, OstoBlocksDate(h->Toimpaiva), 19},
    };
    for (const Pair& p : pairs) {
        Label(p.caption).SetFont(NormalFont);
        PlaceItem(p.caption, p.field, p.captionX, p.row * LineHeight);
        Label(p.value).SetFont(NormalFont);
        Label(p.value).SetCaption(p.text);
        PlaceItem(p.value, p.field + 1, p.valueX, p.row * LineHeight);
    }
    // Supplier number 0 means none, so the value goes off rather than printing "0"; its caption
    // stays. This must follow the loop, where PlaceItem would switch the item on again.
    if (h->Toimittajaasnum == 0) Item("HTKeToimitno").SetEnabled(false);
}

void TUIQ3Ostotulo::LayoutPurchaseText(bool on, int& line, double x) {
    if (!on) return;
    // One long text makes all lines small, so the block never mixes two sizes.
    bool longText = false;
    for (const std::string& text : PurchaseText)
        longText = longText || Utf8Length(text) > kOstoBlocksNormalTextWidth;
    for (int i = 1; i <= kPurchaseTextLines; ++i) {
        const std::string name = "FTeksti" + std::to_string(i);
        Label(name).SetFont(longText ? SmallFont : NormalFont);
        // An empty text takes no row, so the filled ones close up, but each keeps the form field
        // of its own number.
        if (PurchaseText[i - 1].empty()) continue;
        Label(name).SetCaption(PurchaseText[i - 1]);
        PlaceItem(name, 451 + i, x, line * LineHeight);
        ++line;
    }
    ++line;
}

// The line is a row count, not millimetres. The width returned is that of the text even when the
// form hides the item, so callers that want hidden items to take no room must test visibility
// themselves.
double TUIQ3Ostotulo::PlaceFooterText(const std::string& name, int field, const std::string& text,
                                      double left, double line) {
    report::TQRLabel& label = Label(name);
    label.SetFont(SmallFont);
    label.SetCaption(text);
    PlaceItem(name, field, left, line * LineHeight);
    return label.Width();
}

// L is a copy, so the caller's counter does not move; the caller learns only the number of bank
// lines and must allow for the rest itself.
int TUIQ3Ostotulo::LayoutFooterCompany(bool prePrinted, bool bankData, int L, double x) {
    if (prePrinted) return 0;
    const double width = BandFooter->Width();
    const auto visible = [this](int field) { return Fields.Get(field).Visible != 0; };
    PlaceItem("FOtViiva1", 401, x, (L + 0.5) * LineHeight);
    Item("FOtViiva1").SetWidth(width);
    int n = 0;
    if (bankData) {
        n = LayoutBankBlock(L);
        // With L = 2 and three bank lines, the accounts use rows 3 to 5, L becomes 6, the second
        // rule falls at 6.5 and the company lines start at 7.
        L += n + 1;
        PlaceItem("FOtViiva2", 498, x, (L + 0.5) * LineHeight);
        Item("FOtViiva2").SetWidth(width);
    }
    double w = PlaceFooterText("FYKeYritys", 402, CompanyName, 0, L + 1);
    w = std::max(w, PlaceFooterText("FYKeYrityskatuos", 403, CompanyStreetAddress, 0, L + 2));
    w = std::max(w, PlaceFooterText("FYKeYritysposos", 404, CompanyPostalAddress, 0, L + 3));

    // A caption and its value after the column's first caption; returns the pair's width.
    const auto pair = [&](const char* caption, int field, const std::string& captionText, const char* value,
                          const std::string& valueText, double column, double after, double nudge, int line) {
        const double cw = PlaceFooterText(caption, field, captionText, column, line);
        const double vw = PlaceFooterText(value, field + 1, valueText, column + after + nudge, line);
        return (visible(field) ? cw : 0) + (visible(field + 1) ? vw : 0);
    };
    const double c2 = w + kOstoBlocksColumnGap;
    // The phone caption is filled ahead of its placement because its width sets where the values
    // of all three rows begin, phone, fax and e-mail. If field 405 is hidden, the values start at
    // the column's edge.
    Label("FOtspuh").SetFont(SmallFont);
    Label("FOtspuh").SetCaption(Text(7));
    const double phoneAfter = visible(405) ? Label("FOtspuh").Width() : 0;
    double w2 =
        pair("FOtspuh", 405, Text(7), "FYKePuhelin", CompanyPhone, c2, phoneAfter, kOstoBlocksNudge, L + 1);
    w2 = std::max(w2, pair("FOtsfax", 407, Text(8), "FYKeFax", CompanyTelefax, c2, phoneAfter, 0, L + 2));
    if (!CompanyEmail.empty() && visible(410))
        w2 = std::max(w2,
                      pair("FOtsEmail", 409, Text(9), "FYKeEmail", CompanyEmail, c2, phoneAfter, 0, L + 3));

    const double c3 = c2 + w2 + kOstoBlocksColumnGap;
    // Measured even when the domicile itself does not print, since the business ID row above it
    // uses the same width to align its value.
    Label("FOtskoti").SetFont(SmallFont);
    Label("FOtskoti").SetCaption(Text(11));
    const double homeWidth = Label("FOtskoti").Width();
    if (!CompanyDomicile.empty() && visible(414))
        pair("FOtskoti", 413, Text(11), "FYKeKoti", CompanyDomicile, c3, visible(413) ? homeWidth : 0,
             kOstoBlocksNudge, L + 2);
    // Visible is more than a switch for this field: 2 prints the VAT number, another non-zero
    // value the business ID.
    const std::string businessId = Fields.Get(416).Visible == 2 ? CompanyVatNumber : CompanyBusinessId;
    if (!CompanyBusinessId.empty() && visible(416))
        pair("FOtsLytunnus", 415, Text(10), "FYKeLytunnus", businessId, c3, visible(415) ? homeWidth : 0, 0,
             L + 1);
    if (RtfExport) {
        JoinPair("FOtspuh", "FYKePuhelin");
        JoinPair("FOtsfax", "FYKeFax");
        JoinPair("FOtsEmail", "FYKeEmail");
        JoinPair("FOtskoti", "FYKeKoti");
        JoinPair("FOtsLytunnus", "FYKeLytunnus");
    }
    return n;
}

// Columns run left to right, x growing by each width: bank name, account number, IBAN, BIC. A
// foreign order leaves out the first two, whose width is then 0, and the IBAN part moves left.
int TUIQ3Ostotulo::LayoutBankBlock(int L) {
    const bool domestic = !Foreign();
    const auto visible = [this](int field) { return Fields.Get(field).Visible != 0; };
    // Accounts are numbered from 1 in item names and fields but from 0 in the settings, hence the
    // k - 1. Those without both BIC and IBAN are left out of all columns.
    const auto takesPart = [](int k) { return HasBicAndIban(k - 1); };
    // One column of values: the j-th counted account on line L + j; returns the column width.
    const auto column = [&](int firstField, bool place, const auto& text, bool widen, double x) {
        double c = 0;
        int j = 0;
        // Each column's fields follow one another from firstField; 419 and 423 leave room for four
        // accounts, so a fifth would use the next column's fields. Rows are counted per column and
        // line up only while the same accounts are visible in each.
        for (int k = 1; k <= kBankAccountCount; ++k) {
            if (!takesPart(k) || !visible(firstField + k - 1)) continue;
            ++j;
            if (!place) continue;
            const double w =
                PlaceFooterText(text.first + std::to_string(k), firstField + k - 1, text.second(k), x, L + j);
            const double r = widen || (firstField == 419 && k == 1) ? w + kOstoBlocksIbanGap : w;
            // c already holds the gap, so a later text widens the column only by passing it: 20 mm
            // gives 22, a following 21 changes nothing, 23 gives 25.
            if (r > c) c = r + kOstoBlocksColumnGap;
        }
        return c;
    };
    using Texts = std::pair<std::string, std::function<std::string(int)>>;
    double x = PlaceFooterText("FOtsPankit", 418, Text(12), 0, L + 1) + 1.0;
    const Texts names{"FYKePankki", [this](int k) {
                          const BankAccountSetting& a = BankAccounts[k - 1];
                          std::string text = TrimMyyntuloText(a.BankName);
                          if (RtfExport && (k == 1 || k == 4))
                              text += "  " + TrimMyyntuloText(a.AccountNumber);
                          return text;
                      }};
    x += column(419, domestic, names, false, x) + 1.0;
    const Texts accounts{"FYKeTili",
                         [](int k) { return TrimMyyntuloText(BankAccounts[k - 1].AccountNumber); }};
    x += column(423, domestic, accounts, false, x) + 5.0;
    // Field 499 governs both the IBAN and the BIC caption, so the form shows, hides or shifts the
    // two together.
    x += PlaceFooterText("FOtsIBAN", 499, Label("FOtsIBAN").Caption(), x, L + 1) + 5.0;
    const Texts ibans{"FYKeIBAN",
                      [](int k) { return IbanGrouped(TrimMyyntuloText(BankAccounts[k - 1].Iban)); }};
    x += column(501, true, ibans, true, x) + 5.0;
    x += PlaceFooterText("FOtsBIC", 499, Label("FOtsBIC").Caption(), x, L + 1) + 5.0;
    const Texts bics{"FYKeBIC", [](int k) { return TrimMyyntuloText(BankAccounts[k - 1].Bic); }};
    column(505, true, bics, false, x);
    // Bank name fields 419 onwards decide the count, even on a foreign order where the names do
    // not print. A form that hides a name but shows its IBAN therefore reserves no row for it.
    int n = 0;
    for (int k = 1; k <= kBankAccountCount; ++k)
        if (takesPart(k) && visible(418 + k)) ++n;
    return n;
}
