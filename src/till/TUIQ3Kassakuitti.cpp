/*
 * Lays out the cash receipt as a report on roll paper whose page is as long as its content. The
 * constructor builds the header, row and footer bands at full design size; the caller then loads
 * the rows, fills the header, sets number and time, sets the page length, fills one of the two
 * footers and prints through Report(). The steps share pageUnits_, the running page length: the
 * rows add to it and each filled band takes off the room it gave up. Because these changes add up,
 * an object serves one receipt. A line left out gives its room back, while a hidden one keeps it.
 */
#include "till/TUIQ3Kassakuitti.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "till/terminal/CardNumberMask.h"

using till::AddLabel;
using till::AddRightLabel;
using till::kLineUnits;
using till::UnitsToMm;

namespace {

// Positions and heights in this file are design units, turned into millimetres by UnitsToMm.
constexpr double kCashHeaderUnits = 223;
constexpr double kDetailUnits = 35;
// Room for a line per VAT class; lines of unused classes are left out.
constexpr int kRateLines = COB1Kassmyyn::kVatClasses;
// The footer is designed for four VAT classes. Each further class pushes everything below the
// class lines down by one line height, so six classes would add two.
constexpr double kExtraRateUnits = (kRateLines - 4) * till::kLineUnits;
constexpr double kFooterUnits = 551 + kExtraRateUnits;
constexpr double kRight = till::kRollWidthUnits;
constexpr int kOneLine = 17;
constexpr int kTwoLines = 34;
constexpr double kNoCardExtraUp = 13;
constexpr double kEmptyCardExtraUp = 12;
constexpr double kInvoiceTextUp = 136;
constexpr double kInvoiceCompanyUp = 221;
// Compared with the total in cents, so the limit is a sale of 250.00.
constexpr long long kCompanyLinesFromCents = 25000;

std::string Fixed2(double value) {
    return vcl::FormatFloat("0.00", value);
}

// A text of nothing but white space becomes empty, which is how blank sellers, customer parts,
// discounts and text lines are recognised below.
std::string ReceiptTrim(const std::string& text) {
    const size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const size_t e = text.find_last_not_of(" \t\r\n");
    return text.substr(b, e - b + 1);
}

}  // namespace

TUIQ3Kassakuitti::TUIQ3Kassakuitti(ui::TForm* owner, int32_t receiptNumber, uint8_t mode,
                                   const std::string& text)
    : PerusRaportti("PerusRaportti"), mode_(mode) {
    (void)owner;
    (void)text;
    (void)receiptNumber;
    PerusRaportti.SetTitle("Kassakuitti");
    PerusRaportti.FirstPageHeader = true;
    PerusRaportti.LastPageFooter = true;
    // A receipt without rows still prints its header and footer.
    PerusRaportti.PrintIfEmpty = true;
    auto& page = PerusRaportti.Page();
    page.PaperSize = report::TQRPaperSize::Custom;
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
    page.Width = UnitsToMm(till::kRollWidthUnits);
    // The columns must exist before the report is given the rows.
    ResetRows();
    PerusRaportti.SetDataSet(&rows_);
    BuildHeader();
    BuildDetail();
    BuildFooter();
    // The start is both bands at full height and no rows; what the fill steps save or add is
    // counted from here.
    pageUnits_ = kCashHeaderUnits + kFooterUnits;
    ApplyPageLength();
    // This has to follow BuildFooter, as SetCaption quietly does nothing for a label that does not
    // exist yet.
    if (mode_ == kModeTerminalPayment) SetCaption("lblYhteensa", "MAKSETTU");
}

