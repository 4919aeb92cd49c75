/*
 * Keeps the rows, customer, salesperson and card payment of one cash sale in memory, prices and
 * totals them, and moves them to and from storage. Product search and typed discounts work on the
 * row at rowIndex_, so a row must exist first. Save() computes the VAT, reads a number and hands
 * each try to SaveAs(). There WriteReceipt() commits the receipt tables, then StoreCardAndSeries()
 * finishes in the company database; these are separate commits, so RemoveWritten() takes the
 * receipt back when the second part fails. SaveTerminalPayment() does its work in one transaction.
 * LoadReceipt() fills the same members from a stored receipt.
 */
#include "till/CLK1Kassamyynti.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "data/CDAO3Kassamaksu.h"
#include "data/CDAO3Numesarj.h"
#include "data/CF4DBReadKey.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "data/TO4Alvkoodi.h"
#include "data/WaitKeepingWindows.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/TDB1AAsiahint.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "platform/legacydb/EDBEngineError.h"
#include "platform/vcl/SysUtils.h"
#include "till/terminal/CDAO3Maksupyynto.h"
#include "till/terminal/CDAO3Paatemaksu.h"

namespace {

// A save's answer when another workstation has its receipt number.
constexpr int kKassaNumberClash = 2;
constexpr int kKassaOneLine = 17;
constexpr int kKassaTwoLines = 34;
constexpr const char* kKassaNumberLostText =
    "Kuittinumeroa ei saatu varattua !!!\nToiset kassat käyttävät numeroita. Yritä kohta uudelleen.";
constexpr const char* kKassaDiscountTooLongText = "Alennus saa olla enintään 4 merkkiä !!!";

// Shared by all sale objects. It stays armed until a save reaches the named step, and FailsHere()
// then disarms it, so one setting causes one failure.
CLK1Kassamyynti::SaveStep failAt = CLK1Kassamyynti::SaveStep::None;

bool FailsHere(CLK1Kassamyynti::SaveStep step) {
    if (failAt != step) return false;
    failAt = CLK1Kassamyynti::SaveStep::None;
    return true;
}

// Removes spaces only, not tabs or line breaks; a text of nothing but spaces becomes empty.
std::string TrimBlanks(const std::string& text) {
    const size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

// A percentage text as short as it reads: blanks and trailing decimal zeros go.
std::string CompactDiscount(const std::string& text) {
    std::string t = TrimBlanks(text);
    // Zeros go only after a decimal sign, so "10.00" becomes "10" and "5,50" becomes "5,5", while
    // "100" keeps its zeros. A text with '+' holds more than one number and is left as it is.
    if (t.find_first_of(".,") != std::string::npos && t.find('+') == std::string::npos) {
        while (!t.empty() && t.back() == '0') t.pop_back();
        if (!t.empty() && (t.back() == '.' || t.back() == ',')) t.pop_back();
    }
    return t;
}

// Appends the object; a key that another workstation holds is answered
// quietly with kKassaNumberClash, other engine errors are shown by the frame.
int AppendKeepingClashQuiet(TKVL1AFRTable& table, DA3QuorvObj& object) {
    // The replacement handler lives for this one append and refers to local variables, so the
    // earlier handler is put back before returning. It is also the one called for errors other
    // than a key violation.
    const vcl::TDataSetErrorEvent shown = table.KVLTable->OnPostError;
    bool clash = false;
    table.KVLTable->OnPostError = [&](vcl::TDataSet* d, vcl::EDatabaseError& e, vcl::TDataAction& a) {
        const auto* engine = dynamic_cast<legacydb::EDBEngineError*>(&e);
        if (engine && engine->ErrorCount() > 0 && engine->Errors(0).ErrorCode == legacydb::DBIERR_KEYVIOL) {
            clash = true;
            return;
        }
        if (shown) shown(d, e, a);
    };
    const int result = table.AppendFromObject(&object);
    table.KVLTable->OnPostError = shown;
    // Both conditions are needed: a clash seen by the handler counts only when the append did not
    // succeed in the end.
    if (result != 0 && clash) return kKassaNumberClash;
    return result;
}

// The number to try after a clash: the series once the other workstation has
// moved it on, else the next number.
int32_t NumberAfterClash(int32_t series, int32_t number) {
    // Gives the other workstation a moment to advance the series after it stored its receipt. With
    // number 500 taken, a series that reads 501 is used at once; if it still reads 500 after three
    // looks, or cannot be read, the answer is 500 + 1.
    for (int wait = 1; wait <= 3; ++wait) {
        try {
            const int32_t current = CDAO3Numesarj::PeekValue(series);
            if (current > number) return current;
        } catch (const std::exception&) {
            break;
        }
        WaitKeepingWindows(10 * wait);
    }
    return number + 1;
}

// Ends the transaction; a commit that fails counts as a failed result.
int EndKassaTransaction(TKVL3Database& database, int result) {
    try {
        // Any non-zero result, a clash included, ends the transaction with 1, but the caller still
        // gets its own code back and can tell a clash from a failure.
        database.EndTransaction(result == 0 ? 0 : 1);
    } catch (const std::exception&) {
        try {
            // A failed commit may leave the transaction open, and it must be ended before the next
            // one starts. The answer is then 1 even if the result was a clash, so the callers do
            // not try again.
            if (database.InTransaction()) database.EndTransaction(1);
        } catch (const std::exception&) {
        }
        return 1;
    }
    return result;
}

}  // namespace

std::string MissingSeriesText(int32_t seriesId) {
    return "Numerosarjaa " + std::to_string(seriesId) + " ei voi lukea !!!\n" +
           SeriesReadFailedText(seriesId) + "\nMitään ei taltioitu.";
}

// What one try has written so far, so that RemoveWritten() can delete exactly that. The table
// pointers are borrowed from the sale's own members, and a key is added only after its append
// succeeded.
struct CLK1Kassamyynti::Attempt {
    TDB1AKassrivi* rows = nullptr;
    TDB1AKassmyyn* header = nullptr;
    TDB1AKassvero* vat = nullptr;
    std::vector<int32_t> rowKeys;
    bool headerWritten = false;
    std::vector<int16_t> vatKeys;
    int32_t number = 0;
};

// The sale starts with no rows at all; Clear(true), ResetRows(true) or GotoRow(1) must give it one
// before CurrentRow() is used.
CLK1Kassamyynti::CLK1Kassamyynti(ui::TForm* owner)
    : owner_(owner),
      header_(std::make_unique<COB1Kassmyyn>()),
      card_(CreateRecord<DO3Kassamaksu>()),
      salesperson_(CreateRecord<DO3Henkkunta>()),
      customer_(CreateRecord<DO3Asiakas>()) {}

// Defined here and not in the header because deleting products_ needs the full CDAO1Tuotteet type,
// which the header only declares.
CLK1Kassamyynti::~CLK1Kassamyynti() = default;

void CLK1Kassamyynti::FailSaveAtForTest(SaveStep step) {
    failAt = step;
}

CDAO1Tuotteet& CLK1Kassamyynti::Products() {
    if (!products_) products_ = std::make_unique<CDAO1Tuotteet>();
    return *products_;
}

// The pointers are borrowed: the sale still owns the rows, and a pointer dies when its row is
// deleted or the rows are reset.
std::vector<COB1Kassrivi*> CLK1Kassamyynti::RowPointers() const {
    std::vector<COB1Kassrivi*> pointers;
    for (const auto& row : rows_) pointers.push_back(row.get());
    return pointers;
}

void CLK1Kassamyynti::Clear(bool addEmptyRow) {
    header_->Clear();
    customer_->Clear();
    card_->Clear();
    ResetRows(addEmptyRow);
    ReceiptHeight = 0;
}

// With addEmptyRow false the list stays empty, which suits LoadReceipt() because it appends;
// CurrentRow() has nothing to return until a row is added.
void CLK1Kassamyynti::ResetRows(bool addEmptyRow) {
    rows_.clear();
    if (addEmptyRow) rows_.push_back(std::make_unique<COB1Kassrivi>());
    rowIndex_ = 0;
}

void CLK1Kassamyynti::NextRow() {
    ++rowIndex_;
    if (rowIndex_ >= RowCount()) rows_.push_back(std::make_unique<COB1Kassrivi>());
}

void CLK1Kassamyynti::PrevRow() {
    if (rowIndex_ > 0) --rowIndex_;
}

void CLK1Kassamyynti::FirstRow() {
    rowIndex_ = 0;
}

void CLK1Kassamyynti::GotoRow(int n) {
    while (RowCount() < n) rows_.push_back(std::make_unique<COB1Kassrivi>());
    // With two rows and n = 5, three rows are added and the index becomes 4. An n of 0 or less
    // adds nothing and selects index 0.
    rowIndex_ = std::max(n - 1, 0);
}

void CLK1Kassamyynti::InsertRow() {
    // The upper bound is RowCount(), not the last index, so inserting at the end or into an empty
    // list works. The index is not moved afterwards, which makes the new row the current one.
    rowIndex_ = std::clamp(rowIndex_, 0, RowCount());
    rows_.insert(rows_.begin() + rowIndex_, std::make_unique<COB1Kassrivi>());
}

void CLK1Kassamyynti::DeleteCurrentRow() {
    if (!rows_.empty()) {
        rows_.erase(rows_.begin() + rowIndex_);
        if (rows_.empty()) rows_.push_back(std::make_unique<COB1Kassrivi>());
        // The row before the deleted one becomes current, or the new first row if the first was
        // deleted. Of three rows, deleting index 2 or index 1 leaves index 1 or 0. The list never
        // ends up empty here, so CurrentRow() stays usable.
        if (rowIndex_ >= RowCount())
            rowIndex_ = RowCount() - 1;
        else
            PrevRow();
    }
    RecalcTotal();
}

int CLK1Kassamyynti::FindProduct(const std::string& text, int searchMode, bool keepPrice) {
    CDAO1Tuotteet& products = Products();
    const int result = searchMode == 0 ? products.FindByIndex(text, 0, 7) : products.FindByBarcode(text, 7);
    if (result == 0) SetProduct(*products.Product(), keepPrice);
    return result;
}

// Copies product and group data into the current row and then chooses price and discount: the
// customer's agreed price first, else the price level. The customer must be set before this call,
// since both choices depend on it. A product whose group is not found leaves the row unchanged.
void CLK1Kassamyynti::SetProduct(COB1Tuotteet& product, bool keepPrice) {
    std::unique_ptr<COB1Tuoteryhma> group(CDAO1Tuoteryhma::FindGroup(product.Ryhmaindex));
    if (!group) return;
    COB1Kassrivi& row = *CurrentRow();
    const VatRate& rate = VatRateOfCode(group->Alvkoodi);
    row.Ryhma = group->Ryhma;
    row.Alvkoodi = group->Alvkoodi;
    row.Alvpros = rate.Payable;
    row.Kptili = group->Myyntitili;
    row.Tuotenumero = product.Tuotenumero;
    row.Tuotenimi = product.Tuotenimi;
    row.Yksikko = product.Yksikko;
    row.TuoteID = product.TuoteID;
    // The average price is used as the purchase price unless it rounds to zero.
    row.Ostohinta =
        IsZeroAtDecimals(product.Keskihinta, PurchasePriceDecimals) ? product.Ostohinta : product.Keskihinta;
    // The level indexes Verollinenhinta further down, so a customer's stored group is forced into
    // 0 to 5; without a customer it is level 0.
    const int level = customer_->RecordId != 0 ? std::clamp<int>(customer_->HINTARYHMA, 0, 5) : 0;
    // From here on only price, discount and the agreed-price mark are set, so keepPrice refreshes
    // the product data and leaves those three alone.
    if (keepPrice) return;

    row.Asiakashinta = false;
    if (customer_->RecordId != 0 && customer_->Asiakashinnat) {
        std::unique_ptr<COB1Asiahint> agreed(CDAO1Asiahint::FindPrice(customer_->RecordId, product.TuoteID));
        if (agreed) {
            row.Hinta = agreed->Hinta;
            // When the rate's Included part is not zero, VAT is added to the agreed price: 10.00
            // with Alvpros 25 becomes 10.00 * 1.25 = 12.50.
            if (!IsZeroAtDecimals(rate.Included, 2))
                row.Hinta = RoundTo(row.Hinta * (1 + row.Alvpros / 100), 2);
            if (!IsZeroAtDecimals(agreed->Alennus, 2)) {
                char text[32];
                // The padded text is shortened to fit the discount column: 5.5 prints as " 5.50"
                // and is stored as "5.5".
                std::snprintf(text, sizeof text, "%5.2lf", agreed->Alennus);
                row.Alennus = CompactDiscount(text);
            } else if (!TrimBlanks(customer_->RIVIALENNUS).empty()) {
                row.Alennus = customer_->RIVIALENNUS;
            }
            row.Asiakashinta = true;
            if (AutoNotifyContractPrice) ShowInfo(0, "Asiakkaan sopimushinta.");
            return;
        }
    }
    // The customer's own row discount goes before the discount text of the product's price level.
    std::string discount = !TrimBlanks(customer_->RIVIALENNUS).empty()
                               ? customer_->RIVIALENNUS
                               : CompactDiscount(product.PriceLevelText(level));
    product.RecalcPrices(discount, row.Alvpros, rate.Included, 1.0);
    row.Alennus = discount;
    row.Hinta = product.Verollinenhinta[level];
}

// Blanks are trimmed before the length is checked, so surrounding spaces do not count against the
// limit. A refused text changes neither the row nor the total.
bool CLK1Kassamyynti::SetDiscount(const std::string& text) {
    const std::string discount = TrimBlanks(text);
    if (Utf8Length(discount) > kDiscountTextLength) {
        ShowError(0, kKassaDiscountTooLongText);
        return false;
    }
    CurrentRow()->Alennus = discount;
    RecalcCurrentRow();
    return true;
}

void CLK1Kassamyynti::RefreshTotal() {
    if (OnTotalChanged) OnTotalChanged(header_->Myyntiyht);
}

void CLK1Kassamyynti::RecalcCurrentRow() {
    COB1Kassrivi& row = *CurrentRow();
    // Swaps one row's share of the total without visiting the others: with a total of 30.00, an
    // old Riviyht of 10.00 and a new row total of 8.00, the result is 28.00. This holds only while
    // Riviyht is the amount already counted in Myyntiyht, and it must be taken off before
    // RowTotal() runs; otherwise use RecalcTotal().
    header_->Myyntiyht -= row.Riviyht;
    header_->Myyntiyht += row.RowTotal();
    RefreshTotal();
}

void CLK1Kassamyynti::RecalcTotal() {
    double total = 0;
    for (auto& row : rows_) total += row->RowTotal();
    header_->Myyntiyht = total;
    RefreshTotal();
}

// Fills in a discount where a product row has none, then rebuilds the total from zero. A discount
// already on a row is never replaced.
void CLK1Kassamyynti::CalcDiscounts() {
    header_->Myyntiyht = 0;
    for (auto& row : rows_) {
        // The tests run from cheap to costly, and the product is read only after it was located; a
        // product that is not found leaves the row without a discount.
        if (row->Alennus.empty() && row->TuoteID != 0 &&
            Products().Table()->Locate("TuoteID", row->TuoteID) &&
            Products().Table()->ReadCurrent(Products().Object()) == 0) {
            COB1Tuotteet& product = *Products().Product();
            if (TrimBlanks(product.Koodi[5]) == "-")
                row->Alennus = CompactDiscount(vcl::FloatToStr(product.Hinta[5]));
        }
        header_->Myyntiyht += row->RowTotal();
    }
    RefreshTotal();
}

// The quantity is rounded before it is compared, so a tiny binary deviation from 1 does not add a
// line. Two plain rows and one with a discount give 17 + 17 + 34 = 68.
int CLK1Kassamyynti::RowUnitsOf(const COB1Kassrivi& row) const {
    const double q = RoundTo(row.Maara, CashQuantityDecimals);
    return q != 1.0 || !row.Alennus.empty() ? kKassaTwoLines : kKassaOneLine;
}

// SetDiscount() checks typed text only, while SetProduct() and CalcDiscounts() write Alennus
// directly, so the lengths are checked again before anything is stored. Rows without a product are
// passed over because they are not saved.
int CLK1Kassamyynti::CheckDiscounts() {
    for (size_t i = 0; i < rows_.size(); ++i) {
        const COB1Kassrivi& row = *rows_[i];
        if (row.TuoteID != 0 && Utf8Length(row.Alennus) > kDiscountTextLength) {
            ShowError(0, std::string(kKassaDiscountTooLongText) + "\nRivi " + std::to_string(i + 1) + ": " +
                             row.Alennus);
            return 1;
        }
    }
    return 0;
}

int CLK1Kassamyynti::Save() {
    if (CheckDiscounts() != 0) return 1;
    try {
        std::vector<COB1Kassrivi*> rows = RowPointers();
        // Must come before the first try, as WriteVat() stores the VAT amounts held in the header.
        header_->CalcVat(rows);
    } catch (const std::exception& error) {
        ShowError(0, error.what());
        return 1;
    }
    int32_t number = 0;
    try {
        number = CDAO3Numesarj::PeekValue(kTillReceiptSeries);
    } catch (const std::exception&) {
        // A series that cannot be read is treated as number 0, which is never used as a receipt
        // number.
        number = 0;
    }
    if (number == 0) {
        ShowError(0, MissingSeriesText(kTillReceiptSeries));
        return 1;
    }
    for (int attempt = 0; attempt < kReceiptNumberAttempts; ++attempt) {
        // Each try starts with an empty record, so a later try cannot delete by keys left from an
        // earlier one.
        Attempt tried;
        const int result = SaveAs(number, tried);
        if (result == 0) {
            // Stock is touched only after the whole receipt is stored, so repeated tries cannot
            // take the same goods twice.
            TakeSoldFromStock();
            return 0;
        }
        if (result != kKassaNumberClash) return result;
        number = NumberAfterClash(kTillReceiptSeries, number);
    }
    ShowError(0, kKassaNumberLostText);
    return 1;
}

int CLK1Kassamyynti::SaveAs(int32_t number, Attempt& attempt) {
    attempt.number = number;
    int result = 1;
    try {
        result = WriteReceipt(number, attempt);
        // The receipt tables are already committed at this point; a failure from here on is undone
        // by deleting, not by rolling back.
        if (result == 0) result = StoreCardAndSeries(number);
    } catch (const std::exception&) {
        result = 1;
    }
    // After a failed WriteReceipt() the attempt holds no keys, so this deletes nothing; it matters
    // when StoreCardAndSeries() failed or clashed.
    if (result != 0) RemoveWritten(attempt);
    return result;
}

int CLK1Kassamyynti::WriteReceipt(int32_t number, Attempt& attempt) {
    // Comes first because the list below takes its table pointers from the opened tables.
    OpenReceiptTables();
    const std::vector<legacydb::TTable*> tables = {rowTable_->KVLTable, headerTable_->KVLTable,
                                                   vatTable_->KVLTable};
    // The rows, header and VAT rows land together or not at all; another
    // workstation writing the same number waits for them and finds its key taken.
    int result = 1;
    {
        LegacyTransaction receipt(tables);
        try {
            result = WriteRows(number, attempt);
            if (result == 0) result = WriteHeader(number, attempt);
            if (result == 0) result = WriteVat(number, attempt);
            // A commit that throws is caught below and turns the result into 1, so 0 means the
            // commit went through.
            if (result == 0) receipt.Commit();
        } catch (const std::exception&) {
            result = 1;
        }
        if (result != 0) {
            // An append that failed can leave its record pending in the table, so it is dropped
            // before the rollback.
            for (legacydb::TTable* table : tables) CancelPendingEdit(table);
            try {
                receipt.Rollback();
            } catch (const std::exception&) {
            }
        }
    }
    if (result != 0) {
        // Nothing of ours stayed: keys now found are another workstation's.
        attempt.rowKeys.clear();
        attempt.headerWritten = false;
        attempt.vatKeys.clear();
    }
    return result;
}

int CLK1Kassamyynti::WriteRows(int32_t number, Attempt& attempt) {
    // Starts from zero on each try, otherwise a repeated save would add the same heights again.
    ReceiptHeight = 0;
    OpenReceiptTables();
    attempt.rows = rowTable_.get();
    // Finds the last row with a product, so the test failure strikes after the earlier rows were
    // appended and there is something to roll back.
    size_t last = rows_.size();
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i]->TuoteID != 0) last = i;
    for (size_t i = 0; i < rows_.size(); ++i) {
        COB1Kassrivi& row = *rows_[i];
        if (row.TuoteID == 0) continue;
        row.Kasslist = number;
        // The stored position is the place in the list, gaps included: products in the first and
        // third rows are stored as 1 and 3.
        row.Kassrivi = int32_t(i + 1);
        if (i == last && FailsHere(SaveStep::Rows)) return 1;
        const int result = AppendKeepingClashQuiet(*attempt.rows, row);
        if (result != 0) return result;
        attempt.rowKeys.push_back(row.Kassrivi);
        ReceiptHeight += RowUnitsOf(row);
    }
    return 0;
}

