// The price arithmetic of the product edit window, its stock receipt and issue, the
// price window and the recycling-fee lookup.
#include <QApplication>
#include <memory>

#include "common/BC1Hintalaskenta.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Kiermaksu.h"
#include "data/TO4Alvkoodi.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "products/ProductKeys.h"
#include "products/TEPxTuotteet.h"
#include "products/TUIP3Tuotetieto.h"
#include "products/TUIP3Varastodialogs.h"
#include "settings/CodeTableWindows.h"

namespace tepxtuotteetprices {

constexpr int kRoundingStepError = 59;
constexpr int kMarginLimit = 100;

// Blank or unreadable input counts as 0, so the calculations below can read a half-filled page
// without handling errors themselves.
double Value(const ui::TEntryField* field) {
    try {
        return field->AsFloat();
    } catch (const std::exception&) {
        return 0;
    }
}

// A field that holds 0 or text that is no number counts as empty too, matching how ShowValue
// writes zero.
bool Empty(const ui::TEntryField* field) {
    return field->text().trimmed().isEmpty() || Value(field) == 0;
}

// Numeric fields show zero as empty; the changed mark goes as with any value the program sets.
void ShowValue(ui::TEntryField* field, double value) {
    if (value == 0)
        field->setText({});
    else
        field->SetAsFloat(value);
    field->ClearModified();
}

// The codes a level accepts: "+" on every level, "-" from level 2, "%" on level 6.
bool CodeAccepted(int level, const std::string& code) {
    if (code == "+") return true;
    if (code == "-") return level >= 2;
    if (code == "%") return level == 6;
    return false;
}

}  // namespace tepxtuotteetprices

// A rate that is zero at two decimals means prices without VAT, and NumHinta13Exit then takes the
// calculator's Net instead of its Gross.
bool TEPxTuotteet::VatIncluded() const {
    const VatRate vat = productkeys::GroupVatRate(Group != nullptr ? Group->Alvkoodi : -1);
    return !IsZeroAtDecimals(vat.Included, 2);
}

// Recalculates all six levels in one pass. A level without a code copies page 1 to page 3; a level
// with one goes the other way, from the page-3 value to the page-1 price. When the calculator
// returns false, the level keeps the price it has.
void TEPxTuotteet::NumHinta13Exit() {
    using namespace tepxtuotteetprices;
    const VatRate vat = productkeys::GroupVatRate(Group != nullptr ? Group->Alvkoodi : -1);
    // Price 1 as it stood when the pass began: a "-" level refers to it.
    BC1Hintalaskenta calculator(vat.Included, vat.Payable, Value(NumHinta[0]), Value(NumOstohinta));
    for (int n = 0; n < kLevels; ++n) {
        const double value = Value(NumHinta3[n]);
        const std::string code = EditKoodi[n]->AsString();
        // A value of 100 or more cannot be used as a percentage, so the page-3 field goes back to
        // the page-1 price even when the level has a code.
        if (value >= kMarginLimit || code.empty()) {
            tepxtuotteetprices::ShowValue(NumHinta3[n], Value(NumHinta[n]));
        } else if (n == kLevels - 1 && code.find('%') != std::string::npos) {
            tepxtuotteetprices::ShowValue(NumHinta[n], 0);
        } else if (calculator.Calculate(value, code, 1.0)) {
            tepxtuotteetprices::ShowValue(NumHinta[n], VatIncluded() ? calculator.Gross : calculator.Net);
        }
    }
}

void TEPxTuotteet::NumHinta1Exit() {
    for (int n = 0; n < kLevels; ++n)
        if (!LevelHasCode(n + 1))
            tepxtuotteetprices::ShowValue(NumHinta3[n], tepxtuotteetprices::Value(NumHinta[n]));
}

// SavedCodeText is one field shared by all six levels. It has to be filled on entry, because
// EditKoodi1Exit compares against it to see whether this level's code changed.
void TEPxTuotteet::EditKoodiAfterEnter(int level) {
    SavedCodeText = EditKoodi[level - 1]->AsString();
}

