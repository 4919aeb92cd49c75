// A small window that shows the parts of the window layer together: menus, tool bar,
// status bar, panels, pages, entry fields, the choice controls, a memo, a meter, a
// splitter, and a data grid with its navigator and footer over a given data source;
// its button opens an OK/Cancel dialog modally. It belongs to no application area:
// it is where a person (or a screenshot test) sees the layer's controls at work.
#pragma once

#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TForm.h"

namespace ui {

// The OK/Cancel dialog of the gallery: a period with two date fields (epoch 1950).
class TUiGalleryDialog : public TForm {
  public:
    explicit TUiGalleryDialog(TForm* owner);
    TEntryController Controller{1950};
    TEntryField* EditAlku;
    TEntryField* EditLoppu;
    TButton* ButtonOk;
    TButton* ButtonPer;
};

class TUiGallery : public TForm {
  public:
    // The grid shows source's dataset.
    explicit TUiGallery(vcl::TDataSource* source, TForm* owner = nullptr);
    // The footer shows "Yhteensä" under the first column and TotalText under TotalField.
    std::string TotalField;
    std::string TotalText;

    TMainMenu MenuForm;
    TMenuItem* MenuTiedosto;
    TMenuItem* MenuTDialogi;
    TMenuItem* MenuTSulje;
    TToolBar* ToolBarB1;
    TDBNavigator* DBNavigator;
    TPageControl* PageForm;
    TEntryController Controller;
    TEntryField* EditNimi;
    TEntryField* EditSumma;
    TEntryField* EditPaiva;
    TEntryField* EditSalasana;
    TRadioGroup* RGLajittelu;
    TCheckBox* CBKaytossa;
    TMemo* EditMemo;
    TProgressMeter* Meter;
    TDBGrid* Grid;
    TStatusBar* StatusBar;
    // Opens the dialog modally; its result.
    int OpenDialog();
};

}  // namespace ui
