/*
 * Prints parcel labels for an order, either in a standard layout with boxes or in a terminal
 * delivery layout chosen by the form bound to the customer. One report band is one label, and its
 * items are created switched off, then placed and switched on by the chosen layout. PrintForOrder
 * runs the steps in the order they depend on: layout, texts from the order, the dialog for the
 * counts, then FillRows, which makes one table row per label position and draws the barcode. While
 * the report runs, BandTarraBeforePrint turns each row into a printed or a blank label and, where
 * needed, gives it its own barcode.
 */
#include "printing/TUIQ3Kollitarr.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Sidoslomake.h"
#include "data/CF4DBReadKey.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Lomake.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Database.h"
#include "platform/report/QRBarcode.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportPrinters.h"
#include "platform/ui/Application.h"
#include "printing/TUIP3Inexoletus.h"
#include "printing/TUIP3Kollitarra.h"
#include "reportframework/TDR3Raportti.h"
#include "sales/BC1Myyntila.h"

namespace {

constexpr double kKollitarrDesignWidth = 152.7;
constexpr double kKollitarrDesignHeight = 69.9;
constexpr double kKollitarrCaptionPoints = 7;
constexpr double kKollitarrTerminalPoints = 10;

struct KollitarrItem {
    const char* name;
    double points;
    bool bold;
};
// The names are the keys by which the layout and fill methods find the labels, so a name changed
// here must change there too. The sizes are only starting values: the standard layout sets its
// captions to 7 points, and the terminal layout resets every label in this table to 10.
constexpr KollitarrItem kKollitarrLabels[] = {
    {"HOtLahettaja", 8, true},      {"HYKeYritys", 12, false},    {"HYKeYrityskatuos", 12, false},
    {"HYKeYritysposos", 12, false}, {"HOtVastottaja", 8, true},   {"HTKeVasennimi", 12, false},
    {"HTKeVasenosasto", 12, false}, {"HTKeVasenkatu", 12, false}, {"HTKeVasenposti", 12, false},
    {"HTKeVasenmaa", 12, false},    {"HOtKolliluku", 8, true},    {"HTKeKolliluku", 12, false},
    {"HOtJalkvaat", 8, true},       {"HTKeJalkvaat", 12, false},  {"HOtMerkki", 8, true},
    {"HTKeMerkki", 12, false},      {"HTKeMerkki1", 12, false},   {"HOtToimtapa", 8, true},
    {"HTKeToimtapa", 12, false},    {"HOtToimasiakas", 8, true}};

std::string KollitarrText(const char* format, double value) {
    return report::FormatC(format, value);
}

}  // namespace

TUIQ3Kollitarr::TUIQ3Kollitarr(ui::TForm* owner) : ui::TForm(owner), Raportti("Raportti") {
    LabelCounter = 1;
    WaybillNumber = 0;
    LabelForm = 0;
    BarcodeOnLabel = ParcelLabelBarcode;
    EdgeTop = ParcelLabelTopEdge;
    EdgeLeft = ParcelLabelLeftEdge;
    Raportti.Font() = report::TFont{"Arial", 10.0};
    Raportti.SetTitle(kParcelLabelTitle);
    auto& page = Raportti.Page();
    page.PaperSize = report::TQRPaperSize::A4;
    page.Orientation = report::TPrinterOrientation::poPortrait;
    // A setting of 0 labels across still gives one column.
    page.Columns = std::max<int>(1, ParcelLabelsAcross);
    page.ColumnSpace = 0;
    page.TopMargin = ParcelLabelTopMargin;
    page.BottomMargin = ParcelLabelBottomMargin;
    page.RightMargin = ParcelLabelRightMargin;
    page.LeftMargin = ParcelLabelLeftMargin;
    if (ParcelLabelsDown <= 1) {
        // A label printer: one label is one page.
        page.PaperSize = report::TQRPaperSize::Custom;
        page.Length = ParcelLabelHeight;
        page.Width = ParcelLabelWidth;
        page.Orientation = report::TPrinterOrientation::poLandscape;
    }
    Raportti.FirstPageHeader = true;
    Raportti.LastPageFooter = true;
    Raportti.PrintIfEmpty = false;
    // The band exists only after this call, so its height can be set only below.
    BuildComponents();
    const int down = LabelsDown();
    // The printable length is shared evenly, and the rows together stay down * 0.1 short of it.
    // With a length of 297, margins of 10 and 10 and 8 rows, a label is (297 - 20 - 0.8) / 8 =
    // 34.525 high.
    BandTarra->SetHeight((page.PaperLength() - page.TopMargin - page.BottomMargin - down * 0.1) / down);
}

