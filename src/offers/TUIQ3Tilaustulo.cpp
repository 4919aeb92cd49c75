/*
 * Builds the printed form once and then drives it through each output. The constructor creates the
 * bands and registers every item by name, switched off. After that the defaults are loaded,
 * print-form rows overwrite them through ApplyFormFields, and PlaceItem puts items in place from
 * the entries in Fields. The defaults must come first, because SetCaptions and SetColumnDefaults
 * wipe what form rows have set. During printing the events take over: the rows are compared with
 * the query before the first page, and each page start writes the page caption and picks totals or
 * continuation mark from PageCount.
 */
#include "offers/TUIQ3Tilaustulo.h"

#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <cstdio>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Lomkentta.h"
#include "data/DO3Tilaus.h"
#include "dbengine/components/TQDBQuery.h"
#include "offers/TDQ3Tilaustulo.h"
#include "printing/MyyntuloLayout.h"

namespace {

constexpr double kTilaustuloMargin = 10.0;
constexpr double kTilaustuloHeaderHeight = 152.9;
constexpr double kTilaustuloFooterHeight = 112.7;
// Taken off the left position of the page caption and the amount-due items in an RTF export.
constexpr double kTilaustuloRtfShift = 30.0;
constexpr double kTilaustuloTotalGap = 2.0;
// Print-form field numbers, used as keys into Fields; they are not item indexes.
constexpr int kTilaustuloPageCaptionField = 14;
constexpr int kTilaustuloCopyMarkField = 13;
constexpr int kTilaustuloLogoField = 20;
constexpr int kTilaustuloCompanyNameField = 1;
constexpr const char* kTilaustuloLogoFile = "Logo.bmp";

struct TilaustuloDesignLabel {
    const char* name;
    double left, top;
    const char* caption;
};

// Items at 0, 0 get their place from the layout code. A caption given here stays until a form row
// or the page start event replaces it.
constexpr TilaustuloDesignLabel kTilaustuloHeaderLabels[] = {
    {"HYKeYritys", 0, 0, ""},
    {"HYKeYrityskatuos", 0, 0, ""},
    {"HYKeYritysposos", 0, 0, ""},
    {"HOtpuh", 0, 0, ""},
    {"HYKePuhelin", 0, 0, ""},
    {"HOtFax", 0, 0, ""},
    {"HYKeFax", 0, 0, ""},
    {"HOtWWW", 0, 0, ""},
    {"HYKeWWW", 0, 0, ""},
    {"HOtEmail", 0, 0, ""},
    {"HYKeEmail", 0, 0, ""},
    {"HOtLomake", 95.3, 0, ""},
    {"HOtKopio", 136.0, 2.1, "KOPIO"},
    {"HOtSivu", 169.9, 2.1, "Sivu"},
    {"HOtNumero", 95.3, 8.5, ""},
    {"HTKeNumero", 129.3, 8.5, ""},
    {"HOtPaiva", 95.3, 12.7, ""},
    {"HTKePaiva", 129.3, 12.7, ""},
};

constexpr const char* kTilaustuloPartyItems[] = {
    "HOtOtsikkoVas",       "HTKeVasennimi",  "HTKeVasenosasto", "HTKeVasentoimipiste",
    "HTKeVasenkatu",       "HTKeVasenposti", "HTKeVasenmaa",    "HOtsVasenpuh",
    "HTKeVasenpuh",        "HOtOtsikkoOik",  "HTKeOikeanimi",   "HTKeOikeaosasto",
    "HTKeOikeatoimipiste", "HTKeOikeakatu",  "HTKeOikeaposti",  "HTKeOikeamaa",
};

constexpr const char* kTilaustuloOrderData[] = {
    "HOtTilausnumero", "HTKeTilausnumero", "HOtTilausmerkki", "HTKeTilausmerkki", "HOtToimehto",
    "HTKeToimehto",    "HOtToimtapa",      "HTKeToimtapa",    "HOtSidosno",       "HTKeSidosno",
    "HOtViitteemme",   "HTKeViitteemme",   "HOtMaksuehto",    "HTKeMaksuehto",    "HOtToimpaiva",
    "HTKeToimpaiva",   "HOtKasittelija",   "HTKeKasittelija",
};

constexpr const char* kTilaustuloFooterLabels[] = {
    "FYKeYritys", "FYKeYrityskatuos", "FYKeYritysposos", "FOtspuh",      "FYKePuhelin",  "FOtsfax",
    "FYKeFax",    "FOtsEmail",        "FYKeEmail",       "FOtsLytunnus", "FYKeLytunnus", "FOtskoti",
    "FYKeKoti",   "FOtsPankit",       "FYKePankki1",     "FYKePankki2",  "FYKePankki3",  "FYKePankki4",
    "FYKeTili1",  "FYKeTili2",        "FYKeTili3",       "FYKeTili4",    "FOtsIBAN",     "FYKeIBAN1",
    "FYKeIBAN2",  "FYKeIBAN3",        "FYKeIBAN4",       "FOtsBIC",      "FYKeBIC1",     "FYKeBIC2",
    "FYKeBIC3",   "FYKeBIC4",         "FOtsMaksu",       "FTKeMaksu",    "FOtsValMaksu",
};

// The field numbers whose rows the order and offer document stores.
struct TilaustuloRange {
    int first, last;
};
// Both ends belong to a range: 34 is stored, 35 and 36 are not. The column numbers 200-214 are
// left out because ApplyFormFields puts them in ColumnOn. A number handled by a derived document
// must be caught in its own ApplyFormFields.
constexpr TilaustuloRange kTilaustuloStoredFields[] = {
    {1, 34}, {37, 49}, {60, 61}, {71, 75}, {78, 81}, {401, 426}, {447, 449}, {452, 477}, {496, 497},
};

// Field numbers whose text replaces a text slot.
constexpr std::pair<int, int> kTilaustuloTextSlotFields[] = {
    {4, 3}, {6, 5}, {8, 4}, {10, 6}, {14, 1}, {405, 7}, {407, 8}, {409, 9}, {413, 11}, {415, 10},
};

// Field numbers whose text becomes an item's caption.
constexpr std::pair<int, const char*> kTilaustuloCaptionFields[] = {
    {12, "HOtLomake"},       {13, "HOtKopio"},     {15, "HOtNumero"},     {17, "HOtPaiva"},
    {21, "HOtOtsikkoVas"},   {27, "HOtsVasenpuh"}, {29, "HOtOtsikkoOik"}, {38, "HOtTilausnumero"},
    {40, "HOtTilausmerkki"}, {42, "HOtToimehto"},  {44, "HOtToimtapa"},   {46, "HOtSidosno"},
    {48, "HOtViitteemme"},   {60, "HOtMaksuehto"}, {71, "HOtToimpaiva"},  {73, "HOtKasittelija"},
};

// In slot order, so slot 1 is index 0. Slots 3-6 serve the page header and 7-12 the footer. Slots
// 2 and 12 have no number in kTilaustuloTextSlotFields, so the form rows handled here never change
// them.
constexpr const char* kTilaustuloTextDefaults[TUIQ3Tilaustulo::kTextSlots] = {
    "Sivu",       "FINLAND",  "Puhelin : ", "Faksi : ",    "Kotisivu : ",   "Email : ",
    "Puhelin : ", "Faksi : ", "Email : ",   "Y-tunnus : ", "Kotipaikka : ", "Pankit : ",
};

bool TilaustuloStores(int number) {
    for (const TilaustuloRange& r : kTilaustuloStoredFields)
        if (number >= r.first && number <= r.last) return true;
    return false;
}

}  // namespace

