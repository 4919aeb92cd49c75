// Back-ordered rows of the delivery customer's other orders taken into this one.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/CKVL3Oblist.h"
#include "data/TO4Alvkoodi.h"
#include "forms/AreaWindowKinds.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/WindowMessages.h"
#include "reportframework/DO3Raportti.h"
#include "sales/editor/TEPxMyyntilaLP.h"

namespace tepxmyyntilalp_backorders {
namespace {

constexpr int kChooseEmptyRowFirst = 28;
constexpr int kBackOrderProductMissing = 19;
constexpr int16_t kBackOrderRowOffset = 10000;

// A back-order row is identified by list and row number together, as row numbers repeat from one
// order to another.
bool TakenAlready(const std::vector<TEPxMyyntilaLP::TakenBackOrderRow>& taken, int32_t list, int32_t row) {
    for (const auto& t : taken)
        if (t.List == list && t.Row == row) return true;
    return false;
}

// The number on screen is tested as well as the row, because a product number being typed may not
// have reached the row object yet. A quantity that rounds to zero at two decimals, such as 0.004,
// counts as empty.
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
    using namespace Ckvl3formfactory;
    // The window is made on the first click only, but its content is loaded for the customer on
    // each one. That is why the taken rows have to be reported to it again below.
    if (BackOrderWindow == nullptr) BackOrderWindow = OpenAreaWindow(kCustomerBackOrders, this);
    OpenAreaWindow(kShowBackOrders, *BackOrderWindow, *customer);
    // Rows taken already are on this order, though still stored in their back orders.
    for (const auto& taken : TakenBackOrderRows) {
        // Only the list and row number are filled in, as the key of the row to mark.
        DO3Raportti row;
        row.LISTA = taken.List;
        row.RIVI = taken.Row;
        OpenAreaWindow(kTakenBackOrder, *BackOrderWindow, row);
    }
}

void TEPxMyyntilaLP::Dispatch(ui::TMessage& message) {
    const bool fromBackOrders =
        BackOrderWindow != nullptr && message.WParam == Ckvl3formfactory::kCustomerBackOrdersWindowId;
    if (fromBackOrders && message.Msg == ui::kMsgLookupAccepted) {
        // An accept or close from this window ends here and isn't passed to the base level; other
        // messages go on to it.
        CKVL3Oblist* rows =
            Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kChosenBackOrders, *BackOrderWindow);
        if (rows != nullptr && rows->Count() > 0) TakeBackOrderRows(*rows);
        return;
    }
    if (fromBackOrders && message.Msg == ui::kMsgChildClosed) {
        // Deleted later and not at once, since the window may still be running the code that sent
        // this message. The cleared pointer makes the next click open a new one.
        BackOrderWindow->deleteLater();
        BackOrderWindow = nullptr;
        return;
    }
    TEPxMyyntilaLS::Dispatch(message);
}

void TEPxMyyntilaLP::ResetHook() {
    TEPxMyyntilaLS::ResetHook();
    // An order not saved leaves the taken rows in their back orders.
    TakenBackOrderRows.clear();
    if (BackOrderWindow == nullptr) return;
    BackOrderWindow->deleteLater();
    BackOrderWindow = nullptr;
}

// Needs BackOrderWindow to be open, as each row taken is reported to it. Rows are only copied and
// remembered here; the stored back orders change in AfterRowsWritten.
void TEPxMyyntilaLP::TakeBackOrderRows(CKVL3Oblist& rows) {
    using namespace tepxmyyntilalp_backorders;
    TDB1AMyynrivi stored(nullptr, true);
    for (int i = 0; i < rows.Count(); ++i) {
        const auto& chosen = *static_cast<const DO3Raportti*>(rows.Items(i));
        // Protects against taking a row twice, which would put its quantity on the order twice.
        if (TakenAlready(TakenBackOrderRows, chosen.LISTA, chosen.RIVI)) continue;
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
        // Rates are held in tenths of a percent, so 25.5 is stored as 255. They are looked up
        // again from the row's VAT code, replacing those copied from the back order.
        row.Sisalvpros = static_cast<int16_t>(std::trunc(10 * rate.Included));
        row.Maksalvpros = static_cast<int16_t>(std::trunc(10 * rate.Payable));
        // Row 10003 becomes 3, while 10000 and below stay as they are. The remembered key below
        // uses storedRow, because the lowered number would no longer find the stored row.
        if (row.Rivi > kBackOrderRowOffset) row.Rivi = int16_t(row.Rivi - kBackOrderRowOffset);
        TakenBackOrderRow taken;
        taken.List = storedRow.Lista;
        taken.Row = storedRow.Rivi;
        taken.RowId = storedRow.MyynriviID;
        // ProductId stays 0 when the product doesn't match or can't be read. The row is still
        // taken, but no reservation is released for it later.
        if (row.Tuoteindex != 0 && row.Tuoteindex == chosen.LUKU1) {
            COB1Tuotteet product;
            if (ProductTable->FindKey(row.Tuoteindex) && ProductTable->ReadCurrent(&product) == 0) {
                row.SetProduct(&product);
                taken.ProductId = row.Tuoteindex;
                // The stored quantity, as that is what was reserved; the user may change the one
                // on this order before saving.
                taken.Quantity = storedRow.Maara;
            } else {
                ShowError(kBackOrderProductMissing, "");
            }
        }
        TakenBackOrderRows.push_back(taken);
        ShowCurrentRow(false);
        // Committed as if its quantity had been typed.
        QuantityOnEntry = 0;
        NumMaaraExit();
        Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kTakenBackOrder, *BackOrderWindow, chosen);
        // The next pass reads CurrentRowObject again and needs an empty row there, or the next
        // chosen row is refused.
        MenuF3Click();
    }
}

// Works from the front of the list and drops an entry only when its row is deleted and its
// reservation released. A return of 1 leaves the failed entry first, where a repeated call
// resumes.
int TEPxMyyntilaLP::AfterRowsWritten() {
    if (TakenBackOrderRows.empty()) return 0;
    TDB1AMyynrivi stored(nullptr, true);
    CDAO1Tuotteet products(ProductTable.get());
    while (!TakenBackOrderRows.empty()) {
        TakenBackOrderRow& taken = TakenBackOrderRows.front();
        if (!taken.Deleted) {
            // A taken row removed from this order again stays in its back order.
            bool onOrder = false;
            // Matched by row id, since row numbers may have changed on this order. The id copied
            // from the back order must therefore stay on the row.
            for (int i = 0; i < RowCount() && !onOrder; ++i)
                onOrder = !Order->Row(i)->IsComment() && Order->Row(i)->MyynriviID == taken.RowId;
            const vcl::Variant key[] = {taken.List, taken.RowId};
            // Gone already: whoever removed it settled its reservation.
            if (!onOrder || taken.RowId == 0 || !stored.LocateFields("Lista;MyynriviID", key, 2)) {
                TakenBackOrderRows.erase(TakenBackOrderRows.begin());
                continue;
            }
            if (stored.DeleteCurrent() != 0) return 1;
            // Remembered separately from the release: if AddReserved fails, a repeated call skips
            // the deletion and only releases the reservation.
            taken.Deleted = true;
        }
        double cost = 0;
        // The quantity is negated to lower the reservation: a taken row of 5 adds -5. The cost is
        // a required output that isn't used here.
        if (taken.ProductId != 0 && products.AddReserved(taken.ProductId, &cost, -taken.Quantity) != 0)
            return 1;
        TakenBackOrderRows.erase(TakenBackOrderRows.begin());
    }
    return 0;
}
