// The company block and the two party blocks of the page header, line by line,
// each item placed by its header form field.
#include <algorithm>

#include "common/Ckvl4struc.h"
#include "data/DO3Asiakas.h"
#include "printing/TUIQ3Myyntulo.h"
#include "sales/BC1Myyntila.h"

namespace {

constexpr double kMyyntuloPostalGap = 5.0;
constexpr double kMyyntuloValueGap = 1.0;
constexpr double kMyyntuloColumnGap = 2.0;
// This raise is taken off the label's Top, so it is in the units of Top and not in lines like the
// three line constants below.
constexpr double kMyyntuloHeadingRaise = 1.0;
constexpr double kMyyntuloHeadingLargeFont = 10.0;
constexpr double kMyyntuloHeadingLine = 0.1;
constexpr double kMyyntuloNameLine = 1.6;
// Lines from the block's first line. The name stands at 1.6 and the fullest block ends with the
// country at 6.6, so 7.6 is the first free line below it.
constexpr double kMyyntuloPhoneLine = 7.6;

// The texts of one party block.
struct MyyntuloParty {
    std::string Name, Department, Street, Post, Country, Phone, ThirdLine;
};

}  // namespace

// On pre-printed paper the method returns before touching an item. Otherwise it fills the labels
// first and places them after, because the positions further right are worked out from the widths
// of texts already set.
void TUIQ3Myyntulo::LayoutHeaderCompany(bool prePrinted, double x0) {
    if (prePrinted) return;
    const auto line = [this](double n) { return n * LineHeight; };
    const auto visible = [this](int field) { return Fields.Get(field).Visible != 0; };
    // Sets caption and font together and returns the label, so that a Width() read afterwards
    // belongs to the final text in its final font.
    const auto set = [this](const char* name, const std::string& caption, const report::TFont& font) {
        report::TQRLabel& label = Label(name);
        label.SetCaption(caption);
        label.SetFont(font);
        return &label;
    };

    set("HYKeYritys", CompanyInvoicingName, CompanyFont);
    PlaceItem("HYKeYritys", 1, x0, line(0));
    report::TQRLabel* street = set("HYKeYrityskatuos", CompanyStreetAddress, NormalFont);
    PlaceItem("HYKeYrityskatuos", 2, x0, line(2));
    std::string postal = CompanyPostalAddress;
    if (!Text(4).empty()) postal += " " + Text(4);
    set("HYKeYritysposos", postal, NormalFont);
    // The postal address follows the street on the same line. With x0 = 0 and a street text 40
    // wide it starts at 40 + 5 = 45, so the street label must be filled first.
    PlaceItem("HYKeYritysposos", 3, x0 + street->Width() + kMyyntuloPostalGap, line(2));

    report::TQRLabel* phoneCaption = set("HOtpuh", Text(5), SmallFont);
    report::TQRLabel* phone = set("HYKePuhelin", CompanyPhone, SmallFont);
    PlaceItem("HOtpuh", 4, x0, line(3));
    PlaceItem("HYKePuhelin", 5, x0 + phoneCaption->Width() + kMyyntuloValueGap, line(3));
    // Width used by the phone line, needed below to find the second column. With both fields
    // visible, a caption of 12 and a number of 30 give 12 + 1 + 30 = 43.
    const double w3 =
        (visible(4) ? phoneCaption->Width() + kMyyntuloValueGap : 0) + (visible(5) ? phone->Width() : 0);

    const bool hasWeb = !CompanyHomePage.empty();
    report::TQRLabel* webCaption = set("HOtWWW", Text(7), SmallFont);
    report::TQRLabel* web = set("HYKeWWW", CompanyHomePage, SmallFont);
    // Stays 0 when the web line is not printed, so that the phone line alone decides where the
    // second column starts.
    double w4 = 0;
    if (hasWeb && (visible(6) || visible(7))) {
        PlaceItem("HOtWWW", 6, x0, line(4));
        PlaceItem("HYKeWWW", 7, x0 + webCaption->Width(), line(4));
        w4 = (visible(6) ? webCaption->Width() : 0) + (visible(7) ? web->Width() : 0);
    } else {
        // Both labels have already been filled above, so without a web line they are switched off
        // here explicitly.
        webCaption->SetEnabled(false);
        web->SetEnabled(false);
    }

    // The second column starts right of the wider of the two lines. Widths of 43 for the phone and
    // 50 for the web give 50 + 2 = 52, and the fax starts at x0 + 52.
    const double c = std::max(w3, w4) + kMyyntuloColumnGap;
    report::TQRLabel* faxCaption = set("HOtFax", Text(6), SmallFont);
    report::TQRLabel* fax = set("HYKeFax", CompanyTelefax, SmallFont);
    PlaceItem("HOtFax", 8, x0 + c, line(3));
    PlaceItem("HYKeFax", 9, x0 + c + faxCaption->Width(), line(3));

    report::TQRLabel* mailCaption = set("HOtEmail", Text(8), SmallFont);
    report::TQRLabel* mail = set("HYKeEmail", CompanyEmail, SmallFont);
    // The value field 11 decides for the pair: with it hidden, or with no address, the caption
    // goes off too, whatever field 10 says.
    if (!CompanyEmail.empty() && visible(11)) {
        // Beside a web site the e-mail stands in the second column, under the fax.
        const double shift = hasWeb ? c : 0;
        PlaceItem("HOtEmail", 10, x0 + shift, line(4));
        PlaceItem("HYKeEmail", 11, x0 + mailCaption->Width() + kMyyntuloValueGap + shift, line(4));
    } else {
        mailCaption->SetEnabled(false);
        mail->SetEnabled(false);
    }

    // The joining has to come after all placing. A caption that already held its value would be
    // wider and would push the values and the second column to the right.
    if (!RtfExport) return;
    // Caption and value travel as one text in a word processor.
    const std::pair<report::TQRLabel*, report::TQRLabel*> pairs[] = {
        {phoneCaption, phone}, {webCaption, web}, {faxCaption, fax}, {mailCaption, mail}};
    for (const auto& [caption, value] : pairs) {
        if (caption->Enabled()) caption->SetCaption(TrimMyyntuloText(caption->Caption() + value->Caption()));
        // The value's text now stands in the caption label, so its own label is switched off to
        // keep it from printing twice.
        value->SetEnabled(false);
    }
}