// Places every header line at its design position and keeps the line numbers, so that FillHeader
// can leave single lines out. In customerLines_ entry 0 is the heading, 1 the name and 2 to 5 the
// department, street, postal address and business id.
void TUIQ3Kassakuitti::BuildHeader() {
    header_ = &PerusRaportti.AddBand(report::TQRBandType::rbPageHeader, "BandHeader");
    auto& h = *header_;
    headerLines_ = std::make_unique<till::RollBand>(h, kCashHeaderUnits);
    auto& name = AddLabel(h, "lblLaskutusnimi", 93, 8, CompanyInvoicingName);
    name.SetFont(till::CompanyNameFont());
    headerLines_->AddLine(8, {&name});
    headerLines_->AddLine(
        28, {&AddLabel(h, "lblPuhelin", 0, 28, "Puh. " + CompanyPhone),
             &AddRightLabel(h, "lblYtunnus", kRight, 28, 120, "Y-tunnus " + CompanyBusinessId)});
    headerLines_->AddLine(60, {&AddLabel(h, "lblKuitti", 0, 60, "KUITTI"), &AddLabel(h, "Kuittino", 64, 60),
                               &AddRightLabel(h, "Aika", kRight, 60, 130)});
    sellerLines_[0] = headerLines_->AddLine(80, {&AddLabel(h, "lblMyyja", 0, 80, "MYYJÄ :")});
    sellerLines_[1] = headerLines_->AddLine(97, {&AddLabel(h, "lblMyyjanimi", 0, 97)});
    customerLines_[0] = headerLines_->AddLine(114, {&AddLabel(h, "lblAsiakas", 0, 114, "ASIAKAS :")});
    const char* names[] = {"lblNimi", "lblOsasto", "lblKatuosoite", "lblPostiosoite", "lblAsytunnus"};
    for (int i = 0; i < 5; ++i) {
        const double top = 131 + kLineUnits * i;
        customerLines_[i + 1] = headerLines_->AddLine(top, {&AddLabel(h, names[i], 0, top)});
    }
}

// The field names given here must match the columns that ResetRows adds. The band starts at a
// default height and gets the real one for each row just before printing.
void TUIQ3Kassakuitti::BuildDetail() {
    detail_ = &PerusRaportti.AddBand(report::TQRBandType::rbDetail, "BandData");
    detail_->SetHeight(UnitsToMm(kDetailUnits));
    auto text = [this](const std::string& name, const std::string& field, double left, double top) -> auto& {
        auto& item = detail_->Add<report::TQRDBText>(name);
        item.SetDataField(field);
        item.SetFont(till::ReceiptFont());
        item.SetLeft(UnitsToMm(left));
        item.SetTop(UnitsToMm(top));
        item.SetHeight(UnitsToMm(kLineUnits));
        return item;
    };
    text("fldTuotenimi", "Tuotenimi", 0, 0);
    // A fixed width of 80 units ending at the right edge, together with right justification, lines
    // the row totals up under each other.
    auto& total = text("fldHintayht", "Riviyht", kRight - 80, 0);
    total.SetAutoSize(false);
    total.SetWidth(UnitsToMm(80));
    total.SetAlignment(report::TAlignment::taRightJustify);
    // The second line is laid out by FillHeader from the width of a digit.
    text("fldMaara", "Maara", 16, 18);
    text("fldYksikko", "Yksikko", 80, 18);
    text("fldHinta", "Hinta", 120, 18).SetAlignment(report::TAlignment::taRightJustify);
    AddLabel(*detail_, "lblAlen", 170, 18, "Al.%");
    text("fldAlen", "Alennus", 210, 18);
    // The handler holds this object's address, as the report holds that of rows_, so the object
    // must stay where it is while the report is in use.
    detail_->BeforePrint = [this](report::TQRBand& band, bool& print) { BandDataBeforePrint(band, print); };
}

