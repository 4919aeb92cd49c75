/*
 * Holds what card terminal drivers share: the serial port settings, the monitor window and the
 * questions asked after a payment. The payment record belongs to the caller and must outlive the
 * driver.
 */
#include "till/terminal/TKVL3MaksupaateFrame.h"

#include "common/Ckvl4struc.h"
#include "platform/report/ReportPrinters.h"
#include "platform/ui/Application.h"
#include "till/TUIQ3Pkkuitti.h"
#include "till/terminal/TUIP3MaksupaateSeur.h"

namespace {
constexpr int16_t kBankCardPaymentType = 1;
}

TKVL3MaksupaateFrame::TKVL3MaksupaateFrame(ui::TForm* owner, DO3Kassamaksu& payment)
    : owner_(owner), payment_(payment), monitor_(std::make_unique<TUIP3MaksupaateSeur>(nullptr, *this)) {
    ComPortMaksupaate.SetComNumber(1);
    ComPortMaksupaate.SetBaud(9600);
    monitor_->ClearLines();
}

TKVL3MaksupaateFrame::~TKVL3MaksupaateFrame() {
    // The monitor refers back to this driver, so it goes first, while the port and the other
    // members still exist.
    monitor_.reset();
    ComPortMaksupaate.Close();
}

void TKVL3MaksupaateFrame::PrintMerchantReceipt() {
    const auto* lines = payment_.MerchantReceiptIfAny();
    if (lines == nullptr || lines->empty()) return;
    TUIQ3Pkkuitti receipt(owner_);
    if (!CashInvoicePrinter.empty())
        receipt.Report().SetPrinterIndex(report::Printers::Instance().IndexOf(CashInvoicePrinter));
    receipt.FillMerchantReceipt(payment_);
    ui::ProcessMessages();
    receipt.Report().Print();
    ui::ProcessMessages();
}

// Type 1 counts as a bank card and every other type, 0 included, as a credit card. One sum thus
// lands in one of the two amounts: type 2 with 12.50 gives 0 here and 12.50 in CreditCardAmount.
double TKVL3MaksupaateFrame::BankCardAmount() const {
    return payment_.MAKSUTYYPPI == kBankCardPaymentType ? payment_.SUMMA : 0.0;
}

double TKVL3MaksupaateFrame::CreditCardAmount() const {
    return payment_.MAKSUTYYPPI != kBankCardPaymentType ? payment_.SUMMA : 0.0;
}