namespace {

// Name and address come from the order, while the third line, phone and country come from the
// customer. Either pointer may be null, and so may the customer's address; the texts concerned
// then stay empty.
MyyntuloParty MyyntuloBillToParty(const BC1Myyntila* order, DO3Asiakas* customer) {
    MyyntuloParty p;
    if (order) {
        p.Name = order->Laskunimi;
        p.Department = order->Laskuosasto;
        p.Street = order->Laskukatuos;
        p.Post = order->Laskupostios;
    }
    if (customer) {
        p.ThirdLine = customer->NIMI3;
        p.Phone = customer->PUHELIN;
        if (customer->Osoite) p.Country = customer->Osoite->MAA;
    }
    return p;
}

// Same split between order and customer as for the billing party, but the country is taken from
// what DeliveryAddress() returns, and stays empty if that is null.
MyyntuloParty MyyntuloDeliveryParty(const BC1Myyntila* order, DO3Asiakas* customer) {
    MyyntuloParty p;
    if (order) {
        p.Name = order->Toimnimi;
        p.Department = order->Toimosasto;
        p.Street = order->Toimkatuos;
        p.Post = order->Toimpostios;
    }
    if (customer) {
        p.ThirdLine = customer->NIMI3;
        p.Phone = customer->PUHELIN;
        if (DO3Sidososoite* address = customer->DeliveryAddress()) p.Country = address->MAA;
    }
    return p;
}

}  // namespace

