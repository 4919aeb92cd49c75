// The components of one recipe, "Reseptin tuotteet" (window id 222): the products that
// make up the recipe product with their quantities. Opened by the recipe list for its
// current recipe, it follows that list's current row and is owned by it; its close
// tells the list (the child-closed message with 222).
//
//   TResetuotView  the list over the component view module of one recipe
//   TResetuotBase  the window that opens: adding, changing and deleting components
//   TResetuotEdit  the modal component editor; a product can be in a recipe once, and
//                  never the recipe product itself (error 5)
//
// While the editor shows an existing component its RESETUOT row is locked. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVL1Tablelist.h"
#include "forms/TKVL2Editdb.h"
#include "paradox/TDB1AReseptit.h"

class CUIP2Tuotehaku;
class TDB1ATuotteet;
class TKVL1Database;
class TKVL2FRGrid;

class TResetuotView : public TKVL1Tablelist {
  public:
    static constexpr int32_t kWindowId = 222;

    TResetuotView(ui::TForm* owner, TKVL1Database* module);
    ~TResetuotView() override;

    // Shows the recipe's components (the recipe stays the recipe list's).
    void SetRecipe(COB1Reseptit* recipe);

    std::unique_ptr<TDV1AResetuot> Data;
    TKVL1Database* DatabaseModule;
    std::unique_ptr<COB1Resetuot> Component;
    COB1Reseptit* Recipe = nullptr;
    TKVL2FRGrid* GridForm;
    ui::TLabel* LabelTuote;
    ui::TEntryField* ViewNimi;

    void SearchByNumber() override;
    void SearchByText() override { SearchByNumber(); }
    void PrintTitle(std::string& text) override;
    void DeleteText(std::string& text) override;
    int DeleteRecord() override;
    void SetErrorShown(uint8_t flag) override;
    uint8_t ErrorShown() override;
    void InitWindowState() override;
    void DefineGridColumns() override {}
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t) override { return nullptr; }
    int StoreEditForm() override { return 1; }
    int LoadEditForm() override { return 1; }

  protected:
    void CancelRecord() override;
};

class TResetuotEdit;

class TResetuotBase : public TResetuotView {
  public:
    TResetuotBase(ui::TForm* owner, TKVL1Database* module);
    ~TResetuotBase() override;

    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    int StoreEditForm() override;
    int LoadEditForm() override;
    void OnNextRequest(ui::TMessage& message) override;
    void OnPriorRequest(ui::TMessage& message) override;

  private:
    TResetuotEdit* Editor() const;
    void Step(ui::TMessage& message, bool forward);
};

class TResetuotEdit : public TKVL2Editdb {
  public:
    TResetuotEdit(ui::TForm* owner, uint8_t addFlag, int32_t recipeProductId);
    ~TResetuotEdit() override;

    ui::TEntryField* EditRyhma;
    ui::TEntryField* EditTuotenumero;
    ui::TEntryField* EditTuotenimi;
    ui::TEntryField* NumMaara;
    ui::TButton* SBTuote;
    ui::TMenuItem* MenuPopupN3;
    ui::TMenuItem* MenuF5;
    ui::TMenuItem* MenuCtrlF;

    std::unique_ptr<TDB1ATuotteet> Products;
    std::unique_ptr<CUIP2Tuotehaku> Lookup;
    int32_t RecipeProductId;
    int32_t ProductId = 0;

    void ShowComponent(const COB1Resetuot& component);
    void StoreComponent(COB1Resetuot& component);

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
};
