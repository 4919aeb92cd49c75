// The product edit window: one product of TUOTTEET on three pages ("&Tuotetiedot",
// "&Lisätiedot", "&Hinnoittelu") with its six price levels, purchase-price build-up,
// margin, stock receipts and issues. It never reads or writes the table: the product
// list loads a record into it (LoadFromProduct, LoadPrices, ResetState) and, on the
// save request, has it store its fields into a record (StoreToProduct).
//
// Price levels. Level N has a page-1 price (NumHinta[N-1], "Hinta N" on page 1), used
// when the level has no price code, and a page-3 value (NumHinta3[N-1], "Hinta N" on
// page 3) that its code works on: "+" a margin on the purchase price, "-" a discount
// off price 1 (levels 2 to 6), "%" a zero price (level 6). The stored price of a level
// is the page-1 price without a code and the page-3 value with one. The arithmetic is
// the shared price calculator's; nothing is rounded except the average price after a
// receipt. A margin ("Kate %") of 100 or more is refused and the field keeps its value.
//
// Exit handlers run when a field loses the focus to another field of this window (not
// when a dialog or menu of its own takes the focus). GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "forms/Ckvl3formfactory.h"
#include "forms/TKVLEditdb.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EntryFields.h"

class COB1Tuoteryhma;
class COB1Tuotteet;
class QGridLayout;
class BC1Hintalaskenta;

class TEPxTuotteet : public TKVLEditdb {
  public:
    static constexpr int kLevels = 6;
    static constexpr int kLimits = 5;

    // mode 1 adds, 0 changes; the group belongs to the list.
    TEPxTuotteet(ui::TForm* owner, uint8_t mode, COB1Tuoteryhma* group);
    ~TEPxTuotteet() override;

    COB1Tuoteryhma* Group;
    std::string SavedCodeText;
    LookupChild FeeLookup;
    int SavedAbcIndex = 0;
    bool SavedInventory = false;
    // "Kate %" as last accepted: a refused margin puts it back.
    double SavedMargin = 0;

    // Page "&Tuotetiedot".
    ui::TEntryField* EditTuotenumero;
    ui::TEntryField* EditTuotenimi;
    ui::TEntryField* EditYksikko;
    ui::TEntryField* NumVarastossa;
    ui::TEntryField* NumVarattu;
    ui::TEntryField* NumHalyraja;
    ui::TEntryField* NumTilattuna;
    // NumHinta[0] .. NumHinta[5] are "Hinta 1" .. "Hinta 6" of page 1.
    ui::TEntryField* NumHinta[kLevels];
    ui::TEntryField* NumPyor;
    ui::TEntryField* EditViivakoodi;
    ui::TEntryField* EditHyllypaikka;
    ui::TEntryField* NumKluokka;
    ui::TButton* SBKiermaksulk;
    ui::TPanel* PanelMyymala;

    // Page "&Lisätiedot".
    QWidget* TabSivu2;
    ui::TButton* SBPopup2;
    ui::TEntryField* EditTuotenumero1;
    ui::TEntryField* EditTuotenimi1;
    ui::TEntryField* NumOstohinta;
    ui::TEntryField* NumKeskihinta;
    ui::TEntryField* NumVarastossa1;
    ui::TEntryField* NumVarastoarvo;
    ui::TEntryField* NumTilausera;
    ui::TEntryField* NumToimaika;
    ui::TEntryField* NumYkskg;
    ui::TEntryField* NumYksdm3;
    ui::TEntryField* NumKollikg;
    ui::TEntryField* NumKollikpl;
    ui::TEntryField* EditTullinimike;
    ui::TGroupBox* GBInventario;
    ui::TCheckBox* CBInventario;
    ui::TRadioGroup* RGABC;

    // Page "&Hinnoittelu".
    QWidget* TabSivu3;
    ui::TButton* SBPopup3;
    ui::TEntryField* EditTuotenumero2;
    ui::TEntryField* EditTuotenimi2;
    ui::TEntryField* NumTehdashinta;
    ui::TEntryField* NumTehdasalennus;
    ui::TEntryField* NumValuuttakurssi;
    ui::TEntryField* EditValkoodi;
    ui::TEntryField* NumHintakerroin;
    ui::TEntryField* NumTullipros;
    ui::TEntryField* NumTuontaspros;
    ui::TEntryField* NumKulupros;
    ui::TEntryField* NumOstohinta1;
    ui::TEntryField* NumKatepros;
    // NumHinta3[0] .. NumHinta3[5] are NumHinta13 .. NumHinta63; EditKoodi[n] has Tag n + 1.
    ui::TEntryField* NumHinta3[kLevels];
    ui::TEntryField* EditKoodi[kLevels];
    ui::TEntryField* NumRaja[kLimits];

    ui::TMenuItem* MenuPopupN3;
    ui::TMenuItem* MenuHintaikk;
    ui::TMenuItem* MenuPopupN4;
    ui::TMenuItem* MenuPopupLisvar;
    ui::TMenuItem* MenuPopupPoisvar;
    ui::TMenuItem* MenuPopupN5;
    ui::TMenuItem* MenuF5;

    // What the list calls.
    void LoadFromProduct(const COB1Tuotteet& product);
    void LoadPrices(const COB1Tuotteet& product);
    void ResetState(bool reset);
    void StoreToProduct(COB1Tuotteet& product);
    void UpdateEnabling();

    // The base's operations.
    void ClearIf(uint8_t flag) override;
    bool IsModified() override;
    int IsValid() override;
    void ClearModified() override;
    void FocusFirstField() override;
    void UpdateCaption() override;
    void ObjectToControls() override {}
    void ControlsToObject() override {}
    void OnChildClosed(ui::TMessage& message) override;
    void OnLookupAccepted(ui::TMessage& message) override;

    // Handlers.
    void PageFormChange();
    void EditTuotenumeroExit();
    void EditTuotenimiExit();
    void EditViivakoodiExit();
    // second: NumVarastossa1 was left.
    void NumVarastossaExit(bool second);
    void NumOstohintaChange();
    void NumOstohintaExit();
    void NumVarastoarvoExit();
    void NumHinta1Exit();
    void NumPyorExit();
    void NumTehdashintaAfterExit();
    // leaving: run by leaving the field (the focus then moves to NumRaja[0]).
    void NumKateprosExit(bool leaving = true);
    void NumHinta13Exit();
    // level 1 to 6.
    void EditKoodiAfterEnter(int level);
    void EditKoodi1Exit(int level);
    void MenuPopupLisvarClick();
    void MenuPopupPoisvarClick();
    void MenuHintaikkClick();
    void SBKiermaksulkClick();

    // The page-3 value becomes the sales price by the level's code (levels 1 to 6).
    bool LevelHasCode(int level) const;
    // Changed by the program on the user's behalf (a receipt's stock and average price).
    void MarkChanged(ui::TEntryField* field);
    bool IsChanged(ui::TEntryField* field) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildPage1();
    void BuildPage2();
    void BuildPage3();
    void BuildPopup();
    void SetDecimalMasks();
    void WatchFocus();
    void FieldEntered(QObject* field);
    void FieldLeft(QObject* field);
    // Every entry field of the three pages except the class and the four mirrors.
    std::vector<ui::TEntryField*> TrackedFields() const;
    std::vector<ui::TEntryField*> AllFields() const;
    // Average price after receiving qty for total with the dialog's discount and VAT.
    void AverageAfterReceipt(double oldStock, double qty, double total, const std::string& discount,
                             double vatIncluded);
    void ChangeStock(double delta);
    bool VatIncluded() const;
    std::set<ui::TEntryField*> changed_;
};
