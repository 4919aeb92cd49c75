/*
 * Builds the product fields of a recipe page and connects them to a lookup. The editor first adds
 * the fields, then makes its lookup from them, and finally wires the two together, because the
 * wiring reads the fields and the button from the lookup.
 */
#include "products/RecipeEditorSupport.h"

#include <QGridLayout>

#include "forms/TKVL3Editdb.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WindowMessages.h"
#include "products/CUIP2Tuotehaku.h"
#include "products/CUIP2TuotehakuWiring.h"

namespace recipeeditorsupport {

constexpr int kGroupCodeLength = 4;

ui::TEntryField* AddRecipeField(QWidget* page, QGridLayout* grid, int row, const char* label,
                                const ui::TEntryController* controller) {
    auto* field = new ui::TEntryField(page, ui::TEntryDataType::String, controller);
    grid->addWidget(new ui::TLabel(page, label), row, 0);
    grid->addWidget(field, row, 1);
    return field;
}

}  // namespace recipeeditorsupport

RecipeProductFields AddRecipeProductFields(QWidget* page, QGridLayout* grid,
                                           const ui::TEntryController* controller) {
    using recipeeditorsupport::AddRecipeField;
    RecipeProductFields fields{};
    fields.Group = AddRecipeField(page, grid, 0, "Ryhmä", controller);
    fields.Group->SetMaxLength(recipeeditorsupport::kGroupCodeLength);
    fields.Number = AddRecipeField(page, grid, 1, "Tuotenumero", controller);
    fields.Name = AddRecipeField(page, grid, 2, "Tuotenimi", controller);
    fields.ListButton = new ui::TButton(page, "...");
    fields.ListButton->SetHint("Näytä tuotteet");
    fields.ListButton->setFixedWidth(28);
    // Without focus of its own, a click on the button leaves the focus in the number field, so the
    // field exit does not run a search just before the list opens.
    fields.ListButton->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(fields.ListButton, 1, 2);
    return fields;
}

void WireRecipeLookup(TKVL3Editdb& editor, CUIP2Tuotehaku& lookup, ui::TMenuItem* menuF5,
                      ui::TMenuItem* menuCtrlF, bool newRecord, std::function<void()> taken) {
    // The editor owns this object as its QObject parent, and the constructor also records it in
    // the lookup. The name field does not run the exit here.
    new CUIP2TuotehakuWiring(&editor, lookup, false);
    // The cast holds only when the lookup was built with a TButton, such as the one from
    // AddRecipeProductFields.
    auto* button = static_cast<ui::TButton*>(lookup.ListButton);
    // This handler and the ones below keep a reference to the lookup, so it must live for as long
    // as they can be called.
    button->OnClick = [&lookup](QObject*) { lookup.ShowProductList(); };
    menuF5->OnClick = [&lookup](QObject*) { lookup.ShowProductList(); };
    menuF5->SetEnabled(newRecord);
    menuCtrlF->OnClick = [&lookup](QObject*) { lookup.CtrlF(); };
    editor.HandleMessage(ui::kMsgFocusEntry, [&lookup](ui::TMessage&) { lookup.FocusEntryField(); });
    // One message serves two cases, told apart by WParam; other values are ignored.
    editor.HandleMessage(ui::kMsgRowTaken, [&lookup, taken](ui::TMessage& m) {
        if (m.WParam == ui::kTakenProduct)
            taken();
        else if (m.WParam == ui::kTakenSearchRow)
            lookup.ProductFromSearch();
    });
}