namespace {

// Field numbers and item names of one side's block.
struct MyyntuloPartySide {
    // The tables below fill this struct by position: nine item names, then nine field numbers in
    // the same order. A new member must go into both tables at the same place.
    const char* heading;
    const char* name;
    const char* department;
    const char* third;
    const char* street;
    const char* post;
    const char* country;
    const char* phoneCaption;
    const char* phone;
    int fHeading, fName, fDepartment, fThird, fStreet, fPost, fCountry, fPhoneCaption, fPhone;
};

// The field numbers run from 21 to 28 except for the third name line, which has 78; the right side
// likewise has 29 to 36 and 79.
constexpr MyyntuloPartySide kMyyntuloLeftSide = {"HOtOtsikkoVas",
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
constexpr MyyntuloPartySide kMyyntuloRightSide = {"HOtOtsikkoOik",
                                                  "HTKeOikeanimi",
                                                  "HTKeOikeaosasto",
                                                  "HTKeOikeatoimipiste",
                                                  "HTKeOikeakatu",
                                                  "HTKeOikeaposti",
                                                  "HTKeOikeamaa",
                                                  "HOtsOikeapuh",
                                                  "HTKeOikeapuh",
                                                  29,
                                                  30,
                                                  31,
                                                  79,
                                                  32,
                                                  33,
                                                  34,
                                                  35,
                                                  36};

}  // namespace

// One block: the heading, the name lines and the address, the country of a
// foreign invoice, and (delivery note) the phone line.
static void LayoutMyyntuloParty(TUIQ3Myyntulo& form, const MyyntuloPartySide& side,
                                const MyyntuloParty& party, bool withPhone, double x0, double first) {
    const double h = form.LineHeight;
    const auto value = [&form](const char* name, const std::string& text) {
        report::TQRLabel& label = form.Label(name);
        label.SetCaption(text);
        label.SetFont(form.PartyFont);
    };
    report::TQRLabel& heading = form.Label(side.heading);
    heading.SetFont(form.NormalFont);
    form.PlaceItem(side.heading, side.fHeading, x0, (first + kMyyntuloHeadingLine) * h);
    // PlaceItem comes first and the raise after it, as the raise starts from the Top that the
    // placing gave.
    if (heading.Enabled() && heading.Font().Size > kMyyntuloHeadingLargeFont)
        heading.SetTop(heading.Top() - kMyyntuloHeadingRaise);

    // Counted in lines and stepped before each further item. With first = 5.5 the name stands at
    // 7.1 and the department at 8.1, and an empty department still keeps its line.
    double line = first + kMyyntuloNameLine;
    value(side.name, party.Name);
    form.PlaceItem(side.name, side.fName, x0, line * h);
    value(side.department, party.Department);
    form.PlaceItem(side.department, side.fDepartment, x0, ++line * h);
    value(side.third, party.ThirdLine);
    // An empty third line takes no space. With first = 5.5 the street stands at 10.1 after a third
    // line and moves up to 9.1 without one.
    if (!party.ThirdLine.empty())
        form.PlaceItem(side.third, side.fThird, x0, ++line * h);
    else
        form.Item(side.third).SetEnabled(false);
    value(side.street, party.Street);
    form.PlaceItem(side.street, side.fStreet, x0, ++line * h);
    value(side.post, party.Post);
    form.PlaceItem(side.post, side.fPost, x0, ++line * h);
    value(side.country, party.Country);
    // The country is the last of the stepped lines, so leaving it out moves nothing else.
    if (form.PhaseRow.Laskutyyppi != 0)
        form.PlaceItem(side.country, side.fCountry, x0, ++line * h);
    else
        form.Item(side.country).SetEnabled(false);

    report::TQRLabel& phoneCaption = form.Label(side.phoneCaption);
    phoneCaption.SetFont(form.NormalFont);
    value(side.phone, party.Phone);
    if (!withPhone) {
        phoneCaption.SetEnabled(false);
        form.Item(side.phone).SetEnabled(false);
        return;
    }
    // The phone line has a fixed place instead of following the line counter, so it stays put when
    // the third line or the country is missing.
    form.PlaceItem(side.phoneCaption, side.fPhoneCaption, x0, (first + kMyyntuloPhoneLine) * h);
    form.PlaceItem(side.phone, side.fPhone, x0 + phoneCaption.Width(), (first + kMyyntuloPhoneLine) * h);
}

// The billing party never gets a phone line while it stands on the left, since the flag passed on
// is the reverse of billToLeft.
void TUIQ3Myyntulo::LayoutLeftParty(bool billToLeft, double x0, double first) {
    const MyyntuloParty party =
        billToLeft ? MyyntuloBillToParty(Order, BillTo) : MyyntuloDeliveryParty(Order, DeliveryTo);
    LayoutMyyntuloParty(*this, kMyyntuloLeftSide, party, !billToLeft, x0, first);
}

// Takes the party that the left side did not, so both methods must be called with the same
// billToLeft. The phone flag is also the same on both sides: both blocks show a phone, or neither
// does.
void TUIQ3Myyntulo::LayoutRightParty(bool billToLeft, double x0, double first) {
    const MyyntuloParty party =
        billToLeft ? MyyntuloDeliveryParty(Order, DeliveryTo) : MyyntuloBillToParty(Order, BillTo);
    LayoutMyyntuloParty(*this, kMyyntuloRightSide, party, !billToLeft, x0, first);
}
