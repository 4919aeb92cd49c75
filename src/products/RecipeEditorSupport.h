// What the recipe and recipe component editors share: the three product fields with the
// list button on their page, and the wiring of the product lookup (the fields' enter and
// exit, F5 and Ctrl+F, the lookup's messages). GUI thread only.
#pragma once

#include <functional>

class CUIP2Tuotehaku;
class QGridLayout;
class QWidget;
class TKVL3Editdb;

namespace ui {
class TButton;
struct TEntryController;
class TEntryField;
class TMenuItem;
}  // namespace ui

struct RecipeProductFields {
    ui::TEntryField* Group;
    ui::TEntryField* Number;
    ui::TEntryField* Name;
    ui::TButton* ListButton;
};

// Rows 0 to 2 of the grid: "Ryhmä" (4 characters), "Tuotenumero" and "Tuotenimi" (their
// lengths are set by the lookup), the list button beside the number.
RecipeProductFields AddRecipeProductFields(QWidget* page, QGridLayout* grid,
                                           const ui::TEntryController* controller);

// taken runs when the lookup has taken a product (the editor keeps its id).
void WireRecipeLookup(TKVL3Editdb& editor, CUIP2Tuotehaku& lookup, ui::TMenuItem* menuF5,
                      ui::TMenuItem* menuCtrlF, bool newRecord, std::function<void()> taken);