// Builds every line a footer can have, with those below the VAT classes shifted by
// kExtraRateUnits. The fill methods then take lines away, or show the card lines, rather than
// adding new ones.
void TUIQ3Kassakuitti::BuildFooter() {
    footer_ = &PerusRaportti.AddBand(report::TQRBandType::rbPageFooter, "BandFooter");
    auto& f = *footer_;
    footerLines_ = std::make_unique<till::RollBand>(f, kFooterUnits);
    auto& r = *footerLines_;
    totalLine_ =
        r.AddLine(2, {&AddLabel(f, "lblYhteensa", 0, 2, "YHTEENSÄ"), &AddLabel(f, "numSenttipyor", 121, 2),
                      &AddRightLabel(f, "fldYhteensa", kRight, 2, 69)});
    cashLine_ = r.AddLine(23, {&AddLabel(f, "lblKateinen", 0, 23, "Käteinen EUR"),
                               &AddRightLabel(f, "numKateinen", kRight, 23, 90, "-----")});
    changeLine_ = r.AddLine(40, {&AddLabel(f, "lblTakaisin", 0, 40, "Takaisin"),
                                 &AddRightLabel(f, "numTakaisin", kRight, 40, 90, "-----")});
    vatHeadLine_ = r.AddLine(
        68, {&AddLabel(f, "lblAlv", 0, 68, "ALV"), &AddLabel(f, "lblVeroton", 52, 68, "VEROTON"),
             &AddLabel(f, "lblVero", 140, 68, "VERO"), &AddLabel(f, "lblVerollinen", 234, 68, "YHT.")});
    for (int i = 0; i < kRateLines; ++i) {
        // Names are numbered from 1 while the arrays count from 0: class 0 is shown by lblAlv1,
        // and FillTotals builds the same names again.
        const std::string n = std::to_string(i + 1);
        const double top = 85 + kLineUnits * i;
        rateLines_[i] =
            r.AddLine(top, {&AddLabel(f, "lblAlv" + n, 0, top), &AddLabel(f, "lblVeroton" + n, 45, top),
                            &AddLabel(f, "lblVero" + n, 133, top), &AddLabel(f, "lblVerolli" + n, 202, top)});
    }
    vatTotalLine_ =
        r.AddLine(153 + kExtraRateUnits, {&AddLabel(f, "lblAlvy", 0, 153 + kExtraRateUnits, "YHT."),
                                          &AddLabel(f, "lblVerotony", 45, 153 + kExtraRateUnits),
                                          &AddLabel(f, "lblVeroy", 133, 153 + kExtraRateUnits),
                                          &AddLabel(f, "lblVerolliy", 202, 153 + kExtraRateUnits)});
    for (int i = 0; i < 12; ++i) {
        // The first ten card lines follow the line height; the last two have positions of their
        // own, 346 and 362.
        const double top = kExtraRateUnits + (i < 10 ? 177 + kLineUnits * i : (i == 10 ? 346 : 362));
        char name[32];
        std::snprintf(name, sizeof name, "fldAskuitti%02d", i + 1);
        auto& line = AddLabel(f, name, 102, top);
        line.SetEnabled(false);
        cardLines_[i] = r.AddLine(top, {&line});
    }
    for (int i = 0; i < 6; ++i) {
        const double top = kExtraRateUnits + 386 + kLineUnits * i;
        textLines_[i] = r.AddLine(top, {&AddLabel(f, "lblTeksti" + std::to_string(i + 1), 110, top)});
    }
    const char* company[] = {"lblYritysnimi", "lblYritysosoite", "lblYritysposti"};
    const std::string texts[] = {CompanyName, CompanyStreetAddress, CompanyPostalAddress};
    for (int i = 0; i < 3; ++i) {
        const double top = kExtraRateUnits + 494 + kLineUnits * i;
        companyLines_[i] = r.AddLine(top, {&AddLabel(f, company[i], 100, top, texts[i])});
    }
    // Until filled, the card lines stay out as designed.
    for (int i : cardLines_) r.Hide(i);
    // The saved room is not subtracted here, since the constructor sets pageUnits_ from the full
    // heights afterwards and hidden lines keep their room.
    r.Apply();
}

