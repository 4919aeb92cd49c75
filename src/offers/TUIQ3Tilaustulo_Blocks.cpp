// The layout blocks of the order and offer document: the company block of the
// page header, the two address blocks, memo lines, and the company and bank
// block of the page footer. Each item is placed by its form field entry.
#include <algorithm>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "common/Dt3ibanbic.h"
#include "data/DO3Sidos.h"
#include "data/DO3Sidosdet.h"
#include "offers/TUIQ3Tilaustulo.h"
#include "printing/MyyntuloLayout.h"

namespace {

// Horizontal gaps in millimetres between neighbouring texts. They are added to measured label
// widths, so the blocks adapt to the fonts and to the company's data.
constexpr double kBlocksPostalGap = 5.0;
constexpr double kBlocksValueGap = 1.0;
constexpr double kBlocksColumnGap = 2.0;
constexpr double kBlocksFooterNudge = 0.5;
constexpr double kBlocksBankNameGap = 1.0;
constexpr double kBlocksBankAccountGap = 1.0;
constexpr double kBlocksIbanGap = 5.0;
constexpr double kBlocksWidthPad = 2.0;

// Item names and field numbers of one address block.
struct BlocksPartySide {
    // The tables below are filled by position: nine names, then nine field numbers in the same
    // order. A member added here must be added at the same place in both tables.
    const char *heading, *name, *department, *third, *street, *post, *country, *phoneCaption, *phone;
    int fHeading, fName, fDepartment, fThird, fStreet, fPost, fCountry, fPhoneCaption, fPhone;
};

constexpr BlocksPartySide kBlocksLeft = {"HOtOtsikkoVas",
                                         "HTKeVasennimi",
                                         "HTKeVasenosasto",
                                         "HTKeVasentoimipiste",
                                         "HTKeVasenkatu",
                                         "HTKeVasenposti",
                                         "HTKeVasenmaa",
                                         "HOtsVasenpuh",
                                         "HTKeVasenpuh",
                                         21,
                                         22,
                                         23,
                                         78,
                                         24,
                                         25,
                                         26,
                                         27,
                                         28};
// The right side has no phone line. Its empty names must not reach an item lookup, which raises an
// error on an unknown name; PlacePartyBlock returns before using them.
constexpr BlocksPartySide kBlocksRight = {"HOtOtsikkoOik",
                                          "HTKeOikeanimi",
                                          "HTKeOikeaosasto",
                                          "HTKeOikeatoimipiste",
                                          "HTKeOikeakatu",
                                          "HTKeOikeaposti",
                                          "HTKeOikeamaa",
                                          "",
                                          "",
                                          29,
                                          30,
                                          31,
                                          79,
                                          32,
                                          33,
                                          34,
                                          0,
                                          0};

}  // namespace

