// "Maksupäätemaksu": a free amount with a short text charged to a card without
// product rows, stored as a terminal-only payment (PAATEMAKSU with its card
// payment, number series 20) and receipted. Window 115 of the main window.
//
// The window refuses to close while its payment is approved by the terminal
// but not yet stored; "Veloita" then stores it without a new request.
#pragma once

#include <cstdint>
#include <memory>

#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3Tilaus.h"
#include "till/CLK1Kassamyynti.h"

// The window's id: its main-window slot, posted with the child-closed message.
inline constexpr int32_t kMaksupaatemaksuWindow = 115;

class TUIE3Maksupaatemaksu : public TKVL3Tilaus {
  public:
    explicit TUIE3Maksupaatemaksu(ui::TForm* owner);
    ~TUIE3Maksupaatemaksu() override;

    int PrepareWindow() override { return 0; }

    void ClearPayment(bool refresh);
    void StoreFields();
    void BtnOKClick();
    void SBMyyjaClick();
    void SBAsiakasClick();
    void FormClose();
    void FormCloseQuery(bool& canClose);

    CLK1Kassamyynti& Till() { return *till_; }
    // The open customer picker, or null.
    ui::TForm* CustomerLookup() const { return customerLookup_.List(); }

    ui::TEntryField* ViewMyyja;
    ui::TButton* SBMyyja;
    ui::TEntryField* ViewAsiakas;
    ui::TButton* SBAsiakas;
    ui::TEntryField* EditTuote;
    ui::TEntryField* NumHinta;
    // Set by the main window after it made the window.
    uint8_t Opened = 0;

  private:
    void ShowNames();
    void PrintReceipt();
    void LookupAccepted(ui::TMessage& message);
    void ChildClosed(ui::TMessage& message);

    std::unique_ptr<CLK1Kassamyynti> till_;
    LookupChild staffLookup_;
    LookupChild customerLookup_;
};
