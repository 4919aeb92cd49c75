// The page builder of the waybill: captions, company lines, the three header
// blocks, the parcel columns and the footer boxes on the eight-column grid.
#include <algorithm>
#include <string>

#include "common/Ckvl4struc.h"
#include "platform/report/QRBarcode.h"
#include "printing/TUIQ3Rahtikirja.h"

namespace {

// One text line is 25.4 / 6 = 4.233 mm, and the heights below count in it. A box of 11.2 lines is
// 47.41 mm and a box of 3.2 lines is 13.55 mm. The layout methods add up the same constants to
// find where the next box starts, so changing one height moves everything below it in that band.
constexpr double kWaybillH = TUIQ3Rahtikirja::kLineHeight;
constexpr double kWaybillBox1H = 11.2 * kWaybillH;
constexpr double kWaybillBarcodeBox = 4.2 * kWaybillH;
constexpr double kWaybillBox2H = 9.2 * kWaybillH;
constexpr double kWaybillBox1F = 3.2 * kWaybillH;
constexpr double kWaybillBox2F = 11.2 * kWaybillH;
constexpr double kWaybillAmountBox = 1.5 * kWaybillH;
constexpr double kWaybillBox3F = 6.2 * kWaybillH;
constexpr double kWaybillBox4F = 3.2 * kWaybillH;
constexpr double kWaybillBox5F = 5.2 * kWaybillH;
constexpr double kWaybillLineWidth = 0.5;
// The designed place of the HOtNimenselv caption, whose centre lies at 78.3 + 29.1 / 2 = 92.85 mm.
// LayoutFooterSignatures keeps that centre when the text needs more width.
constexpr double kWaybillNamesLeft = 78.3;
constexpr double kWaybillNamesWidth = 29.1;

struct WaybillCaption {
    const char* name;
    const char* text;
};
// Each name must exist as a label on the form, since Label raises an error for an unknown one and
// the run then prints nothing.
constexpr WaybillCaption kWaybillCaptions[] = {
    {"HOtLahettaja", "Lähettäjä"},
    {"HOtAsiakasno", "Asiakasnro"},
    {"HOtPaivamaara", "Päivämäärä"},
    {"HOtNumero", "Numero"},
    {"HOtSopimusnro", "Sopimusnro"},
    {"HOtLahviite", "Lähettäjän viite"},
    {"HOtVastviite", "Vastaanottajan viite"},
    {"HOtVastottaja", "Vastaanottaja"},
    {"HOtAsiakasnroB1", "Asiakasnro"},
    {"HOtHuolitsija", "Rahdin kuljettaja ja/tai Huolitsija"},
    {"HOtSopimusnroB1", "Sopimusnro"},
    {"HOtLahtoasema", "Lähtö ja lastauspaikka"},
    {"HOtTavtoimosoite", "Tavaran toimitusosoite"},
    {"HOtToimlausuke", "Toimituslauseke"},
    {"HOtMaaraasema", "Määräasema"},
    {"HOtRahdinmaksaja", "Rahdinmaksaja"},
    {"HOtAsiakasnroB2", "Asiakasnro"},
    {"HOtSopimusnroB2", "Sopimusnro"},
    {"HOtMerkki", "Merkki"},
    {"HOtKolliluku", "Kolliluku -ja laji"},
    {"HOtSisalto", "Sisältö, ulkomitat ja VAK merkinnät"},
    {"HOtBruttokg", "Brutto, kg"},
    {"HOtTilavuusm3", "Tilavuus, m3"},
    {"HOtVaihtolava", "Vaihtokelpoinen FIN-lava, kpl"},
    {"HOtKolliyht", "Kollit yht."},
    {"HOtLavametrit", "Lavametrit"},
    {"HOtBruttoyht", "Brutto yht."},
    {"HOtRahdistusp", "Rahdistusp."},
    {"HOtKuljohjeet", "Kuljetusohjeet"},
    {"HOtJalkvaatviite", "Jälkivaatimus, maksuviite"},
    {"HOtJalkvaattili", "Jälkivaatimus, tilinro"},
    {"HOtJalkvaatsumma", "Jälkivaat."},
    {"HOtMuuttiedot", "Muut tiedot"},
    {"HOtRahti", "Rahti"},
    {"HOtLisat", "Lisät"},
    {"HOtAlv", "Alv"},
    {"HOtVaraumat", "Varaumat"},
    {"HOtKateinen", "Käteinen yht."},
    {"HOtKuittaus", "Käteismaksu, pvm, paikka ja kuittaus"},
    {"HOt1", "1"},
    {"HOt2", "2"},
    {"HOt3", "3"},
    {"HOt4", "4"},
    {"HOt5", "5"},
    {"HOt6", "6"},
    {"HOtYtunnus", "Y-tunnus"},
    {"HOtKuitvast", "Vastaanottaja, pvm, aika ja allekirjoitus"},
    {"HOtKuitkulj", "Kuljettaja, pvm, aika ja allekirjoitus"},
    {"HOtKuitlahe", "Lähettäjä, pvm, aika ja allekirjoitus"},
    {"HOtNimenselv", "Nimenselvennykset"},
};

}  // namespace

