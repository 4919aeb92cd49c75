// The purchase-order entry window: the supplier and the order's own fields, the
// current row's product fields with the product lookup, a comment field, the
// rows of the order and its totals. TOstotilaEditA holds the window and its
// operations on the order; TOstotilaEditE is the window the main menu and the
// order terminal create. It reports window id 80 to its owner when it closes.
//
// The row being edited lives in the fields until the user moves to another row
// (F3, last row, a comment row) or saves; then it goes into the order's row.
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL2Tilaus.h"
#include "purchasing/CLK1Ostotilaus.h"

class CKVL3Oblist;
class CUIP2Tuotehaku;
class QTableWidget;
class TDB1ATuotteet;

inline constexpr int32_t kOstotilaEditWindowId = 80;

class TOstotilaEditA : public TKVL2Tilaus {
  public:
    TOstotilaEditA(ui::TForm* owner, const std::string& caption, int phase);
    ~TOstotilaEditA() override;

    // Loads a stored order into the window; 0 when loaded.
    int LoadOrder(const COB1Ostokeyt& phaseRow);
    // The supplier picked for the order (its party id).
    void SupplierChosen(int32_t sidosId);
    // Saves in the state the window was opened for (a new order awaits delivery).
    int SaveOrder();
    // The save key ("&Taltioi", F9, OK): asks "Taltioidaan ostotilaus ?" first,
    // unless unattended; No leaves the order as it is.
    void MenuTaltioiClick(QObject* sender);
    // Something was typed or changed since the order was loaded or saved.
    bool IsModified() const;
    // The handler picked from the persons lookup (its person code).
    void HandlerChosen(const std::string& code);

    void MenuMViimriviClick(QObject* sender);

    ui::TEntryField* EditToimittaja;
    ui::TButton* SBToimittaja;
    ui::TEntryField* EditTilausnumero;
    ui::TEntryField* EditTilausmerkki;
    ui::TEntryField* EditKasittelija;
    ui::TLabel* ViewRivi;
    ui::TEntryField* EditRyhma;
    ui::TEntryField* EditTuotenumero;
    ui::TEntryField* EditTuotenimi;
    ui::TButton* SBTuote;
    ui::TEntryField* NumMaara;
    ui::TEntryField* NumHinta;
    ui::TLabel* ViewAlvpros;
    ui::TLabel* ViewRiviyht;
    ui::TEntryField* EditKommentti;
    QTableWidget* GridRivit;
    ui::TLabel* ViewVeroton;
    ui::TLabel* ViewAlv;
    ui::TLabel* ViewYhteensa;

    ui::TMenuItem* MenuF2;
    ui::TMenuItem* MenuF3;
    ui::TMenuItem* MenuMViimrivi;
    ui::TMenuItem* MenuMRivipois;
    ui::TMenuItem* MenuMKommrivi;

    CLK1Ostotilaus Order;
    std::unique_ptr<TDB1ATuotteet> Products;
    std::unique_ptr<CUIP2Tuotehaku> Lookup;
    // The state the order was loaded from (0 new) and the one a save files it in.
    int Phase;
    // When 1, AutoAskHandler is on and the handler field is empty, entering it opens the handler lookup.
    uint8_t AutoHandlerLookup = 0;
    // Set by the order terminal: a save neither prints nor closes the window.
    uint8_t& Unattended;

  protected:
    // The fields of the current row into the order's row, and back.
    void StoreRow();
    void ShowRow();
    void ShowRows();
    void ShowTotals();
    void OpenSupplierLookup();
    void OpenHandlerLookup();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void GoToProductRow();
    void NextProductRow();
    void DeleteRow();
    void MakeCommentRow();
    // Asked on closing with unsaved changes: Yes saves (and closes only when saved), No closes, Cancel stays.
    void FormCloseQuery(bool& canClose);
    void ClearModified();
    // A change made by a command of a derived window.
    void MarkChanged() { changed_ = true; }

  private:
    void BuildFields();
    void WireMenus();
    void WireLookup();
    bool showing_ = false;
    // Changes made through commands rather than typing (rows, products, supplier, handler).
    bool changed_ = false;
    // The save asked from the close question closes by itself.
    bool savingOnClose_ = false;
    LookupChild supplierList_;
    LookupChild handlerList_;
};

class TOstotilaEditE : public TOstotilaEditA {
  public:
    // caption "Uusi ostotilaus" and phase 0 for a new order from the main menu.
    TOstotilaEditE(ui::TForm* owner, const std::string& caption, int phase);

    // "S&iirry tuoteriville" (F2): to the current row's product fields.
    void MenuF2Click(QObject* sender);
    // "&Seuraava tuoterivi" (F3): the row into the order, the next row into the fields.
    void MenuF3Click(QObject* sender);
    // "&Poista rivi".
    void MenuMRivipoisClick(QObject* sender);
    // "&Kommenttirivi": the current row becomes a comment row, its text in EditKommentti.
    void MenuMKommriviClick(QObject* sender);

    // "&Jälkitoimituksessa olevat tuotteet": the back-ordered rows of the
    // order's delivery party (else its supplier), window 238 made once and
    // shown again; nothing before a supplier is chosen.
    void MenuNJalktuotClick(QObject* sender);
    // Each selected back-order row becomes a new row at the end of the order
    // with its product, quantity and price, and leaves the list once it is there.
    void TakeBackOrderRows(CKVL3Oblist& rows);
    // The back-order window's accept and close reach these first.
    void Dispatch(ui::TMessage& message) override;

    // "&Vastaanota tavara...": the goods that came for this stored order awaiting delivery
    // (or back order), in TUIP3Vastaanotto; a received order leaves the editor.
    void MenuNVastaanotaClick(QObject* sender);

    ui::TMenuItem* MenuNJalktuot;
    ui::TMenuItem* MenuNVastaanota;
    ui::TForm* BackOrderWindow = nullptr;
};