// The report refers to the table inside LabelRows, so it is detached before the table is
// destroyed.
TUIQ3Kollitarr::~TUIQ3Kollitarr() {
    Raportti.SetDataSet(static_cast<report::RowSource*>(nullptr));
    LabelRows.reset();
}

int TUIQ3Kollitarr::LabelsDown() const {
    // A sheet of 0 rows (the settings allow it) would divide by zero: one label a page.
    return std::max<int>(1, ParcelLabelsDown);
}

// Every item starts switched off and is registered by name. What a layout does not place therefore
// stays off the label, even if a fill method later gives it a text. Shapes and images have no
// font, hence the compile-time check.
template <class Item>
Item& TUIQ3Kollitarr::Add(const std::string& name, double points, bool bold) {
    Item& item = BandTarra->Add<Item>(name);
    item.SetEnabled(false);
    if constexpr (std::is_base_of_v<report::TQRCustomText, Item>)
        item.SetFont(report::TFont{"Arial", points, bold});
    items_.Add(name, item);
    return item;
}

void TUIQ3Kollitarr::BuildComponents() {
    BandTarra = &Raportti.AddBand(report::TQRBandType::rbDetail, "BandTarra");
    BandTarra->SetHeight(kKollitarrDesignHeight);
    // Every pass (count, preview, print) numbers its labels from 1.
    Raportti.OnBeforePrint = [this](report::TQuickRep&) { LabelCounter = 1; };
    BandTarra->BeforePrint = [this](report::TQRBand& band, bool& print) {
        BandTarraBeforePrint(band, print);
    };
    for (const char* box : {"Box1", "Box2", "Box3", "Box4"}) Add<report::TQRShape>(box, 0, false);
    for (const KollitarrItem& item : kKollitarrLabels)
        Add<report::TQRLabel>(item.name, item.points, item.bold);
    // These bounds are provisional; both layouts replace them.
    Add<report::TQRImage>("ImageViivakoodi", 0, false).SetBounds(0, 0, kKollitarrDesignWidth * 0.6, 12);
    Add<report::TQRDBText>("FldLista", 10, false);
    BarCode.SetBarCodeType(barcode::TStBarCodeType::bcCode39);
    BarCode.SetAddCheckChar(true);
    BarCode.SetShowCode(true);
}

report::TQRPrintable& TUIQ3Kollitarr::Item(const std::string& name) const {
    return items_.Item(name);
}

report::TQRLabel& TUIQ3Kollitarr::Label(const std::string& name) const {
    return items_.As<report::TQRLabel>(name);
}

report::TQRImage& TUIQ3Kollitarr::Image(const std::string& name) const {
    return items_.As<report::TQRImage>(name);
}

// The step down after a line is at least LineHeight, so a low item does not pull the next line up,
// while a taller one pushes it further down.
double TUIQ3Kollitarr::Advance(const std::string& name) const {
    return std::max(LineHeight, Item(name).Height());
}

// Moves an item and switches it on. The font size is changed only for text items and a positive
// size; otherwise the item keeps the font it has.
void TUIQ3Kollitarr::Place(const std::string& name, double left, double top, double points) {
    report::TQRPrintable& item = Item(name);
    if (points > 0)
        if (auto* text = dynamic_cast<report::TQRCustomText*>(&item)) {
            report::TFont font = text->Font();
            font.Size = points;
            text->SetFont(font);
        }
    item.SetLeft(left);
    item.SetTop(top);
    item.SetEnabled(true);
}