// An item lower than a line still moves the next row by a full line, and a higher one by its own
// height. A 3 mm item advances 4.23 mm and a 6 mm item advances 6 mm.
double TUIQ3Rahtikirja::Advance(const std::string& name) const {
    return std::max(kWaybillH, Item(name).Height());
}

// Width and height stay as they are, so an item that needs a fixed text area gets SetBounds
// instead.
void TUIQ3Rahtikirja::Place(const std::string& name, double left, double top) {
    report::TQRPrintable& item = Item(name);
    item.SetLeft(left);
    item.SetTop(top);
    item.SetEnabled(true);
}

void TUIQ3Rahtikirja::PlaceBox(const std::string& name, double left, double top, double width,
                               double height) {
    report::TQRPrintable& item = Item(name);
    item.SetBounds(left, top, width, std::max(kWaybillH, height));
    item.SetEnabled(true);
}

// With shifted on, the 0.5 mm line starts 0.05 mm left of the column edge. The right-hand border
// lines pass w - 0.4 with shifted off, so their position is used exactly as given.
void TUIQ3Rahtikirja::PlaceLine(const std::string& name, double edge, double top, double height,
                                bool shifted) {
    report::TQRPrintable& item = Item(name);
    item.SetBounds(shifted ? edge - 0.05 : edge, top, kWaybillLineWidth, height);
    item.SetEnabled(true);
}

// Captions and company lines are set first because the layout steps measure item heights.
// LayoutSenderBlock returns the bottom of its measured rows, and the other header parts hang from
// that yA. The footer has its own band and starts from 0. The barcode comes last because
// LayoutReceiverBlock gives its image the bounds.
void TUIQ3Rahtikirja::BuildPage() {
    SetCaptions();
    SetCompanyLines();
    const double yA = LayoutSenderBlock();
    LayoutReceiverBlock(yA);
    LayoutStationsBlock(yA);
    LayoutParcelColumns(yA);
    LayoutFooterTotals();
    LayoutFooterInstructions();
    LayoutFooterSignatures();
    DrawNumberBarcode();
}

void TUIQ3Rahtikirja::SetCaptions() {
    for (const WaybillCaption& c : kWaybillCaptions) {
        report::TQRLabel& caption = Label(c.name);
        caption.SetCaption(c.text);
        // HOtNimenselv keeps its own font size instead of the 6 points of the other captions, and
        // its width is measured later for centring.
        if (std::string(c.name) != "HOtNimenselv") {
            report::TFont font = caption.Font();
            font.Size = 6;
            caption.SetFont(font);
        }
    }
}

void TUIQ3Rahtikirja::SetCompanyLines() {
    Label("HYKeYritys").SetCaption(CompanyName);
    Label("HYKeYrityskatuos").SetCaption(CompanyStreetAddress);
    // ForeignInvoice has to be settled before BuildPage, because the country is added to the
    // postal line only here. The suffix brings its own leading space.
    Label("HYKeYritysposos").SetCaption(CompanyPostalAddress + (ForeignInvoice ? " FINLAND" : ""));
    Label("HYKePuhelin").SetCaption(CompanyPhone);
}