void TUIQ3Tilaustulo::LayoutCompanyHeader(bool preprinted, int16_t showCountry, double x) {
    if (preprinted) return;
    // A home page or e-mail needs both a text and a visible value entry; otherwise its caption is
    // switched off too and no lone caption prints.
    const bool hasWeb = !CompanyHomePage.empty() && FieldVisible(7);
    const bool hasMail = !CompanyEmail.empty() && FieldVisible(11);

    SetLabel("HYKeYritys", CompanyInvoicingName, CompanyFont);
    PlaceAtLine("HYKeYritys", 1, x, 0);
    report::TQRLabel& street = SetLabel("HYKeYrityskatuos", CompanyStreetAddress, NormalFont);
    PlaceAtLine("HYKeYrityskatuos", 2, x, 2);
    // With the country shown, text slot 2 follows the postal address after a space, "FINLAND" by
    // default.
    const std::string postal = CompanyPostalAddress + (showCountry != 0 ? " " + Text(2) : "");
    SetLabel("HYKeYritysposos", postal, NormalFont);
    PlaceAtLine("HYKeYritysposos", 3, street.Width() + kBlocksPostalGap, 2);

    report::TQRLabel& phoneCaption = SetLabel("HOtpuh", Text(3), SmallFont);
    report::TQRLabel& phone = SetLabel("HYKePuhelin", CompanyPhone, SmallFont);
    PlaceAtLine("HOtpuh", 4, x, 3);
    PlaceAtLine("HYKePuhelin", 5, phoneCaption.Width() + kBlocksValueGap, 3);
    // Hidden parts count as zero width. Enabled() is valid here because PlaceAtLine has just set
    // it.
    const double phoneWidth =
        (phoneCaption.Enabled() ? phoneCaption.Width() : 0) + (phone.Enabled() ? phone.Width() : 0);

    report::TQRLabel& webCaption = SetLabel("HOtWWW", Text(5), SmallFont);
    report::TQRLabel& web = SetLabel("HYKeWWW", CompanyHomePage, SmallFont);
    double webWidth = 0;
    if (hasWeb) {
        PlaceAtLine("HOtWWW", 6, x, 4);
        PlaceAtLine("HYKeWWW", 7, webCaption.Width(), 4);
        webWidth = (webCaption.Enabled() ? webCaption.Width() : 0) + web.Width();
    } else {
        webCaption.SetEnabled(false);
        web.SetEnabled(false);
    }

    // The second column starts after the wider of the phone and home page lines. With a phone line
    // of 40 and a home page line of 50, the fax caption starts at 52.
    const double s = kBlocksColumnGap + std::max(phoneWidth, webWidth);
    report::TQRLabel& faxCaption = SetLabel("HOtFax", Text(4), SmallFont);
    report::TQRLabel& fax = SetLabel("HYKeFax", CompanyTelefax, SmallFont);
    PlaceAtLine("HOtFax", 8, s, 3);
    PlaceAtLine("HYKeFax", 9, s + faxCaption.Width(), 3);

    report::TQRLabel& mailCaption = SetLabel("HOtEmail", Text(6), SmallFont);
    report::TQRLabel& mail = SetLabel("HYKeEmail", CompanyEmail, SmallFont);
    if (hasMail) {
        // Beside a home page the e-mail stands in the fax column.
        const double shift = CompanyHomePage.empty() ? 0 : s;
        PlaceAtLine("HOtEmail", 10, x + shift, 4);
        PlaceAtLine("HYKeEmail", 11, mailCaption.Width() + kBlocksValueGap + shift, 4);
    } else {
        mailCaption.SetEnabled(false);
        mail.SetEnabled(false);
    }

    if (!RtfExport) return;
    // Caption and value travel as one text in a word processor.
    const std::pair<report::TQRLabel*, report::TQRLabel*> pairs[] = {
        {&phoneCaption, &phone}, {&webCaption, &web}, {&faxCaption, &fax}, {&mailCaption, &mail}};
    // The joined text goes into the caption label, so in an export the caption's entry decides
    // whether the pair prints. SetLabel above rewrites the captions on each call, so a second
    // build does not append the value twice.
    for (const auto& [caption, value] : pairs) {
        if (caption->Enabled()) caption->SetCaption(caption->Caption() + TrimMyyntuloText(value->Caption()));
        value->SetEnabled(false);
    }
}

