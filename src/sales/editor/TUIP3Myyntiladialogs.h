// The small modal dialogs of the sales order editor: purchase price, commission,
// recycling fee, sums, back-order split, document numbers and dates, and the
// currency data. Each edits only the record it was given, and only on OK.
#pragma once

#include <cstdint>

#include "forms/TKVL3OK.h"
#include "paradox/TDB1AMyynkeyt.h"

class BC1Myyntila;
class BC1Myynrivi;

class TUIP3Myynosto : public TKVL3OK {
  public:
    TUIP3Myynosto(ui::TForm* owner, BC1Myynrivi& row);
    ui::TEntryField* NumOstohinta;

  private:
    BC1Myynrivi& row_;
};

class TUIP3Myynprov : public TKVL3OK {
  public:
    TUIP3Myynprov(ui::TForm* owner, BC1Myyntila& order);
    ui::TEntryField* NumMyyntiprov;

  private:
    BC1Myyntila& order_;
};

// The caller fills the field and takes it over on OK.
class TUIP3Kiermaksu : public TKVL3OK {
  public:
    explicit TUIP3Kiermaksu(ui::TForm* owner);
    ui::TEntryField* NumKiermaksu;
};

// Display only.
class TUIP3Myynsumm : public TKVL3OK {
  public:
    TUIP3Myynsumm(ui::TForm* owner, const BC1Myyntila& order);
    ui::TEntryField *NumAlen1, *NumAlen2, *NumLasklisa, *NumPerlisa, *NumKuljvak, *NumPennpyor, *NumKorkopros,
        *NumAlvosuus, *NumTileialv, *NumTilyht, *EditValuutta;
};

// Ordered = to deliver + back-order; the back-order follows the other two.
class TUIP3RiviJalktoim : public TKVL3OK {
  public:
    TUIP3RiviJalktoim(ui::TForm* owner, double backOrder, double toDeliver);
    void QuantitiesChanged();
    ui::TEntryField *NumTilattuna, *NumToimitetaan, *NumJalktoim;
};

class TUIP3Myynlahe : public TKVL3OK {
  public:
    TUIP3Myynlahe(ui::TForm* owner, BC1Myyntila& order, const MyynkeytRec& phase);
    // An invoiced order keeps its invoice number.
    void NumLaskunoExit();
    void ButtonOkClick();
    ui::TEntryField *NumLista, *NumLaheteno, *NumLaskuno, *EditLahetepaiva, *EditLaskupaiva, *EditKassapaiva,
        *EditNettopaiva;

  private:
    BC1Myyntila& order_;
    const MyynkeytRec& phase_;
};

// Rates are shown as units of the order currency per euro.
class TUIP3Myynvalu : public TKVL3OK {
  public:
    TUIP3Myynvalu(ui::TForm* owner, BC1Myyntila& order, const MyynkeytRec& phase);
    // A currency chosen in the picker.
    void TakeCurrency(const std::string& code, double invoiceRate);
    void ButtonOkClick();
    ui::TRadioGroup* RGLaskutyyppi;
    ui::TEntryField *EditValkoodi, *NumMyynkurs, *NumLaskukurs, *NumMaksukurs, *NumVaihteluraja,
        *NumHyvitysosuus;

  private:
    BC1Myyntila& order_;
};