// Lays the sender rows from the top of the header band and returns the y below the last one. Seven
// rows of at least one line each make that 29.63 mm or more, and larger fonts push the whole rest
// of the header down.
double TUIQ3Rahtikirja::LayoutSenderBlock() {
    const double u = Unit();
    struct Row {
        const char* first;  // at 0.8 (caption) or 3.6 (company line)
        const char* at3u;
        const char* at4u;
        const char* at6u;
        const char* advance;
    };
    // A null cell leaves its column empty in that row. The last name tells which item's height
    // sets the step to the next row, so it must be an item of the same row.
    const Row rows[] = {
        {"HOtLahettaja", "HOtAsiakasno", "HOtPaivamaara", "HOtNumero", "HOtLahettaja"},
        {"HYKeYritys", "HTKeAsiakasno", "HTKePaiva", "HTKeRahtikirno", "HYKeYritys"},
        {"HYKeYrityskatuos", "HOtSopimusnro", "HOtLahviite", nullptr, "HYKeYrityskatuos"},
        {"HYKeYritysposos", "HTKeSopimusnro", "HTKeLahviite", nullptr, "HYKeYritysposos"},
        {"HYKePuhelin", nullptr, "HOtVastviite", nullptr, "HYKePuhelin"},
        {nullptr, nullptr, "HTKeVastviite1", nullptr, "HTKeVastviite1"},
        {nullptr, nullptr, "HTKeVastviite2", nullptr, "HTKeVastviite2"},
    };
    double y = 0;
    for (const Row& r : rows) {
        if (r.first) Place(r.first, std::string(r.first) == "HOtLahettaja" ? 0.8 : 3.6, y);
        if (r.at3u) Place(r.at3u, 3 * u + 0.8, y);
        if (r.at4u) Place(r.at4u, 4 * u + 0.8, y);
        if (r.at6u) Place(r.at6u, 6 * u + 0.8, y);
        y += Advance(r.advance);
    }
    return y;
}

// The frame has a fixed height of 11.2 lines, while the rows inside it step by measured heights.
// With one-line items the phone row starts 8.5 lines and 0.8 mm below yA, which is 36.8 mm inside
// a 47.4 mm box.
void TUIQ3Rahtikirja::LayoutReceiverBlock(double yA) {
    const double u = Unit();
    const double w = Width();
    PlaceBox("Box1H", 0, yA, w, kWaybillBox1H);
    // The barcode box shares its bottom edge with Box1H, so it starts 11.2 - 4.2 = 7 lines below
    // yA.
    const double barcodeTop = yA + kWaybillBox1H - kWaybillBarcodeBox;
    PlaceBox("Box1H1", 4 * u, barcodeTop, w - 4 * u, kWaybillBarcodeBox);
    // The image gets only its bounds here and is not switched on. It starts 0.2 line below the top
    // of its box and is 3.9 lines high, which leaves 0.1 line at the bottom. The width is the
    // right half less 50.4 mm, so a 190 mm band would give 95 - 50.4 = 44.6 mm.
    Image("ImageViivakoodi")
        .SetBounds(4 * u + 5.6, barcodeTop + 0.2 * kWaybillH, w - 4 * u - 50.4, 3.9 * kWaybillH);

    double y = yA + 0.8;
    Place("HOtVastottaja", 0.8, y);
    Place("HOtAsiakasnroB1", 3 * u, y);
    Place("HOtHuolitsija", 4 * u + 0.8, y);
    y += Advance("HOtVastottaja");
    const struct {
        const char *left, *middle, *right;
    } rows[] = {{"HTKeVastottaja", "HTKeAsiakasnoB1", "HTKeHuolitsija"},
                {"HTKeVastottajaos", "HOtSopimusnroB1", "HTKeHuolitsijaos"},
                {"HTKeVastottajaka", "HTKeSopimusnoB1", "HTKeHuolitsijaka"},
                {"HTKeVastottajapo", nullptr, "HTKeHuolitsijapo"}};
    for (const auto& r : rows) {
        Place(r.left, 2.8, y);
        if (r.middle) Place(r.middle, 3 * u, y);
        Place(r.right, 4 * u + 2.8, y);
        // The postal row steps at least 1.5 lines, 6.35 mm, which sets the delivery address apart
        // from the receiver's own address.
        y += std::string(r.left) == "HTKeVastottajapo" ? std::max(1.5 * kWaybillH, Item(r.left).Height())
                                                       : Advance(r.left);
    }
    Place("HOtTavtoimosoite", 0.8, y);
    y += Advance("HOtTavtoimosoite");
    Place("HTKeTavtoimosoite1", 2.8, y);
    y += Advance("HTKeTavtoimosoite1");
    Place("HTKeTavtoimosoite2", 2.8, y);
    y += Advance("HTKeTavtoimosoite2");
    Place("HTKeVastpuhelin", 2.8, y);
}

