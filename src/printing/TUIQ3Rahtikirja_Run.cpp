// The two waybill print runs of the sales-order list: one order's waybill and a
// blank waybill without an order.
#include <memory>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Asiakas.h"
#include "platform/ui/Application.h"
#include "printing/TUIP3Rahtikirja.h"
#include "printing/TUIQ3Rahtikirja.h"
#include "sales/BC1Myyntila.h"

namespace {

// Copies are checked before anything is asked or numbered: a run that could
// print nothing must not take a number.
bool WaybillCopiesSet() {
    if (PrintLayouts[plWaybill].Copies >= 1) return true;
    ShowError(0, kWaybillNoCopiesText);
    return false;
}

}  // namespace

// The report takes its order data before the dialog opens, and the parcel rows after OK.
// Cancelling returns before NumberWaybill, so it uses no number.
bool TUIQ3Rahtikirja::PrintForOrder(ui::TForm* owner, BC1Myyntila& order) {
    if (!WaybillCopiesSet()) return false;
    DO3Asiakas empty;
    // The delivery customer goes before the billing customer. With neither, the empty local stands
    // in, so the fill methods and the dialog still get a valid object.
    DO3Asiakas& customer = order.DeliveryCustomer  ? *order.DeliveryCustomer
                           : order.BillingCustomer ? *order.BillingCustomer
                                                   : empty;
    try {
        auto report = std::make_unique<TUIQ3Rahtikirja>(owner);
        report->FillCashOnDelivery(order);
        report->FillParties(customer);
        report->FillCountry(order.PhaseRecord, order.Jalkivaatimus ? 1 : 0);
        ui::ProcessMessages();
        auto dialog = std::make_unique<TUIP3Rahtikirja>(owner);
        dialog->SetDeliveryNote(order);
        dialog->SetParties(customer);
        if (dialog->ShowModal() != ui::mrOk) return false;
        report->FillRows(*dialog);
        dialog.reset();
        // Numbering comes before BuildPage, which draws the barcode from the number label.
        if (report->NumberWaybill(order.Myyntilista) != 0) return false;
        report->BuildPage();
        return report->PrintCopies();
    } catch (const std::exception& error) {
        // An exception with an empty text still gives the user the general Finnish message.
        ShowError(0, *error.what() != '\0' ? error.what() : kWaybillNotPrintedText);
        return false;
    }
}

// Here the dialog comes first, because it is handed the empty customer and order, and the report
// is filled from them only after OK. Both locals are declared before the dialog and outlive it.
bool TUIQ3Rahtikirja::PrintBlank(ui::TForm* owner) {
    if (!WaybillCopiesSet()) return false;
    DO3Asiakas customer;
    COB1Myyntila order;
    MyynkeytRec phase{};
    try {
        auto report = std::make_unique<TUIQ3Rahtikirja>(owner);
        auto dialog = std::make_unique<TUIP3Rahtikirja>(owner);
        dialog->SetOrder(&customer, &order);
        if (dialog->ShowModal() != ui::mrOk) return false;
        report->FillCashOnDelivery(order);
        report->FillParties(customer);
        report->FillCountry(phase, 0);
        report->FillRows(*dialog);
        dialog.reset();
        ui::ProcessMessages();
        // List number 0 stands for a waybill without an order.
        if (report->NumberWaybill(0) != 0) return false;
        report->BuildPage();
        return report->PrintCopies();
    } catch (const std::exception& error) {
        ShowError(0, *error.what() != '\0' ? error.what() : kWaybillNotPrintedText);
        return false;
    }
}
