// The till's two ways out of a sale: F9 through the payment split into a stored
// and printed receipt, F12 into a sales order in invoicing permission.
#include <exception>
#include <memory>
#include <string>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "forms/AreaWindowKinds.h"
#include "platform/report/ReportPrinters.h"
#include "platform/ui/Application.h"
#include "platform/vcl/SysUtils.h"
#include "till/TUIE1Kassamyynti.h"
#include "till/TUIP3Kassasiakas.h"
#include "till/TUIQ3Kassakuitti.h"
#include "till/terminal/TUIP3Kassmaksu.h"
#include "till/terminal/TUIP3Kassmyynhenk.h"

namespace {

constexpr int kKassamyyntiQuestionInvoicing = 35;
constexpr int kKassamyyntiSlipCopies = 2;

// The receipt printer of the workstation, when one is named.
void ChooseReceiptPrinter(TUIQ3Kassakuitti& receipt) {
    // An empty name leaves the report on the printer index it already has.
    if (!CashInvoicePrinter.empty())
        receipt.Report().SetPrinterIndex(report::Printers::Instance().IndexOf(CashInvoicePrinter));
}

}  // namespace

void TUIE1Kassamyynti::BtnOKClick() {
    // A missing salesperson is reported first, yet the typed fields are still stored and the total
    // refreshed before the method gives up, so the row keeps what was typed.
    bool goOn = true;
    if (MandatorySalesSeller && till_->Salesperson().RecordId == 0) {
        ShowError(0, "Myyjä puuttuu");
        goOn = false;
    }
    // The sale may be finished with the cursor still in a field whose exit has not run. The
    // product is looked up first, then the fields go to the row, then the total is counted again.
    CommitProductField();
    StoreFields(0);
    till_->RecalcTotal();
    if (!goOn) return;
    for (int i = 0; i < till_->RowCount(); ++i) {
        const COB1Kassrivi& row = *till_->Row(i);
        // A row of 2 pieces at 5.00 without a product number stops the sale here; a row whose
        // quantity or price rounds to 0.00 passes.
        if (!IsZeroAtDecimals(row.Maara, 2) && !IsZeroAtDecimals(row.Hinta, 2) && row.Tuotenumero.empty()) {
            FocusField(EditTuote);
            ShowError(0, "Tuotetieto puuttuu");
            return;
        }
    }
    COB1Kassmyyn& header = till_->Header();
    // A total that rounds to 0.00 ends here without a message, before the payment split and the
    // save.
    if (IsZeroAtDecimals(header.Myyntiyht, 2)) return;

    auto split = std::make_unique<TUIP3Kassmaksu>(this, till_.get());
    split->SetTotal(header.Myyntiyht);
    if (!CardTerminalInUse && !LunchVoucherPayment) split->Recalculate();
    if (split->ShowModal() == ui::mrOk) {
        // The amounts live in the dialog's fields, so they are copied to the header before Save
        // stores it and before the dialog is destroyed below.
        header.Kateinen = split->Amount(split->NumKateinen);
        header.Lounasseteli = split->Amount(split->NumLounasseteli);
        header.Pankkikortti = split->Amount(split->NumPankkikortti);
        header.Luottokortti = split->Amount(split->NumLuottokortti);
        header.Saatukat = split->Amount(split->NumSaatu);
        header.Pyoristys = split->Pyoristys;
        // The receipt reads the rows, customer and card payment from the sale, so it prints before
        // ClearSale is called. When Save returns anything but 0, the sale is neither printed nor
        // cleared here.
        if (till_->Save() == 0) {
            PrintReceipt();
            ui::ProcessMessages();
            ClearSale(true);
        }
    }
    split.reset();
    RestoreNormal();
    Show();
    ui::ProcessMessages();
}

void TUIE1Kassamyynti::PrintReceipt() {
    const COB1Kassmyyn& header = till_->Header();
    try {
        TUIQ3Kassakuitti receipt(this, header.Kasslist, TUIQ3Kassakuitti::kModeSale, "");
        ChooseReceiptPrinter(receipt);
        ui::ProcessMessages();
        int height = 0;
        if (receipt.LoadRows(till_->RowPointers(), header.Kasslist, height) != 0) return;
        ReceiptCustomer customer;
        receipt.FillHeader(ViewMyyja->AsString(),
                           FillReceiptCustomer(till_->Customer(), customer) ? &customer : nullptr);
        receipt.SetNumberAndTime(header.Kasslist, header.Myyntihetki);
        receipt.SetPageLength(height);
        receipt.FillTotals(header, &till_->CardPayment());
        // The receipt is laid out whether printing is on or not; the option decides just this last
        // step.
        if (ReceiptPrintingOn) receipt.Report().Print();
    } catch (const std::exception& error) {
        // The sale is stored; only its receipt failed.
        ShowError(0, error.what());
    }
}

void TUIE1Kassamyynti::BtnLaskutusClick() {
    if (ShowQuestion(kKassamyyntiQuestionInvoicing, "") != IDYES) return;
    CommitProductField();
    StoreFields(0);
    int32_t orderNumber = 0;
    // On failure the method leaves without a slip and without clearing the sale. After success the
    // slip comes before ClearSale, because it is built from the same rows.
    if (!ToSalesOrder(orderNumber)) return;
    if (ReceiptPrintingOn) PrintOrderSlip(orderNumber);
    ClearSale(true);
}

bool TUIE1Kassamyynti::ToSalesOrder(int32_t& orderNumber) {
    orderNumber = 0;
    try {
        return Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kTillSaleOrder, this, till_->Customer(),
                                                till_->RowPointers(), orderNumber);
    } catch (const std::exception& error) {
        ShowError(0, error.what());
        return false;
    }
}

// The slip is the receipt layout with the order number in place of the receipt number, the current
// time, and a signature line from FillInvoiceFooter where a receipt has its own text lines.
void TUIE1Kassamyynti::PrintOrderSlip(int32_t orderNumber) {
    try {
        TUIQ3Kassakuitti receipt(this, orderNumber, TUIQ3Kassakuitti::kModeSale, "");
        int height = 0;
        if (receipt.LoadRows(till_->RowPointers(), orderNumber, height) != 0) return;
        ChooseReceiptPrinter(receipt);
        ui::ProcessMessages();
        ReceiptCustomer customer;
        receipt.FillHeader(ViewMyyja->AsString(),
                           FillReceiptCustomer(till_->Customer(), customer) ? &customer : nullptr);
        receipt.SetNumberAndTime(orderNumber, vcl::Now());
        receipt.SetPageLength(height);
        receipt.FillInvoiceFooter(till_->Header());
        receipt.Report().SetCopies(kKassamyyntiSlipCopies);
        receipt.Report().Print();
    } catch (const std::exception& error) {
        // The order is stored; only its slip failed.
        ShowError(0, error.what());
    }
}
