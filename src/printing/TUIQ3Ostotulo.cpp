/*
 * Builds the purchase order report and steers its printing. The constructor creates the bands,
 * registers their items by name and ties the report to the row query; the items are then reached
 * by name for captions, fonts and positions. Default captions, texts and column switches have to
 * be set before a print form is applied, because the form overwrites them field by field. OpenRows
 * accepts a row list only when it matches the query record by record. During output the report's
 * events reset the counters, number the pages and show the totals on the last page.
 */
#include "printing/TUIQ3Ostotulo.h"

#include <algorithm>
#include <map>

#include "common/Ckvl4struc.h"
#include "data/CKVL3Oblist.h"
#include "data/DO3Lomkentta.h"
#include "data/DO3Toimitta.h"
#include "paradox/TDB1AOstorivi.h"
#include "platform/legacydb/TQuery.h"
#include "platform/vcl/TField.h"
#include "printing/TDV1Ostotulo.h"
#include "printing/TUIQ3Myyntulo.h"

namespace {

constexpr double kOstotuloMargin = 10.0;
constexpr double kOstotuloReportFontSize = 9.75;  // 13 pixels at 96 dots per inch
constexpr double kOstotuloHeaderHeight = 152.9;
constexpr double kOstotuloDataHeight = 10.05;
constexpr double kOstotuloFooterHeight = 112.7;
constexpr double kOstotuloRtfShift = 30.0;
constexpr int kOstotuloCopyField = 13;
constexpr int kOstotuloPageField = 14;
// Fields 200 to 214 switch the row columns: 200 is RDK, 201 to 211 are RD1 to RD11, and 212 to 214
// are the three fixed columns.
constexpr int kOstotuloColumnFirst = 200;
constexpr int kOstotuloColumnLast = 214;
constexpr int kOstotuloFixedFirst = 212;
constexpr int kOstotuloRowFontField = 1201;

// These names are the keys under which the items are looked up. The captions set by
// SetDocumentCaptions and by a print form refer to them as plain strings, so a renamed item must
// be changed there as well.
constexpr const char* kOstotuloHeaderLabels[] = {
    "HYKeYritys",
    "HYKeYrityskatuos",
    "HYKeYritysposos",
    "HOtpuh",
    "HYKePuhelin",
    "HOtFax",
    "HYKeFax",
    "HOtWWW",
    "HYKeWWW",
    "HOtEmail",
    "HYKeEmail",
    "HOtLomake",
    "HOtKopio",
    "HOtSivu",
    "HOtNumero",
    "HTKeNumero",
    "HOtPaiva",
    "HTKePaiva",
    "HOtOtsikkoVas",
    "HTKeVasennimi",
    "HTKeVasenosasto",
    "HTKeVasentoimipiste",
    "HTKeVasenkatu",
    "HTKeVasenposti",
    "HTKeVasenmaa",
    "HOtsVasenpuh",
    "HTKeVasenpuh",
    "HOtOtsikkoOik",
    "HTKeOikeanimi",
    "HTKeOikeaosasto",
    "HTKeOikeatoimipiste",
    "HTKeOikeakatu",
    "HTKeOikeaposti",
    "HTKeOikeamaa",
    "HOtTilausnumero",
    "HTKeTilausnumero",
    "HOtTilausmerkki",
    "HTKeTilausmerkki",
    "HOtToimehto",
    "HTKeToimehto",
    "HOtToimtapa",
    "HTKeToimtapa",
    "HOtToimpaiva",
    "HTKeToimpaiva",
    "HOtToimitno",
    "HTKeToimitno",
    "HOtViitteemme",
    "HTKeViitteemme",
    "HOtMaksuehto",
    "HTKeMaksuehto",
    "HOtKasittelija",
    "HTKeKasittelija",
};

constexpr const char* kOstotuloFooterLabels[] = {
    "FTeksti1",   "FTeksti2",         "FTeksti3",        "FOtsMaksu",    "FTKeMaksu",    "FOtsValMaksu",
    "FYKeYritys", "FYKeYrityskatuos", "FYKeYritysposos", "FOtspuh",      "FYKePuhelin",  "FOtsfax",
    "FYKeFax",    "FOtsEmail",        "FYKeEmail",       "FOtsLytunnus", "FYKeLytunnus", "FOtskoti",
    "FYKeKoti",   "FOtsPankit",       "FYKePankki1",     "FYKePankki2",  "FYKePankki3",  "FYKePankki4",
    "FYKeTili1",  "FYKeTili2",        "FYKeTili3",       "FYKeTili4",    "FOtsIBAN",     "FYKeIBAN1",
    "FYKeIBAN2",  "FYKeIBAN3",        "FYKeIBAN4",       "FOtsBIC",      "FYKeBIC1",     "FYKeBIC2",
    "FYKeBIC3",   "FYKeBIC4",         "FOtstek1",        "FOtstek2",     "FYKeWWW",      "FYKeVAT",
};

// Field numbers whose TEKSTI becomes the item's caption.
const std::map<int, const char*>& OstotuloCaptionItems() {
    // Built once, on the first call, and shared by all later ones.
    static const std::map<int, const char*> items = {
        {12, "HOtLomake"},       {13, "HOtKopio"},     {15, "HOtNumero"},     {17, "HOtPaiva"},
        {21, "HOtOtsikkoVas"},   {27, "HOtsVasenpuh"}, {29, "HOtOtsikkoOik"}, {38, "HOtTilausnumero"},
        {40, "HOtTilausmerkki"}, {42, "HOtToimehto"},  {44, "HOtToimtapa"},   {46, "HOtToimitno"},
        {48, "HOtViitteemme"},   {60, "HOtMaksuehto"}, {71, "HOtToimpaiva"},  {73, "HOtKasittelija"},
        {447, "FOtsMaksu"},
    };
    return items;
}

// Field numbers whose TEKSTI replaces a text slot.
const std::map<int, int>& OstotuloTextSlots() {
    // Slots count from 1, as in Text(). Field 14 fills slot 1, the word before the page number,
    // and that field's offset and visibility also steer the page caption.
    static const std::map<int, int> slots = {
        {4, 3},   {6, 5},   {8, 4},    {10, 6},   {14, 1},   {405, 7},
        {407, 8}, {409, 9}, {413, 11}, {415, 10}, {418, 12}, {1203, 2},
    };
    return slots;
}

}  // namespace