void TUIQ3Rahtikirja::LayoutStationsBlock(double yA) {
    const double u = Unit();
    const double w = Width();
    // Starting 0.3 mm above the end of Box1H lets the two frames overlap, so their shared border
    // looks like one line.
    const double yB = yA + kWaybillBox1H - 0.3;
    PlaceBox("Box2H", 0, yB, w, kWaybillBox2H);
    double y = yB + 0.8;
    Place("HOtLahtoasema", 0.8, y);
    Place("HOtToimlausuke", 4 * u + 0.8, y);
    y += Advance("HOtLahtoasema");
    Place("HTKeLahtoasema1", 2.8, y);
    report::TQRPrintable& clause = Item("HTKeToimlauseke");
    // The delivery clause has a fixed area of two lines beside both loading place rows. It does
    // not take part in the advance, so a long clause does not push the rows below it.
    clause.SetBounds(4 * u + 2.8, y, w - 4 * u - 5.6, 2 * kWaybillH);
    clause.SetEnabled(true);
    y += Advance("HTKeLahtoasema1");
    Place("HTKeLahtoasema2", 2.8, y);
    y += Advance("HTKeLahtoasema2");
    Place("HOtMaaraasema", 0.8, y);
    Place("HOtRahdinmaksaja", 4 * u + 0.8, y);
    Place("HOtAsiakasnroB2", 7 * u, y);
    y += Advance("HOtMaaraasema");
    Place("HTKeMaaraasema1", 2.8, y);
    Place("HTKeRahdinmaksaja1", 4 * u + 2.8, y);
    Place("HTKeAsiakasnoB2", 7 * u, y);
    y += Advance("HTKeMaaraasema1");
    Place("HTKeMaaraasema2", 2.8, y);
    Place("HTKeRahdinmaksaja2", 4 * u + 2.8, y);
    Place("HOtSopimusnroB2", 7 * u, y);
    y += Advance("HTKeMaaraasema2");
    Place("HTKeSopimusnoB2", 7 * u, y);
    // One line divides both boxes down the middle. It starts 0.3 mm inside Box1H and ends at yA +
    // 20.4 lines - 0.3, exactly the bottom edge of Box2H.
    PlaceLine("Viiva1H", 4 * u, yA + 0.3, kWaybillBox1H + kWaybillBox2H - 0.6);
}