TUIQ3Tilaustulo::TUIQ3Tilaustulo(ui::TForm* owner) : ui::TForm(owner), Tuloste("Tuloste") {
    Tuloste.Font() = report::TFont{"Arial", 10.0};
    auto& page = Tuloste.Page();
    page.PaperSize = report::TQRPaperSize::A4;
    page.Orientation = report::TPrinterOrientation::poPortrait;
    page.TopMargin = page.BottomMargin = page.LeftMargin = page.RightMargin = kTilaustuloMargin;
    page.Columns = 1;
    Tuloste.FirstPageHeader = true;
    Tuloste.LastPageFooter = true;
    Tuloste.PrintIfEmpty = true;
    Tuloste.OnBeforePrint = [this](report::TQuickRep& sender) { TulosteBeforePrint(sender); };
    Tuloste.OnAfterPrint = [this](report::TQuickRep& sender) { TulosteAfterPrint(sender); };
    Tuloste.OnStartPage = [this](report::TQuickRep& sender) { TulosteStartPage(sender); };
    // The items must exist before the steps below: LoadLogo looks up ImageLogo by name, and an
    // unregistered name raises an error.
    BuildComponents();

    Rows = std::make_unique<TDQ3Tilaustulo>(this);
    Tuloste.SetDataSet(static_cast<vcl::TDataSet*>(Rows->KVLQuery.get()));
    CreateFonts();
    LoadLogo();
}

