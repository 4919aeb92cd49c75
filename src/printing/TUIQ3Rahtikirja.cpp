/*
 * Builds a waybill as a report form, fills it from an order, a customer, a phase record and the
 * entry dialog, gives it a number and prints it. The constructor creates the printed items,
 * disabled, and registers them by name in items_, and the other methods reach them through that
 * name. FillCashOnDelivery writes the delivery address and FillParties appends the country to it,
 * so they must run in that order. FillRows copies the dialog's fields into labels and its three
 * goods lines into a table owned by ParcelRows, which the detail band reads. NumberWaybill puts
 * the number on the form, so it belongs before PrintCopies, which sends one job per copy.
 */
#include "printing/TUIQ3Rahtikirja.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "common/Dt3ibanbic.h"
#include "data/CDAO3Numesarj.h"
#include "data/DO3Asiakas.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Database.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportPrinters.h"
#include "platform/ui/Application.h"
#include "printing/TUIP3Rahtikirja.h"
#include "reportframework/TDR3Raportti.h"
#include "sales/BC1Myyntila.h"

namespace {

// These name lists drive BuildComponents: an entry becomes an item in the band and can then be
// looked up by name. A name used with Label, Memo or Image must therefore match its entry letter
// for letter.
constexpr const char* kRahtikirjaHeaderCaptions[] = {
    "HOtLahettaja",     "HOtAsiakasno",    "HOtPaivamaara",    "HOtNumero",       "HOtSopimusnro",
    "HOtLahviite",      "HOtVastviite",    "HOtVastottaja",    "HOtAsiakasnroB1", "HOtHuolitsija",
    "HOtSopimusnroB1",  "HOtLahtoasema",   "HOtTavtoimosoite", "HOtToimlausuke",  "HOtMaaraasema",
    "HOtRahdinmaksaja", "HOtAsiakasnroB2", "HOtSopimusnroB2",  "HOtMerkki",       "HOtKolliluku",
    "HOtSisalto",       "HOtBruttokg",     "HOtTilavuusm3"};
constexpr const char* kRahtikirjaHeaderValues[] = {
    "HYKeYritys",         "HYKeYrityskatuos",   "HYKeYritysposos",    "HYKePuhelin",
    "HTKeAsiakasno",      "HTKePaiva",          "HTKeRahtikirno",     "HTKeSopimusnro",
    "HTKeLahviite",       "HTKeVastviite1",     "HTKeVastviite2",     "HTKeVastottaja",
    "HTKeAsiakasnoB1",    "HTKeHuolitsija",     "HTKeVastottajaos",   "HTKeHuolitsijaos",
    "HTKeVastottajaka",   "HTKeSopimusnoB1",    "HTKeHuolitsijaka",   "HTKeVastottajapo",
    "HTKeHuolitsijapo",   "HTKeTavtoimosoite1", "HTKeTavtoimosoite2", "HTKeVastpuhelin",
    "HTKeLahtoasema1",    "HTKeLahtoasema2",    "HTKeMaaraasema1",    "HTKeMaaraasema2",
    "HTKeRahdinmaksaja1", "HTKeRahdinmaksaja2", "HTKeAsiakasnoB2",    "HTKeSopimusnoB2"};
// The name decides the form: entries beginning with "Viiva" become vertical lines, while the
// others keep the shape's default.
constexpr const char* kRahtikirjaHeaderShapes[] = {"Box1H",   "Box1H1",  "Box2H",   "Viiva1H",
                                                   "Viiva2H", "Viiva3H", "Viiva4H", "Viiva5H",
                                                   "Viiva6H", "Viiva7H", "Viiva8H"};
constexpr const char* kRahtikirjaFooterCaptions[] = {"HOtVaihtolava",
                                                     "HOtKolliyht",
                                                     "HOtLavametrit",
                                                     "HOtBruttoyht",
                                                     "HOtRahdistusp",
                                                     "HOtKuljohjeet",
                                                     "HOtJalkvaatviite",
                                                     "HOtJalkvaattili",
                                                     "HOtJalkvaatsumma",
                                                     "HOtMuuttiedot",
                                                     "HOtRahti",
                                                     "HOtLisat",
                                                     "HOtAlv",
                                                     "HOtVaraumat",
                                                     "HOtKateinen",
                                                     "HOtKuittaus",
                                                     "HOt1",
                                                     "HOt2",
                                                     "HOt3",
                                                     "HOt4",
                                                     "HOt5",
                                                     "HOt6",
                                                     "HOtYtunnus",
                                                     "HOtKuitvast",
                                                     "HOtKuitkulj",
                                                     "HOtKuitlahe",
                                                     "HOtNimenselv"};
constexpr const char* kRahtikirjaFooterValues[] = {
    "HTKeVaihtolava", "HTKeKolliyht", "HTKeLavametrit", "HTKeBryht",         "HTKeRahdistusp",
    "HTKeViite",      "HTKeTili",     "HTKeBic",        "HTKeJalkvaatsumma", "HTKeRahti",
    "HTKeLisat",      "HTKeAlv",      "HTKeKateinen",   "HTKeYtunnus"};
constexpr const char* kRahtikirjaFooterShapes[] = {
    "Box1F",   "Box2F",   "Box2F1",  "Box2F2",  "Box2F3",  "Box2F4",   "Box3F",
    "Box3F1",  "Box4F",   "Box5F",   "Viiva1F", "Viiva2F", "Viiva3F",  "Viiva4F",
    "Viiva5F", "Viiva6F", "Viiva7F", "Viiva8F", "Viiva9F", "Viiva10F", "Viiva11F"};
// A selection from the footer values, not further items. Each name must also be in
// kRahtikirjaFooterValues, because BuildComponents looks these labels up after creating that list.
constexpr const char* kRahtikirjaAmounts[] = {"HTKeJalkvaatsumma", "HTKeRahti", "HTKeLisat", "HTKeAlv",
                                              "HTKeKateinen"};

// Ties a detail item to the column of the ParcelRows table it prints and to the mask for its
// value.
struct RahtikirjaDataItem {
    const char* name;
    const char* field;
    const char* mask;
};
// The columns must match those FillRows writes: NIMI the mark, LUKU1 the count, TEKSTI1 the kind,
// TEKSTI2 the contents, SUMMA1 the gross weight and SUMMA2 the volume. In a three-part mask the
// last part is for zero.
constexpr RahtikirjaDataItem kRahtikirjaDataItems[] = {{"DataMerkki", "NIMI", ""},
                                                       {"DataKolliluku", "LUKU1", "#"},
                                                       {"DataLaji", "TEKSTI1", ""},
                                                       {"DataSisalto", "TEKSTI2", ""},
                                                       {"DataBrutto", "SUMMA1", "0.0;0.0;#.#"},
                                                       {"DataTilavuus", "SUMMA2", "0.00;0.00;#.##"}};

// Strips spaces only, not tabs or line breaks. In "  FI21 " the first other character is at 2 and
// the last at 5, so four characters are kept. Empty or all-blank text returns early, since there
// is no first position to cut from.
std::string RahtikirjaTrim(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The number keeps its padding to eleven characters: 12.5 with EUR gives six blanks and then
// "12.50 EUR". Longer numbers widen the text rather than being cut.
std::string RahtikirjaAmount(double value, const std::string& currency) {
    return report::FormatC("%11.2lf", value) + " " + currency;
}

// A count "%4i", empty when 0.
std::string RahtikirjaCount(int value) {
    // A count of 7 becomes three blanks and the digit, so that small counts line up at the right.
    return value == 0 ? "" : report::FormatC("%4i", value);
}

// A measure in the format, empty when it rounds to 0 at one decimal.
std::string RahtikirjaMeasure(const char* format, double value) {
    // The limit is the same whatever the format: 0.06 prints as 0.1 with one decimal, while 0.05
    // is left out with one decimal or two.
    return std::fabs(value) <= 0.05 ? "" : report::FormatC(format, value);
}

}  // namespace

// A number of 0 means that no waybill number was obtained and gives an empty text, which is how
// NumberWaybill clears the caption after a failure. Without a system number the plain number is
// used, with no check digit.
std::string WaybillNumberText(int32_t number, int32_t systemNumber) {
    if (number == 0) return "";
    if (systemNumber == 0) return std::to_string(number);
    char digits[32];
    // Zeros fill the waybill number to eight digits, so the system number in front stays
    // separable. System number 45 and waybill 123 give "4500000123", and the check digit is then
    // computed over all ten digits.
    std::snprintf(digits, sizeof digits, "%ld%08ld", long(systemNumber), long(number));
    return digits + std::to_string(ReferenceCheckDigit(digits));
}

TUIQ3Rahtikirja::TUIQ3Rahtikirja(ui::TForm* owner) : ui::TForm(owner), Rahtikirja("Rahtikirja") {
    Rahtikirja.Font() = report::TFont{"Arial", 10.0};
    auto& page = Rahtikirja.Page();
    page.PaperSize = report::TQRPaperSize::A4;
    page.Orientation = report::TPrinterOrientation::poPortrait;
    page.Columns = 1;
    const PrintLayoutSetting& layout = PrintLayouts[plWaybill];
    page.TopMargin = layout.TopMargin;
    page.BottomMargin = layout.BottomMargin;
    // The layout's left margin serves both sides, so the form stays centred on the sheet.
    page.LeftMargin = page.RightMargin = layout.LeftMargin;
    Rahtikirja.FirstPageHeader = true;
    Rahtikirja.LastPageFooter = true;
    // Lets the header and footer print even when the data set has no rows.
    Rahtikirja.PrintIfEmpty = true;
    Rahtikirja.SetTitle(kWaybillTitle);
    // Code 39 with a check character. The readable text and the guard characters are switched on
    // as well.
    BarCode.SetBarCodeType(barcode::TStBarCodeType::bcCode39);
    BarCode.SetAddCheckChar(true);
    BarCode.SetShowCode(true);
    BarCode.SetShowGuardChars(true);
    // Last, because it adds the bands and items to the report configured above.
    BuildComponents();
}

TUIQ3Rahtikirja::~TUIQ3Rahtikirja() {
    // The report lets go of the rows before their table is dropped.
    Rahtikirja.SetDataSet(static_cast<report::RowSource*>(nullptr));
    ParcelRows.reset();
}

// Creates an item in the band and registers it in items_ under the same name. The band's item is
// returned by reference, so the caller can go on setting it up. Items start disabled and stay off
// the page until something enables them.
template <class Item>
Item& TUIQ3Rahtikirja::Add(report::TQRBand& band, const std::string& name) {
    Item& item = band.Add<Item>(name);
    item.SetEnabled(false);
    items_.Add(name, item);
    return item;
}

// Creates the three bands and then their items from the name lists. Lookups by name work only for
// items already added, which is why the adjustments to single labels come after the lists that
// create them.
void TUIQ3Rahtikirja::BuildComponents() {
    BandHeader = &Rahtikirja.AddBand(report::TQRBandType::rbPageHeader, "BandHeader");
    BandData = &Rahtikirja.AddBand(report::TQRBandType::rbDetail, "BandData");
    BandFooter = &Rahtikirja.AddBand(report::TQRBandType::rbPageFooter, "BandFooter");
    const report::TFont caption{"Arial", 6.0, true};
    const report::TFont value{"Arial", 12.0};
    const report::TFont text{"Arial", 10.0};
    // Takes any range of names, so arrays of different lengths can share it.
    const auto labels = [&](report::TQRBand& band, const auto& names, const report::TFont& font) {
        for (const char* name : names) Add<report::TQRLabel>(band, name).SetFont(font);
    };
    const auto shapes = [&](report::TQRBand& band, const auto& names) {
        for (const char* name : names) {
            auto& shape = Add<report::TQRShape>(band, name);
            // With a start position of 0, rfind can match only at the beginning, which makes this
            // a prefix test: "Viiva1H" passes and "Box1H" does not.
            if (std::string(name).rfind("Viiva", 0) == 0) shape.SetShape(report::TShapeType::qrsVertLine);
        }
    };
    shapes(*BandHeader, kRahtikirjaHeaderShapes);
    labels(*BandHeader, kRahtikirjaHeaderCaptions, caption);
    labels(*BandHeader, kRahtikirjaHeaderValues, value);
    auto& clause = Add<report::TQRMemo>(*BandHeader, "HTKeToimlauseke");
    clause.SetFont(text);
    // The size is held fixed so that the clause wraps inside its box instead of stretching it.
    clause.SetAutoSize(false);
    clause.SetWordWrap(true);
    Add<report::TQRImage>(*BandHeader, "ImageViivakoodi");

    for (const RahtikirjaDataItem& d : kRahtikirjaDataItems) {
        auto& item = Add<report::TQRDBText>(*BandData, d.name);
        item.SetFont(text);
        item.SetAutoSize(false);
        // The text is set 0.53 down from the band's top and its height is reduced by the same
        // amount, so it still ends at kLineHeight.
        item.SetTop(0.53);
        item.SetHeight(kLineHeight - 0.53);
        item.SetDataField(d.field);
        item.SetMask(d.mask);
    }
    // The cast is valid because the loop above added this name as a TQRDBText. Counts are set to
    // the right so their digits line up.
    static_cast<report::TQRDBText&>(Item("DataKolliluku")).SetAlignment(report::TAlignment::taRightJustify);
    // The list type is spelled out because a bare braced list cannot be deduced for the lambda's
    // auto parameter.
    shapes(*BandData, std::initializer_list<const char*>{"Viiva1D", "Viiva2D"});

    shapes(*BandFooter, kRahtikirjaFooterShapes);
    labels(*BandFooter, kRahtikirjaFooterCaptions, caption);
    labels(*BandFooter, kRahtikirjaFooterValues, value);
    for (const char* name : {"HTKeKuljohjeet", "HTKeMuuttiedot", "HTKeVaraumat"}) {
        auto& memo = Add<report::TQRMemo>(*BandFooter, name);
        memo.SetFont(text);
        memo.SetAutoSize(false);
    }
    for (const char* name : kRahtikirjaAmounts) Label(name).SetAlignment(report::TAlignment::taRightJustify);
    auto& names = Label("HOtNimenselv");
    // Replaces the small caption font this label received with the other footer captions.
    names.SetFont(report::TFont{"Arial", 12.0, true});
    names.SetAlignment(report::TAlignment::taCenter);
    // Switched off before the bounds are set, so the 29.1 wide box stays as given and the text is
    // centred within it, from 78.3 to 107.4.
    names.SetAutoSize(false);
    names.SetBounds(78.3, 0, 29.1, 5.3);
}

// The lookup is const but hands out a changeable item: the form object itself does not change,
// only what it prints.
report::TQRPrintable& TUIQ3Rahtikirja::Item(const std::string& name) const {
    return items_.Item(name);
}

report::TQRLabel& TUIQ3Rahtikirja::Label(const std::string& name) const {
    return items_.As<report::TQRLabel>(name);
}

report::TQRMemo& TUIQ3Rahtikirja::Memo(const std::string& name) const {
    return items_.As<report::TQRMemo>(name);
}

report::TQRImage& TUIQ3Rahtikirja::Image(const std::string& name) const {
    return items_.As<report::TQRImage>(name);
}

double TUIQ3Rahtikirja::Width() const {
    return BandHeader->Width();
}

// Fills the payment part of the form and the delivery address. Both branches write to the payment
// labels, so a form filled again for another order keeps no amounts from the one before. The
// reference in HTKeViite is cleared here for an ordinary order but written by FillCountry for cash
// on delivery.
void TUIQ3Rahtikirja::FillCashOnDelivery(const COB1Myyntila& order) {
    if (order.Jalkivaatimus) {
        // Blanks are removed before grouping, so the printed form does not depend on how the
        // account number was spaced when stored. Account, bank code and company details come from
        // the settings, with the first bank account always used.
        Label("HTKeTili").SetCaption(RahtikirjaTrim(IbanGrouped(RemoveBlanks(BankAccounts[0].Iban))));
        Label("HTKeBic").SetCaption(BankAccounts[0].Bic);
        Label("HTKeJalkvaatsumma").SetCaption(RahtikirjaAmount(order.Tilausyht, order.Valuutta));
        Label("HTKeRahti").SetCaption("");
        Label("HTKeLisat").SetCaption("");
        Label("HTKeAlv").SetCaption(RahtikirjaAmount(order.Alvosuus, order.Valuutta));
        // Copies the finished caption, so it must come after the cash on delivery sum is set. The
        // two boxes then always show the same text.
        Label("HTKeKateinen").SetCaption(Label("HTKeJalkvaatsumma").Caption());
        Label("HTKeYtunnus").SetCaption(CompanyBusinessId);
        const double width = BandFooter->Width();
        // Runs after the captions are set, because the position depends on the text's width. In a
        // footer 190 wide, an amount 30 wide starts at 158.4, leaving 1.6 free at the right edge.
        for (const char* name : {"HTKeJalkvaatsumma", "HTKeAlv", "HTKeKateinen"}) {
            report::TQRLabel& amount = Label(name);
            amount.SetLeft(width - amount.Width() - 1.6);
        }
    } else {
        for (const char* name : {"HTKeViite", "HTKeTili", "HTKeBic", "HTKeJalkvaatsumma", "HTKeRahti",
                                 "HTKeLisat", "HTKeAlv", "HTKeKateinen", "HTKeYtunnus"})
            Label(name).SetCaption("");
    }
    Label("HTKeVastottaja").SetCaption(order.Toimnimi);
    Label("HTKeVastottajaos").SetCaption(order.Toimosasto);
    Label("HTKeVastottajaka").SetCaption(order.Toimkatuos);
    Label("HTKeVastottajapo").SetCaption(order.Toimpostios);
    // The street and postal lines of the delivery address are used twice: under the consignee and
    // again as the place of delivery.
    Label("HTKeTavtoimosoite1").SetCaption(order.Toimkatuos);
    Label("HTKeTavtoimosoite2").SetCaption(order.Toimpostios);
}

// Adds to what FillCashOnDelivery has written. Called before it, the country would be overwritten;
// called twice without it in between, the country would appear twice.
void TUIQ3Rahtikirja::FillParties(DO3Asiakas& customer) {
    Label("HTKeVastpuhelin").SetCaption(customer.PUHELIN);
    // For sales type 0 only the phone number is set, and the address lines stay without a country.
    if (customer.MYYNTYYPPI == 0) return;
    // The leading blank separates the country from the postal line: "11122 Stockholm" with SE
    // becomes "11122 Stockholm SE".
    const std::string country = " " + customer.DeliveryAddress()->MAA;
    for (const char* name : {"HTKeVastottajapo", "HTKeTavtoimosoite2"}) {
        report::TQRLabel& line = Label(name);
        line.SetCaption(line.Caption() + country);
    }
}

// Records whether the invoice type is other than 0 and, for a cashOnDelivery of exactly 1, sets
// the payment reference. With other values the reference label keeps the text it had.
void TUIQ3Rahtikirja::FillCountry(const MyynkeytRec& phase, int cashOnDelivery) {
    ForeignInvoice = phase.Laskutyyppi != 0;
    // The length is bounded by the array's size, as a reference that fills the whole field has no
    // terminating zero to stop at.
    const std::string reference(phase.Pankkiviite, strnlen(phase.Pankkiviite, sizeof phase.Pankkiviite));
    // A reference the banks would refuse is not printed for the cash on delivery.
    if (cashOnDelivery == 1) Label("HTKeViite").SetCaption(ValidReference(reference) ? reference : "");
}

// Works in two parts: captions and memos are written straight from the dialog, then the three
// goods lines go through a table so the detail band can print them as rows. If the table part
// fails, the captions written before it remain.
void TUIQ3Rahtikirja::FillRows(const TUIP3Rahtikirja& d) {
    const auto set = [this](const char* name, const ui::TEntryField* field) {
        Label(name).SetCaption(field->AsString());
    };
    set("HTKeAsiakasno", d.EditLahasnro);
    // An empty date counts as 0 and prints as nothing. Rounding down drops any time of day,
    // leaving the whole day to be formatted.
    const vcl::TDateTime day = d.EditTilauspv->AsDateTime();
    Label("HTKePaiva").SetCaption(day == 0 ? "" : vcl::DateToStr(std::floor(day)));
    set("HTKeSopimusnro", d.EditLahsopnro);
    set("HTKeLahviite", d.EditLahettajaviite);
    set("HTKeVastviite1", d.EditVastotviite1);
    set("HTKeVastviite2", d.EditVastotviite2);
    set("HTKeAsiakasnoB1", d.EditVastasnro);
    set("HTKeSopimusnoB1", d.EditVastsopnro);
    set("HTKeHuolitsija", d.EditRahkulj1);
    set("HTKeHuolitsijaos", d.EditRahkulj2);
    set("HTKeHuolitsijaka", d.EditRahkulj3);
    set("HTKeHuolitsijapo", d.EditRahkulj4);
    set("HTKeLahtoasema1", d.EditLahtoasema1);
    set("HTKeLahtoasema2", d.EditLahtoasema2);
    set("HTKeMaaraasema1", d.EditMaaraasema1);
    set("HTKeMaaraasema2", d.EditMaaraasema2);
    set("HTKeRahdinmaksaja1", d.EditRahdmaks1);
    set("HTKeRahdinmaksaja2", d.EditRahdmaks2);
    set("HTKeAsiakasnoB2", d.EditRahdmaksasnro);
    set("HTKeSopimusnoB2", d.EditRahdmakssopnro);
    // Assigning the whole list replaces earlier lines, so filling the form again does not add to
    // them. An empty field still takes its line, which keeps the following ones in their places.
    Memo("HTKeToimlauseke").Lines() = {d.EditToimlause1->AsString(), d.EditToimlause2->AsString()};
    Label("HTKeVaihtolava").SetCaption(RahtikirjaCount(d.NumFinvaihto->AsInteger()));
    Label("HTKeKolliyht").SetCaption(RahtikirjaCount(d.NumKolliyht->AsInteger()));
    Label("HTKeLavametrit").SetCaption(RahtikirjaMeasure("%7.1lf", d.NumLavametri->AsFloat()));
    Label("HTKeBryht").SetCaption(RahtikirjaMeasure("%7.1lf", d.NumBruttoyht->AsFloat()));
    Label("HTKeRahdistusp").SetCaption(RahtikirjaMeasure("%7.2lf", d.NumTilavuusyht->AsFloat()));
    Memo("HTKeKuljohjeet").Lines() = {d.EditKuljohj1->AsString(), d.EditKuljohj2->AsString(),
                                      d.EditKuljohj3->AsString(), d.EditKuljohj4->AsString(),
                                      d.EditKuljohj5->AsString()};
    Memo("HTKeMuuttiedot").Lines() = {d.EditMuuttiedot1->AsString(), d.EditMuuttiedot2->AsString(),
                                      d.EditMuuttiedot3->AsString()};
    Memo("HTKeVaraumat").Lines() = {d.EditVaraumat1->AsString(), d.EditVaraumat2->AsString(),
                                    d.EditVaraumat3->AsString(), d.EditVaraumat4->AsString()};

    // Groups the dialog's numbered fields by goods line, so that one loop can write all three. The
    // pointers are borrowed from the dialog and used only within this call.
    const struct {
        const ui::TEntryField *mark, *count, *kind, *contents, *gross, *volume;
    } lines[] = {{d.EditMerkki1, d.NumKolliluku1, d.EditLaji1, d.EditSisalto1, d.NumBrutto1, d.NumTilavuus1},
                 {d.EditMerkki2, d.NumKolliluku2, d.EditLaji2, d.EditSisalto2, d.NumBrutto2, d.NumTilavuus2},
                 {d.EditMerkki3, d.NumKolliluku3, d.EditLaji3, d.EditSisalto3, d.NumBrutto3, d.NumTilavuus3}};
    try {
        // The report is detached first, because assigning a new ParcelRows destroys the table it
        // may still be reading from an earlier fill.
        Rahtikirja.SetDataSet(static_cast<report::RowSource*>(nullptr));
        ParcelRows = std::make_unique<TDR3Raportti>(nullptr);
        ParcelRows->Init("RAHTIKIRJA", 1);
        ParcelRows->CreateTable();
        ParcelRows->Reset();
        // One row object serves all three inserts. Each field used is assigned again in every
        // round, so nothing carries over from the line before.
        DO3Raportti& row = *ParcelRows->RowObject;
        for (int i = 0; i < 3; ++i) {
            // Numbers the rows 0 to 2 in the order of the dialog. Empty goods lines are inserted
            // as well, so the detail band gets three rows however few are filled in.
            row.LISTA = i;
            row.NIMI = lines[i].mark->AsString();
            row.LUKU1 = lines[i].count->AsInteger();
            row.TEKSTI1 = lines[i].kind->AsString();
            row.TEKSTI2 = lines[i].contents->AsString();
            row.SUMMA1 = lines[i].gross->AsFloat();
            row.SUMMA2 = lines[i].volume->AsFloat();
            // A result other than 0 means that the row was not stored. Throwing takes the same
            // cleanup path as any other failure, so a partly filled table is never attached to the
            // report.
            if (ParcelRows->Insert(&row) != 0) throw vcl::Exception("");
        }
        // Moves back to the first row after the inserts and before the report gets the table. The
        // report holds only a plain pointer; ParcelRows remains the owner and must outlive its
        // use.
        ParcelRows->KVLTable->First();
        Rahtikirja.SetDataSet(ParcelRows->KVLTable.get());
    } catch (...) {
        // The same order as in the destructor: detach, then destroy. The caller gets a
        // vcl::Exception whatever went wrong, without the original error's details.
        Rahtikirja.SetDataSet(static_cast<report::RowSource*>(nullptr));
        ParcelRows.reset();
        throw vcl::Exception("");
    }
}

// Returns 0 when the form has a number and 1 when it does not. A number already stored for the
// list is reused; otherwise the next one is taken from the series and stored. For example, a list
// stored with 37 prints 37 again and the series is not touched. Whatever the outcome,
// WaybillNumber and the caption are set at the end, so after a failure no older number remains on
// the form.
int TUIQ3Rahtikirja::NumberWaybill(int32_t listNumber) {
    int result = 1;
    int32_t number = 0;
    try {
        TDB1AMyynrahti table(DataModule(), true);
        int stored = 0;
        // Both calls must succeed, so a list that is found but has no readable waybill number goes
        // on to draw one.
        if (table.FindKey(listNumber) && table.GetWaybill(stored) == 0) {
            // A reprint keeps the list's number.
            number = stored;
            result = 0;
        } else if (CDAO3Numesarj::TakeNext(kWaybillSeries, number) != 0) {
            // Cleared because the failed call was given this variable to fill.
            number = 0;
            ShowError(0, kWaybillNoNumberText);
        } else if (listNumber == 0) {
            // Without a list there is no record to store the number under, so the number just
            // taken is used as it is.
            result = 0;
        } else if (table.AddWaybill(listNumber, number) == 0) {
            result = 0;
        } else if (table.FindKey(listNumber) && table.GetWaybill(stored) == 0) {
            // Another workstation numbered the list meanwhile: its number stands.
            number = stored;
            result = 0;
        } else {
            // A number that could not be stored must not be printed: the next print of the list
            // would not find it and would draw another.
            number = 0;
            ShowError(0, kWaybillNumberNotStoredText);
        }
    } catch (const std::exception& error) {
        // An exception can come after a number was taken from the series, so both results are put
        // back to failure here.
        number = 0;
        result = 1;
        ShowError(0, std::string(kWaybillNumberNotStoredText) + "\n" + error.what());
    }
    // Reached on success and failure alike. With 0, WaybillNumberText returns an empty text and
    // the number's place on the form is left blank.
    WaybillNumber = number;
    Label("HTKeRahtikirno").SetCaption(WaybillNumberText(number, WaybillSystemNumber));
    return result;
}

// Returns false after showing the error if printing fails. Copies already sent stay sent, so a
// repeated call prints them again. A copy count of 0 prints nothing and still returns true.
bool TUIQ3Rahtikirja::PrintCopies() {
    const int copies = PrintLayouts[plWaybill].Copies;
    try {
        // With no waybill printer set, the report keeps the printer it already has.
        if (!WaybillPrinter.empty())
            Rahtikirja.SetPrinterIndex(report::Printers::Instance().IndexOf(WaybillPrinter));
        // The loop below does the multiplying. If the report carried the count as well, a setting
        // of 3 would give nine sheets.
        Rahtikirja.SetCopies(1);
        // One job per copy, as the printer gets them.
        for (int i = 0; i < copies; ++i) Rahtikirja.Print();
    } catch (const std::exception& error) {
        ShowError(0, error.what());
        return false;
    }
    // Lets waiting window messages be handled once all jobs are sent; after an error the method
    // has already returned.
    ui::ProcessMessages();
    return true;
}
