/*
 * Builds the report of a sales document as three bands whose items are created switched off and
 * registered by name, then supports the layout routines with lookups by name, text slots and form
 * fields. The constructor sets up the page, barcode generators, items, row data set and fonts;
 * OpenRows then ties the form to one order. BeginDocument does its layout steps until the print
 * form is resolved, so a second build pass keeps the earlier result. During output the print
 * events recheck the row list, number the pages and prepare the footer for each page, relying on
 * DocumentKind and PageCount having been set beforehand.
 */
#include "printing/TUIQ3Myyntulo.h"

#include <algorithm>

#include "common/Ckvl4struc.h"
#include "platform/legacydb/TQuery.h"
#include "printing/TDV1Myyntulo.h"
#include "sales/BC1Myyntila.h"

namespace {

constexpr double kMyyntuloMargin = 10.0;
// Designed heights in millimetres. On A4 with 10 mm margins 277 mm remain; header and footer take
// 152.9 + 112.7 = 265.6, which leaves 11.4 for rows, just enough for one data band of 10.05.
constexpr double kMyyntuloHeaderHeight = 152.9;
constexpr double kMyyntuloDataHeight = 10.05;
constexpr double kMyyntuloFooterHeight = 112.7;
constexpr double kMyyntuloRtfPageShift = 30.0;
// This and the next two are header form field numbers, not positions or item indexes; visibility
// and offsets are looked up in Fields under them.
constexpr int kMyyntuloPageCaptionField = 14;
constexpr int kMyyntuloCopyMarkField = 13;
constexpr int kMyyntuloDispatchTimeField = 84;

// Header items of the design that are plain labels, with their designed place where it matters.
struct MyyntuloDesignLabel {
    const char* name;
    double left, top;
    const char* caption;
};

// Only HOtKopio, HOtSivu and HOtVerkkolasku have a fixed caption. The one of HOtSivu is replaced
// at page start when the document has more than one page.
constexpr MyyntuloDesignLabel kMyyntuloHeaderLabels[] = {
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
    {"HOtLomake", 95.25, 0, ""},
    {"HOtNumero", 95.25, 6.35, ""},
    {"HTKeNumero", 120, 6.35, ""},
    {"HOtPaiva", 95.25, 12.7, ""},
    {"HTKePaiva", 120, 12.7, ""},
    {"HOtKopio", 136.0, 2.1, "KOPIO"},
    {"HOtSivu", 169.9, 2.1, "Sivu"},
    {"HOtVerkkolasku", 136.0, 19.05, "Verkkolasku"},
    {"HTKeLaheteaika", 0, 0, ""},
};

// The % stands for the side, Vasen or Oikea. HOtOtsikko has no % and gets a shortened suffix
// instead, so BuildHeaderBand treats it separately.
constexpr const char* kMyyntuloPartyItems[] = {"HOtOtsikko",      "HTKe%nimi", "HTKe%osasto",
                                               "HTKe%toimipiste", "HTKe%katu", "HTKe%posti",
                                               "HTKe%maa",        "HOts%puh",  "HTKe%puh"};

constexpr const char* kMyyntuloOrderData[] = {
    "HOtYtunnus",       "HTKeYtunnus",     "HOtMyyja",         "HTKeMyyja",       "HOtTilausnumero",
    "HTKeTilausnumero", "HOtTilausmerkki", "HTKeTilausmerkki", "HOtToimehto",     "HTKeToimehto",
    "HOtToimtapa",      "HTKeToimtapa",    "HOtAsiakasno",     "HTKeAsiakasno",   "HOtViitteemme",
    "HTKeViitteemme",   "HOtHuomaika",     "HTKeHuomaika",     "HOtLahetyspaiva", "HTKeToimituspaiva",
    "HOtLahetysno",     "HTKeLahetysno",   "HOtLaskupaiva",    "HTKeLaskupaiva",  "HOtMaksuehto",
    "HTKeMaksuehto",    "HOtKassapaiva",   "HTKeKassapaiva",   "HOtNettopaiva",   "HTKeNettopaiva",
    "HOtViivkorko",     "HTKeViivkorko",   "HOtKassaalen",     "HOtValKassaalen", "HTKeKassaalen",
    "HOtToimpaiva",     "HTKeToimpaiva",   "HOtKasittelija",   "HTKeKasittelija",
};

constexpr const char* kMyyntuloFooterLabels[] = {
    "FTeksti1",
    "FTeksti2",
    "FTeksti3",
    "FTeksti4",
    "FTeksti5",
    "FTeksti6",
    "FTeksti7",
    "FTeksti8",
    "FMuistutus1",
    "FMuistutus2",
    "FMuistutus3",
    "FMuistutus4",
    "FMuistutus5",
    "FOtstek1",
    "FOtstek2",
    "FYKeYritys",
    "FYKeYrityskatuos",
    "FYKeYritysposos",
    "FOtspuh",
    "FYKePuhelin",
    "FOtsfax",
    "FYKeFax",
    "FYKeWWW",
    "FOtsEmail",
    "FYKeEmail",
    "FOtsLytunnus",
    "FYKeLytunnus",
    "FYKeVAT",
    "FOtskoti",
    "FYKeKoti",
    "FOtsPankit",
    "FYKePankki1",
    "FYKePankki2",
    "FYKePankki3",
    "FYKePankki4",
    "FYKeTili1",
    "FYKeTili2",
    "FYKeTili3",
    "FYKeTili4",
    "FOtsIBAN",
    "FOtsBIC",
    "FYKeIBAN1",
    "FYKeIBAN2",
    "FYKeIBAN3",
    "FYKeIBAN4",
    "FYKeBIC1",
    "FYKeBIC2",
    "FYKeBIC3",
    "FYKeBIC4",
    // totals
    "FOtsViite",
    "FTKeViite",
    "FOtsToimkulu",
    "FTKeToimkulu",
    "FOtsLasklisa",
    "FTKeLasklisa",
    "FOtsKuljvak",
    "FTKeKuljvak",
    "FOtsPennpyor",
    "FTKePennpyor",
    "FOtsVeroton",
    "FTKeVeroton",
    "FOtsAlvosuus",
    "FTKeAlvosuus",
    "FOtsValVeroton",
    "FOtsValAlvosuus",
    "FOtsValMaksu1",
    "FOtsMaksu",
    "FTKeMaksu1",
    "FOtsAlverit",
    "FTKeAlverit",
    "FOtsLaskualen1",
    "FTKeLaskualen1",
    "FOtsLaskualen2",
    "FTKeLaskualen2",
    "FOtsMyynerit",
    "FTKeMyynerit",
    "FOtsPerinta",
    "FOtsValPerinta",
    "FTKePerinta",
    // bank transfer slip
    "FYKePankki1K",
    "FYKePankki2K",
    "FYKePankki3K",
    "FYKePankki4K",
    "FYKeTili1K",
    "FYKeTili2K",
    "FYKeTili3K",
    "FYKeTili4K",
    "FYKeYritysK",
    "FTKeLaskuasiakasK",
    "FTKeLaskuosastoK",
    "FTKeLaskukatuK",
    "FTKeLaskupostiK",
    "FTKeLaskusummaK",
    "FOtsValLaskusummaK",
    "FTKeKassaalenK",
    "FOtsKassaalenK",
    "FOtsValKassaalenK",
    "FTKeViiteK",
    "FTKeErapaivaK",
    "FTKeLoppusummaK",
    "FOtsLoppusummaK",
    "FOtsValLoppusummaK",
    "FOtsKassapaivaK",
    "FTKeKassapaivaK",
    "FOtsNettopaivaK",
    "FTKeNettopaivaK",
    "FOtsLaskunoK",
    "FTKeLaskunoK",
};

}  // namespace

