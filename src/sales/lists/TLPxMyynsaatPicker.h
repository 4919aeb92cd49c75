// The receivables window as the payment form's invoice picker: a window 20 of
// its own, owned by the form, in payment mode. The form reads the accepted
// invoice through it and then frees it.
//
// The window may be freed by its owner before the picker; the picker then has
// no window and reads nothing. GUI thread only.
#pragma once

#include <QPointer>
#include <memory>

#include "sales/ledger/TEPxMyynmaks.h"

class TKVL1Database;
class TLPxMyynsaat;

class TLPxMyynsaatPicker : public TEPxMyynmaksPicker {
  public:
    TLPxMyynsaatPicker(ui::TForm* owner, TKVL1Database* module);
    ~TLPxMyynsaatPicker() override;

    ui::TForm* Window() override;
    void SetPaymentMode() override;
    int ReadSelectedInvoice(MyynkeytRec& invoice) override;

    // The payment form's factory: each picker opens its own receivables window.
    static void Register();

  private:
    QPointer<TLPxMyynsaat> window_;
};