// Lays out one address block downwards and returns the last line used, relative to the given line.
// With a third name line, a country and a phone the lines are 1.5 name, 2.5 department, 3.5 third,
// 4.5 street, 5.5 post, 6.5 country and 7.5 phone. Leaving out the third line or the country moves
// the rest up by one; an empty department still keeps its line.
double TUIQ3Tilaustulo::PlacePartyBlock(bool left, const DO3Sidos& party, int16_t showCountry, int phoneMode,
                                        double x, double line) {
    const BlocksPartySide& side = left ? kBlocksLeft : kBlocksRight;
    const auto value = [&](const char* name, int field, const std::string& text, double at) {
        SetLabel(name, text, PartyFont);
        PlaceAtLine(name, field, x, line + at);
    };
    Label(side.heading).SetFont(NormalFont);
    PlaceAtLine(side.heading, side.fHeading, x, line + 0.5);
    double at = 1.5;
    value(side.name, side.fName, party.NIMI, at);
    value(side.department, side.fDepartment, party.NIMI2, ++at);
    if (!party.NIMI3.empty())
        value(side.third, side.fThird, party.NIMI3, ++at);
    else
        Item(side.third).SetEnabled(false);
    // A party may have no address. Street and post are then blank but still take their lines, so
    // the block keeps its height.
    const DO3Sidososoite* address = party.Osoite.get();
    value(side.street, side.fStreet, address ? address->LAHIOSOITE : "", ++at);
    value(side.post, side.fPost, address ? address->POSTIOSOITE : "", ++at);
    if (showCountry != 0) {
        // A right-hand party without a stored record (RecordId 0) shows the country of text slot
        // 2; any other party shows the one in its address.
        const bool countryOfSlot = !left && party.RecordId == 0;
        value(side.country, side.fCountry, countryOfSlot ? Text(2) : address ? address->MAA : "", ++at);
    } else {
        Item(side.country).SetEnabled(false);
    }
    if (!left) return at;
    report::TQRLabel& phoneCaption = Label(side.phoneCaption);
    phoneCaption.SetFont(NormalFont);
    // Mode 1 prints the phone number and mode 2 the fax number. With any other value both items
    // are switched off and the line is not counted in the result.
    if (phoneMode != 1 && phoneMode != 2) {
        phoneCaption.SetEnabled(false);
        Item(side.phone).SetEnabled(false);
        return at;
    }
    // Only the detailed party type carries the numbers. For a plain party the cast gives null and
    // the number is blank, but the caption is still placed and the line counted.
    const auto* details = dynamic_cast<const DO3Sidosdet*>(&party);
    const std::string number = !details ? "" : phoneMode == 1 ? details->PUHELIN : details->FAKSI;
    ++at;
    PlaceAtLine(side.phoneCaption, side.fPhoneCaption, x, line + at);
    SetLabel(side.phone, number, PartyFont);
    PlaceAtLine(side.phone, side.fPhone, phoneCaption.Width(), line + at);
    return at;
}

double TUIQ3Tilaustulo::LayoutLeftParty(const DO3Sidos& party, int16_t showCountry, int phoneMode, double x,
                                        double line) {
    return PlacePartyBlock(true, party, showCountry, phoneMode, x, line);
}

// phoneMode has no effect here, because the right block returns before the phone line.
double TUIQ3Tilaustulo::LayoutRightParty(const DO3Sidos& party, int16_t showCountry, int phoneMode, double x,
                                         double line) {
    return PlacePartyBlock(false, party, showCountry, phoneMode, x, line);
}

// Splits at CR LF pairs only; a lone line feed stays inside its line. "A", an empty line and "B"
// give 3, and an empty text gives 0.
int TUIQ3Tilaustulo::SetMemoLines(report::TQRMemo& memo, const std::string& text) {
    memo.Lines().clear();
    size_t start = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
        memo.Lines().push_back(text.substr(start, at - start));
        start = at + 2;
    }
    // Text after the last break forms the final line. A text that ends in a break adds no empty
    // line, so "A" followed by one break counts as 1.
    if (start < text.size()) memo.Lines().push_back(text.substr(start));
    return int(memo.Lines().size());
}

// Places a caption and its value, whose entry must be the field number right after the caption's.
// Returns the printed width without the gap. With left 62, a caption of 14, a gap of 0.5 and a
// value of 30, the value starts at 76.5 and the result is 44; with the caption hidden it starts at
// 62 and the result is 30.
double TUIQ3Tilaustulo::PlaceFooterPair(const char* caption, const char* value, int field,
                                        const std::string& captionText, const std::string& valueText,
                                        double left, double gap, double line) {
    // In an export the value is joined to the caption label, so only the caption's entry counts
    // and the value's entry is not read.
    if (RtfExport) {
        SetLabel(caption, captionText + TrimMyyntuloText(valueText), SmallFont);
        PlaceAtLine(caption, field, left, line);
        Item(value).SetEnabled(false);
        return Item(caption).Enabled() ? Label(caption).Width() : 0;
    }
    report::TQRLabel& c = SetLabel(caption, captionText, SmallFont);
    PlaceAtLine(caption, field, left, line);
    // The value moves past its caption only when the caption prints.
    const double valueLeft = left + (c.Enabled() ? c.Width() + gap : 0);
    report::TQRLabel& v = SetLabel(value, valueText, SmallFont);
    PlaceAtLine(value, field + 1, valueLeft, line);
    return (c.Enabled() ? c.Width() : 0) + (v.Enabled() ? v.Width() : 0);
}