// The order of steps matters: the bands and items exist before Rows receives this unfinished form,
// and Rows must exist before its query can be handed to the report. The document fonts are not yet
// loaded when Rows is constructed.
TUIQ3Myyntulo::TUIQ3Myyntulo(ui::TForm* owner) : ui::TForm(owner), Tuloste("Tuloste") {
    Tuloste.Font() = report::TFont{"Arial", 10.0};
    auto& page = Tuloste.Page();
    page.PaperSize = report::TQRPaperSize::A4;
    page.Orientation = report::TPrinterOrientation::poPortrait;
    page.TopMargin = page.BottomMargin = page.LeftMargin = page.RightMargin = kMyyntuloMargin;
    page.Columns = 1;
    Tuloste.FirstPageHeader = true;
    Tuloste.LastPageFooter = true;
    // An order without rows still gives a document with its header and footer.
    Tuloste.PrintIfEmpty = true;
    Tuloste.SetTitle("Quorv");
    // The three handlers capture this, so they hold only while the form stays at the same address.
    Tuloste.OnBeforePrint = [this](report::TQuickRep& sender) { TulosteBeforePrint(sender); };
    Tuloste.OnAfterPrint = [this](report::TQuickRep& sender) { TulosteAfterPrint(sender); };
    Tuloste.OnStartPage = [this](report::TQuickRep& sender) { TulosteStartPage(sender); };

    BarCode13.SetBarCodeType(barcode::TStBarCodeType::bcEan_13);
    BarCode13.SetShowCode(true);
    BarCode39.SetBarCodeType(barcode::TStBarCodeType::bcCode39);
    // The check character is optional in Code 39; the bars hold just the given text.
    BarCode39.SetAddCheckChar(false);
    BarCode39.SetShowCode(true);
    BarCode128C.SetBarCodeType(barcode::TStBarCodeType::bcCode128);
    // Subset C packs two digits into each symbol, so its data must be digits and even in number.
    BarCode128C.SetCode128Subset(barcode::TStCode128Subset::csCodeC);
    BarCode128C.SetShowCode(false);

    BuildComponents();
    Rows = std::make_unique<TDV1Myyntulo>(this);
    // The cast selects the data-set overload of SetDataSet, as the destructor's cast selects the
    // row-source one.
    Tuloste.SetDataSet(static_cast<vcl::TDataSet*>(Rows->QueryForm.get()));
    CreateFonts();
    // HeaderField returns a reference into Fields, so this changes the stored entry: the field
    // starts hidden until something makes it visible again.
    HeaderField(kMyyntuloDispatchTimeField).Visible = 0;
    LoadLogo();
}