// The bands come first because LoadLogo looks up ImageLogo, which BuildHeaderBand creates.
TUIQ3Ostotulo::TUIQ3Ostotulo(ui::TForm* owner) : ui::TForm(owner), Tuloste("Tuloste") {
    Tuloste.Font() = report::TFont{"Arial", kOstotuloReportFontSize};
    auto& page = Tuloste.Page();
    page.PaperSize = report::TQRPaperSize::A4;
    page.Orientation = report::TPrinterOrientation::poPortrait;
    page.TopMargin = page.BottomMargin = page.LeftMargin = page.RightMargin = kOstotuloMargin;
    page.Columns = 1;
    Tuloste.FirstPageHeader = true;
    Tuloste.LastPageFooter = true;
    Tuloste.PrintIfEmpty = true;
    Tuloste.SetTitle("Quorv");
    // The handlers capture this, so they are valid only while the form stays at its address.
    Tuloste.OnBeforePrint = [this](report::TQuickRep& sender) { TulosteBeforePrint(sender); };
    Tuloste.OnAfterPrint = [this](report::TQuickRep& sender) { TulosteAfterPrint(sender); };
    Tuloste.OnStartPage = [this](report::TQuickRep& sender) { TulosteStartPage(sender); };

    BuildHeaderBand();
    BuildDataBand();
    BuildFooterBand();
    Rows = std::make_unique<TDV1Ostotulo>(this);
    Tuloste.SetDataSet(static_cast<vcl::TDataSet*>(Rows->QueryForm.get()));
    // The order is the index passed to SettingsFont: 2 is the normal font, 3 the small one and 4
    // the row font, numbers that ApplyFormFields relies on too.
    report::TFont* fonts[] = {&CompanyFont, &HeadingFont, &NormalFont, &SmallFont, &RowFont, &PartyFont};
    for (int i = 0; i < 6; ++i) *fonts[i] = TUIQ3Myyntulo::SettingsFont(i);
    LoadLogo();
}