// Puts the item in the lower right corner of the box, 0.8 from both edges. A box at left 5 with
// width 45 and a text 20 wide gives left 5 + 45 - 20 - 0.8 = 29.2. The position comes from the
// item's present width, so it must be worked out again after each change of caption.
void TUIQ3Kollitarr::AlignInBox(const std::string& value, const std::string& box) {
    const report::TQRPrintable& frame = Item(box);
    report::TQRPrintable& item = Item(value);
    item.SetLeft(frame.Left() + frame.Width() - item.Width() - 0.8);
    item.SetTop(frame.Top() + frame.Height() - item.Height() - 0.8);
}

// Follows the customer's binding for the parcel label print type to its form and takes the form's
// number. No customer id, no binding or no form leaves 0, and every number other than the terminal
// form's gives the standard layout. This must run before the fill methods, which branch on the
// layout and write into captions set here.
void TUIQ3Kollitarr::LoadLabelForm(int32_t partyId) {
    int16_t formNumber = 0;
    if (partyId != 0)
        if (std::unique_ptr<DO3Sidoslomake> binding =
                CDAO3Sidoslomake::ReadFor(partyId, kParcelLabelPrintType))
            if (std::unique_ptr<DO3Lomake> form = CF4DBReadKey::ReadLomake(binding->LOMAKEID, 1))
                formNumber = form->LOMAKENO;
    if (formNumber == kTerminalLabelForm) {
        LabelForm = kTerminalLabelForm;
        LayoutTerminal();
    } else {
        LabelForm = 0;
        LayoutStandard();
    }
}

void TUIQ3Kollitarr::LayoutStandard() {
    const double L = EdgeLeft;
    const double LH = LineHeight;
    const double W = BandTarra->Width();
    double y = EdgeTop;
    Label("HOtLahettaja").SetCaption("Lähettäjä :");
    Place("HOtLahettaja", L, y, kKollitarrCaptionPoints);
    y += Advance("HOtLahettaja");
    Label("HYKeYritys").SetCaption(CompanyName);
    Label("HYKeYrityskatuos").SetCaption(CompanyStreetAddress);
    Label("HYKeYritysposos").SetCaption(CompanyPostalAddress);
    for (const char* line : {"HYKeYritys", "HYKeYrityskatuos", "HYKeYritysposos"}) {
        Place(line, L + 2, y);
        y += Advance(line);
    }
    const double boxHeight = 2.2 * LH;
    const double boxWidth = (W - 2 * L) / 2;
    Item("Box1").SetBounds(L, y, boxWidth, boxHeight);
    // Box2 starts 0.3 inside Box1 so that their borders coincide. With W 100 and L 5 the boxes are
    // 45 wide, and Box2 runs from 49.7 to 94.7.
    Item("Box2").SetBounds(L + boxWidth - 0.3, y, boxWidth, boxHeight);
    Item("Box1").SetEnabled(true);
    Item("Box2").SetEnabled(true);
    Label("HOtKolliluku").SetCaption("Kolliluku");
    Label("HOtJalkvaat").SetCaption("Jälkivaatimus");
    Place("HOtKolliluku", L + 0.8, y + 0.8, kKollitarrCaptionPoints);
    Place("HOtJalkvaat", Item("Box2").Left() + 0.8, y + 0.8, kKollitarrCaptionPoints);
    Item("HTKeKolliluku").SetEnabled(true);
    Item("HTKeJalkvaat").SetEnabled(true);
    // Both values are still without their final text here; FillCashOnDelivery and FillRows align
    // them again once the captions are set.
    AlignInBox("HTKeKolliluku", "Box1");
    AlignInBox("HTKeJalkvaat", "Box2");

    y += std::max(LH, boxHeight) - 0.3;
    // The width of Box1 and Box2 together less their overlap, so the right edges line up: 2 * 45 -
    // 0.3 = 89.7, which from 5 ends at 94.7.
    const double wideWidth = 2 * boxWidth - 0.3;
    Item("Box3").SetBounds(L, y, wideWidth, boxHeight + LH);
    Item("Box3").SetEnabled(true);
    Label("HOtMerkki").SetCaption("Merkki");
    Place("HOtMerkki", L + 0.8, y + 0.8, kKollitarrCaptionPoints);
    Place("HTKeMerkki", L + 2, y + 0.8 + LH - 1.6);
    Place("HTKeMerkki1", L + 2, y + 0.8 + 2 * LH - 1.6);
    // Remembers the height of the lowest box, because Box4 is optional and the recipient block
    // must start below whichever box came last.
    double lastBox = boxHeight + LH;
    if (ParcelLabelDeliveryMethod) {
        y += std::max(LH, lastBox) - 0.3;
        Item("Box4").SetBounds(L, y, wideWidth, boxHeight);
        Item("Box4").SetEnabled(true);
        Label("HOtToimtapa").SetCaption("Toimitustapa");
        Place("HOtToimtapa", L + 0.8, y + 0.8, kKollitarrCaptionPoints);
        Place("HTKeToimtapa", L + 2, y + 0.8 + LH - 1.6);
        lastBox = boxHeight;
    }
    y += std::max(LH, lastBox);
    Label("HOtVastottaja").SetCaption("Vastaanottaja :");
    Place("HOtVastottaja", L, y, kKollitarrCaptionPoints);
    y += Advance("HOtVastottaja");
    for (const char* line :
         {"HTKeVasennimi", "HTKeVasenosasto", "HTKeVasenkatu", "HTKeVasenposti", "HTKeVasenmaa"}) {
        Place(line, L + 2, y);
        y += Advance(line);
    }
    Image("ImageViivakoodi").SetBounds(L + 2, y + LH, wideWidth - 2 * L, 3 * LH);
    // The image is given its place but is not switched on here; whether it shows depends on the
    // drawing in FillRows.
    Image("ImageViivakoodi").SetStretch(false);
}

