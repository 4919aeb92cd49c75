// The operating-conditions dialog "Toimintaehdot": the switches and modes of settings
// group 4, the cash-sale quantity decimals of group 10 and the workstation switches of
// the INI section TOIMINTAEHTO, on ten pages. Each control is bound to its setting
// value: filling copies the values in, storing copies them back (the product number
// length is shown only), and a control counts as changed when it differs from its
// value. Saving writes the INI file, then group 4, then group 10, each only when the
// one before succeeded. GUI thread only.
#pragma once

#include <functional>
#include <vector>

#include "forms/TKVL4Editconf.h"

class QFormLayout;

class TUIA4Toiminehto : public TKVL4Editconf {
  public:
    explicit TUIA4Toiminehto(ui::TForm* owner);

    // INI switches.
    ui::TCheckBox *CBMaksehtoAuto, *CBToimehtoAuto, *CBToimtapaAuto, *CBKysykasitAuto, *CBKysyMyyjaAuto;
    ui::TCheckBox *CBKysyMyynJalktoimAuto, *CBKysyOstoJalktoimAuto, *CBRyhmIkkuNaytAuto, *CBVaraSaldTark,
        *CBEiAlenNaky, *CBOnkoEntTab, *CBIlmAsiaSopiHinta, *CBKysyTuotAkkAuto, *CBHaeMyynlista,
        *CBTaltLasklupa;
    ui::TRadioGroup* RGTuotriviHaku;
    // Group 4 switches.
    ui::TCheckBox *CBAsiaksaldTark, *CBKaytaPenPyor, *CBLaskKeskHinta, *CBLisAlvToimKulu, *CBMuisVarkop,
        *CBKaytRajoitus, *CBLisaaKiermaksuHintaan, *CBTilattuMaara, *CBTehdashintaUse;
    // Group 4 and 10 values.
    ui::TEntryField *NumVarkopvali, *DateViimvarkoppaiva, *NumKtlala, *NumKtlyla, *NumTuotenumpit,
        *NumMyyndesim, *NumOstodesim, *EditRivkerteksti, *NumKassadesim;
    ui::TLabel* LblKassadesim;
    ui::TRadioGroup *RGLaskupaiva, *RGPankkiviite, *RGRivikeraily, *RGMyyntitili, *RGViivakoodi,
        *RGLahetepaiva;

  protected:
    void SettingsToControls() override;
    void ControlsToSettings() override;
    bool IsChanged() override;
    int IsValid() override { return 1; }
    int StoreSettings() override;
    void FocusFirstField() override;

  private:
    struct Binding {
        std::function<void()> Fill;
        std::function<void()> Store;
        std::function<bool()> Differs;
    };
    QWidget* NewPage(const std::string& caption);
    QFormLayout* Group(QWidget* page, const std::string& caption);
    ui::TCheckBox* Check(QFormLayout* at, const std::string& caption, bool& value, bool inverted = false);
    ui::TRadioGroup* Radio(QFormLayout* at, const std::string& caption, const std::vector<std::string>& items,
                           int16_t& value);
    template <class T>
    ui::TEntryField* Number(QFormLayout* at, const std::string& caption, const std::string& mask, T& value,
                            bool stored = true);
    ui::TEntryField* Text(QFormLayout* at, const std::string& caption, int maxLength, std::string& value);
    ui::TEntryField* Date(QFormLayout* at, const std::string& caption, int32_t& days);

    std::vector<Binding> bindings_;
    int pages_ = 0;
};