TUIQ3Ostotulo::~TUIQ3Ostotulo() {
    // The report's adapter refers to the query: detach it before the query goes.
    Tuloste.SetDataSet(static_cast<report::RowSource*>(nullptr));
    Rows.reset();
}

// Items start disabled, so one that no later step places or enables stays off the paper.
// Registering the name here is what makes Item(), Label() and the other lookups find it.
template <class ItemType>
ItemType& TUIQ3Ostotulo::Add(report::TQRBand& band, const std::string& name) {
    ItemType& item = band.Add<ItemType>(name);
    item.SetEnabled(false);
    items_.Add(name, item);
    return item;
}

void TUIQ3Ostotulo::BuildHeaderBand() {
    BandHeader = &Tuloste.AddBand(report::TQRBandType::rbPageHeader, "BandHeader");
    BandHeader->SetHeight(kOstotuloHeaderHeight);
    for (const char* name : kOstotuloHeaderLabels) Add<report::TQRLabel>(*BandHeader, name);
    // Heading ROn belongs to column RDn, and ROFixn to RDFixn. The numbers are built into names in
    // several methods, so the counts must stay equal in the header and data bands.
    for (int i = 1; i <= 11; ++i) Add<report::TQRLabel>(*BandHeader, "RO" + std::to_string(i));
    for (int i = 1; i <= 3; ++i) Add<report::TQRLabel>(*BandHeader, "ROFix" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) {
        auto& line = Add<report::TQRShape>(*BandHeader, "HOtViiva" + std::to_string(i));
        line.SetShape(report::TShapeType::qrsHorLine);
        line.SetWidth(BandHeader->Width());
        line.SetHeight(1);
    }
    Add<report::TQRImage>(*BandHeader, "ImageLogo").SetBounds(0, 0, 8.5, 8.5);
    Image("ImageLogo").SetCenter(true);
}

void TUIQ3Ostotulo::BuildDataBand() {
    BandData = &Tuloste.AddBand(report::TQRBandType::rbDetail, "BandData");
    BandData->SetHeight(kOstotuloDataHeight);
    for (int i = 1; i <= 11; ++i) Add<report::TQRDBText>(*BandData, "RD" + std::to_string(i));
    // This column has no heading item, which is why ApplyFormFields ignores a text given for field
    // 200.
    Add<report::TQRDBText>(*BandData, "RDK");
    for (int i = 1; i <= 3; ++i) Add<report::TQRLabel>(*BandData, "RDFix" + std::to_string(i));
}

void TUIQ3Ostotulo::BuildFooterBand() {
    BandFooter = &Tuloste.AddBand(report::TQRBandType::rbPageFooter, "BandFooter");
    BandFooter->SetHeight(kOstotuloFooterHeight);
    for (const char* name : kOstotuloFooterLabels) Add<report::TQRLabel>(*BandFooter, name);
    for (const char* name : {"FOtViiva1", "FOtViiva2"}) {
        auto& line = Add<report::TQRShape>(*BandFooter, name);
        line.SetShape(report::TShapeType::qrsHorLine);
        line.SetWidth(BandFooter->Width());
        line.SetHeight(1);
    }
}

report::TQRPrintable& TUIQ3Ostotulo::Item(const std::string& name) const {
    return items_.Item(name);
}