void TUIQ3Kollitarr::LayoutTerminal() {
    const double L = EdgeLeft;
    const double LH = LineHeight;
    auto& page = Raportti.Page();
    // On a label printer the page is turned: width and length change places, so a label 100 wide
    // and 60 high becomes a page 60 wide and 100 long.
    if (ParcelLabelsDown <= 1) {
        page.PaperSize = report::TQRPaperSize::Custom;
        page.Width = ParcelLabelHeight;
        page.Length = ParcelLabelWidth;
        page.Orientation = report::TPrinterOrientation::poPortrait;
    }
    // The width is read after the page has been set, and the columns are fractions of it: for W
    // 100 they start at 54 and 76.
    const double W = BandTarra->Width();
    const double column2 = 0.54 * W;
    const double column3 = 0.76 * W;
    std::vector<std::string> texts;
    // If the stored texts cannot be loaded, four empty ones take their place, so the indexes below
    // stay valid and the label prints without them.
    if (!LoadDefaultTexts(
            {kInexSupplierNumberKey, kInexTerminalNameKey, kInexTerminalAddressKey, kInexProcurementKey},
            texts))
        texts.assign(4, "");
    // This layout reuses the standard labels for other data: the street address label holds the
    // supplier number, the postal address label the procurement text, and the two mark labels the
    // terminal's name and address. The fill methods must leave these four alone when the terminal
    // layout is on.
    Label("HYKeYrityskatuos").SetCaption(texts[0]);
    Label("HTKeMerkki").SetCaption(texts[1]);
    Label("HTKeMerkki1").SetCaption(texts[2]);
    Label("HYKeYritysposos").SetCaption(texts[3]);
    for (const char* box : {"Box1", "Box2", "Box3", "Box4"}) Item(box).SetEnabled(false);
    // The sizes are set before anything is placed, because the Place calls without a size keep the
    // font and the positions below use the widths of the labels.
    for (const KollitarrItem& item : kKollitarrLabels) {
        report::TQRLabel& label = Label(item.name);
        report::TFont font = label.Font();
        font.Size = kKollitarrTerminalPoints;
        label.SetFont(font);
    }

    double y = EdgeTop;
    Label("HYKeYritys").SetCaption(CompanyName);
    Place("HYKeYritys", L + 2, y);
    report::TQRLabel& supplier = Label("HYKeYrityskatuos");
    Place("HYKeYrityskatuos", W - L - supplier.Width(), y);
    y += Advance("HYKeYritys") + 0.3 * LH;

    report::TQRLabel& title = Label("HOtMerkki");
    title.SetCaption("TERMINAALITOIMITUS");
    // The left edge of 0 is provisional: the title is centred on the next line, once its width at
    // 14 points is known.
    Place("HOtMerkki", 0, y, 14);
    title.SetLeft((W - title.Width()) / 2);
    y += Advance("HOtMerkki") + 0.3 * LH;

    Label("HOtVastottaja").SetCaption("Terminaali");
    Label("HOtLahettaja").SetCaption("Hankintayhtiö");
    Place("HOtVastottaja", L + 2, y);
    Place("HOtLahettaja", column2, y);
    y += Advance("HOtVastottaja");
    Place("HTKeMerkki", L + 2, y);
    Place("HYKeYritysposos", column2, y);
    y += Advance("HTKeMerkki");
    Place("HTKeMerkki1", L + 2, y);
    y += Advance("HTKeMerkki1") + 0.3 * LH;

    Label("HOtToimasiakas").SetCaption("Toimitusasiakas");
    Label("HOtKolliluku").SetCaption("Tilaus");
    Label("HOtJalkvaat").SetCaption("Osto");
    Place("HOtToimasiakas", L + 2, y);
    // This label stands right after the heading, 3 from its end, and holds the first word of the
    // delivery name instead of a country.
    Place("HTKeVasenmaa", L + 2 + Item("HOtToimasiakas").Width() + 3, y);
    Place("HOtKolliluku", column2, y);
    Place("HOtJalkvaat", column3, y);
    y += Advance("HOtToimasiakas");
    Place("HTKeVasennimi", L + 2, y);
    Place("HTKeKolliluku", column2, y);
    Place("HTKeJalkvaat", column3, y);
    y += Advance("HTKeVasennimi");
    for (const char* line : {"HTKeVasenosasto", "HTKeVasenkatu", "HTKeVasenposti"}) {
        Place(line, L + 2, y);
        y += Advance(line);
    }
    report::TQRImage& image = Image("ImageViivakoodi");
    // The barcode takes the middle 60 percent of the width: for W 100 it starts at 20 and is 60
    // wide.
    image.SetBounds((W - 0.6 * W) / 2, y + 0.3 * LH, 0.6 * W, 3 * LH);
    image.SetStretch(true);
}