// Searches the bands in order and returns the first match, so item names must differ across bands.
// The result is null for an unknown name or an item that is not text, and callers that use it
// directly depend on the names given in the Build methods.
report::TQRCustomText* TUIQ3Kassakuitti::Item(const std::string& name) const {
    for (const auto& band : PerusRaportti.Bands())
        if (auto* item = band->FindItem(name)) return dynamic_cast<report::TQRCustomText*>(item);
    return nullptr;
}

void TUIQ3Kassakuitti::SetCaption(const std::string& name, const std::string& caption) {
    if (auto* label = dynamic_cast<report::TQRLabel*>(Item(name))) label->SetCaption(caption);
}

// Chooses one or two printed lines. A quantity that rounds to 1 with no discount needs just the
// name and total, 17 units; 2 pieces, or 1 piece with a discount, take 34. With two quantity
// decimals 1.004 counts as 1, since it would print as 1.00 anyway.
int TUIQ3Kassakuitti::RowUnits(const COB1Kassrivi& row) const {
    if (mode_ == kModeTerminalPayment) return kOneLine;
    const double q = RoundTo(row.Maara, CashQuantityDecimals);
    return q == 1.0 && ReceiptTrim(row.Alennus).empty() ? kOneLine : kTwoLines;
}

void TUIQ3Kassakuitti::ResetRows() {
    // The object is assigned in place, because the report keeps the address of rows_.
    rows_ = report::TableRowSource();
    for (const char* c : {"Tuotenimi", "Riviyht", "Maara", "Yksikko", "Hinta", "Alennus", "Rivikorkeus"})
        rows_.AddColumn(c);
}

int TUIQ3Kassakuitti::AddRow(const COB1Kassrivi& row, double rowTotal) {
    const int units = RowUnits(row);
    const std::string quantity = vcl::FormatFloat(DecimalFormat(CashQuantityDecimals), row.Maara);
    // The values follow the column order of ResetRows. The height is stored as int64_t because
    // BandDataBeforePrint reads exactly that type, and std::get throws on any other.
    rows_.AddRow({row.Tuotenimi, Fixed2(rowTotal), quantity, row.Yksikko, Fixed2(row.Hinta),
                  ReceiptTrim(row.Alennus), static_cast<int64_t>(units)});
    return units;
}

// Copies the rows of a sale in memory into the report and sums their heights. A failure empties
// the rows again and returns 1, so that the caller can stop before a partial receipt is printed.
int TUIQ3Kassakuitti::LoadRows(const std::vector<COB1Kassrivi*>& rows, int32_t receiptNumber,
                               int& rowsHeight) {
    rowsHeight = 0;
    try {
        ResetRows();
        int position = 0;
        for (const COB1Kassrivi* source : rows) {
            ++position;
            // In sale mode a row without a product is passed over and adds no height; a terminal
            // payment receipt keeps such rows.
            if (source == nullptr || (mode_ == kModeSale && source->TuoteID == 0)) continue;
            COB1Kassrivi row(source);
            row.Kasslist = receiptNumber;
            row.Kassrivi = position;
            rowsHeight += AddRow(row, source->Riviyht);
        }
        return 0;
    } catch (const std::exception&) {
        ResetRows();
        rowsHeight = 0;
        return 1;
    }
}

// The counterpart of LoadRows for a receipt read from the database. It takes every row of the
// receipt number, with the stored row total, and fails the same way.
int TUIQ3Kassakuitti::LoadStoredRows(int32_t receiptNumber, int& rowsHeight) {
    rowsHeight = 0;
    try {
        ResetRows();
        TDV1AKassrivi view(nullptr, true);
        view.FilterEquals("Kasslist", receiptNumber);
        for (view.KVLTable->First(); !view.KVLTable->Eof(); view.KVLTable->Next()) {
            COB1Kassrivi row;
            view.RecordToObject(&row);
            rowsHeight += AddRow(row, view.GetFloat("Riviyht"));
        }
        return 0;
    } catch (const std::exception&) {
        ResetRows();
        rowsHeight = 0;
        return 1;
    }
}

