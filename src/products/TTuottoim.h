// The suppliers of one product, "Tuotteen toimittajat" (window id 230): each supplier's
// own number and name for the product, its price, a coefficient and whether it is the
// primary or a backup supplier. Opened by the product list for its current product, it
// follows that list's current product while the products grid has the focus.
//
//   TTuottoimView  the list over TUOTTOIM ranged on one product (search, delete)
//   TTuottoimBase  the window that opens: adding, changing and deleting suppliers
//   TTuottoimEdit  the modal supplier editor; the supplier comes from the supplier list
//
// The product's "has suppliers" bit of Lisakentta follows the rows: it is set only after
// a row was written and cleared only when the product's last row is gone. A bit that
// cannot be written because another workstation holds the product is reported.
// While the editor shows an existing row its TUOTTOIM record is locked. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL1Tablelist.h"
#include "forms/TKVL2Editdb.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TDB1ATuottext.h"

class TKVL1Database;
class TKVL2FRGrid;

// Sets or clears the bits of the product's Lisakentta, waiting a moment for a product
// row another workstation holds. 0 when written; 1 when the product is missing or the
// write failed, which is reported.
int WriteProductExtraFlag(int32_t productId, uint16_t mask, bool on);
// Shared by the supplier and text lists: whether the product's Lisakentta bit is set.
bool ProductExtraFlagSet(const COB1Tuotteet& product, uint16_t mask);
void SetProductExtraFlag(COB1Tuotteet& product, uint16_t mask, bool on);

class TTuottoimView : public TKVL1Tablelist {
  public:
    static constexpr int32_t kWindowId = 230;
    static constexpr uint16_t kSuppliersFlag = 4;

    TTuottoimView(ui::TForm* owner, TKVL1Database* module);
    ~TTuottoimView() override;

    // Opens the table; raises when it cannot be opened.
    void OpenList();
    // Shows the product's suppliers; takes the record over (null does nothing).
    void SetProduct(std::unique_ptr<COB1Tuotteet> product);

    std::unique_ptr<TDV1ATuottoim> Data;
    TKVL1Database* DatabaseModule;
    std::unique_ptr<COB1Tuottoim> Row;
    std::unique_ptr<COB1Tuotteet> Product;
    TKVL2FRGrid* GridForm;
    ui::TLabel* LabelTuote;
    ui::TEntryField* ViewTuote;

    void SearchByNumber() override;
    void SearchByText() override { SearchByNumber(); }
    void DeleteText(std::string& text) override;
    int DeleteRecord() override;
    void SetErrorShown(uint8_t flag) override;
    uint8_t ErrorShown() override;
    void InitWindowState() override;
    void DefineGridColumns() override {}
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t) override { return nullptr; }
    int StoreEditForm() override { return 0; }
    int LoadEditForm() override { return 0; }
};

class TTuottoimEdit;

class TTuottoimBase : public TTuottoimView {
  public:
    TTuottoimBase(ui::TForm* owner, TKVL1Database* module);
    ~TTuottoimBase() override;

    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    int StoreEditForm() override;
    int LoadEditForm() override;
    void MenuMPoistaClick(QObject* sender) override;

  private:
    TTuottoimEdit* Editor() const;
};

class TTuottoimEdit : public TKVL2Editdb {
  public:
    TTuottoimEdit(ui::TForm* owner, uint8_t addFlag);
    ~TTuottoimEdit() override;

    ui::TEntryField* EditToimittaja;
    ui::TEntryField* EditOsasto;
    ui::TButton* SBToimittaja;
    ui::TEntryField* EditTuotenumero;
    ui::TEntryField* EditTuotenimi;
    ui::TEntryField* NumOstohinta;
    ui::TEntryField* NumKerroin;
    ui::TRadioGroup* RGEnsisija;
    ui::TMenuItem* MenuPopupN3;
    ui::TMenuItem* MenuF5;

    // The supplier chosen in the supplier list (or loaded with the row).
    int32_t ChosenSupplier = 0;
    int LoadedSija = 0;
    int32_t LoadedSupplier = 0;
    ui::TForm* SupplierLookup() const { return supplierLookup_.List(); }

    void ShowRow(const COB1Tuottoim& row);
    void StoreRow(COB1Tuottoim& row);
    void SBToimittajaClick();
    void MenuF5Click();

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

  private:
    LookupChild supplierLookup_;
};