// Appends to the caption that LayoutStandard wrote, so it must run after the layout and only once;
// a second call would append the word again. The terminal layout keeps its procurement text in
// this label and is left alone.
void TUIQ3Kollitarr::FillCountry(const MyynkeytRec& phase) {
    if (Terminal() || phase.Laskutyyppi == 0) return;
    report::TQRLabel& postal = Label("HYKeYritysposos");
    postal.SetCaption(postal.Caption() + " FINLAND");
}

// In the terminal layout the country label holds the first word of the delivery name, so the
// country is not written there.
void TUIQ3Kollitarr::FillRecipient(DO3Asiakas& customer) {
    if (Terminal()) return;
    Label("HTKeVasenmaa").SetCaption(customer.DeliveryAddress()->MAA);
}

void TUIQ3Kollitarr::FillCashOnDelivery(const COB1Myyntila& order) {
    Label("HTKeVasenkatu").SetCaption(order.Toimkatuos);
    Label("HTKeVasenposti").SetCaption(order.Toimpostios);
    Label("HTKeVasennimi").SetCaption(order.Toimnimi);
    // The department line is laid out in both layouts; it takes the order's delivery department.
    Label("HTKeVasenosasto").SetCaption(order.Toimosasto);
    if (Terminal()) {
        const size_t blank = order.Toimnimi.find(' ');
        // The first word keeps its trailing blank, and a name without a blank gives an empty
        // caption.
        Label("HTKeVasenmaa")
            .SetCaption(blank == std::string::npos ? "" : order.Toimnimi.substr(0, blank + 1));
        // The order number is split at the first opening parenthesis: 4711(123456) gives 4711
        // under Tilaus and 123456 under Osto. Without a parenthesis the first part is empty and
        // the second takes the first six characters. FillRows encodes the first part as the
        // barcode, so this method must run before it.
        const size_t open = order.Tilausnumero.find('(');
        Label("HTKeKolliluku")
            .SetCaption(open == std::string::npos ? "" : order.Tilausnumero.substr(0, open));
        Label("HTKeJalkvaat")
            .SetCaption(open == std::string::npos ? order.Tilausnumero.substr(0, 6)
                                                  : order.Tilausnumero.substr(open + 1, 6));
        return;
    }
    // The sum is padded to at least 11 characters with two decimals and followed by the currency;
    // an order without cash on delivery leaves the box empty.
    Label("HTKeJalkvaat")
        .SetCaption(order.Jalkivaatimus ? KollitarrText("%11.2lf", order.Tilausyht) + " " + order.Valuutta
                                        : "");
    AlignInBox("HTKeJalkvaat", "Box2");
    Label("HTKeMerkki").SetCaption(order.Tilausnumero);
    Label("HTKeMerkki1").SetCaption(order.Tilausmerkki);
    Label("HTKeToimtapa").SetCaption(order.Toimtapa);
}