// The ids, number and time are set again on each try, so the stored header carries the number and
// moment of the try that succeeded.
int CLK1Kassamyynti::WriteHeader(int32_t number, Attempt& attempt) {
    header_->Myynlist = customer_->RecordId;
    header_->MyyjaID = salesperson_->RecordId;
    header_->Kasslist = number;
    header_->Myyntihetki = vcl::Now();
    if (FailsHere(SaveStep::Header)) return 1;
    attempt.header = headerTable_.get();
    const int result = AppendKeepingClashQuiet(*attempt.header, *header_);
    attempt.headerWritten = result == 0;
    return result;
}

int CLK1Kassamyynti::WriteVat(int32_t number, Attempt& attempt) {
    attempt.vat = vatTable_.get();
    int last = -1;
    for (int k = 0; k < header_->VatClassCount; ++k)
        if (!IsZeroAtDecimals(header_->Vero[k], 2)) last = k;
    for (int k = 0; k < header_->VatClassCount; ++k) {
        // VAT classes whose amount rounds to 0.00 get no row, so a sale without VAT stores none
        // and still succeeds.
        if (IsZeroAtDecimals(header_->Vero[k], 2)) continue;
        COB1Kassvero vat;
        vat.Kasslist = number;
        vat.Alvpros = header_->Alvluokka[k];
        vat.Alvsumma = header_->Vero[k];
        if (k == last && FailsHere(SaveStep::Vat)) return 1;
        const int result = AppendKeepingClashQuiet(*attempt.vat, vat);
        if (result != 0) return result;
        attempt.vatKeys.push_back(vat.Alvpros);
    }
    return 0;
}