TUIQ3Tilaustulo::~TUIQ3Tilaustulo() {
    // The report's adapter refers to the query: detach it before the query goes.
    Tuloste.SetDataSet(static_cast<report::RowSource*>(nullptr));
    Rows.reset();
}

// Creates the item in its band and registers it for lookup by name. It starts switched off, so an
// item that no layout step places does not print.
template <class T>
T& TUIQ3Tilaustulo::Add(report::TQRBand& band, const std::string& name, double left, double top) {
    T& item = band.Add<T>(name);
    item.SetLeft(left);
    item.SetTop(top);
    item.SetEnabled(false);
    items_.Add(name, item);
    return item;
}

// The template body is in this source file only, so other source files can link just the label and
// memo versions instantiated here. Another item type used elsewhere needs its own line.
template report::TQRLabel& TUIQ3Tilaustulo::Add<report::TQRLabel>(report::TQRBand&, const std::string&,
                                                                  double, double);
template report::TQRMemo& TUIQ3Tilaustulo::Add<report::TQRMemo>(report::TQRBand&, const std::string&, double,
                                                                double);

// The width is the band's width at this moment; if the band is resized later, the rule must be
// given a new width, as LayoutFooterCompany does for the footer rules.
report::TQRShape& TUIQ3Tilaustulo::AddRule(report::TQRBand& band, const std::string& name, double top) {
    auto& rule = Add<report::TQRShape>(band, name, 0, top);
    rule.SetShape(report::TShapeType::qrsHorLine);
    rule.SetWidth(band.Width());
    rule.SetHeight(1);
    return rule;
}

// The numbered names made here (RO1-RO11, RD1-RD11, ROFix1-3, RDFix1-3) are put together again
// from the same prefixes wherever the items are used, so a renamed prefix or a changed count must
// be followed in ApplyRowFont, SetColumnCaptions and ApplyFormFields.
void TUIQ3Tilaustulo::BuildComponents() {
    BandHeader = &Tuloste.AddBand(report::TQRBandType::rbPageHeader, "BandHeader");
    BandHeader->SetHeight(kTilaustuloHeaderHeight);
    for (const TilaustuloDesignLabel& l : kTilaustuloHeaderLabels)
        Add<report::TQRLabel>(*BandHeader, l.name, l.left, l.top).SetCaption(l.caption);
    for (const char* name : kTilaustuloPartyItems) Add<report::TQRLabel>(*BandHeader, name);
    for (const char* name : kTilaustuloOrderData) Add<report::TQRLabel>(*BandHeader, name);
    for (int i = 1; i <= 11; ++i) Add<report::TQRLabel>(*BandHeader, "RO" + std::to_string(i));
    for (int i = 1; i <= 3; ++i) Add<report::TQRLabel>(*BandHeader, "ROFix" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) AddRule(*BandHeader, "HOtViiva" + std::to_string(i), 0);
    Add<report::TQRImage>(*BandHeader, "ImageLogo", 173.6, 19.1).SetBounds(173.6, 19.1, 8.5, 8.5);
    Image("ImageLogo").SetCenter(true);

    BandData = &Tuloste.AddBand(report::TQRBandType::rbDetail, "BandData");
    BandData->SetHeight(LineHeight);
    for (int i = 1; i <= 11; ++i) Add<report::TQRDBText>(*BandData, "RD" + std::to_string(i));
    // The item of column index 0 (field 200). It has no heading label, which is why the RO names
    // start at 1.
    Add<report::TQRDBText>(*BandData, "RDK");
    for (int i = 1; i <= 3; ++i) Add<report::TQRLabel>(*BandData, "RDFix" + std::to_string(i));

    BandFooter = &Tuloste.AddBand(report::TQRBandType::rbPageFooter, "BandFooter");
    BandFooter->SetHeight(kTilaustuloFooterHeight);
    for (const char* name : kTilaustuloFooterLabels) Add<report::TQRLabel>(*BandFooter, name);
    Label("FOtsPankit").SetCaption("Pankit :");
    AddRule(*BandFooter, "FOtViiva1", 0);
    AddRule(*BandFooter, "FOtViiva2", 0);
}

