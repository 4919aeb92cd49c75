// The device-independent base of a card terminal driver: the serial port, the
// card payment record a payment fills (not owned), the monitor window (owned)
// and what the caller asks after a payment.
//
// A driver serves one payment: it is made with the record, RunPayment is called
// once, then the driver is freed with its monitor. GUI thread only.
#pragma once

#include <memory>

#include "data/DO3Kassamaksu.h"
#include "platform/serial/SerialPort.h"
#include "platform/ui/TForm.h"

class TUIP3MaksupaateSeur;

// Approved: the record holds the terminal's result. Failed: nothing was charged.
// Unknown: the terminal took the request and then fell silent or hung up, so the
// card may or may not have been charged.
enum class PaymentOutcome { Approved, Failed, Unknown };

class TKVL3MaksupaateFrame {
  public:
    TKVL3MaksupaateFrame(ui::TForm* owner, DO3Kassamaksu& payment);
    virtual ~TKVL3MaksupaateFrame();
    TKVL3MaksupaateFrame(const TKVL3MaksupaateFrame&) = delete;
    TKVL3MaksupaateFrame& operator=(const TKVL3MaksupaateFrame&) = delete;

    // The amount in currency units, already rounded to cents by the caller.
    virtual PaymentOutcome RunPayment(double amount) = 0;
    // The monitor's "Peruuta": asks the terminal to cancel, without waiting.
    virtual void SendCancel() = 0;

    // Prints the merchant copy when the terminal gave merchant receipt lines.
    void PrintMerchantReceipt();
    double BankCardAmount() const;
    double CreditCardAmount() const;

    ui::TForm* Owner() const { return owner_; }
    DO3Kassamaksu& Payment() const { return payment_; }
    TUIP3MaksupaateSeur& Monitor() const { return *monitor_; }

    serial::SerialPort ComPortMaksupaate;

  private:
    ui::TForm* owner_;
    DO3Kassamaksu& payment_;
    std::unique_ptr<TUIP3MaksupaateSeur> monitor_;
};