void TUIQ3Rahtikirja::LayoutParcelColumns(double yA) {
    const double u = Unit();
    const double w = Width();
    // yC lies 0.3 mm below the bottom edge of Box2H because that box was moved up by 0.3. The
    // column lines start at yC - 0.3 and so meet the frame.
    const double yC = yA + kWaybillBox1H + kWaybillBox2H;
    Place("HOtMerkki", 0.8, yC);
    Place("HOtKolliluku", 2 * u + 0.8, yC);
    Place("HOtSisalto", 3 * u + 0.8, yC);
    Place("HOtBruttokg", 6 * u + 0.8, yC);
    Place("HOtTilavuusm3", 7 * u + 0.8, yC);
    const double edges[] = {0, 2 * u, 3 * u, 5 * u, 6 * u, 7 * u};
    // The index is part of the item name: i = 0 places Viiva2H on the left border and i = 5 places
    // Viiva7H at 7u. Edges and names must therefore stay in step.
    for (int i = 0; i < 6; ++i)
        PlaceLine("Viiva" + std::to_string(i + 2) + "H", edges[i], yC - 0.3, 1.5 * kWaybillH);
    PlaceLine("Viiva8H", w - 0.4, yC - 0.3, 1.5 * kWaybillH, false);
    // The band ends 3.63 mm below yC, while the column lines reach 6.05 mm below it. They run
    // about 2.4 mm past the header band towards the parcel rows.
    BandHeader->SetHeight(yC + kWaybillH - 0.6);

    BandData->SetHeight(kWaybillH);
    const struct {
        const char* name;
        double left, width;
    } columns[] = {{"DataMerkki", 0.8, 2 * u - 1.6},     {"DataKolliluku", 2 * u + 0.8, 7},
                   {"DataLaji", 2 * u + 9.8, u - 8.6},   {"DataSisalto", 3 * u + 0.8, 3 * u - 1.6},
                   {"DataBrutto", 6 * u + 0.8, u - 1.6}, {"DataTilavuus", 7 * u + 0.8, u - 5.6}};
    // Only the horizontal place and width are set, so the items keep the top and height they
    // already have in the one-line band.
    for (const auto& c : columns) {
        report::TQRPrintable& item = Item(c.name);
        item.SetLeft(c.left);
        item.SetWidth(c.width);
        item.SetEnabled(true);
    }
    // The side lines are five lines high, 21.17 mm, in a band of one line. They extend four lines
    // below the row they belong to.
    PlaceLine("Viiva1D", 0, 0, kWaybillH + 4 * kWaybillH);
    PlaceLine("Viiva2D", w - 0.4, 0, kWaybillH + 4 * kWaybillH, false);
}

void TUIQ3Rahtikirja::LayoutFooterTotals() {
    const double u = Unit();
    PlaceBox("Box1F", 0, 0, Width(), kWaybillBox1F);
    const struct {
        const char *caption, *value;
        double left;
    } cells[] = {{"HOtVaihtolava", "HTKeVaihtolava", 0.8},
                 {"HOtKolliyht", "HTKeKolliyht", 2 * u + 0.8},
                 {"HOtLavametrit", "HTKeLavametrit", 5 * u + 0.8},
                 {"HOtBruttoyht", "HTKeBryht", 6 * u + 0.8},
                 {"HOtRahdistusp", "HTKeRahdistusp", 7 * u + 0.8}};
    // One value top, taken from the first caption, serves all five cells, so the values stand on
    // one level even if the caption heights differ.
    const double valueTop = 0.6 + Advance("HOtVaihtolava");
    for (const auto& c : cells) {
        Place(c.caption, c.left, 0.6);
        Place(c.value, c.left, valueTop);
    }
    // The lines become Viiva1F to Viiva5F by position. LayoutFooterSignatures continues the
    // numbering from Viiva6F.
    const double edges[] = {2 * u, 3 * u, 5 * u, 6 * u, 7 * u};
    for (int i = 0; i < 5; ++i)
        PlaceLine("Viiva" + std::to_string(i + 1) + "F", edges[i], 0.3, kWaybillBox1F - 0.6);
}

