// The window that shows one offer: header, rows (an entry line for the
// current row above a table of all rows), opening and closing texts and the
// memo, with the sums and currency dialogs. Read-only by itself; nothing
// typed into it is kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DO3Tarjous.h"
#include "forms/TKVL3Tilaus.h"

class CBUS3Tarjous;
class QTableWidget;
class TDB3Tarjous;

inline constexpr int kTarjousWindowNumber = 94;

// The table text of an offer row, padded as the row table shows it.
std::string OfferRowText(const DO3Tilausrivi& row, int numberLength, int nameLength, int priceDecimals);
// The table heading for that product-number length.
std::string OfferRowHeading(int numberLength);

class TUIE3TarjousA : public TKVL3Tilaus {
  public:
    // Without a business object the window makes its own on the session's database.
    TUIE3TarjousA(ui::TForm* owner, CBUS3Tarjous* business, uint8_t notifyOwner, int32_t mode,
                  const std::string& caption);
    ~TUIE3TarjousA() override;

    int PrepareWindow() override { return Load(); }
    virtual int Load();
    virtual void Clear(bool show);
    virtual void CurrencyChanged() {}

    void MenuF2Click();
    void MenuF3Click();
    void MenuF4Click();
    // Asks for a row number and makes that row current when it exists.
    void MenuMSiirryClick();
    void MenuLToimaikaClick();
    void MenuLOstohintaClick();
    void MenuLSummaClick();
    void MenuLValtietoClick();
    void MenuLProjektiClick();
    void PageControlChange();
    // Enter makes a new line in the memos and on their pages, and moves on elsewhere.
    void MemoEnter();
    void MemoExit();
    void PageControlEnter();
    void PageControlExit();

    DO3Tarjous* Offer() const { return offer_; }

    ui::TEntryField *EditKasittelija, *EditAsiakasno, *EditAsiakas, *EditOsasto, *EditLahiosoite,
        *EditPostiosoite, *EditHenkilo, *EditPuhelin, *EditMatkapuhelin, *EditSahkoposti, *EditTarjouspv,
        *EditToimvko, *EditToimpv, *EditToimehto, *EditToimtapa, *EditMaksehto, *NumAlvpros, *EditTarjousno,
        *EditSeurantapv, *NumTarjousyhtM, *EditKuljvak, *NumToimkulu, *EditValuutta;
    ui::TLabel *ViewKasittelija, *ViewAsiakaspuh, *ViewToimehto, *ViewToimtapa, *ViewMaksehto, *ViewValuutta;
    ui::TLabel *LblTuote, *LblHinta;
    // The contact-person and product lookup buttons: off in this window, except
    // that the contact button follows the customer for open offers and templates.
    ui::TButton *SBHenkilo, *SBTuote;
    ui::TEntryField *EditRyhma, *EditTuotetunnus, *EditTuotenimi, *EditKommentti, *NumMaara, *EditYksikko,
        *NumHinta, *EditAlennus, *NumAlvkoodi, *NumAlvprosrivi, *NumNettohinta, *NumRiviyhteialv, *NumAlvyht,
        *NumRiviyht, *NumTarjousyhtT;
    ui::TEntryField* EditVal[6];
    QTableWidget* TableRivit;
    ui::TMemo *MemoAlkuteksti, *MemoLopputeksti, *MemoMuistio;
    QWidget *TabTarjous, *TabTuote, *TabTekstit, *TabMuistio;
    ui::TButton *BtnF2M, *BtnF2T, *BtnF3, *BtnF4, *BtnF8;
    ui::TMainMenu MainMenu;
    ui::TMenuItem *MenuTiedosto, *MenuMainF2, *MenuMainSulje, *MenuMuokkaa, *MenuMainF3, *MenuMainF4,
        *MenuMEnsirivi, *MenuMSiirry, *MenuMViimrivi, *MenuLisatiedot, *MenuLToimaika, *MenuLOstohinta,
        *MenuLSumma, *MenuLValtieto, *MenuLProjekti, *MenuF2, *MenuF3, *MenuF4;

  protected:
    // Header and row entry fields take no typing here; the editor opens them.
    virtual void SetEntryReadOnly(bool readOnly);
    // The row fields the user changed into the current row, which is recomputed.
    void StoreRow();
    void ShowHeader();
    void ShowCurrency();
    void ShowRow(bool focus);
    void RefreshTable();

    bool ownsBusiness_ = false;
    std::unique_ptr<TDB3Tarjous> table_;
    CBUS3Tarjous* business_ = nullptr;
    DO3Tarjous* offer_ = nullptr;
    bool navigating_ = false;
    std::string rowText_;
    bool rowsSeen_ = false;
};