TUIQ3Myyntulo::~TUIQ3Myyntulo() {
    // The report's adapter refers to the query: detach it before the query goes.
    Tuloste.SetDataSet(static_cast<report::RowSource*>(nullptr));
    // Rows is declared after Tuloste and would be destroyed before it anyway, so member
    // destruction alone could not replace the detaching above.
    Rows.reset();
}

// Items of all three bands go into the same name register, which is why Item and its typed
// variants need no band. Switching the item off here means that a document shows only what its
// layout has switched on.
template <class Item>
Item& TUIQ3Myyntulo::Add(report::TQRBand& band, const std::string& name, double left, double top) {
    Item& item = band.Add<Item>(name);
    item.SetLeft(left);
    item.SetTop(top);
    item.SetEnabled(false);
    items_.Add(name, item);
    return item;
}

void TUIQ3Myyntulo::BuildComponents() {
    BuildHeaderBand();
    BuildDataBand();
    BuildFooterBand();
}

void TUIQ3Myyntulo::BuildHeaderBand() {
    BandHeader = &Tuloste.AddBand(report::TQRBandType::rbPageHeader, "BandHeader");
    BandHeader->SetHeight(kMyyntuloHeaderHeight);
    for (const MyyntuloDesignLabel& l : kMyyntuloHeaderLabels)
        Add<report::TQRLabel>(*BandHeader, l.name, l.left, l.top).SetCaption(l.caption);
    for (const char* side : {"Vasen", "Oikea"}) {
        // The printable width of A4 is 210 - 2 * 10 = 190 mm, so 95.25 starts the right party
        // block just past the middle.
        const double left = std::string(side) == "Vasen" ? 0 : 95.25;
        // The pattern is taken by value because replace changes it, and the next side needs the
        // original.
        for (std::string pattern : kMyyntuloPartyItems) {
            // For Vasen, "HTKe%nimi" becomes "HTKeVasennimi" and "HOtOtsikko" becomes
            // "HOtOtsikkoVas". A new pattern without a % would need its own case like HOtOtsikko,
            // since replace throws when find returns npos.
            std::string name = pattern == "HOtOtsikko"
                                   ? pattern + (std::string(side) == "Vasen" ? "Vas" : "Oik")
                                   : pattern.replace(pattern.find('%'), 1, side);
            Add<report::TQRLabel>(*BandHeader, name, left, 33.9);
        }
    }
    // These items all start on the same spot, so a layout must place each one it switches on or
    // they print over each other.
    for (const char* name : kMyyntuloOrderData) Add<report::TQRLabel>(*BandHeader, name, 0, 84.7);
    // The numbering 1 to 11, and 1 to 3 for ROFix, is the same as for RD and RDFix in
    // BuildDataBand.
    for (int i = 1; i <= 11; ++i) Add<report::TQRLabel>(*BandHeader, "RO" + std::to_string(i), 0, 141.8);
    for (int i = 1; i <= 3; ++i) Add<report::TQRLabel>(*BandHeader, "ROFix" + std::to_string(i), 0, 141.8);
    const double lineTops[] = {32.3, 83.1, 138.1, 148.7};
    for (int i = 0; i < 4; ++i) {
        auto& line = Add<report::TQRShape>(*BandHeader, "HOtViiva" + std::to_string(i + 1), 0, lineTops[i]);
        line.SetShape(report::TShapeType::qrsHorLine);
        line.SetWidth(BandHeader->Width());
        line.SetHeight(1);
    }
    Add<report::TQRImage>(*BandHeader, "ImageLogo", 173.6, 19.05).SetBounds(173.6, 19.05, 8.5, 8.5);
    Add<report::TQRImage>(*BandHeader, "ImageListaean", 160.9, 19.05).SetBounds(160.9, 19.05, 8.7, 8.7);
}

