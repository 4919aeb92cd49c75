// The recipes "Reseptit" (window id 30): every product that has a recipe, with the
// commands to add, change and delete recipes, to show the current recipe's components
// ("&Reseptin tuotteet", F5), to compute the own cost of all recipes, to copy the own
// costs into the recipe products' average and purchase prices, and to write the recipe
// breakdown.
//
//   TReseptitView  the list over the recipe view module (search, the component list
//                  that follows the current row, delete)
//   TReseptitBase  the window the menu opens: editing and the calculation menus
//   TReseptitEdit  the modal recipe editor; its product comes through the product
//                  lookup (fixed once the recipe exists); "Laske" shows the recipe's own
//                  cost from its stored components without saving it
//
// While the editor shows an existing recipe its RESEPTIT row is locked; the lock is
// released when the editor closes or moves on. Deleting a recipe clears the product's
// recipe mark and keeps its components, so adding the recipe again brings them back.
// GUI thread only.
#pragma once

#include <QPointer>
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
class TResetuotBase;

// The width of the number column for the product-number length; the name column takes
// the rest of 340.
int RecipeNumberColumnWidth(int numberLength);

class TReseptitView : public TKVL1Tablelist {
  public:
    static constexpr int32_t kWindowId = 30;

    TReseptitView(ui::TForm* owner, TKVL1Database* module);
    ~TReseptitView() override;

    void Reopen();
    // "&Reseptin tuotteet": the component list of the current recipe.
    void MenuNReseptinTuotteetClick();

    std::unique_ptr<TDV1AReseptit> Data;
    TKVL1Database* DatabaseModule;
    std::unique_ptr<COB1Reseptit> Recipe;
    QPointer<TResetuotBase> Components;
    TKVL2FRGrid* GridForm;
    ui::TMenuItem* MenuNayta;
    ui::TMenuItem* MenuNReseptinTuotteet;

    void SearchByNumber() override;
    void SearchByText() override { SearchByNumber(); }
    void DeleteText(std::string& text) override;
    int DeleteRecord() override;
    void SetErrorShown(uint8_t flag) override;
    uint8_t ErrorShown() override;
    void OnRecordChanged(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;
    void InitWindowState() override;
    void DefineGridColumns() override {}
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t) override { return nullptr; }
    int StoreEditForm() override { return 1; }
    int LoadEditForm() override { return 1; }

  protected:
    // The list's row lock is RESEPTIT's, not the query's.
    void CancelRecord() override;
    void DropComponents();
};

class TReseptitEdit;

class TReseptitBase : public TReseptitView {
  public:
    TReseptitBase(ui::TForm* owner, TKVL1Database* module);
    ~TReseptitBase() override;

    ui::TMenuItem* MenuLaske;
    ui::TMenuItem* MenuLLaskeKaikki;
    ui::TMenuItem* MenuLSiirra;
    ui::TMenuItem* MenuTN2;
    ui::TMenuItem* MenuTReserittely;

    void MenuLLaskeKaikkiClick();
    void MenuLSiirraClick();
    void MenuTReserittelyClick();

    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    int StoreEditForm() override;
    int LoadEditForm() override;
    void OnRecalculate(ui::TMessage& message) override;
    void OnNextRequest(ui::TMessage& message) override;
    void OnPriorRequest(ui::TMessage& message) override;

  private:
    TReseptitEdit* Editor() const;
    void Step(ui::TMessage& message, bool forward);
};

class TReseptitEdit : public TKVL2Editdb {
  public:
    TReseptitEdit(ui::TForm* owner, uint8_t addFlag);
    ~TReseptitEdit() override;

    ui::TEntryField* EditRyhma;
    ui::TEntryField* EditTuotenumero;
    ui::TEntryField* EditTuotenimi;
    ui::TEntryField* NumOmahinta;
    ui::TRadioGroup* RGRestoim;
    ui::TButton* BtnLaske;
    ui::TButton* SBTuote;
    ui::TMenuItem* MenuPopupN3;
    ui::TMenuItem* MenuF5;
    ui::TMenuItem* MenuCtrlF;

    std::unique_ptr<TDB1ATuotteet> Products;
    std::unique_ptr<CUIP2Tuotehaku> Lookup;
    int32_t ProductId = 0;
    int LoadedRestoim = 0;

    // The editor's fields from a recipe, and back (the number's display text, the own
    // cost, what the recipe does and the product).
    void ShowRecipe(const COB1Reseptit& recipe);
    void StoreRecipe(COB1Reseptit& recipe);
    void BtnLaskeClick();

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