// Builds the footer from the top: a rule, the bank lines if wanted, a second rule, then three
// company lines in up to three columns. Each column starts 2 mm after the widest text of the one
// before it. The returned count of bank lines is 0 without bank data or on preprinted paper.
int TUIQ3Tilaustulo::LayoutFooterCompany(bool preprinted, bool bankData, int16_t showCountry, double line,
                                         double x) {
    if (preprinted) return 0;
    const double width = BandFooter->Width();
    PlaceAtLine("FOtViiva1", 401, x, line + 0.5);
    Item("FOtViiva1").SetWidth(width);
    int n = 0;
    if (bankData) {
        n = LayoutBankBlock(showCountry != 0, line);
        line += n + 1;
        PlaceAtLine("FOtViiva2", 498, x, line + 0.5);
        Item("FOtViiva2").SetWidth(width);
    } else {
        Item("FOtViiva2").SetEnabled(false);
    }

    // The width is returned even when the entry is hidden, so a hidden name still takes part in
    // where the second column starts.
    const auto companyLine = [&](const char* name, int field, const std::string& text, double at) {
        report::TQRLabel& label = SetLabel(name, text, SmallFont);
        PlaceAtLine(name, field, 0, line + at);
        return label.Width();
    };
    double widest = companyLine("FYKeYritys", 402, CompanyName, 1);
    widest = std::max(widest, companyLine("FYKeYrityskatuos", 403, CompanyStreetAddress, 2));
    widest = std::max(widest, companyLine("FYKeYritysposos", 404, CompanyPostalAddress, 3));

    const double c2 = widest + kBlocksColumnGap;
    double second = PlaceFooterPair("FOtspuh", "FYKePuhelin", 405, Text(7), CompanyPhone, c2,
                                    kBlocksFooterNudge, line + 1);
    second = std::max(second,
                      PlaceFooterPair("FOtsfax", "FYKeFax", 407, Text(8), CompanyTelefax, c2, 0, line + 2));
    // Entry 410 belongs to the value. When the value would not print, its caption is switched off
    // with it.
    if (!CompanyEmail.empty() && FieldVisible(410)) {
        second = std::max(
            second, PlaceFooterPair("FOtsEmail", "FYKeEmail", 409, Text(9), CompanyEmail, c2, 0, line + 3));
    } else {
        Item("FOtsEmail").SetEnabled(false);
        Item("FYKeEmail").SetEnabled(false);
    }

    const double c3 = c2 + second + kBlocksColumnGap;
    if (!CompanyBusinessId.empty() && FieldVisible(416)) {
        // Visible holds more than on and off here: 2 prints the VAT number in place of the
        // business id. The check above still asks for a business id, so without one neither
        // prints.
        const std::string id = Field(416).Visible == 2 ? CompanyVatNumber : CompanyBusinessId;
        PlaceFooterPair("FOtsLytunnus", "FYKeLytunnus", 415, Text(10), id, c3, 0, line + 1);
    } else {
        Item("FOtsLytunnus").SetEnabled(false);
        Item("FYKeLytunnus").SetEnabled(false);
    }
    if (!CompanyDomicile.empty() && FieldVisible(414)) {
        PlaceFooterPair("FOtskoti", "FYKeKoti", 413, Text(11), CompanyDomicile, c3, kBlocksFooterNudge,
                        line + 2);
    } else {
        Item("FOtskoti").SetEnabled(false);
        Item("FYKeKoti").SetEnabled(false);
    }
    return n;
}

