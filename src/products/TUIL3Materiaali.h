// The materials "Materiaalit" (lookup id 110): the active materials by code, with their
// one-page editor; reached as the material picker of the product-material editor, where
// materials can still be added, changed and deleted. "Tulosta sä&hköinen" writes the
// list to "Materiaalit.xlsx" in the work directory.
//
// The product's materials "Tuotteen materiaalit" (lookup id 242): the links of one
// product to active materials, shown through a query and edited on the link table. The
// product list opens it for its current product and hands it every new current product.
// A typed material code is taken only when an active material has it; a code that is
// left unresolved is refused at the save. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3Editdb.h"
#include "forms/TKVL3Tablelist.h"
#include "paradox/TDB1ATuotteet.h"

class TKVL3Grid;
class TDV3Materiaali;
class TDV3Tuotemate;
class DO3Tuotemate;

class TUIL3Materiaali : public TKVL3Tablelist {
  public:
    explicit TUIL3Materiaali(ui::TForm* owner);
    ~TUIL3Materiaali() override;

    TKVL3Grid* GridForm;
    ui::TMenuItem* MenuTSahkoinen;

    void InitWindowState() override;
    void SearchByNumber() override;
    void SearchByText() override { SearchByNumber(); }
    std::unique_ptr<CKVL3Business> CreateBusiness() override;
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    void DefineGridColumns() override;
    // The nearest material whose code is at or after the text (upper-cased).
    void GotoCode(const std::string& text);
    void MenuTSahkoinenClick(QObject* sender);
};

class TUIE3Materiaali : public TKVL3Editdb {
  public:
    TUIE3Materiaali(ui::TForm* owner, DA3QuorvObj* object, uint8_t addFlag);
    ~TUIE3Materiaali() override;

    ui::TEntryField* EditTunnus;
    ui::TEntryField* EditText;

    bool IsModified() override;
    int IsValid() override;
    void ClearModified() override;
    void FocusFirstField() override;
    void UpdateCaption() override;
    void ObjectToControls() override;
    void ControlsToObject() override;
};

// The material picker, positioned at the nearest code to the text; null when it did not open.
TUIL3Materiaali* CreateMateriaaliLookup(ui::TForm* owner, const std::string& text);

class TUIL3Tuotemate : public TKVL3Tablelist {
  public:
    static constexpr int32_t kLookupId = 242;

    explicit TUIL3Tuotemate(ui::TForm* owner);
    ~TUIL3Tuotemate() override;

    TKVL3Grid* GridForm;
    ui::TLabel* LabelTuote;
    ui::TEntryField* ViewTuote;
    std::unique_ptr<COB1Tuotteet> Product;

    // Shows the product's materials (null does nothing).
    void SetProduct(const COB1Tuotteet* product);
    TDV3Tuotemate* View();
    // Reopens the query of the current product.
    void Requery();

    void InitWindowState() override;
    void SearchByNumber() override;
    void SearchByText() override { SearchByNumber(); }
    std::unique_ptr<CKVL3Business> CreateBusiness() override;
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    void DefineGridColumns() override;
    int StoreEditForm() override;
    int LoadEditForm() override;
    void Delete() override;

  protected:
    // The grid, the steps and the emptiness are the query's; edits go to the table.
    vcl::TDataSet* DataSet() override;
    void CancelRecord() override;

  private:
    // The link table on the query's current link; false when there is none.
    bool FindCurrentLink();
};

class TUIE3Tuotemate : public TKVL3Editdb {
  public:
    TUIE3Tuotemate(ui::TForm* owner, uint8_t addFlag, DA3QuorvObj* link, const COB1Tuotteet* product);
    ~TUIE3Tuotemate() override;

    ui::TEntryField* EditMateriaalitunnus;
    ui::TButton* SBMateriaali;
    ui::TEntryField* ViewMateriaalitext;
    ui::TMenuItem* MenuPopupN3;
    ui::TMenuItem* MenuF5;

    const COB1Tuotteet* Product;
    // The code as it was when the field was entered.
    std::string EnteredCode;
    TUIL3Materiaali* MaterialLookup() const;

    DO3Tuotemate* Link() const;
    void ShowLink();
    void EditMateriaalitunnusEnter();
    void EditMateriaalitunnusExit();
    void SBMateriaaliClick();

    bool IsModified() override;
    int IsValid() override;
    void ClearModified() override;
    void FocusFirstField() override;
    void UpdateCaption() override;
    void ObjectToControls() override;
    void ControlsToObject() override;
    void OnChildClosed(ui::TMessage& message) override;
    void OnLookupAccepted(ui::TMessage& message) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    LookupChild materialLookup_;
};