// Runs before each row is printed and fits the shared band to it. Every item is switched on or off
// each time, since the state left by the previous row would otherwise carry over. A row of 2
// pieces without discount gets 34 units and shows quantity, unit and price, but not the discount
// label.
void TUIQ3Kassakuitti::BandDataBeforePrint(report::TQRBand& band, bool& print) {
    print = true;
    const auto units = std::get<int64_t>(rows_.Value("Rivikorkeus"));
    const bool twoLines = units == kTwoLines;
    const bool discount = !std::get<std::string>(rows_.Value("Alennus")).empty();
    band.SetHeight(UnitsToMm(static_cast<double>(units)));
    Item("fldHintayht")->SetEnabled(mode_ != kModeTerminalPayment);
    for (const char* name : {"fldMaara", "fldYksikko", "fldHinta"}) Item(name)->SetEnabled(twoLines);
    Item("lblAlen")->SetEnabled(twoLines && discount);
    Item("fldAlen")->SetEnabled(twoLines && discount);
}

void TUIQ3Kassakuitti::FillHeader(const std::string& salesperson, const ReceiptCustomer* customer) {
    // One digit's width in the receipt font lays out the second row line.
    report::TQRLabel& probe = *dynamic_cast<report::TQRLabel*>(Item("lblMyyjanimi"));
    probe.SetCaption("8888888888");
    // Ten digits are measured and divided by ten. The result is already in the report's measure,
    // so it goes to SetLeft and SetWidth without UnitsToMm. If ten digits take 20, w is 2: the
    // unit runs from 14 to 22, the price from 24 to 40, and the discount label starts at 42.
    const double w = probe.Width() * 0.1;
    Item("fldMaara")->SetAutoSize(false);
    Item("fldMaara")->SetWidth(6 * w);
    auto place = [this](const char* name, double left, double width) {
        auto* item = Item(name);
        item->SetAutoSize(false);
        item->SetLeft(left);
        item->SetWidth(width);
    };
    place("fldYksikko", 7 * w, 4 * w);
    place("fldHinta", 12 * w, 8 * w);
    Item("lblAlen")->SetLeft(21 * w);
    place("fldAlen", 21 * w + Item("lblAlen")->Width() + w, 5 * w);

    const std::string seller = ReceiptTrim(salesperson);
    // The measuring label is the salesperson's own line, so the digits must be replaced even when
    // the name is empty.
    probe.SetCaption(seller);
    if (seller.empty()) {
        headerLines_->LeaveOut(sellerLines_[0]);
        headerLines_->LeaveOut(sellerLines_[1]);
    }
    // Without a name the whole customer block goes, its heading included.
    if (customer == nullptr || ReceiptTrim(customer->Nimi).empty()) {
        for (int line : customerLines_) headerLines_->LeaveOut(line);
    } else {
        SetCaption("lblNimi", customer->Nimi);
        const std::pair<const char*, std::string> parts[] = {
            {"lblOsasto", customer->Nimi2},
            {"lblKatuosoite", customer->Katuosoite},
            {"lblPostiosoite", customer->Postiosoite},
            {"lblAsytunnus",
             ReceiptTrim(customer->Ytunnus).empty() ? "" : "Asiakkaan Y-tunnus : " + customer->Ytunnus}};
        for (int i = 0; i < 4; ++i) {
            SetCaption(parts[i].first, parts[i].second);
            if (ReceiptTrim(parts[i].second).empty()) headerLines_->LeaveOut(customerLines_[i + 2]);
        }
    }
    // Apply returns the room the left-out lines gave up, and the page gets shorter by it.
    pageUnits_ -= headerLines_->Apply();
    headerShrink_ = 10;
    ApplyPageLength();
}