report::TQRLabel& TUIQ3Ostotulo::Label(const std::string& name) const {
    return items_.As<report::TQRLabel>(name);
}
report::TQRDBText& TUIQ3Ostotulo::DBText(const std::string& name) const {
    return items_.As<report::TQRDBText>(name);
}
report::TQRImage& TUIQ3Ostotulo::Image(const std::string& name) const {
    return items_.As<report::TQRImage>(name);
}

// Slots run from 1 to kTextSlots and are stored from index 0. Any other number throws instead of
// reaching outside the array. The reference returned is used for writing as well.
std::string& TUIQ3Ostotulo::Text(int slot) {
    if (slot < 1 || slot > kTextSlots)
        throw report::EReportError("Tekstipaikkaa " + std::to_string(slot) + " ei ole");
    return texts_[size_t(slot - 1)];
}

// The form's offsets are added to the position the layout asks for, and its visibility decides
// whether the item prints. With left = 20 and OffsetX = -3 the item lands at 17.
void TUIQ3Ostotulo::PlaceItem(const std::string& name, int field, double left, double top) {
    const FormFieldEntry entry = Fields.Get(field);
    report::TQRPrintable& item = Item(name);
    item.SetLeft(left + entry.OffsetX);
    item.SetTop(top + entry.OffsetY);
    item.SetEnabled(entry.Visible != 0);
}

void TUIQ3Ostotulo::LoadLogo() {
    report::TQRImage& logo = Image("ImageLogo");
    PlaceDocumentLogo(logo, Fields);
    // Without a picture the item is switched off, whatever the form fields say about it.
    if (logo.Picture().isNull()) logo.SetEnabled(false);
}

// The record message is answered here and goes no further; all other messages pass on to the base
// form.
void TUIQ3Ostotulo::Dispatch(ui::TMessage& message) {
    if (message.Msg == report::kMsgCalcRecord) {
        CalcRow();
        return;
    }
    ui::TForm::Dispatch(message);
}

// RowList is set only after the check has passed. It is cleared first, so a call that throws does
// not leave the list of an earlier order attached to the newly opened query.
void TUIQ3Ostotulo::OpenRows(int32_t list, const CKVL3Oblist* rows) {
    RowList = nullptr;
    Rows->OpenList(list);
    if (!rows) throw report::EReportError(kOstotuloRowsMismatchText);
    CheckRows(*rows);
    RowList = rows;
}

// Compares the count first, then the row number of each pair in order. Two lists of equal length
// but different order are therefore refused as well. The query's cursor moves during the check.
void TUIQ3Ostotulo::CheckRows(const CKVL3Oblist& rows) const {
    legacydb::TQuery& query = *Rows->QueryForm;
    if (query.RecordCount() != rows.Count()) throw report::EReportError(kOstotuloRowsMismatchText);
    // Record by record: the row number and the kind of row (comment rows come from their own table).
    int i = 0;
    for (query.First(); !query.Eof(); query.Next(), ++i) {
        // An item that is null or of another row type gives a null pointer here and counts as a
        // mismatch.
        const auto* row = dynamic_cast<const COB1Ostorivi*>(rows.Items(i));
        if (!row || row->Ostorivi != query.FieldByName("Ri")->AsInteger())
            throw report::EReportError(kOstotuloRowsMismatchText);
    }
    // The loop leaves the query at its end, so it is set back to the first row for its next user.
    query.First();
}

void TUIQ3Ostotulo::SetOptionalBand() {
    Item("HOtKopio").SetEnabled(Fields.Get(kOstotuloCopyField).Visible != 0);
}

void TUIQ3Ostotulo::TulosteBeforePrint(report::TQuickRep& sender) {
    (void)sender;
    // Both belong to a single run; a second print of the same form must start counting from zero
    // again.
    ColumnsAligned = false;
    PageCounter = 0;
    // Before any page: a list that lost rows must not fail half way through the output.
    if (RowList && Rows->QueryForm->Active() && Rows->QueryForm->RecordCount() != RowList->Count())
        throw report::EReportError(kOstotuloRowsMismatchText);
}

