/*
 * Wraps one receivables window behind the payment form's picker interface and supplies the factory
 * that makes such pickers.
 */
#include "sales/lists/TLPxMyynsaatPicker.h"

#include "sales/lists/TLPxMyynsaat.h"

TLPxMyynsaatPicker::TLPxMyynsaatPicker(ui::TForm* owner, TKVL1Database* module)
    : window_(ui::CreateForm<TLPxMyynsaat>(owner, module)) {}

TLPxMyynsaatPicker::~TLPxMyynsaatPicker() {
    // The QPointer reads null once the owner has freed the window, so nothing is deleted twice.
    delete window_.data();
}

ui::TForm* TLPxMyynsaatPicker::Window() {
    return window_.data();
}

void TLPxMyynsaatPicker::SetPaymentMode() {
    if (window_) window_->SetPaymentMode();
}

int TLPxMyynsaatPicker::ReadSelectedInvoice(MyynkeytRec& invoice) {
    // Without a window the result is 1.
    return window_ ? window_->ReadSelectedInvoice(invoice) : 1;
}

void TLPxMyynsaatPicker::Register() {
    SetReceivablesPickerFactory([](ui::TForm* owner, TKVL1Database* module) {
        return std::make_unique<TLPxMyynsaatPicker>(owner, module);
    });
}
