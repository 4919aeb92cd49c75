// The waybill data dialog: the shipment data the user completes before a waybill
// prints (numbers at the carrier, carrier, stations, freight payer, delivery
// clause, instructions, other information, reservations, references, three parcel
// lines and the totals). The company defaults of 40 of its texts are loaded when
// it is made; the same dialog edits and saves them.
//
// Use: for an order's waybill SetDeliveryNote, then SetParties; for a waybill
// without an order SetOrder (F5 then picks the receiver from the customer
// register into the caller's objects); show modally; on OK (or F8) the caller
// reads the fields. The dialog checks nothing: every field may stay empty.
//
// Errors: SaveDefaults writes all 40 texts or none and says in Finnish why not.
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>

#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3OK.h"

class COB1Myyntila;
class DO3Asiakas;

// The settings key of the first stored default; the 40 keys follow in field order.
inline constexpr int32_t kRahtikirjaFirstDefaultKey = 70;
inline constexpr int kRahtikirjaDefaultCount = 40;

class TUIP3Rahtikirja : public TKVL3OK {
  public:
    explicit TUIP3Rahtikirja(ui::TForm* owner);

    // The order's data over the loaded defaults.
    void SetDeliveryNote(const COB1Myyntila& order);
    // The receiver's telephone and, for a foreign customer, the country.
    void SetParties(DO3Asiakas& customer);
    // A waybill without an order: the objects (not owned) take the receiver chosen by F5.
    void SetOrder(DO3Asiakas* customer, COB1Myyntila* order);

    void LoadDefaults();
    // 0, or 1 after a Finnish message with none of the stored texts changed.
    int SaveDefaults();

    void MenuF5Click();
    void MenuF8Click() { SetModalResult(ui::mrOk); }
    // The customer list of F5; null when none is open.
    ui::TForm* CustomerLookup() const { return customerLookup_.List(); }
    bool LookupEnabled() const { return lookupEnabled_; }

    // The 40 stored fields in their key order.
    std::array<ui::TEntryField*, kRahtikirjaDefaultCount> DefaultFields() const;

    ui::TMenuItem* MenuF8;

    ui::TEntryField* NumMyynlista;
    ui::TEntryField *EditLahasnro, *EditLahsopnro, *EditLahettaja;
    ui::TEntryField *EditVastasnro, *EditVastsopnro, *EditVastotnimi, *EditVastotos, *EditVastotpuh;
    ui::TEntryField *EditRahkulj1, *EditRahkulj2, *EditRahkulj3, *EditRahkulj4;
    ui::TEntryField *EditLahtoasema1, *EditLahtoasema2, *EditMaaraasema1, *EditMaaraasema2;
    ui::TEntryField *EditTilauspv, *EditLahettajaviite;
    ui::TEntryField *EditRahdmaksasnro, *EditRahdmakssopnro, *EditRahdmaks1, *EditRahdmaks2;
    ui::TEntryField *EditToimlause1, *EditToimlause2;
    ui::TEntryField *EditKuljohj1, *EditKuljohj2, *EditKuljohj3, *EditKuljohj4, *EditKuljohj5;
    ui::TEntryField *EditMuuttiedot1, *EditMuuttiedot2, *EditMuuttiedot3;
    ui::TEntryField *EditVaraumat1, *EditVaraumat2, *EditVaraumat3, *EditVaraumat4;
    ui::TEntryField *EditVastotviite1, *EditVastotviite2;
    ui::TEntryField *EditMerkki1, *EditMerkki2, *EditMerkki3;
    ui::TEntryField *NumKolliluku1, *NumKolliluku2, *NumKolliluku3;
    ui::TEntryField *EditLaji1, *EditLaji2, *EditLaji3;
    ui::TEntryField *EditSisalto1, *EditSisalto2, *EditSisalto3;
    ui::TEntryField *NumBrutto1, *NumBrutto2, *NumBrutto3;
    ui::TEntryField *NumTilavuus1, *NumTilavuus2, *NumTilavuus3;
    ui::TEntryField *NumFinvaihto, *NumKolliyht, *NumLavametri, *NumBruttoyht, *NumTilavuusyht;

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    void BuildFields();
    void TakeCustomer(DO3Asiakas& chosen);

    DO3Asiakas* customer_ = nullptr;
    COB1Myyntila* order_ = nullptr;
    bool lookupEnabled_ = false;
    LookupChild customerLookup_;
};