void TUIQ3Ostotulo::TulosteAfterPrint(report::TQuickRep& sender) {
    (void)sender;
    Printed = true;
}

// The page caption is written only for documents of more than one page; a single page keeps the
// report's own number for the test of the totals.
void TUIQ3Ostotulo::TulosteStartPage(report::TQuickRep& sender) {
    int page = sender.PageNumber();
    if (PageCount > 1) {
        const FormFieldEntry entry = Fields.Get(kOstotuloPageField);
        report::TQRLabel& caption = Label("HOtSivu");
        caption.SetEnabled(entry.Visible != 0);
        ++PageCounter;
        // RTF output goes by the counter alone. Otherwise the larger number wins: if the report
        // says 1 while the counter is at 2, the caption reads page 2.
        page = RtfExport ? PageCounter : std::max(page, PageCounter);
        caption.SetCaption(Text(1) + " " + std::to_string(page) + " / " + std::to_string(PageCount));
        // The caption is set before its width is measured, so that its right end meets the band's
        // edge whatever the number of digits.
        double left = BandHeader->Width() - caption.Width() + entry.OffsetX;
        if (RtfExport) left -= kOstotuloRtfShift;
        caption.SetLeft(left);
    }
    // The totals go on the page whose number equals PageCount, so the count must be known before
    // the first page starts.
    ShowTotals(page == PageCount);
}

void TUIQ3Ostotulo::ResolveDocumentForm() {
    // Only the supplier is asked; the delivery party never.
    const int32_t supplier = Supplier ? Supplier->RecordId : 0;
    // Without a supplier the identifier passed is 0. Rows handed back go through ApplyFormFields,
    // the same path LoadFormFields uses.
    Fields.Resolve(kPurchaseOrder, {supplier}, int16_t(DocumentKind),
                   PrintLayouts[plPurchaseOrder].FormNumber,
                   [this](const DO3Lomkentta& row) { ApplyFormFields(row); });
}

void TUIQ3Ostotulo::LoadFormFields(int16_t printType, int16_t formNumber, int32_t formId) {
    PrintFormFields::LoadFormFields(printType, formNumber, formId,
                                    [this](const DO3Lomkentta& row) { ApplyFormFields(row); });
}

// The entry is stored before anything else, because PlaceItem and the page caption read offsets
// and visibility from Fields for any number. After that the first matching group handles the row
// and returns. An empty text leaves the default caption or slot as it was.
void TUIQ3Ostotulo::ApplyFormFields(const DO3Lomkentta& row) {
    Fields.Store(row);
    const int number = row.KENTTANO;
    const bool hasText = !row.TEKSTI.empty();
    if (const auto caption = OstotuloCaptionItems().find(number); caption != OstotuloCaptionItems().end()) {
        if (hasText) Label(caption->second).SetCaption(row.TEKSTI);
        return;
    }
    if (const auto slot = OstotuloTextSlots().find(number); slot != OstotuloTextSlots().end()) {
        if (hasText) Text(slot->second) = row.TEKSTI;
        return;
    }
    if (number >= kOstotuloColumnFirst && number <= kOstotuloColumnLast) {
        // The switch is taken even when the row has no text. Field 205 sets ColumnOn[5] and
        // heading RO5; field 213 sets ColumnOn[13] and heading ROFix2.
        ColumnOn[size_t(number - kOstotuloColumnFirst)] = row.ARVO;
        if (number == kOstotuloColumnFirst || !hasText) return;
        const std::string heading = number < kOstotuloFixedFirst
                                        ? "RO" + std::to_string(number - kOstotuloColumnFirst)
                                        : "ROFix" + std::to_string(number - kOstotuloFixedFirst + 1);
        Label(heading).SetCaption(row.TEKSTI);
        return;
    }
    if (number == kOstotuloRowFontField) {
        // Values 1 to 3 take the row, normal or small font of the settings.
        if (row.ARVO >= 1 && row.ARVO <= 3) {
            static constexpr int kOstotuloSettingsFont[] = {4, 2, 3};
            RowFont = TUIQ3Myyntulo::SettingsFont(kOstotuloSettingsFont[row.ARVO - 1]);
            // Given in tenths, so 12 makes the factor 1.2; zero leaves the factor unchanged.
            if (row.VAAKA != 0) CharWidthFactor = row.VAAKA * 0.1;
        }
        ApplyRowFont(RowFont);
    }
}