// Sets up to four columns from left to right: bank names, account numbers, IBANs and BICs. Each
// start depends on the width of the column before, so the calls must stay in this order. With
// ibanOnly the first two columns are switched off and have zero width, which moves the IBAN column
// left.
int TUIQ3Tilaustulo::LayoutBankBlock(bool ibanOnly, double line) {
    const auto place = [&](const std::string& name, int field, const std::string& text, double left,
                           double at) {
        report::TQRLabel& label = SetLabel(name, text, SmallFont);
        PlaceAtLine(name, field, left, at);
        return label.Width();
    };
    // One column: the accounts that take part and whose entry is visible, on
    // lines L + 1, L + 2, ...; returns the column's width m.
    const auto column = [&](const char* prefix, int firstField, bool print, double left, double pad,
                            const auto& text) {
        double m = 0;
        int j = 0;
        bool first = true;
        // k counts from 1 as in the item names, while HasBicAndIban and BankAccounts count from 0.
        // Items exist for 1-4, so a larger kBankAccountCount would ask for names that are not
        // registered.
        for (int k = 1; k <= kBankAccountCount; ++k) {
            const std::string name = prefix + std::to_string(k);
            const bool on = HasBicAndIban(k - 1) && FieldVisible(firstField + k - 1);
            if (!print || !on) {
                Item(name).SetEnabled(false);
                continue;
            }
            // j grows only for accounts that print, which leaves no empty lines: accounts 1 and 3
            // stand on the first and second line. A single text 30 wide with no pad gives a column
            // width of 32.
            const double measure = place(name, firstField + k - 1, text(k), left, line + ++j) + pad;
            if (first || measure > m) m = measure + kBlocksWidthPad;
            first = false;
        }
        return m;
    };
    const double bankCaption = place("FOtsPankit", 418, Text(12), 0, line + 1);

    const double nameLeft = bankCaption + kBlocksBankNameGap;
    const double nameWidth = column("FYKePankki", 419, !ibanOnly, nameLeft, 0, [&](int k) {
        std::string text = TrimMyyntuloText(BankAccounts[k - 1].BankName);
        if (RtfExport && (k == 1 || k == 4))
            text += "  " + TrimMyyntuloText(BankAccounts[k - 1].AccountNumber);
        return text;
    });
    const double accountLeft = nameLeft + nameWidth + kBlocksBankAccountGap;
    const double accountWidth = column("FYKeTili", 423, !ibanOnly, accountLeft, 0, [](int k) {
        return TrimMyyntuloText(BankAccounts[k - 1].AccountNumber);
    });

    // With a caption 12 wide, names of width 32 and accounts of width 27, the accounts start at 46
    // and the IBAN caption at 78. With ibanOnly the same caption starts at 19.
    const double ibanCaptionLeft = accountLeft + accountWidth + kBlocksIbanGap;
    const double ibanCaption = place("FOtsIBAN", 499, Label("FOtsIBAN").Caption(), ibanCaptionLeft, line + 1);
    const double ibanLeft = ibanCaptionLeft + ibanCaption + kBlocksIbanGap;
    const double ibanWidth = column("FYKeIBAN", 501, true, ibanLeft, kBlocksWidthPad,
                                    [](int k) { return IbanGrouped(BankAccounts[k - 1].Iban); });
    const double bicCaptionLeft = ibanLeft + ibanWidth + kBlocksIbanGap;
    // Both captions use entry 499, so they are shown, hidden and shifted together. Their texts are
    // read back from the labels, where SetCaptions put them.
    const double bicCaption = place("FOtsBIC", 499, Label("FOtsBIC").Caption(), bicCaptionLeft, line + 1);
    column("FYKeBIC", 505, true, bicCaptionLeft + bicCaption + kBlocksIbanGap, 0,
           [](int k) { return TrimMyyntuloText(BankAccounts[k - 1].Bic); });

    // The count follows the entries of the bank name column (419 onwards) even when ibanOnly keeps
    // the names from printing. LayoutFooterCompany uses it as the height of the block, so those
    // entries decide the space reserved for the IBAN lines as well.
    int names = 0;
    for (int k = 1; k <= kBankAccountCount; ++k)
        if (HasBicAndIban(k - 1) && FieldVisible(418 + k)) ++names;
    return names;
}
