/*
 * Copies the price rows of an open view to another customer, who is picked from a customer list.
 * The picker's accepted row becomes target_, and the OK button starts CopyPrices only when target_
 * has a record id. The copy moves the cursor of the opener's own query and writes through tables
 * opened just for the copy.
 */
#include "parties/TUIP3AsiahintKop.h"

#include <QGridLayout>

#include "common/Ckvl3virhe.h"
#include "data/CDAO3Asiakas.h"
#include "data/CKVL3Business.h"
#include "paradox/TDB1AAsiahint.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Database.h"
#include "parties/TUIL3Asiakas.h"
#include "platform/legacydb/TQuery.h"
#include "platform/vcl/Variant.h"

namespace {

constexpr int kAsiahintReplaceQuestion = 2;

// Asks whether the target's price of the product is replaced. A product that is
// gone is not asked about and counts as No; an error while reading it as Cancel.
int AskReplace(TDB1ATuotteet& products, int32_t productId) {
    try {
        if (!products.FindKey(productId)) return IDNO;
        std::unique_ptr<DA3QuorvObj> read(products.ReadToObject());
        auto* product = dynamic_cast<COB1Tuotteet*>(read.get());
        // A record of an unexpected type stops the copy, just as a read error does.
        if (!product) return IDCANCEL;
        return ShowWarningYesNoCancel(
            kAsiahintReplaceQuestion,
            product->Ryhmaindex + "\n" + product->Tuotenumero + "\n" + product->Tuotenimi + "\n");
    } catch (const std::exception&) {
        return IDCANCEL;
    }
}

bool LocateTargetPrice(TDB1AAsiahint& prices, int32_t customer, int32_t product) {
    // The order matters: customer first, then product, with both parts used in the search.
    const vcl::Variant key[] = {vcl::Variant(customer), vcl::Variant(product)};
    return prices.LocateKey(key, 2);
}

}  // namespace

TUIP3AsiahintKop::TUIP3AsiahintKop(ui::TForm* owner, TDV1AAsiahint* source)
    : TKVL3OK(owner), source_(source), target_(CreateRecord<DO3Asiakas>()) {
    SetCaption("Kopio hinnat asiakkaalle");
    ButtonOk->SetCaption("&Kopio");
    ButtonPer->SetCaption("&Peruuta");
    // The copy decides itself whether the dialog ends.
    ButtonOk->ModalResult = 0;
    ButtonOk->OnClick = [this](QObject*) { ButtonOkClick(); };

    auto* grid = new QGridLayout(PanelForm);
    grid->addWidget(new ui::TLabel(PanelForm, "Asiakas"), 0, 0);
    ViewAsiakas = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    ViewAsiakas->SetMaxLength(30);
    ViewAsiakas->setReadOnly(true);
    grid->addWidget(ViewAsiakas, 0, 1);
    SBToimasiak = new ui::TButton(PanelForm, "...");
    SBToimasiak->SetHint("Selaa asiakkaita");
    grid->addWidget(SBToimasiak, 0, 2);
    grid->addWidget(new ui::TLabel(PanelForm, "Osasto"), 1, 0);
    ViewOsasto = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    ViewOsasto->SetMaxLength(30);
    ViewOsasto->setReadOnly(true);
    grid->addWidget(ViewOsasto, 1, 1);
    SBToimasiak->OnClick = [this](QObject*) { SBToimasiakClick(); };
    MenuF5->OnClick = [this](QObject*) { MenuF5Click(); };
    resize(420, 140);
}

void TUIP3AsiahintKop::SBToimasiakClick() {
    // Only one picker exists at a time; a second click brings the open one forward.
    if (picker_.List() == nullptr) {
        TUIL3Asiakas* list = CreateAsiakasLookup(this, target_->AAKKOSID, 1);
        picker_.Hold(list, Ckvl3formfactory::kAsiakasLookup);
    }
    if (ui::TForm* list = picker_.List()) list->show();
}

void TUIP3AsiahintKop::OnLookupAccepted(ui::TMessage& message) {
    auto* list = dynamic_cast<TUIL3Asiakas*>(picker_.Accepted(message));
    // A message that does not come from this dialog's customer picker is ignored.
    if (!list) return;
    if (auto* dao = dynamic_cast<CDAO3Asiakas*>(list->Business()->Dao())) {
        // Without a readable row the earlier target stays. The record is read before the picker is
        // freed below, because it comes from the picker's own DAO.
        if (std::unique_ptr<DO3Asiakas> picked = dao->ReadCurrent()) {
            target_->Assign(picked.get());
            target_->RecordId = picked->RecordId;
            ViewAsiakas->SetAsString(target_->NIMI);
            ViewOsasto->SetAsString(target_->NIMI2);
        }
    }
    picker_.Free();
}

void TUIP3AsiahintKop::OnChildClosed(ui::TMessage& message) {
    picker_.Closed(message);
}

void TUIP3AsiahintKop::ButtonOkClick() {
    // Prices under party id 0 would belong to no customer.
    if (target_->RecordId == 0) {
        ShowError(0, kAsiahintNoTargetText);
        return;
    }
    CopyPrices();
    // The dialog closes with OK both after a full copy and after one stopped by Cancel; rows
    // already written stay.
    SetModalResult(ui::mrOk);
}

int TUIP3AsiahintKop::CopyPrices() {
    COB1Asiahint price;
    TDB1ATuotteet products(DataModule(), true);
    TDB1AAsiahint prices(DataModule(), true);
    int result = 0;
    legacydb::TQuery& rows = *source_->KVLSelect;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // The same object serves every row, so it is emptied to keep values of the previous row
        // out of the next.
        price.Clear();
        // A row that cannot be read is skipped and the walk goes on.
        if (source_->ReadSelected(&price, 2) != 0) continue;
        // Replaced before the search, so both the search and the write concern the target. Copying
        // product 7 from customer 10 to customer 25 looks for the pair 25 and 7.
        price.AsiakasID = target_->RecordId;
        if (!LocateTargetPrice(prices, price.AsiakasID, price.TuoteID)) {
            prices.AppendFromObject(&price);
            continue;
        }
        const int answer = AskReplace(products, price.TuoteID);
        if (answer == IDCANCEL) {
            result = 1;
            break;
        }
        // Updates the row that LocateTargetPrice found. The question reads products through a
        // separate table, so it does not move that position. No leaves the row alone and the loop
        // continues.
        if (answer == IDYES) prices.UpdateFromObject(&price, true);
    }
    // Reached after a Cancel too, so the opener's view is back on its first row either way.
    rows.First();
    return result;
}