void TUIQ3Kassakuitti::SetNumberAndTime(int32_t number, vcl::TDateTime time) {
    SetCaption("Kuittino", std::to_string(number));
    SetCaption("Aika", vcl::FormatDateTime("dd.mm.yyyy hh:nn", time));
}

void TUIQ3Kassakuitti::SetPageLength(int rowsHeight) {
    // FillHeader must have run, as it sets the shrink that is subtracted here and added back in
    // ApplyPageLength. Rows of 17 and 34 units give 51, so the paper ends up 53 units longer than
    // the two bands need.
    pageUnits_ += rowsHeight + 2 - headerShrink_;
    ApplyPageLength();
}

void TUIQ3Kassakuitti::ApplyPageLength() {
    // The paper takes back the header shrink, so that the last row never moves
    // off the page onto a second one.
    auto& page = PerusRaportti.Page();
    page.Length = UnitsToMm(pageUnits_ + headerShrink_) + page.TopMargin + page.BottomMargin;
}

// Fills the footer of a paid sale and removes the lines it does not need. The card may be null,
// which is treated like a payment not made on the terminal.
void TUIQ3Kassakuitti::FillTotals(const COB1Kassmyyn& header, const DO3Kassamaksu* card) {
    auto& r = *footerLines_;
    // The rounding is added to the sale total: 10.02 with a rounding of -0.02 shows 10.00.
    SetCaption("fldYhteensa", Fixed2(header.Myyntiyht + header.Pyoristys));
    if (!IsZeroAtDecimals(header.Kateinen, 2)) {
        SetCaption("numSenttipyor",
                   IsZeroAtDecimals(header.Pyoristys, 2) ? "" : "Pyör. " + Fixed2(header.Pyoristys));
        SetCaption("numKateinen", Fixed2(header.Saatukat));
        // The change is the cash received less the cash share of the sale, so 20.00 received for a
        // share of 15.00 gives 5.00. Without a cash share both cash lines and the rounding are
        // left out.
        SetCaption("numTakaisin", Fixed2(RoundTo(header.Saatukat - header.Kateinen, 2)));
    } else {
        SetCaption("numSenttipyor", "");
        r.LeaveOut(cashLine_);
        r.LeaveOut(changeLine_);
    }

    for (int i = 0; i < kRateLines; ++i) {
        const std::string n = std::to_string(i + 1);
        // The class is held in tenths of a percent; 240 prints as 24 with one decimal.
        SetCaption("lblAlv" + n, vcl::FormatFloat("0.0", header.Alvluokka[i] / 10.0));
        SetCaption("lblVeroton" + n, Fixed2(header.Veroton[i]));
        SetCaption("lblVero" + n, Fixed2(header.Vero[i]));
        SetCaption("lblVerolli" + n, Fixed2(header.Verollinen[i]));
        // A class line stays only when the class is in use and its net amount does not round to
        // 0.00. A terminal payment receipt shows none of them.
        if (mode_ == kModeTerminalPayment || i >= header.VatClassCount ||
            IsZeroAtDecimals(header.Veroton[i], 2))
            r.LeaveOut(rateLines_[i]);
    }
    if (mode_ == kModeTerminalPayment) r.LeaveOut(vatHeadLine_);
    // The totals sit in the same arrays as the classes, at the index kVatTotal.
    SetCaption("lblVerotony", Fixed2(header.Veroton[COB1Kassmyyn::kVatTotal]));
    SetCaption("lblVeroy", Fixed2(header.Vero[COB1Kassmyyn::kVatTotal]));
    SetCaption("lblVerolliy", Fixed2(header.Verollinen[COB1Kassmyyn::kVatTotal]));

    // The card block: nothing, the terminal's customer lines, or a pointer to them.
    const bool terminalPaid = card != nullptr && card->TerminalPaid;
    const DO3Kassamaksu::Lines* lines = terminalPaid ? card->CustomerReceiptIfAny() : nullptr;
    // The count is capped at 12, the number of card labels built in the footer.
    const size_t n = lines != nullptr ? std::min<size_t>(lines->size(), 12) : 0;
    for (int i = 0; i < 12; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "fldAskuitti%02d", i + 1);
        std::string caption;
        // Card numbers are masked before the terminal's text reaches a label.
        if (i < static_cast<int>(n)) caption = till::MaskCardNumbersIn((*lines)[i]);
        SetCaption(name, caption);
    }
    if (!terminalPaid) {
        for (int line : cardLines_) r.LeaveOut(line);
        // With the twelve card lines gone, the lines from the first text line on move up a little
        // further to close the gap around the block.
        r.MoveUpFrom(textLines_[0], kNoCardExtraUp);
    } else if (n == 0) {
        SetCaption("fldAskuitti01", "Korttimaksun tiedot pankkipäätteellä");
        // The second line is hidden rather than left out, so it remains as empty space under the
        // pointer text, while the other ten give their room back.
        r.Hide(cardLines_[1]);
        for (int i = 2; i < 12; ++i) r.LeaveOut(cardLines_[i]);
        r.MoveUpFrom(textLines_[0], kEmptyCardExtraUp);
    } else {
        for (int i = static_cast<int>(n); i < 12; ++i) r.LeaveOut(cardLines_[i]);
    }
    if (terminalPaid) {
        for (int i = 0; i < std::max<int>(static_cast<int>(n), 1); ++i) r.Show(cardLines_[i]);
    }

    for (int i = 0; i < 6; ++i) {
        const std::string text = ReceiptTrim(ReceiptTextLines[i]);
        SetCaption("lblTeksti" + std::to_string(i + 1), text);
        // Blank text lines take no paper.
        if (text.empty()) r.LeaveOut(textLines_[i]);
    }

    // A total of 249.99 stays below the limit, and 250.00 reaches it.
    const bool bigSale = static_cast<long long>(header.Myyntiyht * 100) >= kCompanyLinesFromCents;
    // The company name stays when it differs from the invoicing name already in the header, or
    // when the sale reaches the limit. The two address lines depend on the limit alone.
    if (!(CompanyName != CompanyInvoicingName || bigSale)) r.LeaveOut(companyLines_[0]);
    if (!bigSale) {
        r.LeaveOut(companyLines_[1]);
        r.LeaveOut(companyLines_[2]);
    }
    pageUnits_ -= r.Apply();
    ApplyPageLength();
}

