/*
 * Keeps the amounts and prices of one sales row and derives them from its price, discount,
 * quantity and VAT rates. PriceFromProduct sets Hinta from the row's own product copy,
 * CalcRowTotals turns that into row sums and UnitNet, and CalcUnitPrices and MarginPercent build
 * on UnitNet, so they are called in that order. Sisalvpros decides throughout whether Hinta
 * includes VAT.
 */
#include "sales/BC1Myynrivi.h"

#include <cmath>
#include <cstdio>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/TO4Alvkoodi.h"
#include "paradox/Ckvl1calc.h"

namespace {

std::string MyynriviTrimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

BC1Myynrivi::BC1Myynrivi() : Product(std::make_unique<COB1Tuotteet>()) {
    Clear();
}

BC1Myynrivi::BC1Myynrivi(bool newRow) : BC1Myynrivi() {
    NewRow = newRow ? 1 : 0;
}

BC1Myynrivi::BC1Myynrivi(const DA3QuorvObj* source) : BC1Myynrivi() {
    if (source != nullptr) Assign(source);
}

void BC1Myynrivi::Clear() {
    COB1Myynrivi::Clear();
    RowNet = RowVat = RowGross = UnitNet = 0;
    WeekText.clear();
    UnitListNet = UnitListGross = UnitNetPrice = UnitGrossPrice = 0;
    CommentText.clear();
    RowKind = 0;
    OrderRef.clear();
    StoredQuantity = BackOrderQuantity = CancelledQuantity = 0;
    NewRow = AgreedPrice = LevelChosen = 0;
    if (Product) Product->Clear();
    // The rates are kept as whole tenths of a percent, so 25.5 is stored as 255 and PayableRate
    // gives 25.5 back. Alvkoodi must already have its cleared value, which is why the base class
    // is cleared first.
    const VatRate& rate = VatRateOfCode(Alvkoodi);
    Sisalvpros = static_cast<int16_t>(std::trunc(10 * rate.Included));
    Maksalvpros = static_cast<int16_t>(std::trunc(10 * rate.Payable));
}

void BC1Myynrivi::Assign(const DA3QuorvObj* source) {
    COB1Myynrivi::Assign(source);
    // A source that is only a stored row gives the base members alone; the added members here then
    // keep their values.
    const auto* row = dynamic_cast<const BC1Myynrivi*>(source);
    if (row == nullptr || row == this) return;
    RowNet = row->RowNet;
    RowVat = row->RowVat;
    RowGross = row->RowGross;
    UnitNet = row->UnitNet;
    WeekText = row->WeekText;
    UnitListNet = row->UnitListNet;
    UnitListGross = row->UnitListGross;
    UnitNetPrice = row->UnitNetPrice;
    UnitGrossPrice = row->UnitGrossPrice;
    CommentText = row->CommentText;
    RowKind = row->RowKind;
    OrderRef = row->OrderRef;
    StoredQuantity = row->StoredQuantity;
    BackOrderQuantity = row->BackOrderQuantity;
    CancelledQuantity = row->CancelledQuantity;
    NewRow = row->NewRow;
    AgreedPrice = row->AgreedPrice;
    LevelChosen = row->LevelChosen;
    // Copies the contents into this row's own product, so the two rows never share one.
    Product->Assign(row->Product.get());
}

void BC1Myynrivi::CalcRowTotals() {
    // With VAT included, s is the gross sum: 10 pieces at 12.40 and 24 % give s = 124, net 100 and
    // VAT 24. Otherwise s is the net sum and VAT is added on top. Taking the last part by
    // subtraction or addition keeps net + VAT equal to gross at four decimals.
    const double s = RoundTo((Hinta - DiscountAmount(Hinta, Alennus)) * Maara, 4);
    const double r = PayableRate();
    if (Sisalvpros != 0) {
        RowNet = RoundTo(s * 100 / (r + 100), 4);
        RowVat = RoundTo(s - RowNet, 4);
        RowGross = s;
    } else {
        RowNet = s;
        RowVat = RoundTo(r * s * 0.01, 4);
        RowGross = RoundTo(s + RowVat, 4);
    }
    // A zero quantity would divide by zero, so UnitNet then keeps its earlier value.
    if (!IsZeroAtDecimals(Maara, 4)) UnitNet = RoundTo(RowNet / Maara, 4);
}

void BC1Myynrivi::CalcUnitPrices() {
    // The list prices ignore the row's discount and the other two include it. At 24 % a
    // VAT-included price of 12.40 gives a net list price of 10. UnitNet must be current from
    // CalcRowTotals.
    const double r = PayableRate();
    const double g = r * 0.01 + 1;
    if (Sisalvpros == 0) {
        UnitListNet = Hinta;
        UnitListGross = g * Hinta;
        UnitNetPrice = UnitNet;
        UnitGrossPrice = g * UnitNet;
    } else {
        UnitListNet = Hinta * 100 / (r + 100);
        UnitListGross = Hinta;
        UnitNetPrice = UnitNet;
        UnitGrossPrice = Hinta - DiscountAmount(Hinta, Alennus);
    }
    UnitListNet = RoundTo(UnitListNet, 4);
    UnitListGross = RoundTo(UnitListGross, 4);
    UnitNetPrice = RoundTo(UnitNetPrice, 4);
    UnitGrossPrice = RoundTo(UnitGrossPrice, 4);
}

void BC1Myynrivi::FormatDeliveryWeek() {
    // Without a date WeekText stays as it is. Short values get leading zeros, so 523 becomes
    // "0523".
    if (Paiva == 0) return;
    char text[16];
    std::snprintf(text, sizeof text, "%04li", static_cast<long>(YearWeek(Paiva)));
    WeekText = text;
}

void BC1Myynrivi::AssignComment(const COB1Kommrivi* comment) {
    if (comment == nullptr) return;
    Lista = comment->Lista;
    Rivi = comment->Rivi;
    CommentText = comment->Teksti;
    RowKind = 1;
}

COB1Kommrivi* BC1Myynrivi::ToCommentRow() const {
    auto* comment = new COB1Kommrivi;
    comment->Lista = Lista;
    comment->Rivi = Rivi;
    comment->Teksti = CommentText;
    return comment;
}

int BC1Myynrivi::QuantityPriceLevel() const {
    int level = 0;
    // Raja[k - 1] is the limit of level k, and a zero limit is not in use. With limits 10, 50, 0,
    // 0, 0 a quantity of 60 gives level 2 and a quantity of 9 gives 0, the basic price.
    for (int k = 1; k <= 5; ++k)
        if (Product->Raja[k - 1] != 0 && Maara >= Product->Raja[k - 1]) level = k;
    return level;
}

double BC1Myynrivi::PriceFromProduct(const std::string& discountText, double factor) {
    return PriceFromLevel(QuantityPriceLevel(), discountText, factor);
}

double BC1Myynrivi::PriceFromLevel(int level, const std::string& discountText, double factor) {
    level = level < 0 ? 0 : level > 5 ? 5 : level;
    const double price = Product->Hinta[level];
    const std::string code = Product->Koodi[level];
    BC1Hintalaskenta calculator(Sisalvpros * 0.1, PayableRate(), Product->Hinta[0], Product->Ostohinta);
    const bool textGiven = !MyynriviTrimmed(discountText).empty();
    // The first character of the level's code decides what its price field means. With "+", or
    // when discounts are hidden, the price is calculated and Alennus is left alone.
    if (HideDiscount || code.rfind('+', 0) == 0) {
        calculator.Calculate(price, code, factor);
    } else if (code.rfind('-', 0) == 0) {
        // With "-" the level's price field is a discount, not a price: the row is priced from
        // level 0 and the field becomes the discount text, 12.5 as "12.50". A discount text given
        // by the caller goes before it.
        calculator.Calculate(Product->Hinta[0], Product->Koodi[0], factor);
        if (textGiven) {
            Alennus = discountText;
        } else {
            char text[32];
            std::snprintf(text, sizeof text, "%5.2lf", price);
            Alennus = text;
        }
    } else {
        if (textGiven) Alennus = discountText;
        calculator.Calculate(price, code, factor);
    }
    // Hinta follows the row's VAT mode, as CalcRowTotals expects.
    Hinta = Sisalvpros != 0 ? calculator.Gross : calculator.Net;
    return Hinta;
}

double BC1Myynrivi::MarginPercent(double factor) const {
    if (IsZeroAtDecimals(UnitNet, SalesPriceDecimals)) return 0;
    // A net price of 100 with cost 60, factor 1 and Kiermaksu 5 gives 35. The factor scales the
    // cost only.
    return ((UnitNet - Ostohinta * factor) - Kiermaksu) / UnitNet * 100;
}

void BC1Myynrivi::SetProduct(const COB1Tuotteet* product) {
    if (product != nullptr) Product->Assign(product);
}

void BC1Myynrivi::AssignFromOfferRow(DO3Myyntirivi* row) {
    if (row == nullptr) return;
    COB1Myynrivi::AssignFromOfferRow(row);
    CommentText = row->TEKSTI;
    RowKind = row->Kommentti ? 1 : 0;
    BackOrderQuantity = row->MAARAJALK;
    CancelledQuantity = row->MAARAPERUTTU;
}
