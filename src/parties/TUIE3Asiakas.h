// The customer edit window: one customer on three pages ("&Asiakas",
// "&Lisätiedot", "&Osoite + Lomake") with its names and addresses, contacts,
// credit, the linked code records, pricing and invoicing choices, e-invoice
// details and the six print forms. It never saves by itself: its save asks
// the owner list (save-request message), which first calls
// ConfirmKeyAndNumber, then has the window store its fields and saves
// through the list's CBUS3Asiakas.
//
// Code fields: leaving one whose content changed links the record of exactly
// that code, clears the link when the field is empty (0 for a number), or
// opens the field's picker when no record has the code. Pickers are kept one
// per kind (the six print-form fields share one) and answer with the
// lookup-accepted and child-closed messages.
//
// Customer numbers come from series 7. A number accepted for the customer
// is committed to the series after every successful save (new or changed
// customer); a number that another workstation has given its customer
// meanwhile is refused with a message and the next free number is offered.
//
// The customer list gives the window its business object, and installs the
// key-and-number dialog (SetKeyAndNumberDialog) and the bill-to customer
// picker (SetCustomerLookupCreator) once; without them no key can be accepted
// and the bill-to button opens nothing. GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "parties/PartyEditSupport.h"
#include "parties/PartyEditWindow.h"

class CBUS3Asiakas;
class DA3QuorvDbObj;
class DO3Asiakas;

inline constexpr int kAsiakasEditHelpContext = 2080;

// Texts of the window's plain message boxes.
inline constexpr const char* kAsiakasnimiPuuttuu = "Asiakasnimi puuttuu";
inline constexpr const char* kLahiosoitePuuttuu = "Lähiosoite puuttuu";
inline constexpr const char* kPostiosoitePuuttuu = "Postiosoite puuttuu";
inline constexpr const char* kPuhelinnumeroPuuttuu = "Puhelinnumero puuttuu";
inline constexpr const char* kYTunnusPuuttuu = "Y-Tunnus puuttuu";
inline constexpr const char* kMaksuehtoPuuttuu = "Maksuehto puuttuu";
inline constexpr const char* kLuottorajaPuuttuu = "Luottoraja puuttuu";
inline constexpr const char* kAsiakasnumeroPuuttuu = "Asiakasnumero puuttuu";
// Series 7 could not be read: no number can be offered.
inline constexpr const char* kAsiakasnoSeriesUnreadableText =
    "Asiakasnumeroa ei voitu lukea numerosarjasta 7.\nAsiakasta ei taltioitu, yritä hetken kuluttua "
    "uudelleen.";
// The number another customer has: the text with that number and the one offered instead.
std::string AsiakasnoTakenText(int32_t taken, int32_t offered);

using AsiakasKeyAndNumber = PartyKeyAndNumber;

class TUIE3Asiakas : public PartyEditWindow {
  public:
    // Shows the key-and-number dialog on the values; true for OK (values updated).
    using KeyAndNumberDialog = PartyKeyAndNumberDialog;
    // Makes the plain customer list as a picker, placed on the key when it is not empty.
    using CustomerLookupCreator = std::function<ui::TForm*(ui::TForm* owner, const std::string& key)>;
    // Installed by the customer windows; without a dialog no key or number can be accepted.
    static void SetKeyAndNumberDialog(KeyAndNumberDialog dialog);
    static void SetCustomerLookupCreator(CustomerLookupCreator creator);

    // The record is the scratch record of the list's business object, which
    // the window uses for the number series; neither is owned.
    TUIE3Asiakas(ui::TForm* owner, DA3QuorvObj* object, uint8_t addFlag, CBUS3Asiakas* business);
    ~TUIE3Asiakas() override;

    // 0: go on with the save; 1: stop it (the reason has been shown).
    int ConfirmKeyAndNumber();
    // The pending number goes to series 7.
    void CommitNumber();

    // The base's after-save step (with 1 the record is cleared and loaded),
    // then with 1 CommitNumber.
    void ClearIf(uint8_t flag) override;
    int IsValid() override;
    void FocusFirstField() override;
    void UpdateCaption() override;
    void ObjectToControls() override;
    void ControlsToObject() override;

