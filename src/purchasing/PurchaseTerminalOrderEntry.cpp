/*
 * Enters order lines by driving the purchase order editor through its own menu handlers, as a user
 * at the screen would. Open must succeed first: it loads the order and leaves a blank last row
 * ready. AddProduct and AddComment each write one line and end with the F3 step, so the next call
 * again has a row to fill. Save drops the spare row before it stores the order.
 */
#include "purchasing/PurchaseTerminalOrderEntry.h"

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "paradox/TDB1AOstokeyt.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/EntryFields.h"
#include "purchasing/TOstotilaEdit.h"

namespace {

class PurchaseTerminalOrderEntry : public TerminalOrderEntry {
  public:
    PurchaseTerminalOrderEntry(ui::TForm* owner, int32_t phase, const COB1Ostokeyt& order)
        : editor_(ui::CreateForm<TOstotilaEditE>(owner, "", phase)), phase_(phase) {
        // Set before Open loads the order: the editor is hidden, so nobody could answer a question
        // from it.
        editor_->Unattended = 1;
        order_.Assign(&order);
    }

    bool Open() override {
        if (editor_->LoadOrder(order_) != 0) return false;
        editor_->MenuF2Click(nullptr);
        editor_->MenuMViimriviClick(nullptr);
        const COB1Ostorivi* last = editor_->Order.CurrentRow();
        // With no rows at all, last is null and empty is false, so the F3 step still runs; a blank
        // last row is used as it is.
        const bool empty = last != nullptr && !last->Kommenttirivi && last->Ryhma.empty() &&
                           last->Tuotenumero.empty() && last->Tuotenimi.empty() &&
                           IsZeroAtDecimals(last->Maara, PurchasePriceDecimals);
        if (!empty) editor_->MenuF3Click(nullptr);
        return true;
    }
    void AddProduct(COB1Tuotteet& product, double quantity) override {
        editor_->Order.PutProductOnRow(product);
        editor_->NumMaara->SetAsFloat(quantity);
        editor_->MenuMViimriviClick(nullptr);
        editor_->MenuF3Click(nullptr);
    }
    void AddComment(const std::string& text) override {
        editor_->MenuMKommriviClick(nullptr);
        editor_->EditKommentti->SetAsString(text);
        editor_->MenuF3Click(nullptr);
    }
    // The save replaces the phase record, which it cannot while the caller's cursor holds it.
    int Save(const std::function<void()>& releasePhaseRecord) override {
        // Takes away the blank row kept waiting for the next addition, which would otherwise be
        // saved with the order.
        editor_->MenuMRivipoisClick(nullptr);
        if (releasePhaseRecord) releasePhaseRecord();
        return editor_->Order.Save(phase_, phase_);
    }

  private:
    std::unique_ptr<TOstotilaEditE> editor_;
    int32_t phase_;
    COB1Ostokeyt order_;
};

}  // namespace

std::unique_ptr<TerminalOrderEntry> NewPurchaseTerminalOrderEntry(ui::TForm* owner, int32_t phase,
                                                                  const COB1Ostokeyt& order) {
    return std::make_unique<PurchaseTerminalOrderEntry>(owner, phase, order);
}