// Switches a level between its two fields: without a code the page-1 price is open, with one the
// page-3 value is. The price is not calculated here; that is left to NumHinta13Exit.
void TEPxTuotteet::EditKoodi1Exit(int level) {
    using namespace tepxtuotteetprices;
    ui::TEntryField* codeField = EditKoodi[level - 1];
    const std::string code = codeField->AsString();
    if (code == SavedCodeText) return;
    SavedCodeText = code;
    ui::TEntryField* price = NumHinta[level - 1];
    ui::TEntryField* value = NumHinta3[level - 1];
    if (code.empty()) {
        // Must come before the page-3 value is cleared below. With page 1 empty and 25 on page 3,
        // removing the code leaves 25 as the price.
        if (Empty(price)) tepxtuotteetprices::ShowValue(price, Value(value));
        price->setEnabled(true);
        value->setEnabled(false);
        tepxtuotteetprices::ShowValue(value, 0);
    } else if (CodeAccepted(level, code)) {
        price->setEnabled(false);
        value->setEnabled(true);
        SetActiveControl(value);
    } else {
        // A refused code resets the level completely: code, price and value are emptied, and the
        // level is open for a plain price again. The saved text is cleared too, so the next
        // comparison starts from no code.
        codeField->setText({});
        SavedCodeText.clear();
        price->setEnabled(true);
        value->setEnabled(false);
        tepxtuotteetprices::ShowValue(price, 0);
        tepxtuotteetprices::ShowValue(value, 0);
    }
}

void TEPxTuotteet::NumOstohintaChange() {
    NumOstohinta1->setText(NumOstohinta->text());
}

void TEPxTuotteet::NumOstohintaExit() {
    NumVarastoarvoExit();
    NumHinta13Exit();
}

// Builds the purchase price from the factory price. For example 100 less 10 % is 90, divided by
// coefficient 2 is 45, divided by rate 0.9 is 50, and 10 % duty makes it 55. The three percentages
// multiply one after another, so 10 % and 10 % add 21 %, not 20 %.
void TEPxTuotteet::NumTehdashintaAfterExit() {
    using tepxtuotteetprices::Value;
    const double factory = Value(NumTehdashinta);
    const double rate = Value(NumValuuttakurssi);
    // Without a factory price or an exchange rate there is nothing to build from, so the purchase
    // price is opened for typing and keeps its value. This also prevents a division by a zero
    // rate.
    if (IsZeroAtDecimals(factory, 2) || IsZeroAtDecimals(rate, 5)) {
        NumOstohinta->setEnabled(true);
    } else {
        double price = factory - Value(NumTehdasalennus) * factory * 0.01;
        const double coefficient = Value(NumHintakerroin);
        // An empty coefficient means no division, not a division by zero.
        if (!IsZeroAtDecimals(coefficient, 2)) price /= coefficient;
        price /= rate;
        price *= (1 + 0.01 * Value(NumTullipros)) * (1 + 0.01 * Value(NumTuontaspros)) *
                 (1 + 0.01 * Value(NumKulupros));
        NumOstohinta->setEnabled(false);
        tepxtuotteetprices::ShowValue(NumOstohinta, price);
        tepxtuotteetprices::ShowValue(NumOstohinta1, price);
    }
    // The margin reads NumOstohinta1, so it runs after the new price is shown. False keeps the
    // focus where it is and suppresses the error message. NumHinta13Exit follows because the
    // margin step can return early without recalculating the levels.
    NumKateprosExit(false);
    NumHinta13Exit();
}