void CLK1Kassamyynti::OpenReceiptTables() {
    if (!rowTable_) rowTable_ = std::make_unique<TDB1AKassrivi>(nullptr, true);
    if (!headerTable_) headerTable_ = std::make_unique<TDB1AKassmyyn>(nullptr, true);
    if (!vatTable_) vatTable_ = std::make_unique<TDB1AKassvero>(nullptr, true);
}

int CLK1Kassamyynti::StoreCardAndSeries(int32_t number) {
    if (!card_->TerminalPaid && card_->JournalId == 0) {
        // Nothing but the series to write in the company database: its
        // compare-and-set needs no transaction around it.
        int result = FailsHere(SaveStep::Series) ? 1 : CDAO3Numesarj::AdvanceFrom(kTillReceiptSeries, number);
        // The series having moved on means the number is taken, so it is turned into the code that
        // makes Save() try another.
        if (result == kSeriesMovedPast) result = kKassaNumberClash;
        return result;
    }
    TKVL3Database* database = SessionDatabase();
    // Returning 1 here makes SaveAs() remove the receipt rows that are already committed.
    if (!database->StartTransaction()) return 1;
    int result = 0;
    std::unique_ptr<CDAO3Kassamaksu> cards;
    try {
        if (card_->TerminalPaid) {
            cards = std::make_unique<CDAO3Kassamaksu>();
            card_->RecordId = number;
            card_->RIVI = kCardRowTill;
            result = FailsHere(SaveStep::Card) ? 1 : cards->Table()->Insert(card_.get());
        }
        if (result == 0) {
            result = FailsHere(SaveStep::Series) ? 1 : CDAO3Numesarj::AdvanceFrom(kTillReceiptSeries, number);
            if (result == kSeriesMovedPast) result = kKassaNumberClash;
        }
        // Closed last and inside the same transaction, so the journal row stays open if the card
        // row or the series fails.
        if (result == 0 && card_->JournalId != 0)
            result = CDAO3Maksupyynto::CloseBySave(card_->JournalId, number, kCardRowTill);
    } catch (const std::exception&) {
        result = 1;
    }
    result = EndKassaTransaction(*database, result);
    // Runs after the transaction has ended, which is why cards is declared outside the try block.
    if (cards) cards->Table()->FlushIfWritten();
    return result;
}

