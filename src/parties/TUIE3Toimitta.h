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

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3Editdb.h"
#include "parties/PartyEditSupport.h"

class CBUS3Toimitta;
class DO3Toimitta;

inline constexpr const char* kToimittajanumeroPuuttuu = "Toimittajanumero puuttuu";
// Series 8 could not be read: no number can be offered.
inline constexpr const char* kToimittanoSeriesUnreadableText =
    "Toimittajanumeroa ei voitu lukea numerosarjasta 8.\nToimittajaa ei taltioitu, yritä hetken kuluttua "
    "uudelleen.";
// The number another supplier has: the text with that number and the one offered instead.
std::string ToimittanoTakenText(int32_t taken, int32_t offered);

class TUIE3Toimitta : public TKVL3Editdb {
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
    bool IsModified() override;
    int IsValid() override;
    void ClearModified() override;
    void FocusFirstField() override;
    void UpdateCaption() override;
    void ObjectToControls() override;
    void ControlsToObject() override;
    void OnChildClosed(ui::TMessage& message) override;
    void OnLookupAccepted(ui::TMessage& message) override;

    // Link kinds: 1 supplier group, 2 payment term, 3 currency, 4 delivery
    // method, 5 delivery term, 6 purchase-order form, 7 forwarding agent,
    // 8 carrier.
    static constexpr int kLinkKinds = 8;
    void ApplyCode(int kind);
    void OpenPicker(int kind);
    void SetLink(int kind, std::unique_ptr<DA3QuorvDbObj> record, bool focus);
    // Code and name of one kind's link, 0: of every kind.
    void ShowLink(int kind);
    int KindOfField(const QWidget* field) const;
    ui::TForm* Picker(int kind) const;

    void MenuF5Click();
    void MenuCtrlDelClick();
    void PageFormChange(int index);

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
    ui::TMenuItem *MenuPopupN3, *MenuF5, *MenuCtrlDel;

    std::string AlphaKey;
    int32_t PendingNumber = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct LinkControls {
        ui::TEntryField* Field = nullptr;
        ui::TLabel* View = nullptr;
        int32_t LookupId = 0;
    };

    DO3Toimitta* Supplier() const;
    void BuildPage1();
    void BuildPage2();
    void BindLink(int kind, ui::TEntryField* field, ui::TLabel* view, ui::TButton* button, int32_t lookupId);
    // The forwarding agent and the carrier share one picker.
    static int PickerSlot(int kind);
    std::string FieldCode(int kind) const;
    int32_t FieldNumber(int kind) const;
    ui::TForm* CreatePicker(int kind);
    std::unique_ptr<DA3QuorvDbObj> ReadCode(int kind);
    void ClearLink(int kind);
    void LeaveCodeField(int kind);
    bool ChoicesDifferFromRecord() const;

    CBUS3Toimitta* business_;
    std::array<LinkControls, kLinkKinds + 1> links_{};
    std::array<LookupChild, 7> pickers_;
    int partyPickerKind_ = 0;
    int enteredKind_ = 0;
    std::string enteredText_;
    bool linkModified_ = false;
};
