// The offer editor: the offer window with entry in its header and row fields,
// the customer and code lookups, products through the shared product lookup,
// running row and offer totals, row insert/delete/comment, saving as an offer
// or a template, printing (which saves first) and the question on closing
// with unsaved changes. It writes only through the offer business object.
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "offers/TUIE3TarjousA.h"

class CUIP2Tuotehaku;
class DO3Alvkoodi;
class DO3Henkkunta;
class DO3Maksehto;
class DO3Sidoshenk;
class DO3Toimehto;
class DO3Toimtapa;
class DO3Valuutta;
class TDB1ATuotteet;

class TUIE3TarjousE : public TUIE3TarjousA {
  public:
    TUIE3TarjousE(ui::TForm* owner, CBUS3Tarjous* business, uint8_t notifyOwner, int32_t mode,
                  const std::string& caption);
    ~TUIE3TarjousE() override;

    void Clear(bool show) override;
    void CurrencyChanged() override;
    int Load() override;
    // A new offer starts empty; any other mode loads the list's current offer.
    int PrepareWindow() override;

    // Saving: "&Taltioi" asks for state 20, the template item for state 10.
    void MenuTaltioiClick();
    void MenuTTaltpohjaClick();
    void MenuF8Click();
    void MenuTSahkoinenClick();
    void MenuHaetarjousnoClick();
    void MenuTTyhjennaClick();
    void MenuMLisriviClick();
    void MenuMRivipoisClick();
    void MenuMKommriviClick();
    void MenuCtrlEnterClick();
    void MenuF5Click();
    void SBAsiakasClick();
    // The code lookups of the header and the row's VAT code: each list is made
    // on first use, shown again while open, and freed when it answers.
    void SBKasittelijaClick();
    void SBHenkiloClick();
    void SBToimehtoClick();
    void SBToimtapaClick();
    void SBMaksehtoClick();
    void SBValuuttaClick();
    void SBAlvClick();
    // A typed code is read on leaving its field; an unknown one opens the list.
    void EditKasittelijaExit();
    void EditHenkiloExit();
    void EditToimehtoExit();
    void EditToimtapaExit();
    void EditMaksehtoExit();
    void EditValuuttaExit();
    void NumAlvkoodiExit();
    void FormCloseQuery(bool& canClose);

    void EditAsiakasnoExit();
    void EditToimvkoExit();
    void NumToimkuluEnter();
    void NumToimkuluExit();
    void NumMaaraExit();
    // The product the lookup holds, into the current row.
    void TakeProduct();
    // A new offer made from the template the window has loaded.
    void ShowAsFromTemplate();

    // Save(mode, state): 0 when the business object stored the offer.
    int Save(int32_t mode, int32_t state);
    // The storing part of Save, with the output a print asked for; the window stays.
    int Store(int32_t mode, int32_t state);
    bool ModifiedFlag() const { return modified_; }

    std::unique_ptr<CUIP2Tuotehaku> ProductLookup;
    int32_t PendingState = 0;
    int32_t PrintChoice = 0;
    int32_t Destination = 0;
    bool CloseAfterSave = false;
    bool AskOnClose = true;
    bool SkipLookupOnce = false;

    ui::TButton *SBAsiakas, *SBKasittelija, *SBToimehto, *SBToimtapa, *SBMaksehto, *SBValuutta, *SBAlv;
    LookupChild HandlerLookup, ContactLookup, DeliveryTermLookup, DeliveryMethodLookup, PaymentTermLookup,
        CurrencyLookup, VatLookup;
    ui::TMenuItem *MenuHMHenkilo, *MenuHMMaksehto, *MenuHMToimtapa, *MenuHMToimehto, *MenuHMValuutta;
    ui::TMenuItem *MenuHaetarjousno, *MenuTTaltioi, *MenuTTaltpohja, *MenuTTulosta, *MenuTSahkoinen,
        *MenuTTyhjenna, *MenuMLisrivi, *MenuMRivipois, *MenuMKommrivi, *MenuHaeM, *MenuHMAsiakas, *MenuHaeT,
        *MenuHTTuotelista, *MenuCtrlF, *MenuHTTuoteno, *MenuHTTuotenimi, *MenuHTViivakoodi, *MenuNaytaT,
        *MenuNTHintikkuna, *MenuF5, *MenuF8, *MenuCtrlEnter;

  private:
    void RequestSave(int32_t requested);
    void AskPrint(bool electronic);
    void TakeCustomer(bool focus);
    void UpdateModified();
    void ClearFieldMarks();
    void ShowTotals();
    void AddProductTexts();
    void DeleteCurrentRow();
    void SetMenusForPage();
    void OnRowCommand(ui::TMessage& message);
    void WireCodeLookups();
    bool CodeLookupAccepted(ui::TMessage& message);
    bool CodeLookupClosed(ui::TMessage& message);
    void TakeHandler(std::unique_ptr<DO3Henkkunta> handler);
    void TakeContact(std::unique_ptr<DO3Sidoshenk> contact);
    void TakeDeliveryTerm(std::unique_ptr<DO3Toimehto> term);
    void TakeDeliveryMethod(std::unique_ptr<DO3Toimtapa> method);
    void TakePaymentTerm(std::unique_ptr<DO3Maksehto> term);
    void TakeCurrency(std::unique_ptr<DO3Valuutta> currency);
    void TakeVatCode(std::unique_ptr<DO3Alvkoodi> vat);

    std::unique_ptr<TDB1ATuotteet> productTable_;
    LookupChild customerLookup_;
    double deliveryCostsAtEntry_ = 0;
    bool modified_ = false;
};