void TUIQ3Myyntulo::BuildDataBand() {
    BandData = &Tuloste.AddBand(report::TQRBandType::rbDetail, "BandData");
    BandData->SetHeight(kMyyntuloDataHeight);
    for (int i = 1; i <= 11; ++i) Add<report::TQRDBText>(*BandData, "RD" + std::to_string(i));
    Add<report::TQRDBText>(*BandData, "RDK");
    for (int i = 1; i <= 3; ++i) Add<report::TQRLabel>(*BandData, "RDFix" + std::to_string(i));
    Add<report::TQRImage>(*BandData, "ImageViivakoodi");
}

void TUIQ3Myyntulo::BuildFooterBand() {
    BandFooter = &Tuloste.AddBand(report::TQRBandType::rbPageFooter, "BandFooter");
    BandFooter->SetHeight(kMyyntuloFooterHeight);
    for (const char* name : kMyyntuloFooterLabels) Add<report::TQRLabel>(*BandFooter, name);
    Label("FOtsPankit").SetCaption("Pankit :");
    for (const char* name : {"FOtViiva1", "FOtViiva2"}) {
        auto& line = Add<report::TQRShape>(*BandFooter, name);
        line.SetShape(report::TShapeType::qrsHorLine);
        line.SetWidth(BandFooter->Width());
        line.SetHeight(1);
    }
    Add<report::TQRImage>(*BandFooter, "ImagePankkiviiva").SetBounds(0, 0, 100, 11.9);
    // The counts are shared constants of the class; the names run from FGiroViiva1 to FGiroViiva12
    // and from FGiroOts1 to FGiroOts22.
    for (int i = 1; i <= kGiroLineCount; ++i)
        Add<report::TQRShape>(*BandFooter, "FGiroViiva" + std::to_string(i));
    for (int i = 1; i <= kGiroCaptionCount; ++i)
        Add<report::TQRLabel>(*BandFooter, "FGiroOts" + std::to_string(i));
}