void TUIQ3Kollitarr::DrawCode(const std::string& code) {
    BarCode.SetCode(code);
    // A code that cannot be drawn leaves the image off; the label prints without it.
    report::DrawBarcode(Image("ImageViivakoodi"), BarCode);
}

// Builds the table behind the report and finishes the label. The rows cover first + count - 1
// positions, and the leading ones are blank so that a partly used sheet can be fed again. With
// first 4 and three labels, positions 0 to 2 get LUKU1 0 and positions 3 to 5 get 1.
void TUIQ3Kollitarr::FillRows(int16_t firstPosition, int16_t parcels, int32_t listNumber, int16_t labels) {
    int first = std::max<int>(1, firstPosition);
    int count = labels;
    try {
        // The report lets go of the previous table before the assignment below destroys it.
        Raportti.SetDataSet(static_cast<report::RowSource*>(nullptr));
        LabelRows = std::make_unique<TDR3Raportti>(nullptr);
        LabelRows->Init("KOLLITARRA", 1);
        LabelRows->CreateTable();
        LabelRows->Reset();
        // Identical labels on a label printer need only one row and a number of copies. With the
        // barcode on, the standard layout keeps a row for each label, since the code changes from
        // label to label.
        if (ParcelLabelsDown <= 1 && (Terminal() || !BarcodeOnLabel)) {
            // The printer repeats the one label.
            first = 1;
            count = 1;
            Raportti.SetCopies(labels);
        }
        DO3Raportti& row = *LabelRows->RowObject;
        for (int position = 0; position <= first + count - 2; ++position) {
            row.Clear();
            row.LISTA = position;
            row.LUKU1 = position < first - 1 ? 0 : 1;
            if (LabelRows->Insert(&row) != 0) throw vcl::Exception("");
        }
        LabelRows->KVLTable->First();
        Raportti.SetDataSet(LabelRows->KVLTable.get());
        auto& list = static_cast<report::TQRDBText&>(Item("FldLista"));
        list.SetDataField("LISTA");
    } catch (...) {
        // No half-filled table is left attached. The empty message makes PrintForOrder show its
        // general text instead of a detail.
        Raportti.SetDataSet(static_cast<report::RowSource*>(nullptr));
        LabelRows.reset();
        throw vcl::Exception("");
    }
    report::TQRImage& image = Image("ImageViivakoodi");
    // The image starts off, so a label without a drawn code does not get it into the list of items
    // collected below.
    image.SetEnabled(false);
    if (!Terminal()) {
        Label("HTKeKolliluku").SetCaption(std::to_string(parcels));
        AlignInBox("HTKeKolliluku", "Box1");
        TDB1AMyynrahti waybills(DataModule(), true);
        int number = 0;
        // If no waybill is found, WaybillNumber stays as it was, 0 from the constructor, and
        // neither this method nor the band handler draws a code in the standard layout.
        if (waybills.FindKey(listNumber) && waybills.GetWaybill(number) == 0) WaybillNumber = number;
        if (WaybillNumber != 0 && BarcodeOnLabel) {
            BarCode.SetBarCodeType(barcode::TStBarCodeType::bcCode39);
            BarCode.SetShowGuardChars(true);
            // This first code carries the bare number; the band handler replaces it with one for
            // each label. It is drawn already here because the image has to be on when the items
            // are collected.
            DrawCode(std::to_string(WaybillNumber));
        }
    } else {
        BarCode.SetBarCodeType(barcode::TStBarCodeType::bcCode128);
        BarCode.SetCode128Subset(barcode::TStCode128Subset::csCodeA);
        DrawCode(Label("HTKeKolliluku").Caption());
    }
    // Collected last, when everything a printed label shows is switched on. The list holds plain
    // pointers to items of the band and serves only to switch them off for blank positions and on
    // again.
    labelItems_.clear();
    for (const auto& [name, item] : items_.All())
        if (item->Enabled() && name != "FldLista") labelItems_.push_back(item);
    labelItemsOn_ = true;
}