// The position in this array is the index given to MyyntuloSettingsFont, 0 for the company font up
// to 5 for the party font. Reordering the array swaps the fonts.
void TUIQ3Tilaustulo::CreateFonts() {
    report::TFont* fonts[] = {&CompanyFont, &HeadingFont, &NormalFont, &SmallFont, &RowFont, &PartyFont};
    for (int i = 0; i < 6; ++i) *fonts[i] = MyyntuloSettingsFont(i);
}

void TUIQ3Tilaustulo::LoadLogo() {
    report::TQRImage& logo = Image("ImageLogo");
    if (QFileInfo::exists(QString::fromLatin1(kTilaustuloLogoFile))) {
        const QImage picture(QString::fromLatin1(kTilaustuloLogoFile));
        // A file that is not a picture gives no logo, as no file does.
        if (!picture.isNull()) logo.SetPicture(picture);
    }
    // Unlike other items, the logo has no computed base position: the entry's offsets are its
    // whole position and replace the one given in BuildComponents.
    const FormFieldEntry entry = Field(kTilaustuloLogoField);
    logo.SetEnabled(entry.Visible != 0 && !logo.Picture().isNull());
    logo.SetLeft(entry.OffsetX);
    logo.SetTop(entry.OffsetY);
    // Without both sizes the logo keeps its designed bounds. The offset of the company name is
    // assigned, not added to, so calling this again does not move the name further: a logo 30 wide
    // always gives 31. A form row stored later for field 1 replaces it.
    if (LogoWidth > 0 && LogoHeight > 0) {
        logo.SetWidth(LogoWidth);
        logo.SetHeight(LogoHeight);
        logo.SetStretch(true);
        // Only a logo that prints moves the company name beside it.
        if (!logo.Picture().isNull()) Fields.Entry(kTilaustuloCompanyNameField)->OffsetX = LogoWidth + 1;
    }
}

report::TQRPrintable& TUIQ3Tilaustulo::Item(const std::string& name) const {
    return items_.Item(name);
}

report::TQRLabel& TUIQ3Tilaustulo::Label(const std::string& name) const {
    return items_.As<report::TQRLabel>(name);
}
report::TQRDBText& TUIQ3Tilaustulo::DBText(const std::string& name) const {
    return items_.As<report::TQRDBText>(name);
}
report::TQRMemo& TUIQ3Tilaustulo::Memo(const std::string& name) const {
    return items_.As<report::TQRMemo>(name);
}
report::TQRImage& TUIQ3Tilaustulo::Image(const std::string& name) const {
    return items_.As<report::TQRImage>(name);
}

// Slots count from 1. The returned reference is writable, which is how defaults and form rows set
// the text.
std::string& TUIQ3Tilaustulo::Text(int slot) {
    if (slot < 1 || slot > kTextSlots)
        throw report::EReportError("Tekstipaikkaa " + std::to_string(slot) + " ei ole");
    return texts_[size_t(slot - 1)];
}

// The position is set even when the entry is hidden. Since this call decides whether the item is
// enabled, code that depends on Enabled() must read it afterwards.
void TUIQ3Tilaustulo::PlaceItem(const std::string& name, int field, double left, double top) {
    const FormFieldEntry entry = Field(field);
    report::TQRPrintable& item = Item(name);
    item.SetLeft(left + entry.OffsetX);
    item.SetTop(top + entry.OffsetY);
    item.SetEnabled(entry.Visible != 0);
}

// Caption and font are set together because callers read Width() next to place the neighbouring
// item, and the width depends on both.
report::TQRLabel& TUIQ3Tilaustulo::SetLabel(const std::string& name, const std::string& caption,
                                            const report::TFont& font) {
    report::TQRLabel& label = Label(name);
    label.SetCaption(caption);
    label.SetFont(font);
    return label;
}

