// The supplier edit window: one supplier on two pages ("&Toimittaja",
// "&Osoite + Lomake") with its names, address, payment details, kind and
// activity, its postal and warehouse addresses, and the linked group, payment
// term, currency, delivery method and term, purchase-order form, forwarding
// agent and carrier. It never saves by itself: its save asks the owner list
// (save-request message), which first calls ConfirmKeyAndNumber, then has the
// window store its fields and saves through the list's CBUS3Toimitta.
//
// Code fields: leaving one whose content changed links the record of exactly
// that code, clears the link when the field is empty (0 for a number), or
// opens the field's picker positioned on the text when no record has the
// code. The forwarding agent and the carrier are only picked, from one shared
// supplier picker; Ctrl+Del clears the focused one.
//
// Supplier numbers come from series 8, as customer numbers from series 7
// (PartyEditSupport). GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "parties/PartyEditSupport.h"
#include "parties/PartyEditWindow.h"

class CBUS3Toimitta;
class DO3Toimitta;

inline constexpr const char* kToimittajanumeroPuuttuu = "Toimittajanumero puuttuu";
// Series 8 could not be read: no number can be offered.
inline constexpr const char* kToimittanoSeriesUnreadableText =
    "Toimittajanumeroa ei voitu lukea numerosarjasta 8.\nToimittajaa ei taltioitu, yritä hetken kuluttua "
    "uudelleen.";
// The number another supplier has: the text with that number and the one offered instead.
std::string ToimittanoTakenText(int32_t taken, int32_t offered);

class TUIE3Toimitta : public PartyEditWindow {
  public:
    // The record is the scratch record of the list's business object, which
    // the window uses for the number series; neither is owned.
    TUIE3Toimitta(ui::TForm* owner, DA3QuorvObj* object, uint8_t addFlag, CBUS3Toimitta* business);
    ~TUIE3Toimitta() override;

    // 0: go on with the save; 1: stop it (the reason has been shown).
    int ConfirmKeyAndNumber();
    // The pending number goes to series 8.
    void CommitNumber();

    // The base's after-save step, then with 1 CommitNumber.
    void ClearIf(uint8_t flag) override;
    int IsValid() override;
    void FocusFirstField() override;
    void UpdateCaption() override;
    void ObjectToControls() override;
    void ControlsToObject() override;

    // Link kinds: 1 supplier group, 2 payment term, 3 currency, 4 delivery
    // method, 5 delivery term, 6 purchase-order form, 7 forwarding agent,
    // 8 carrier.
    static constexpr int kLinkKinds = 8;

    void MenuCtrlDelClick();
    void PageFormChange(int index) override;
    void ClearChoice() override { MenuCtrlDelClick(); }

    // Page 1.
    QWidget* TabToimittaja;
    ui::TEntryField *EditNimi, *EditNimi2, *EditNimi3, *NumToimno, *EditLahios, *EditPostiosoite, *EditMaa,
        *EditMaakoodi, *EditPuhelin, *EditFaksi, *EditVAT, *EditIBAN, *EditBIC, *EditVakioviite,
        *EditMaksehto, *EditValuutta, *NumToimryhma, *EditToimtapa, *EditToimehto, *NumSaldo;
    ui::TLabel *ViewMaksehto, *ViewValuutta, *ViewToimryhma, *ViewToimtapa, *ViewToimehto;
    ui::TButton *SBMaksehto, *SBValuutta, *SBToimryhma, *SBToimtapa, *SBToimehto;
    ui::TRadioGroup* RGToimitlaji;
    ui::TCheckBox* CBAktiivi;
    // Page 2.
    QWidget* TabOsoite;
    ui::TEntryField *EditWWW, *EditEmail, *OViewNimi, *OViewNimi2, *OViewNimi3, *NumOstolomake,
        *EditPostlahiosoite, *EditPostpostiosoite, *EditPostmaa, *EditVarlahiosoite, *EditVarpostiosoite,
        *EditVarmaa, *EditHuolitsija, *EditKuljliike;
    ui::TLabel* ViewOstolomake;
    ui::TButton *SBOstolomake, *SBHuolitsija, *SBKuljliike;
    // Popup.
    ui::TMenuItem* MenuCtrlDel;

    std::string AlphaKey;
    int32_t PendingNumber = 0;

  protected:
    std::optional<partyedit::CodeLink> CodeLinkOf(int kind) const override;
    int PickerSlot(int kind) const override;
    bool Typed(int kind) const override;
    std::unique_ptr<DA3QuorvDbObj> ReadCode(int kind) override;
    ui::TForm* CreatePicker(int kind) override;
    void ResetLink(int kind) override;
    void StoreLink(int kind, const DA3QuorvDbObj* record) override;
    void LinkText(int kind, std::string& code, std::string& name) override;
    std::unique_ptr<DA3QuorvDbObj> ReadPicked(int kind, ui::TForm& list) override;
    bool ChoicesDifferFromRecord() const override;

  private:
    DO3Toimitta* Supplier() const;
    void BuildPage1();
    void BuildPage2();

    CBUS3Toimitta* business_;
};
