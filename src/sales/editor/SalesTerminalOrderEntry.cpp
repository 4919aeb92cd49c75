/*
 * Feeds order rows into a sales order editor by driving it as a user would, through its menu
 * handlers and entry fields. Open must succeed first: it loads the order, turns to the rows page
 * and leaves a blank row current. Each Add call fills that row and moves on to a fresh one, and
 * Save finally deals with the row left over.
 */
#include "sales/editor/SalesTerminalOrderEntry.h"

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/EntryFields.h"
#include "sales/BC1Myynrivi.h"
#include "sales/editor/TEPxMyyntilaLA.h"

namespace {

class SalesTerminalOrderEntry : public TerminalOrderEntry {
  public:
    SalesTerminalOrderEntry(ui::TForm* owner, int32_t phase, const MyynkeytRec& order)
        : editor_(ui::CreateForm<TEPxMyyntilaLA>(owner, "", phase)), phase_(phase), order_(order) {
        editor_->BatchSave = 1;
    }
    // The editor goes without asking whether to save.
    ~SalesTerminalOrderEntry() override { editor_->AskOnCloseFlag = 0; }

    bool Open() override {
        if (editor_->OpenOrder(order_) != 0) return false;
        editor_->MenuF2Click();
        // The row handlers work only on the rows page, so the page is switched before the move to
        // the last row.
        editor_->MenuMViimriviClick();
        const BC1Myynrivi* last = editor_->CurrentRowObject();
        const bool empty = last != nullptr && !last->IsComment() && last->Ryhma.empty() &&
                           last->Tuotenumero.empty() && last->Tuotenimi.empty() &&
                           IsZeroAtDecimals(last->Maara, SalesPriceDecimals);
        // A blank last row is used as it is. A comment row counts as filled even without text, and
        // then a new row is started.
        if (!empty) editor_->MenuF3Click();
        return true;
    }
    void AddProduct(COB1Tuotteet& product, double quantity) override {
        editor_->AddProductRow(product);
        // The quantity field is entered before its value is set, as it would be by hand;
        // MenuF3Click comes last because it stores the fields into the row.
        editor_->NumMaaraEnter();
        editor_->NumMaara->SetAsFloat(quantity);
        editor_->MenuF3Click();
    }
    void AddComment(const std::string& text) override {
        editor_->MenuMKommenttiClick();
        editor_->EditKommentti->SetAsString(text);
        editor_->MenuF3Click();
    }
    int Save(const std::function<void()>&) override {
        // The current row is now the one waiting for a next entry. When it is the only row of the
        // order, it stays.
        if (editor_->RowCount() > 1) editor_->MenuMPoisriviClick();
        return editor_->SaveOrder(phase_, phase_);
    }

  private:
    std::unique_ptr<TEPxMyyntilaLA> editor_;
    int32_t phase_;
    MyynkeytRec order_;
};

}  // namespace

std::unique_ptr<TerminalOrderEntry> NewSalesTerminalOrderEntry(ui::TForm* owner, int32_t phase,
                                                               const MyynkeytRec& order) {
    return std::make_unique<SalesTerminalOrderEntry>(owner, phase, order);
}