void TUIQ3Tilaustulo::Dispatch(ui::TMessage& message) {
    if (message.Msg == report::kMsgCalcRecord) {
        CalcRow();
        return;
    }
    ui::TForm::Dispatch(message);
}

// Overwrites all text slots, so it has to run before the print form is applied; run later, it
// would put the defaults back over the form's texts.
void TUIQ3Tilaustulo::SetCaptions() {
    for (int slot = 1; slot <= kTextSlots; ++slot) Text(slot) = kTilaustuloTextDefaults[slot - 1];
    Label("FOtsIBAN").SetCaption("IBAN");
    Label("FOtsBIC").SetCaption("BIC");
}

// Indexes 0-11 (RDK and the ordinary columns) start on, 12-14 (the fixed columns) off until a form
// row gives them a value.
void TUIQ3Tilaustulo::SetColumnDefaults() {
    for (int i = 0; i < kColumnCount; ++i) ColumnOn[size_t(i)] = i <= 11 ? 1 : 0;
}

void TUIQ3Tilaustulo::ApplyRowFont(const report::TFont& font) {
    for (int i = 1; i <= 11; ++i) {
        Label("RO" + std::to_string(i)).SetFont(font);
        DBText("RD" + std::to_string(i)).SetFont(font);
    }
    for (int i = 1; i <= 3; ++i) {
        Label("ROFix" + std::to_string(i)).SetFont(font);
        Label("RDFix" + std::to_string(i)).SetFont(font);
    }
    DBText("RDK").SetFont(font);
}

void TUIQ3Tilaustulo::SetColumnCaptions() {
    const char* captions[] = {"Ryhmä", "Tuotenumero", "Tuotenimi", "Määrä",    "Yks.", "A-hinta",
                              "Alen.", "Yht ei alv.", "Alv",       "Riviyht.", "Alv%"};
    for (int i = 1; i <= 11; ++i) Label("RO" + std::to_string(i)).SetCaption(captions[i - 1]);
}

// Rows come back one by one through ApplyFormFields. The call is virtual, so a derived document
// sees every row first and can handle its extra fields.
void TUIQ3Tilaustulo::ResolveDocumentForm(int32_t partyId, int16_t printType, int16_t defaultFormNumber) {
    Fields.Resolve(printType, {partyId}, printType, defaultFormNumber,
                   [this](const DO3Lomkentta& row) { ApplyFormFields(row); });
}

void TUIQ3Tilaustulo::LoadFormFields(int16_t printType, int16_t formNumber, int32_t formId) {
    PrintFormFields::LoadFormFields(printType, formNumber, formId,
                                    [this](const DO3Lomkentta& row) { ApplyFormFields(row); });
}

void TUIQ3Tilaustulo::StoreField(const DO3Lomkentta& row) {
    Fields.Store(row);
}

// One row can have two effects. Number 204 sets ColumnOn[4] from ARVO and, if it carries a text,
// the caption of RO4. Number 4 stores its entry and replaces text slot 3.
void TUIQ3Tilaustulo::ApplyFormFields(const DO3Lomkentta& row) {
    const int number = row.KENTTANO;
    if (number >= 200 && number <= 214) {
        ColumnOn[size_t(number - 200)] = row.ARVO;
    } else if (TilaustuloStores(number)) {
        StoreField(row);
    }
    // An empty text means no change: the default caption stays, it is not blanked.
    if (row.TEKSTI.empty()) return;
    for (const auto& [field, slot] : kTilaustuloTextSlotFields)
        if (field == number) Text(slot) = row.TEKSTI;
    for (const auto& [field, item] : kTilaustuloCaptionFields)
        if (field == number) Label(item).SetCaption(row.TEKSTI);
    if (number >= 201 && number <= 211) Label("RO" + std::to_string(number - 200)).SetCaption(row.TEKSTI);
    // 212-214 map to ROFix1-ROFix3. Number 200 has no heading, so its text is ignored.
    if (number >= 212 && number <= 214) Label("ROFix" + std::to_string(number - 211)).SetCaption(row.TEKSTI);
}

void TUIQ3Tilaustulo::MarkCopy() {
    Item("HOtKopio").SetEnabled(FieldVisible(kTilaustuloCopyMarkField));
}