void TUIQ3Myyntulo::CreateFonts() {
    // The position in this array is the index passed to SettingsFont: CompanyFont is 0 and
    // PartyFont is 5. Reordering it would give the fonts each other's settings.
    report::TFont* fonts[] = {&CompanyFont, &HeadingFont, &NormalFont, &SmallFont, &RowFont, &PartyFont};
    for (int i = 0; i < 6; ++i) *fonts[i] = SettingsFont(i);
}

report::TQRPrintable& TUIQ3Myyntulo::Item(const std::string& name) const {
    return items_.Item(name);
}

report::TQRLabel& TUIQ3Myyntulo::Label(const std::string& name) const {
    return items_.As<report::TQRLabel>(name);
}
report::TQRDBText& TUIQ3Myyntulo::DBText(const std::string& name) const {
    return items_.As<report::TQRDBText>(name);
}
report::TQRImage& TUIQ3Myyntulo::Image(const std::string& name) const {
    return items_.As<report::TQRImage>(name);
}

// Slots count from 1: slot 1 is texts_[0] and slot 15 is texts_[14], while 0 and 16 raise. The
// result is a reference, so callers can also assign through it.
std::string& TUIQ3Myyntulo::Text(int slot) {
    if (slot < 1 || slot > kTextSlots)
        throw report::EReportError("Tekstipaikkaa " + std::to_string(slot) + " ei ole");
    return texts_[size_t(slot - 1)];
}

// A number above the header range is refused even if Fields has such an entry, so a footer field
// cannot be changed through this method. The returned reference is the stored entry, not a copy.
FormFieldEntry& TUIQ3Myyntulo::HeaderField(int number) {
    FormFieldEntry* entry = number <= PrintFormFields::kHeaderLast ? Fields.Entry(number) : nullptr;
    if (!entry) throw report::EReportError("Otsikon kenttää " + std::to_string(number) + " ei ole");
    return *entry;
}

// The mirror of HeaderField: numbers below the footer range are refused without a lookup.
FormFieldEntry& TUIQ3Myyntulo::FooterField(int number) {
    FormFieldEntry* entry = number >= PrintFormFields::kFooterFirst ? Fields.Entry(number) : nullptr;
    if (!entry) throw report::EReportError("Alaosan kenttää " + std::to_string(number) + " ei ole");
    return *entry;
}

// The offsets are added to the place passed in, not to the item's current place, so repeating the
// layout in a second pass does not shift it further. With left 120 and OffsetX 2 the item lands at
// 122 each time. A hidden item is still moved.
void TUIQ3Myyntulo::PlaceItem(const std::string& name, int field, double left, double top) {
    const FormFieldEntry entry = Fields.Get(field);
    report::TQRPrintable& item = Item(name);
    item.SetLeft(left + entry.OffsetX);
    item.SetTop(top + entry.OffsetY);
    item.SetEnabled(entry.Visible != 0);
}

// The calculation message ends here and does not reach the inherited handler.
void TUIQ3Myyntulo::Dispatch(ui::TMessage& message) {
    if (message.Msg == report::kMsgCalcRecord) {
        CalcRow();
        return;
    }
    ui::TForm::Dispatch(message);
}

// The order must not be null and must outlive its use here, because BillTo and DeliveryTo point to
// customers it owns. PhaseRow is a copy, so later changes to the order's phase record show only
// after another OpenRows. When the row check raises, these members already refer to the new order.
void TUIQ3Myyntulo::OpenRows(BC1Myyntila* order) {
    Order = order;
    PhaseRow = order->PhaseRecord;
    BillTo = order->BillingCustomer.get();
    DeliveryTo = order->DeliveryCustomer.get();
    Rows->OpenList(PhaseRow.Lista);
    CheckRowCount();
}