void CLK1Kassamyynti::RemoveWritten(Attempt& attempt) {
    // Only the keys this save wrote: rows another workstation stored under the
    // same number stay.
    const vcl::Variant number(attempt.number);
    try {
        if (attempt.rows)
            for (int32_t position : attempt.rowKeys) {
                const vcl::Variant keys[] = {number, vcl::Variant(position)};
                if (attempt.rows->LocateKey(keys, 2)) attempt.rows->DeleteCurrent();
            }
        if (attempt.header && attempt.headerWritten && attempt.header->FindKey(attempt.number))
            attempt.header->DeleteCurrent();
        if (attempt.vat)
            for (int16_t percent : attempt.vatKeys) {
                // The VAT table's number is passed as a double here, unlike the row table's.
                const vcl::Variant keys[] = {vcl::Variant(double(attempt.number)),
                                             vcl::Variant(int32_t(percent))};
                if (attempt.vat->LocateKey(keys, 2)) attempt.vat->DeleteCurrent();
            }
    } catch (const std::exception& error) {
        ShowError(0, std::string("Keskeneräisen kuitin poisto epäonnistui !!!\n") + error.what());
    }
}

void CLK1Kassamyynti::TakeSoldFromStock() {
    for (auto& row : rows_) {
        if (row->TuoteID == 0) continue;
        double cost = 0;
        Products().TakeFromStock(row->TuoteID, &cost, row->Maara);
    }
}