// The caption and currency show on the last page only. Earlier pages show the continuation mark in
// the amount's place, and there the amount keeps the enabled state it already had.
void TUIQ3Tilaustulo::ShowTotals(bool lastPage) {
    const FormFieldEntry due = Field(449);
    report::TQRLabel& caption = Label("FOtsMaksu");
    report::TQRLabel& currency = Label("FOtsValMaksu");
    report::TQRLabel& amount = Label("FTKeMaksu");
    caption.SetEnabled(lastPage && FieldVisible(447));
    currency.SetEnabled(lastPage && due.Visible != 0);
    currency.SetLeft(AmountColumnX + due.OffsetX - (RtfExport ? kTilaustuloRtfShift : 0));
    if (lastPage) {
        amount.SetEnabled(FieldVisible(448));
        char text[64];
        // Without a document the amount prints as 0.00. The format pads to 11 characters, so
        // 1234.5 gets leading spaces, and the text is trimmed before it is measured.
        std::snprintf(text, sizeof text, "%11.2lf", Document() ? Document()->TARJOUSYHT : 0.0);
        amount.SetCaption(TrimMyyntuloText(text));
    } else {
        amount.SetCaption("./..");
    }
    // Must follow SetCaption, as the amount is aligned by its right edge. Without offsets or RTF
    // export, a currency at 170 and an amount 20 wide give a left edge of 150 less the gap for
    // that width.
    const double w = amount.Width();
    double left = currency.Left() - w + Field(448).OffsetX - MyyntuloAmountDueGap(w) -
                  (RtfExport ? kTilaustuloRtfShift : 0);
    // A long total caption in a large font would reach under the amount: the amount keeps clear of it.
    if (caption.Enabled() && caption.Top() == amount.Top())
        left = std::max(left, caption.Left() + caption.Width() + kTilaustuloTotalGap);
    amount.SetLeft(left);
}

// The print takes values from the document's rows while stepping through the query, so both must
// hold the same row numbers in the same order: 1, 2, 3 against 1, 3, 2 fails. Without a document
// nothing is compared.
void TUIQ3Tilaustulo::CheckRows() const {
    const DO3Tilaus* document = Document();
    if (!document) return;
    const std::vector<int32_t>& numbers = Rows->RowNumbers();
    // The sizes are compared first; the loop then runs only while they agree, which keeps the
    // index within numbers.
    bool same = int(numbers.size()) == document->RowCount();
    for (int i = 0; same && i < document->RowCount(); ++i)
        same = numbers[size_t(i)] == document->RowAt(i)->RIVI;
    if (!same) throw report::EReportError(kTilaustuloRowsMismatchText);
}

void TUIQ3Tilaustulo::TulosteBeforePrint(report::TQuickRep& sender) {
    (void)sender;
    // Both are reset for every output, or the second print of the same form would continue the
    // page count of the first.
    ColumnsAligned = false;
    PageCounter = 0;
    // Before any page: rows that do not match must not fail half way through an output.
    CheckRows();
}

void TUIQ3Tilaustulo::TulosteAfterPrint(report::TQuickRep& sender) {
    (void)sender;
    Printed = true;
}

// PageCount comes from outside and steers everything here. While it is 0, no page counts as the
// last, so every page gets the continuation mark. At 1 the page caption is left alone and page 1
// shows the totals.
void TUIQ3Tilaustulo::TulosteStartPage(report::TQuickRep& sender) {
    int page = sender.PageNumber();
    if (PageCount > 1) {
        const FormFieldEntry entry = Field(kTilaustuloPageCaptionField);
        report::TQRLabel& caption = Label("HOtSivu");
        caption.SetEnabled(entry.Visible != 0);
        ++PageCounter;
        // An export relies on the own counter alone; otherwise the larger of the report's page
        // number and the counter is used. The second of three pages reads "Sivu 2 / 3" with the
        // default text.
        page = RtfExport ? PageCounter : std::max(page, PageCounter);
        caption.SetCaption(Text(1) + " " + std::to_string(page) + " / " + std::to_string(PageCount));
        // Aligned to the band's right edge, so the caption must already hold its final text: "10 /
        // 12" is wider than "9 / 12".
        caption.SetLeft(BandHeader->Width() - caption.Width() + entry.OffsetX -
                        (RtfExport ? kTilaustuloRtfShift : 0));
    }
    ShowTotals(page == PageCount);
}
