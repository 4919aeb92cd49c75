// The extra text lines of one product, "Tuotteen lisätekstit" (window id 231): numbered
// lines for sales orders (kind 1, "Myyntitilaus") or purchase orders (kind 2,
// "Ostotilaus"), one kind shown at a time. Opened by the product list for its current
// product, it follows that list's current product while the products grid has the focus
// and keeps the kind last chosen.
//
//   TTuottextView  the list over TUOTTEXT ranged on one product and filtered on the kind
//   TTuottextBase  the window that opens: adding, changing and deleting lines
//   TTuottextEdit  the modal line editor
//
// The product's text bit of the kind (Lisakentta 1 or 2) is set only after a line was
// written and cleared only when the kind's last line is gone. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVL1Tablelist.h"
#include "forms/TKVL2Editdb.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TDB1ATuottext.h"

class TKVL1Database;
class TKVL2FRGrid;

class TTuottextView : public TKVL1Tablelist {
  public:
    static constexpr int32_t kWindowId = 231;

    TTuottextView(ui::TForm* owner, TKVL1Database* module);
    ~TTuottextView() override;

    // Opens the table; raises when it cannot be opened.
    void OpenList();
    // Shows the product's lines of the current kind; takes the record over (null does nothing).
    void SetProduct(std::unique_ptr<COB1Tuotteet> product);
    // Filter and caption of the current kind.
    void ApplyKind();
    void MenuNMyyntextClick();
    void MenuNOstotextClick();

    std::unique_ptr<TDB1ATuottext> Data;
    TKVL1Database* DatabaseModule;
    std::unique_ptr<COB1Tuottext> Line;
    std::unique_ptr<COB1Tuotteet> Product;
    int16_t Kind = 1;
    std::string CaptionPrefix = "Tuotteen lisätekstit : ";
    TKVL2FRGrid* GridForm;
    ui::TLabel* LabelTuote;
    ui::TEntryField* ViewTuote;
    ui::TMenuItem* MenuNayta;
    ui::TMenuItem* MenuNMyyntext;
    ui::TMenuItem* MenuNOstotext;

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

class TTuottextEdit;

class TTuottextBase : public TTuottextView {
  public:
    TTuottextBase(ui::TForm* owner, TKVL1Database* module);
    ~TTuottextBase() override;

    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    int StoreEditForm() override;
    int LoadEditForm() override;
    void MenuMPoistaClick(QObject* sender) override;

  private:
    TTuottextEdit* Editor() const;
};

class TTuottextEdit : public TKVL2Editdb {
  public:
    TTuottextEdit(ui::TForm* owner, uint8_t addFlag);
    ~TTuottextEdit() override;

    ui::TEntryField* EditTeksti;
    ui::TEntryField* NumRivino;

    void ShowLine(const COB1Tuottext& line);
    void StoreLine(COB1Tuottext& line);

    void ClearIf(uint8_t flag) override;
    bool IsModified() override;
    int IsValid() override;
    void ClearModified() override;
    void FocusFirstField() override;
    void UpdateCaption() override;
    void ObjectToControls() override {}
    void ControlsToObject() override {}
};