// Sets price 1 so that the margin is a share of the selling price, not a markup on the purchase
// price: 60 with a margin of 40 gives 60 / 0.6 = 100, and with 24 % VAT included 124.
void TEPxTuotteet::NumKateprosExit(bool leaving) {
    using namespace tepxtuotteetprices;
    const double margin = Value(NumKatepros);
    // The margin and a code on level 1 would both set price 1, so they exclude each other: a code
    // empties the margin here, and an accepted margin locks the code field below.
    if (IsZeroAtDecimals(margin, 2) || LevelHasCode(1)) {
        tepxtuotteetprices::ShowValue(NumKatepros, 0);
        EditKoodi[0]->setEnabled(true);
        return;
    }
    if (margin >= kMarginLimit) {
        // A margin of 100 % or more has no price: the field keeps what it had.
        tepxtuotteetprices::ShowValue(NumKatepros, SavedMargin);
        if (leaving) {
            ShowError(0, MarginTooHighText(margin));
            SetActiveControl(NumKatepros);
        }
        return;
    }
    SavedMargin = margin;
    double price = Value(NumOstohinta1) / (1 - margin / 100);
    const VatRate vat = productkeys::GroupVatRate(Group != nullptr ? Group->Alvkoodi : -1);
    if (!IsZeroAtDecimals(vat.Included, 2)) price *= 1 + vat.Included / 100;
    tepxtuotteetprices::ShowValue(NumHinta[0], price);
    tepxtuotteetprices::ShowValue(NumHinta3[0], price);
    // Price 1 has just changed, so the levels that take a discount off it must be calculated
    // again.
    NumHinta13Exit();
    EditKoodi[0]->setEnabled(false);
    if (leaving) SetActiveControl(NumRaja[0]);
}

// Stock value is average price times stock, 2.50 × 4 = 10. An empty average price first takes the
// purchase price, and negative stock is shown as a value of 0.
void TEPxTuotteet::NumVarastoarvoExit() {
    using namespace tepxtuotteetprices;
    if (IsZeroAtDecimals(Value(NumKeskihinta), 2))
        tepxtuotteetprices::ShowValue(NumKeskihinta, Value(NumOstohinta));
    double value = Value(NumKeskihinta) * Value(NumVarastossa1);
    if (value < 0) value = 0;
    tepxtuotteetprices::ShowValue(NumVarastoarvo, value);
}

void TEPxTuotteet::NumVarastossaExit(bool second) {
    ui::TEntryField* from = second ? NumVarastossa1 : NumVarastossa;
    ui::TEntryField* to = second ? NumVarastossa : NumVarastossa1;
    // Read before the copy, so that a field the user had not edited does not count as edited just
    // because its twin on the other page was.
    const bool modified = to->Modified();
    to->setText(from->text());
    if (!modified) to->ClearModified();
    NumVarastoarvoExit();
}

// Zero, empty or negative steps are not checked. A refused step stays in the field and the focus
// returns to it.
void TEPxTuotteet::NumPyorExit() {
    const double step = tepxtuotteetprices::Value(NumPyor);
    if (step > 0 && !TieredPriceStepOk(step)) {
        ShowError(tepxtuotteetprices::kRoundingStepError, "");
        SetActiveControl(NumPyor);
    }
}

// Both pages get the same figure. ShowValue clears the modified mark, so MarkChanged must follow
// it for the stock change to be noticed. Stock may go below zero.
void TEPxTuotteet::ChangeStock(double delta) {
    const double stock = tepxtuotteetprices::Value(NumVarastossa) + delta;
    tepxtuotteetprices::ShowValue(NumVarastossa, stock);
    tepxtuotteetprices::ShowValue(NumVarastossa1, stock);
    MarkChanged(NumVarastossa);
}

// Weighted average: 10 in stock at 5 plus 10 received for 70 net gives (50 + 70) / 20 = 6. The
// discount comes off the total first, then the VAT it includes.
void TEPxTuotteet::AverageAfterReceipt(double oldStock, double qty, double total, const std::string& discount,
                                       double vatIncluded) {
    using tepxtuotteetprices::Value;
    const double newStock = oldStock + qty;
    const double average = Value(NumKeskihinta);
    double oldValue = (!IsZeroAtDecimals(average, 2) ? average : Value(NumOstohinta)) * oldStock;
    // Negative stock carries no value, so the receipt alone then sets the average as net / qty.
    if (oldValue < 0) oldValue = 0;
    const double net = (total - PercentAmount(total, discount)) / (1 + 0.01 * vatIncluded);
    double result = average;
    // If the receipt brings stock to exactly zero, there is nothing to divide by and the old
    // average stays.
    if (!IsZeroAtDecimals(newStock, 2))
        result = !IsZeroAtDecimals(oldValue, 2) ? (net + oldValue) / newStock : net / qty;
    tepxtuotteetprices::ShowValue(NumKeskihinta, RoundTo(result, PurchasePriceDecimals));
    MarkChanged(NumKeskihinta);
}