void TUIQ3Rahtikirja::LayoutFooterInstructions() {
    const double u = Unit();
    const double w = Width();
    // Each main footer box is pulled up 0.3 mm more than the one before it, so neighbouring frames
    // overlap by 0.3 mm. The offsets run 0.3, 0.6, 0.9 and 1.2 from Box2F to Box5F, and a new box
    // would have to continue that series.
    const double yD = kWaybillBox1F - 0.3;
    PlaceBox("Box2F", 0, yD, w, kWaybillBox2F);
    Place("HOtKuljohjeet", 0.8, yD + 0.6);
    Place("HOtJalkvaatviite", 6 * u + 0.8, yD + 0.6);
    const double yE = yD + Advance("HOtKuljohjeet");
    Item("HTKeKuljohjeet").SetBounds(2.8, yE, w - 2 * u - 5.6, 5 * kWaybillH);
    Item("HTKeKuljohjeet").SetEnabled(true);
    Place("HTKeViite", 6 * u + 0.8, yE);
    const double yAccount = yE + Advance("HTKeViite");
    Place("HOtJalkvaattili", 6 * u + 0.8, yAccount);
    // The account number sits 0.4 line, 1.69 mm, closer to its caption than a normal row. The BIC
    // follows from the same raised position, which leaves more room above the amount boxes.
    const double ibanTop = yAccount + Advance("HOtJalkvaattili") - 0.4 * kWaybillH;
    Place("HTKeTili", 6 * u + 0.8, ibanTop);
    Place("HTKeBic", 6 * u + 0.8, ibanTop + Advance("HTKeTili"));

    // The four amount boxes are stacked from the bottom of Box2F, each 6.35 mm high. The extra
    // 0.9, 0.6, 0.3 and 0 make neighbours overlap by 0.3 mm: the tops fall at 36.16, 42.21, 48.26
    // and 54.31 mm, and the last box ends with Box2F at 60.66 mm.
    const struct {
        const char *box, *caption, *amount;
        double top;
        bool alignHere;
    } boxes[] = {
        {"Box2F1", "HOtJalkvaatsumma", "HTKeJalkvaatsumma", yD + kWaybillBox2F - 4 * kWaybillAmountBox + 0.9,
         false},
        {"Box2F2", "HOtRahti", "HTKeRahti", yD + kWaybillBox2F - 3 * kWaybillAmountBox + 0.6, true},
        {"Box2F3", "HOtLisat", "HTKeLisat", yD + kWaybillBox2F - 2 * kWaybillAmountBox + 0.3, true},
        {"Box2F4", "HOtAlv", "HTKeAlv", yD + kWaybillBox2F - kWaybillAmountBox, false},
    };
    for (const auto& b : boxes) {
        PlaceBox(b.box, 6 * u, b.top, w - 6 * u, kWaybillAmountBox);
        Place(b.caption, 6 * u + 0.8, b.top + 0.6);
        report::TQRLabel& amount = Label(b.amount);
        // Auto size goes on before Height and Width are read, because the amount is placed from
        // its bottom edge and, where alignHere is set, from its right edge.
        amount.SetAutoSize(true);
        amount.SetTop(b.top + kWaybillAmountBox - amount.Height() - 0.8);
        // The freight and extras amounts are right-aligned here, 0.8 mm from the band edge. The
        // other two keep the left position they already have.
        if (b.alignHere) amount.SetLeft(w - amount.Width() - 0.8);
        amount.SetEnabled(true);
    }
    // The other-information area lines up with the freight box, so this depends on HOtRahti being
    // the second entry. Its caption starts at 42.81 mm, below the five lines of transport
    // instructions, which end at about 38.65 mm when their caption takes one line.
    const double otherTop = boxes[1].top + 0.6;
    Place("HOtMuuttiedot", 0.8, otherTop);
    Item("HTKeMuuttiedot")
        .SetBounds(2.8, otherTop + Advance("HOtMuuttiedot"), w - 2 * u - 5.6, 3 * kWaybillH);
    Item("HTKeMuuttiedot").SetEnabled(true);
}

