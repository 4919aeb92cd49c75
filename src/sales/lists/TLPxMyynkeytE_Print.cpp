// The print runs of the phase lists: a document for every selected order, the
// order saved first into the phase its document implies (a delivery note to
// invoicing permission, an invoice to receivables, a cash invoice to paid),
// and the blank waybill.
#include <exception>
#include <memory>
#include <string>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "forms/AreaWindowKinds.h"
#include "forms/ListCommands.h"
#include "forms/WrittenFilesNotice.h"
#include "platform/ui/Application.h"
#include "platform/vcl/Variant.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "sales/lists/TLPxMyynkeytE.h"

namespace tlpxmyynkeyteprint {

constexpr int kPrintNotPossible = 23;
constexpr int kPrintWaybill = 6;
constexpr int kPrintParcelLabels = 7;
constexpr int32_t kPrintToBeDelivered = 10;
constexpr int32_t kPrintBackOrders = 20;
constexpr int32_t kPrintInvoicingPermission = 30;
constexpr int32_t kPrintReceivables = 200;
constexpr int32_t kPrintPaid = 210;

// The phase the document moves the order to; 0 when it moves nothing.
int32_t TargetOfKind(int kind, int32_t phase, bool cashOnDelivery) {
    switch (kind) {
        case kMyyntuloDeliveryNote:
            return phase == kPrintToBeDelivered || phase == kPrintBackOrders ? kPrintInvoicingPermission
                                                                             : phase;
        case kMyyntuloInvoice:
            return kPrintReceivables;
        case kMyyntuloCashInvoice:
            return kPrintPaid;
        case kPrintWaybill:
            return cashOnDelivery ? phase : 0;
        default:
            return 0;
    }
}

}  // namespace tlpxmyynkeyteprint

void TLPxMyynkeytE::MenuTTulvalClick(QObject*) {
    const Ckvl3formfactory::PrintChoice chosen = Ckvl3formfactory::OpenAreaWindow(
        Ckvl3formfactory::kSalesPrintChoice, this, 7, Ckvl3formfactory::PrintChoiceDestination::Shown);
    if (!chosen.Accepted) return;
    const int kind = chosen.Document, mode = chosen.Destination;
    if (kind >= 1 && kind <= tlpxmyynkeyteprint::kPrintParcelLabels) PrintSelected(kind, mode);
}

void TLPxMyynkeytE::MenuTSahkoinenClick(QObject*) {
    const Ckvl3formfactory::PrintChoice chosen = Ckvl3formfactory::OpenAreaWindow(
        Ckvl3formfactory::kSalesPrintChoice, this, 7, Ckvl3formfactory::PrintChoiceDestination::Hidden);
    if (!chosen.Accepted) return;
    const int kind = chosen.Document;
    if (kind >= 1 && kind <= tlpxmyynkeyteprint::kPrintParcelLabels) PrintSelected(kind, kMyyntuloElectronic);
}

int TLPxMyynkeytE::PrintSelected(int kind, int mode) {
    using namespace tlpxmyynkeyteprint;
    if (RefuseWhileEditing()) return 1;
    if (ListIsEmpty(TableForm.get()) || GridForm->SelectedRows().Items().empty()) {
        ShowError(0, kNoRowsMarkedText);
        return 1;
    }
    if (mode != kMyyntuloPreview && ShowQuestion(kind + 4, "") != IDYES) return 1;
    // The files of the whole run are named in one message.
    forms::WrittenFilesBatch files;
    int result = 0;
    while (result == 0 && GotoFirstSelected()) {
        Moving = 0;
        MyynkeytRec rec{};
        if (!ReadCurrent(rec, true)) {
            result = 1;
        } else {
            Editor.reset(ui::CreateForm<TEPxMyyntilaLA>(this, "", PhaseCode));
            result = Editor->OpenOrder(rec);
        }
        if (result == 0 && Editor->Order->ReadOnly && mode != kMyyntuloElectronic) {
            // An interest invoice goes out only electronically.
            ShowError(kPrintNotPossible, "");
            result = 1;
        }
        if (result == 0) {
            BC1Myyntila& order = *Editor->Order;
            Editor->BatchSave = 1;
            const bool cashOnDelivery = order.Jalkivaatimus;
            const int32_t target = TargetOfKind(kind, PhaseCode, cashOnDelivery);
            if (kind == kMyyntuloDeliveryNote) Editor->OutputKind = kMyyntuloDeliveryNote;
            const bool waybillSave = kind == kPrintWaybill && cashOnDelivery;
            if (target != 0 &&
                (target != PhaseCode || (kind == kMyyntuloDeliveryNote && rec.Lahete == 0) || waybillSave)) {
                if (waybillSave) order.InvoiceNumberWanted = 1;
                Moving = 1;
                // The list's 32869 moves or rewrites the row.
                result = Editor->SaveOrder(PhaseCode, target);
            }
        }
        if (result == 0) {
            BC1Myyntila& order = *Editor->Order;
            try {
                if (kind >= kMyyntuloDeliveryNote && kind <= kMyyntuloWorkOrder) {
                    Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kSalesDocumentOutput, this,
                                                     ElectronicFileFormat == 1 && mode == kMyyntuloElectronic,
                                                     order, kind, mode, 0);
                } else if (kind == kPrintWaybill) {
                    // A cancelled or unnumbered waybill does not stop the run.
                    Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kOrderWaybill, this, order);
                } else if (kind == kPrintParcelLabels) {
                    Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kOrderParcelLabels, this, order,
                                                     mode == kMyyntuloPreview);
                }
            } catch (const std::exception& error) {
                ShowError(0, error.what());
                result = 1;
            }
        }
        CancelTableEdit();
        Editor.reset();
        Moving = 0;
        try {
            TableForm->Refresh();
            // A failed pass leaves its order selected; a done one never stays
            // selected, wherever the save left the cursor.
            if (result == 0 && !ListIsEmpty(TableForm.get()) && LocateValue("Lista", vcl::Variant(rec.Lista)))
                Deselect();
        } catch (const std::exception&) {
            result = 1;
        }
        ui::ProcessMessages();
    }
    UpdateMenus();
    return result;
}

void TLPxMyynkeytE::PrintBlankWaybill() {
    Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kBlankWaybill, this);
}