// Does nothing before an order is set or while the query is closed. Only a surplus in the query
// raises: 5 stored rows against 4 in the order stop the output, 4 against 5 pass.
void TUIQ3Myyntulo::CheckRowCount() const {
    legacydb::TQuery& query = *Rows->QueryForm;
    if (!Order || !query.Active()) return;
    const int listed = Order->Rows.Count();
    if (query.RecordCount() > listed) throw report::EReportError(kRowsMismatchText);
}

void TUIQ3Myyntulo::BeginDocument(int documentKind, int captionSet, bool cashInvoice) {
    // The kind is stored even when the form is already resolved, since TulosteStartPage chooses
    // the footer by it. On that early return captionSet and cashInvoice have no effect.
    DocumentKind = documentKind;
    ColumnsAligned = false;
    if (Fields.FormResolved) return;
    SetDocumentCaptions(captionSet);
    ApplyRowFont(RowFont);
    SetRowColumnCaptions();
    SetColumnDefaults();
    ResolveDocumentForm(cashInvoice);
}

// The copy mark field governs both labels: when it is hidden, HOtVerkkolasku stays off even for an
// e-invoice copy.
void TUIQ3Myyntulo::SetOptionalBands(bool eInvoiceCopy) {
    if (Fields.Get(kMyyntuloCopyMarkField).Visible == 0) {
        Item("HOtKopio").SetEnabled(false);
        Item("HOtVerkkolasku").SetEnabled(false);
        return;
    }
    Item("HOtKopio").SetEnabled(true);
    Item("HOtVerkkolasku").SetEnabled(eInvoiceCopy);
}

void TUIQ3Myyntulo::TulosteBeforePrint(report::TQuickRep& sender) {
    (void)sender;
    ColumnsAligned = false;
    // Each run counts its pages from 1 again; without this a print after a preview would continue
    // the earlier numbering.
    PageCounter = 0;
    // Before any page: a list that lost rows must not fail half way through the output.
    CheckRowCount();
}

void TUIQ3Myyntulo::TulosteAfterPrint(report::TQuickRep& sender) {
    (void)sender;
    Printed = true;
}

void TUIQ3Myyntulo::TulosteStartPage(report::TQuickRep& sender) {
    int page = sender.PageNumber();
    // With PageCount still 0, as in the first pass that finds the number of pages, or with a
    // single page, the caption is left as it is.
    if (PageCount > 1) {
        const FormFieldEntry entry = Fields.Get(kMyyntuloPageCaptionField);
        report::TQRLabel& caption = Label("HOtSivu");
        caption.SetEnabled(entry.Visible != 0);
        ++PageCounter;
        // An RTF export goes by the form's own count alone. Otherwise the larger number wins: if
        // the report still says 1 at the third page start, the page is 3.
        page = RtfExport ? PageCounter : std::max(page, PageCounter);
        caption.SetCaption(Text(1) + " " + std::to_string(page) + " / " + std::to_string(PageCount));
        // The caption is set first because its width decides the right-aligned place. With a band
        // of 190, a caption of 20 and no offset, left is 170, or 140 in an RTF export.
        double left = BandHeader->Width() - caption.Width() + entry.OffsetX;
        if (RtfExport) left -= kMyyntuloRtfPageShift;
        caption.SetLeft(left);
    }
    // While PageCount is 0 no page counts as the last one, so the first pass prepares every footer
    // as for an earlier page. In a document of one page, page 1 is the last.
    const bool last = page == PageCount;
    // A work order matches neither branch and gets no footer preparation here. Both calls are
    // virtual, so a derived form can supply its own page footer.
    if (DocumentKind == kDeliveryNote)
        PrepareDeliveryNotePageFooter(last);
    else if (DocumentKind == kInvoice || DocumentKind == kConfirmation)
        PrepareInvoicePageFooter(last);
}