void CLK1Kassamyynti::RemoveReceiptRows(TKVL1AFRTable& table, int32_t receiptNumber) {
    table.SetRangeInt(receiptNumber);
    table.KVLTable->First();
    // There is no Next() because a delete brings the following record under the cursor. A delete
    // that fails must end the loop, or it would stay on the same record forever.
    while (!table.KVLTable->Eof())
        if (table.DeleteCurrent() != 0) break;
    table.KVLTable->CancelRange();
}

// Stores a card payment that has no product rows, using its own series. Both records, the series
// and the journal share one transaction, so a failed or clashing try is rolled back whole and
// nothing has to be deleted by hand.
int CLK1Kassamyynti::SaveTerminalPayment() {
    int32_t number = 0;
    try {
        number = CDAO3Numesarj::PeekValue(kTerminalPaymentSeries);
    } catch (const std::exception&) {
        number = 0;
    }
    if (number == 0) {
        ShowError(0, MissingSeriesText(kTerminalPaymentSeries));
        return 1;
    }
    if (!card_->TerminalPaid) return 1;
    TKVL3Database* database = SessionDatabase();
    for (int attempt = 0; attempt < kReceiptNumberAttempts; ++attempt) {
        if (!database->StartTransaction()) return 1;
        int result = 0;
        std::unique_ptr<CDAO3Kassamaksu> cards;
        std::unique_ptr<CDAO3Paatemaksu> payments;
        try {
            cards = std::make_unique<CDAO3Kassamaksu>();
            payments = std::make_unique<CDAO3Paatemaksu>();
            // The number must be free in both tables, since the card row and the payment are
            // stored under the same one.
            if (cards->LocateKeys2(number, kCardRowTerminal) || payments->Table()->FindById(number)) {
                result = kKassaNumberClash;
            } else {
                card_->RecordId = number;
                card_->RIVI = kCardRowTerminal;
                result = cards->Table()->Insert(card_.get());
            }
            if (result == 0) {
                header_->Kasslist = number;
                header_->Myynlist = customer_->RecordId;
                header_->MyyjaID = salesperson_->RecordId;
                header_->Myyntihetki = vcl::Now();
                result = payments->Table()->Insert(header_.get());
            }
            if (result == 0) {
                result = CDAO3Numesarj::AdvanceFrom(kTerminalPaymentSeries, number);
                if (result == kSeriesMovedPast) result = kKassaNumberClash;
            }
            if (result == 0 && card_->JournalId != 0)
                result = CDAO3Maksupyynto::CloseBySave(card_->JournalId, number, kCardRowTerminal);
        } catch (const std::exception&) {
            result = 1;
        }
        result = EndKassaTransaction(*database, result);
        if (cards) cards->Table()->FlushIfWritten();
        if (payments) payments->Table()->FlushIfWritten();
        if (result == 0) return 0;
        if (result != kKassaNumberClash) return result;
        // Reached only after the clashing transaction has ended; the next round opens a new one
        // with new table objects.
        number = NumberAfterClash(kTerminalPaymentSeries, number);
    }
    ShowError(0, kKassaNumberLostText);
    return 1;
}