// Sets the defaults for captions and text slots. Calling it after a print form has been applied
// would wipe out the form's texts.
void TUIQ3Ostotulo::SetDocumentCaptions() {
    const char* slots[] = {
        "Sivu",       "FINLAND",  "Puhelin : ", "Faksi : ",    "Kotisivu : ",   "Email : ",
        "Puhelin : ", "Faksi : ", "Email : ",   "Y-tunnus : ", "Kotipaikka : ", "Pankit : "};
    // The position in the array is the slot number less one, and kTextSlots must not exceed the
    // twelve entries, or the loop reads past them.
    for (int i = 0; i < kTextSlots; ++i) texts_[size_t(i)] = slots[i];
    const std::pair<const char*, const char*> captions[] = {
        {"HOtLomake", "OSTOTILAUS"},
        {"HOtKopio", "KOPIO"},
        {"HOtNumero", "Tilausnumero"},
        {"HOtPaiva", "Päivä"},
        {"HOtOtsikkoVas", "Toimittaja :"},
        {"HOtsVasenpuh", "Faksi : "},
        {"HOtOtsikkoOik", "Vastaanottaja :"},
        {"HOtTilausnumero", "Tilausnumero :"},
        {"HOtTilausmerkki", "Tilausmerkki"},
        {"HOtToimehto", "Toimitusehto"},
        {"HOtToimtapa", "Toimitustapa"},
        {"HOtToimitno", "Toimittajano"},
        {"HOtViitteemme", "Viitteemme"},
        {"HOtMaksuehto", "Maksuehto"},
        {"HOtToimpaiva", "Toimituspäivä"},
        {"HOtKasittelija", "Käsittelijä"},
        {"FOtsMaksu", "TILAUS YHTEENSÄ"},
        {"FOtsIBAN", "IBAN"},
        {"FOtsBIC", "BIC"},
    };
    for (const auto& [name, caption] : captions) Label(name).SetCaption(caption);
}

// Picks the items by name: the prefixes RO and RD cover headings, columns and their fixed
// variants. The cast skips anything that holds no text. A new item whose name starts with either
// prefix will take the row font too.
void TUIQ3Ostotulo::ApplyRowFont(const report::TFont& font) {
    for (const auto& [name, item] : items_.All()) {
        const bool row = name.rfind("RO", 0) == 0 || name.rfind("RD", 0) == 0;
        if (auto* text = dynamic_cast<report::TQRCustomText*>(item); text && row) text->SetFont(font);
    }
}

// Caption i - 1 goes to heading ROi, so the order here must follow the columns RD1 to RD11.
void TUIQ3Ostotulo::SetRowColumnCaptions() {
    const char* captions[] = {"Ryhmä", "Tuotenumero", "Tuotenimi", "Määrä",    "Yks.", "A-hinta",
                              "Alen.", "Yht ei alv.", "Alv",       "Riviyht.", "Alv%"};
    for (int i = 1; i <= 11; ++i) Label("RO" + std::to_string(i)).SetCaption(captions[i - 1]);
}

// Clears all switches before setting the standard ones, so columns chosen by an earlier form do
// not linger. Called after a form, it would undo that form's choice of columns.
void TUIQ3Ostotulo::SetColumnDefaults() {
    ColumnOn.fill(0);
    // RDK and RD1..RD11; the fixed columns only by a print form.
    for (int i = 0; i < 12; ++i) ColumnOn[size_t(i)] = 1;
}
