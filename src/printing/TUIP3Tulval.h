// The print-choice dialogs: the user picks the document (a button, also by its
// accelerator digit, which closes the dialog with OK) and toggles the destination
// with the OK button, which does not close. Choice 0 means cancelled.
// Sales documents: 1 delivery note, 2 invoice, 3 cash invoice, 4 order
// confirmation, 5 work order, 6 waybill, 7 parcel labels; purchase order: 1.
#pragma once

#include <cstdint>
#include <string>

#include "forms/TKVL3OK.h"

// Destination values.
inline constexpr int32_t kPrintToPrinter = 0;
inline constexpr int32_t kPrintToPreview = 1;

class TUIP3TulvalMy : public TKVL3OK {
  public:
    explicit TUIP3TulvalMy(ui::TForm* owner);

    void BtnLaheteClick() { Choice = 1; }
    void BtnLaskuClick() { Choice = 2; }
    // Flips the destination; the caption names the one a further click selects.
    void ButtonOkClick();

    int32_t Choice = 0;
    int32_t Destination = kPrintToPrinter;
    ui::TButton* BtnLahete;
    ui::TButton* BtnLasku;

  protected:
    // A document's digit, with or without Alt, presses its button.
    void FormKeyPress(std::string& key) override;
    // A document button under the earlier ones; the dialog's client height follows.
    ui::TButton* AddDocumentButton(const char* name, const std::string& caption, int choice,
                                   int clientHeight);
};

class TUIP3TulvalMa : public TUIP3TulvalMy {
  public:
    explicit TUIP3TulvalMa(ui::TForm* owner);
    void BtnKatlaskuClick() { Choice = 3; }
    ui::TButton* BtnKatlasku;
};

class TUIP3TulvalTi : public TUIP3TulvalMa {
  public:
    explicit TUIP3TulvalTi(ui::TForm* owner);
    void BtnTilvahClick() { Choice = 4; }
    void BtnTyomaarClick() { Choice = 5; }
    ui::TButton* BtnTilvah;
    ui::TButton* BtnTyomaar;
};

class TUIP3TulvalKa : public TUIP3TulvalTi {
  public:
    explicit TUIP3TulvalKa(ui::TForm* owner);
    void BtnRahtikirjaClick() { Choice = 6; }
    void BtnKollitarratClick() { Choice = 7; }
    ui::TButton* BtnRahtikirja;
    ui::TButton* BtnKollitarrat;
};

class TUIP3TulvalOsto : public TKVL3OK {
  public:
    explicit TUIP3TulvalOsto(ui::TForm* owner);
    void BtnOstotilausClick() { Choice = 1; }
    void ButtonOkClick();

    int32_t Choice = 0;
    int32_t Destination = kPrintToPrinter;
    ui::TButton* BtnOstotilaus;

  protected:
    void FormKeyPress(std::string& key) override;
};

// The options of a payment reminder invoice. The caller fills ViewAsiakas and
// ViewHuomautuksia and reads RGMuistutus (0 text 1, 1 text 2, 2 none),
// CBHuommaksu and NumMaksu after OK.
class TUIP3Huomlask : public TKVL3OK {
  public:
    TUIP3Huomlask(ui::TForm* owner, int earlierReminders);

    ui::TEntryField* ViewAsiakas;
    ui::TLabel* LblHuomautuksia;
    ui::TEntryField* ViewHuomautuksia;
    ui::TRadioGroup* RGMuistutus;
    ui::TLabel* LblMaksu;
    ui::TEntryField* NumMaksu;
    ui::TCheckBox* CBHuommaksu;
};
