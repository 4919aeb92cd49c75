// The printing area's windows that other areas open: the print-choice dialogs
// and the waybill and parcel-label runs.
#include <functional>
#include <memory>
#include <string>

#include "app/MenuWindows.h"
#include "forms/AreaWindowKinds.h"
#include "printing/CUIQ2Myyntulo.h"
#include "printing/TUIP3Tulval.h"
#include "printing/TUIQ3Kollitarr.h"
#include "printing/TUIQ3Ostotulo.h"
#include "printing/TUIQ3Rahtikirja.h"
#include "sales/BC1Myyntila.h"

namespace {

// The dialogs' Destination is copied into PrintChoice below without translation, so the numbers on
// both sides must agree. If one side is renumbered, the build stops here instead of a preview
// going to the printer.
static_assert(Ckvl3formfactory::kPrintChoicePrinter == kPrintToPrinter);
static_assert(Ckvl3formfactory::kPrintChoicePreview == kPrintToPreview);

// The limits are tested from the highest down, so the order of the lines matters: 4 or less gives
// TUIP3TulvalMy, 5 and 6 give TUIP3TulvalTi, and 7 or more gives TUIP3TulvalKa. With the first two
// swapped, 7 would already be taken by the test for 5.
std::unique_ptr<TUIP3TulvalMy> SalesPrintChoiceDialog(ui::TForm* owner, int32_t lastDocument) {
    if (lastDocument >= 7) return std::make_unique<TUIP3TulvalKa>(owner);
    if (lastDocument >= 5) return std::make_unique<TUIP3TulvalTi>(owner);
    return std::make_unique<TUIP3TulvalMy>(owner);
}

}  // namespace

// The parameter is unnamed because no menu item is registered here; everything goes to
// Ckvl3formfactory. The signature stays the same as the other areas', so RegisterMenuWindows calls
// them all alike.
void RegisterPrintingMenuWindows(MenuWindows&) {
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kPurchaseOrderOutput,
        std::function([](const COB1Ostokeyt& phase, const COV1Ostotila& header, const CKVL3Oblist& rows,
                         Ckvl3formfactory::PurchaseOrderOutput output) {
            using Ckvl3formfactory::PurchaseOrderOutput;
            // Translates the factory's output choice into the printing area's own. Whatever is
            // neither Electronic nor Preview goes to the printer, so a choice added to the enum
            // needs its own branch here.
            return RunPurchaseOrderOutput(phase, header, rows,
                                          output == PurchaseOrderOutput::Electronic
                                              ? OstotuloOutput::Electronic
                                          : output == PurchaseOrderOutput::Preview ? OstotuloOutput::Preview
                                                                                   : OstotuloOutput::Printer);
        }));
    // The order handed over is always the sales area's own.
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kOrderWaybill, std::function([](ui::TForm* owner, COB1Myyntila& order) {
            // The cast to a reference throws std::bad_cast for an order of another class, so
            // nothing is printed from it.
            return TUIQ3Rahtikirja::PrintForOrder(owner, dynamic_cast<BC1Myyntila&>(order));
        }));
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kSalesDocumentOutput,
        std::function([](ui::TForm* owner, bool rtfLayout, COB1Myyntila& document, int32_t kind, int32_t mode,
                         int32_t reminderTextChoice) {
            // The output object lives for this one call, and Run works on the caller's document
            // through a pointer, not on a copy.
            CUIQ2Myyntulo output(owner, rtfLayout, &dynamic_cast<BC1Myyntila&>(document));
            output.Run(kind, mode, reminderTextChoice);
        }));
    Ckvl3formfactory::RegisterAreaWindow(Ckvl3formfactory::kBlankWaybill, std::function([](ui::TForm* owner) {
                                             return TUIQ3Rahtikirja::PrintBlank(owner);
                                         }));
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kOrderParcelLabels,
        std::function([](ui::TForm* owner, COB1Myyntila& order, bool preview) {
            return TUIQ3Kollitarr::PrintForOrder(owner, dynamic_cast<BC1Myyntila&>(order), preview);
        }));
    using Ckvl3formfactory::PrintChoice;
    using Ckvl3formfactory::PrintChoiceDestination;
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kSalesPrintChoice,
        std::function([](ui::TForm* owner, int32_t lastDocument, PrintChoiceDestination destination) {
            const std::unique_ptr<TUIP3TulvalMy> dialog = SalesPrintChoiceDialog(owner, lastDocument);
            // The button has to be hidden or disabled before ShowModal, which does not return
            // until the user is done. Any other destination value leaves the button as the dialog
            // made it.
            if (destination == PrintChoiceDestination::Hidden) dialog->ButtonOk->hide();
            if (destination == PrintChoiceDestination::Disabled) dialog->ButtonOk->setEnabled(false);
            PrintChoice chosen;
            // Document and Destination are filled in after a cancelled dialog too, so callers must
            // look at Accepted before using them.
            chosen.Accepted = dialog->ShowModal() == ui::mrOk;
            chosen.Document = dialog->Choice;
            chosen.Destination = dialog->Destination;
            return chosen;
        }));
    Ckvl3formfactory::RegisterAreaWindow(Ckvl3formfactory::kPurchasePrintChoice,
                                         std::function([](ui::TForm* owner) {
                                             TUIP3TulvalOsto dialog(owner);
                                             PrintChoice chosen;
                                             chosen.Accepted = dialog.ShowModal() == ui::mrOk;
                                             chosen.Document = dialog.Choice;
                                             chosen.Destination = dialog.Destination;
                                             return chosen;
                                         }));
    // The options are both preset and result: the text and the fee tick start from the caller's
    // values and are written back after OK. Any other ending returns false and leaves them
    // untouched.
    Ckvl3formfactory::RegisterAreaWindow(
        Ckvl3formfactory::kReminderOptions,
        std::function([](ui::TForm* owner, const std::string& customer, int32_t earlierReminders,
                         Ckvl3formfactory::ReminderOptions& options) {
            TUIP3Huomlask dialog(owner, earlierReminders);
            dialog.ViewAsiakas->SetAsString(customer);
            dialog.RGMuistutus->SetItemIndex(options.Text);
            dialog.ViewHuomautuksia->SetAsString(std::to_string(earlierReminders));
            dialog.CBHuommaksu->SetChecked(options.Fee);
            if (dialog.ShowModal() != ui::mrOk) return false;
            options.Text = dialog.RGMuistutus->ItemIndex();
            options.Fee = dialog.CBHuommaksu->Checked();
            // The amount is read just when the fee is ticked. Without the tick, Amount keeps the
            // value the caller passed in, so Fee has to be checked before Amount is used.
            if (options.Fee) options.Amount = dialog.NumMaksu->AsFloat();
            return true;
        }));
}