// Runs before each label. The counter has at least two digits: waybill 12345 with counter 1 gives
// the code 12345F01, and counter 100 gives 12345F100.
void TUIQ3Kollitarr::BandTarraBeforePrint(report::TQRBand&, bool&) {
    if (!Terminal() && WaybillNumber != 0 && BarcodeOnLabel) {
        char counter[16];
        std::snprintf(counter, sizeof counter, "%02i", int(LabelCounter));
        ++LabelCounter;
        BarCode.SetBarCodeType(barcode::TStBarCodeType::bcCode39);
        BarCode.SetShowGuardChars(true);
        DrawCode(std::to_string(WaybillNumber) + "F" + counter);
    }
    const report::RowSource* rows = Raportti.DataSet();
    const bool printed = rows != nullptr && report::AsDouble(rows->Value("LUKU1")) != 0;
    // Printed rows touch the items only when the state changes. A blank row switches them off
    // every time, in case the drawing above has switched the image on again.
    if (printed != labelItemsOn_ || !printed) {
        for (report::TQRPrintable* item : labelItems_) item->SetEnabled(printed);
        labelItemsOn_ = printed;
    }
}

// Returns false after a message when the label size is missing or something fails, and without one
// when the user cancels or enters no parcels or no labels. Otherwise it returns the result of the
// preview, or true once the report has been printed.
bool TUIQ3Kollitarr::PrintForOrder(ui::TForm* owner, BC1Myyntila& order, bool preview) {
    // One label a page takes its page size from the label size: without one
    // the labels would fall outside a page of no size.
    if (ParcelLabelsDown <= 1 && (ParcelLabelWidth <= 0 || ParcelLabelHeight <= 0)) {
        ShowError(0, kParcelLabelSizeMissingText);
        return false;
    }
    DO3Asiakas empty;
    DO3Asiakas& customer = order.DeliveryCustomer ? *order.DeliveryCustomer : empty;
    try {
        auto labels = std::make_unique<TUIQ3Kollitarr>(owner);
        // The layout comes first because each fill call below asks which one is active.
        labels->LoadLabelForm(customer.RecordId);
        labels->FillCountry(order.PhaseRecord);
        labels->FillRecipient(customer);
        labels->FillCashOnDelivery(order);
        auto dialog = std::make_unique<TUIP3Kollitarra>(owner);
        dialog->LblNimi->SetCaption(order.Toimnimi);
        dialog->LblOsasto->SetCaption(order.Toimosasto);
        if (dialog->ShowModal() != ui::mrOk) return false;
        const int parcels = dialog->NumKolleja->AsInteger();
        const int count = dialog->NumTarroja->AsInteger();
        const int first = dialog->NumEnsitarra->AsInteger();
        // The numbers have been copied out, so the dialog can go before the report starts, and the
        // pending window messages are handled before the preview or printing begins.
        dialog.reset();
        if (parcels <= 0 || count <= 0) return false;
        labels->FillRows(int16_t(first), int16_t(parcels), order.Myyntilista, int16_t(count));
        ui::ProcessMessages();
        if (preview) return labels->Raportti.Preview();
        // Only real printing selects the label printer; with no name in the settings the report's
        // printer is left as it is.
        if (!ParcelLabelPrinter.empty())
            labels->Raportti.SetPrinterIndex(report::Printers::Instance().IndexOf(ParcelLabelPrinter));
        labels->Raportti.Print();
        return true;
    } catch (const std::exception& error) {
        ShowError(0, *error.what() != '\0' ? error.what() : kParcelLabelsNotPrintedText);
        return false;
    }
}