void TEPxTuotteet::MenuPopupLisvarClick() {
    if (AddFlag == 1) return;
    auto dialog = std::unique_ptr<TUIP3VarastoLis>(ui::CreateForm<TUIP3VarastoLis>(this));
    dialog->EditYksikko->SetAsString(EditYksikko->AsString());
    if (dialog->ShowModal() != ui::mrOk) return;
    using tepxtuotteetprices::Value;
    // The old stock must be read before ChangeStock overwrites the field, since the average weighs
    // it against the received quantity.
    const double oldStock = Value(NumVarastossa);
    const double qty = Value(dialog->NumMaara);
    ChangeStock(qty);
    const double total = Value(dialog->NumHintayht);
    if (!IsZeroAtDecimals(total, 2) && AveragePriceOnArrival)
        AverageAfterReceipt(oldStock, qty, total, dialog->EditAlennus->AsString(), Value(dialog->NumAlvpros));
    NumVarastoarvoExit();
}

// An issue lowers the stock without recalculating an average, then refreshes the stock value.
void TEPxTuotteet::MenuPopupPoisvarClick() {
    if (AddFlag == 1) return;
    auto dialog = std::unique_ptr<TUIP3VarastoPois>(ui::CreateForm<TUIP3VarastoPois>(this));
    dialog->EditYksikko->SetAsString(EditYksikko->AsString());
    if (dialog->ShowModal() != ui::mrOk) return;
    ChangeStock(-tepxtuotteetprices::Value(dialog->NumMaara));
    NumVarastoarvoExit();
}

void TEPxTuotteet::MenuHintaikkClick() {
    auto product = std::make_unique<COB1Tuotteet>();
    // The fields are stored into a temporary record, so the price window shows what is on screen
    // now, saved or not. The record then passes to the dialog.
    StoreToProduct(*product);
    auto dialog = std::unique_ptr<TUIP3Tuotetieto>(
        ui::CreateForm<TUIP3Tuotetieto>(this, false, 0, TUIP3Tuotetieto::kNoPriceLevel, nullptr));
    dialog->ShowProduct(std::move(product));
    dialog->ShowModal();
}

void TEPxTuotteet::SBKiermaksulkClick() {
    // The list is created only when none is held; another click brings the existing one forward.
    if (FeeLookup.List() == nullptr) {
        const int feeClass = static_cast<int>(tepxtuotteetprices::Value(NumKluokka));
        FeeLookup.Hold(CreateKiermaksuLookup(this, feeClass != 0 ? std::to_string(feeClass) : std::string()),
                       Ckvl3formfactory::kKiermaksuLookup);
    }
    if (ui::TForm* list = FeeLookup.List()) list->Show();
}

void TEPxTuotteet::OnLookupAccepted(ui::TMessage& message) {
    auto* fees = dynamic_cast<TUIL4Kiermaksu*>(FeeLookup.Accepted(message));
    // Null when the message does not belong to the fee list; nothing is touched then.
    if (fees == nullptr) return;
    std::unique_ptr<DA3QuorvObj> chosen = fees->SelectedObject();
    if (auto* fee = dynamic_cast<DO3Kiermaksu*>(chosen.get())) {
        // Written without ShowValue, which would clear the modified mark of a value the user has
        // chosen.
        NumKluokka->SetAsFloat(fee->KIERMAKSUTUNNUS);
        SetActiveControl(NumKluokka);
        SelectNext(true);
    }
    FeeLookup.Free();
}

void TEPxTuotteet::OnChildClosed(ui::TMessage& message) {
    FeeLookup.Closed(message);
}