void TUIQ3Rahtikirja::LayoutFooterSignatures() {
    const double u = Unit();
    const double w = Width();
    const double yF = kWaybillBox1F + kWaybillBox2F - 0.6;
    PlaceBox("Box3F", 0, yF, w, kWaybillBox3F);
    Place("HOtVaraumat", 0.8, yF + 0.6);
    Item("HTKeVaraumat").SetBounds(2.8, yF + 0.6 + Advance("HOtVaraumat"), w - 2 * u - 5.6, 4 * kWaybillH);
    Item("HTKeVaraumat").SetEnabled(true);
    PlaceBox("Box3F1", 6 * u, yF, w - 6 * u, kWaybillAmountBox);
    Place("HOtKateinen", 6 * u + 0.8, yF + 0.6);
    report::TQRLabel& cash = Label("HTKeKateinen");
    cash.SetAutoSize(true);
    // Measured after auto size, so the amount rests 0.8 mm above the bottom of its box. Its left
    // position is not changed here.
    cash.SetTop(yF + kWaybillAmountBox - cash.Height() - 0.8);
    cash.SetEnabled(true);
    Place("HOtKuittaus", 6 * u + 0.8, yF + kWaybillAmountBox + 0.6);

    const double yG = kWaybillBox1F + kWaybillBox2F + kWaybillBox3F - 0.9;
    PlaceBox("Box4F", 0, yG, w, kWaybillBox4F);
    Place("HOt1", 0.8, yG + 0.6);
    // The loop places HOt2 to HOt6 on columns 1 to 5, with k = 1 giving HOt2 at u + 0.75.
    for (int k = 1; k <= 5; ++k) Place("HOt" + std::to_string(k + 1), k * u + 0.75, yG + 0.6);
    Place("HOtYtunnus", 6 * u + 0.75, yG + 0.6);
    Place("HTKeYtunnus", 6 * u + 0.75, yG + Advance("HOtYtunnus"));
    // Only the lines that stay within Box4F are listed. The edges at 3u and 6u are missing because
    // Viiva8F also divides Box5F, and Viiva11F runs from Box3F down through both boxes.
    const double cellLines[] = {1, 2, 4, 5};
    const char* cellNames[] = {"Viiva6F", "Viiva7F", "Viiva9F", "Viiva10F"};
    for (int i = 0; i < 4; ++i) PlaceLine(cellNames[i], cellLines[i] * u, yG + 0.3, kWaybillBox4F - 0.6);
    PlaceLine("Viiva8F", 3 * u, yG + 0.3, kWaybillBox4F + kWaybillBox5F - 0.6);
    PlaceLine("Viiva11F", 6 * u, yF + 0.3, kWaybillBox3F + kWaybillBox4F + kWaybillBox5F - 0.6);

    const double yH = kWaybillBox1F + kWaybillBox2F + kWaybillBox3F + kWaybillBox4F - 1.2;
    PlaceBox("Box5F", 0, yH, w, kWaybillBox5F);
    Place("HOtKuitvast", 0.8, yH + 0.6);
    Place("HOtKuitkulj", 3 * u + 0.75, yH + 0.6);
    Place("HOtKuitlahe", 6 * u + 0.75, yH + 0.6);
    // Centred where designed; a font wider than the designed box widens it rather than cut the caption.
    report::TQRLabel& names = Label("HOtNimenselv");
    names.SetAutoSize(true);
    // With auto size on, Width is the width of the text itself. A 35.1 mm text would widen the
    // label by 6 mm and move its left to 78.3 - 3 = 75.3 mm, which keeps the centre at 92.85 mm.
    const double textWidth = names.Width();
    names.SetAutoSize(false);
    const double namesWidth = std::max(kWaybillNamesWidth, textWidth);
    names.SetBounds(kWaybillNamesLeft + (kWaybillNamesWidth - namesWidth) / 2, yH + kWaybillBox5F + 0.8,
                    namesWidth, names.Height());
    names.SetEnabled(true);
    // The five boxes make 29 lines, 122.77 mm. The caption below them and one spare line bring the
    // band to 130.83 mm when the caption takes one line.
    BandFooter->SetHeight(kWaybillBox1F + kWaybillBox2F + kWaybillBox3F + kWaybillBox4F + kWaybillBox5F +
                          Advance("HOtNimenselv") + kWaybillH - 0.4);
}

// The code is read back from the printed number label, so the bars and the readable number agree.
// NumberWaybill must have set that label first.
void TUIQ3Rahtikirja::DrawNumberBarcode() {
    report::TQRImage& image = Image("ImageViivakoodi");
    std::string code = Label("HTKeRahtikirno").Caption();
    const size_t first = code.find_first_not_of(' ');
    // Only spaces at the ends are cut. For "  123 " the first kept position is 2 and the last is
    // 4, so three characters remain.
    code = first == std::string::npos ? "" : code.substr(first, code.find_last_not_of(' ') - first + 1);
    if (code.empty()) {
        // Without a number, the picture is cleared as well as switched off, so no earlier barcode
        // stays in the image.
        image.SetPicture(QImage());
        image.SetEnabled(false);
        return;
    }
    BarCode.SetCode(code);
    // A code that cannot be drawn leaves the image off; the rest of the waybill prints.
    report::DrawBarcode(image, BarCode);
}