    // Link kinds: 1 seller, 2 customer group, 3 bill-to customer, 4 sales
    // district, 5 payment term, 6 currency, 7 delivery method, 8 delivery
    // term, 9 VAT code, 10 sales account, 11..16 print forms of the print
    // types 2, 8, 1, 3, 6, 7.
    static constexpr int kLinkKinds = 16;

    void MenuTyhjennaClick();
    void PageFormChange(int index) override;
    void ClearChoice() override { MenuTyhjennaClick(); }

    // Page 1.
    QWidget* TabAsiakas;
    ui::TEntryField *EditNimi, *EditNimi2, *EditNimi3, *NumAsnumero, *EditMyyja, *EditMyynpiiri, *NumAsryhma,
        *EditMaksehto, *EditValuutta, *EditLaslahios, *EditLaspostios, *EditLasmaa, *EditLasmaakoodi,
        *EditLaskutetas, *EditToimlahios, *EditToimpostios, *EditToimmaa, *EditPuhelin, *EditFaksi,
        *EditVATNum, *NumSaldo, *NumLuottoraja;
    ui::TLabel *ViewMyyja, *ViewMyynpiiri, *ViewAsryhma, *ViewMaksehto, *ViewValuutta;
    ui::TButton *SBMyyja, *SBMyynpiiri, *SBAsryhma, *SBMaksehto, *SBValuutta, *SBLasasiakas;
    ui::TRadioGroup* RGAsiakaslaji;
    ui::TCheckBox *CBPienlasku, *CBAktiivi;
    // Page 2.
    QWidget* TabLisatiedot;
    ui::TEntryField *LViewNimi, *LViewNimi2, *LViewNimi3, *EditRivial, *NumLaskual1, *NumLaskual2,
        *EditToimtapa, *EditToimehto, *NumAlvkoodi, *NumMyyntitili, *EditBIC, *EditIBAN, *EditVakioviite,
        *EditToimtunnus, *EditLisateksti;
    ui::TLabel *ViewToimtapa, *ViewToimehto, *ViewAlvkoodi, *ViewMyyntitili;
    ui::TButton *SBToimtapa, *SBToimehto, *SBAlvkoodi, *SBMyyntitili;
    ui::TRadioGroup *RGKausilas, *RGHinta, *RGTuotriviyhd;
    ui::TCheckBox *CBELasku, *CBValittaja, *CBToimpiste, *CBBasware, *CBFactoring;
    // Page 3.
    QWidget* TabOsoite;
    ui::TEntryField *OViewNimi, *OViewNimi2, *OViewNimi3, *EditWWW, *EditEmail, *EditPostlahiosoite,
        *EditPostpostiosoite, *EditPostmaa, *NumLaskulom, *NumKatlaskulom, *NumLahetelom, *NumKollitarlom,
        *NumVahvislom, *NumTarjouslom;
    ui::TLabel *ViewLaskulom, *ViewKatlaskulom, *ViewLahetelom, *ViewKollitarlom, *ViewVahvislom,
        *ViewTarjouslom;
    ui::TButton *SBLaskulom, *SBKatlaskulom, *SBLahetelom, *SBKollitarlom, *SBVahvislom, *SBTarjouslom;
    ui::TCheckBox *CBLahviivakoodi, *CBVahviivakoodi;
    // Popup.
    ui::TMenuItem* MenuTyhjenna;

    // The alphabetic key being edited; set by ObjectToControls and ConfirmKeyAndNumber.
    std::string AlphaKey;
    // A number accepted in the key-and-number dialog that the window did not show before; 0: none.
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
    DO3Asiakas* Customer() const;
    void BuildPage1();
    void BuildPage2();
    void BuildPage3();
    void BindLink(int kind, ui::TEntryField* field, ui::TLabel* view, ui::TButton* button, int32_t lookupId,
                  int16_t printType = 0);

    CBUS3Asiakas* business_;
    std::array<int16_t, kLinkKinds + 1> printTypes_{};
};
