// Back-ordered rows of the delivery customer's other orders taken into this one.
#include <cmath>
#include <memory>
#include <string>

#include "app/CKVL3Oblist.h"
#include "app/Ckvl3lib.h"
#include "app/Ckvl3virhe.h"
#include "data/TO4Alvkoodi.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/WindowMessages.h"
#include "reports/framework/DO3Raportti.h"
#include "reports/windows/TUIR3Asiakjalk.h"
#include "sales/editor/TEPxMyyntilaLP.h"

namespace tepxmyyntilalp_backorders {
namespace {

constexpr int kChooseEmptyRowFirst = 28;
constexpr int kBackOrderProductMissing = 19;
constexpr int16_t kBackOrderRowOffset = 10000;

bool IsEmptyOrderRow(const BC1Myynrivi& row, const std::string& shownNumber) {
    return !row.IsComment() && row.Tuoteindex == 0 && IsZeroAtDecimals(row.Maara, 2) &&
           shownNumber.find_first_not_of(' ') == std::string::npos;
}

}  // namespace
}  // namespace tepxmyyntilalp_backorders

void TEPxMyyntilaLP::WireBackOrderCommands() {
    MenuNJalktuotSeparator = MenuNaytaT->AddSeparator();
    MenuNJalktuot = MenuNaytaT->Add("&Jälkitoimituksessa olevat tuotteet");
    MenuNJalktuot->OnClick = [this](QObject*) { MenuNJalktuotClick(); };
    // An order taken from the back orders, or a periodic one, takes none.
    if (SourcePhase == kPhaseBackorder || SourcePhase == kPhasePeriodic) {
        MenuNJalktuotSeparator->SetVisible(false);
        MenuNJalktuot->SetVisible(false);
    }
}

void TEPxMyyntilaLP::MenuNJalktuotClick() {
    const DO3Asiakas* customer = Order->DeliveryCustomer.get();
    if (customer == nullptr || customer->RecordId == 0) return;
    if (BackOrderWindow == nullptr) BackOrderWindow = ui::CreateForm<TUIR3Asiakjalk>(this);
    BackOrderWindow->show();
    BackOrderWindow->raise();
    BackOrderWindow->RunForCustomer(*customer);
}

void TEPxMyyntilaLP::Dispatch(ui::TMessage& message) {
    const bool fromBackOrders = BackOrderWindow != nullptr && message.WParam == TUIR3Asiakjalk::kWindowId;
    if (fromBackOrders && message.Msg == ui::kMsgLookupAccepted) {
        CKVL3Oblist* rows = BackOrderWindow->SelectedRows();
        if (rows != nullptr && rows->Count() > 0) TakeBackOrderRows(*rows);
        return;
    }
    if (fromBackOrders && message.Msg == ui::kMsgChildClosed) {
        BackOrderWindow->deleteLater();
        BackOrderWindow = nullptr;
        return;
    }
    TEPxMyyntilaLS::Dispatch(message);
}

void TEPxMyyntilaLP::ResetHook() {
    TEPxMyyntilaLS::ResetHook();
    if (BackOrderWindow == nullptr) return;
    BackOrderWindow->deleteLater();
    BackOrderWindow = nullptr;
}

void TEPxMyyntilaLP::TakeBackOrderRows(CKVL3Oblist& rows) {
    using namespace tepxmyyntilalp_backorders;
    TDB1AMyynrivi stored(nullptr, true);
    for (int i = 0; i < rows.Count(); ++i) {
        const auto& chosen = *static_cast<const DO3Raportti*>(rows.Items(i));
        const vcl::Variant key[] = {chosen.LISTA, chosen.RIVI};
        COB1Myynrivi storedRow;
        if (!stored.LocateFields("Lista;Rivi", key, 2) || stored.ReadCurrent(&storedRow) != 0) continue;
        BC1Myynrivi* current = CurrentRowObject();
        if (current == nullptr || !IsEmptyOrderRow(*current, EditTuotenumero->AsString())) {
            ShowError(kChooseEmptyRowFirst, "");
            continue;
        }
        BC1Myynrivi& row = *current;
        row.Assign(&storedRow);
        row.Paiva = 0;
        const VatRate& rate = VatRateOfCode(row.Alvkoodi);
        row.Sisalvpros = static_cast<int16_t>(std::trunc(10 * rate.Included));
        row.Maksalvpros = static_cast<int16_t>(std::trunc(10 * rate.Payable));
        if (row.Rivi > kBackOrderRowOffset) row.Rivi = int16_t(row.Rivi - kBackOrderRowOffset);
        if (row.Tuoteindex != 0 && row.Tuoteindex == chosen.LUKU1) {
            CDAO1Tuotteet products(ProductTable.get());
            double cost = 0;
            products.AddReserved(row.Tuoteindex, &cost, -row.Maara);
            COB1Tuotteet product;
            if (ProductTable->FindKey(row.Tuoteindex) && ProductTable->ReadCurrent(&product) == 0)
                row.SetProduct(&product);
            else
                ShowError(kBackOrderProductMissing, "");
        }
        ShowCurrentRow(false);
        // Committed as if its quantity had been typed.
        QuantityOnEntry = 0;
        NumMaaraExit();
        // Only now does the row leave its old order and the list.
        if (stored.LocateFields("Lista;Rivi", key, 2)) stored.DeleteCurrent();
        BackOrderWindow->RemoveRow(chosen);
        MenuF3Click();
    }
}