// The result tells only whether the header was read or a receipt table threw; trouble with the
// card, VAT, customer or salesperson does not change it.
int CLK1Kassamyynti::LoadReceipt(int32_t receiptNumber) {
    int result = 1;
    bool headerRead = false;
    try {
        TDB1AKassmyyn headers(nullptr, true);
        if (headers.FindKey(receiptNumber)) {
            result = headers.ReadCurrent(header_.get());
            headerRead = result == 0;
        }
        if (headerRead) {
            TDB1AKassrivi rows(nullptr, true);
            rows.SetRangeInt(receiptNumber);
            ReceiptHeight = 0;
            for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
                auto row = std::make_unique<COB1Kassrivi>();
                // An unreadable row is left out and the loop still moves on, since Next() belongs
                // to the for statement.
                if (rows.ReadCurrent(row.get()) != 0) continue;
                row->RowTotal();
                ReceiptHeight += RowUnitsOf(*row);
                rows_.push_back(std::move(row));
            }
            rows.KVLTable->CancelRange();
        }
    } catch (const std::exception&) {
        result = 1;
    }
    try {
        CDAO3Kassamaksu cards;
        if (cards.LocateKeys2(receiptNumber, kCardRowTill) && cards.Table()->ReadInto(card_.get()) == 0)
            card_->TerminalPaid = true;
    } catch (const std::exception&) {
    }
    try {
        std::vector<COB1Kassrivi*> rows = RowPointers();
        // VAT is computed again from the loaded rows; the stored VAT rows are not read.
        header_->CalcVat(rows);
    } catch (const std::exception& error) {
        ShowError(0, error.what());
    }
    // The ids are followed only if the header came from this receipt. A person or customer that is
    // not found leaves the present record as it was.
    if (headerRead && header_->Myynlist != 0)
        if (std::unique_ptr<DO3Asiakas> customer = CDAO3Asiakas::ReadById(header_->Myynlist, false))
            customer_->Assign(customer.get());
    if (headerRead && header_->MyyjaID != 0)
        if (std::unique_ptr<DO3Henkkunta> person = CF4DBReadKey::ReadHenkkunta(header_->MyyjaID, 1))
            salesperson_->Assign(person.get());
    return result;
}