// The footer of an order slip, used instead of FillTotals. The total is printed without rounding,
// the cash lines keep the dashes given in BuildFooter, and the card lines stay hidden as
// constructed.
void TUIQ3Kassakuitti::FillInvoiceFooter(const COB1Kassmyyn& header) {
    auto& r = *footerLines_;
    SetCaption("fldYhteensa", Fixed2(header.Myyntiyht));
    r.Hide(vatHeadLine_);
    // The classes past the designed four give their room back.
    for (int i = 0; i < kRateLines; ++i) i < 4 ? r.Hide(rateLines_[i]) : r.LeaveOut(rateLines_[i]);
    r.Hide(vatTotalLine_);
    // The hidden lines above keep their room, so the text block is moved up over them.
    r.MoveUpFrom(textLines_[0], kInvoiceTextUp);
    // The first text line becomes the place for a signature, and the other five are hidden.
    SetCaption("lblTeksti1", "Kuittaus : _______________________");
    for (int i = 1; i < 6; ++i) r.Hide(textLines_[i]);
    // The company lines go up by another 221 - 136 = 85 units, 221 in all, which is the figure
    // handed to Apply below.
    r.MoveUpFrom(companyLines_[0], kInvoiceCompanyUp - kInvoiceTextUp);
    pageUnits_ -= r.Apply(kInvoiceCompanyUp);
    ApplyPageLength();
}
