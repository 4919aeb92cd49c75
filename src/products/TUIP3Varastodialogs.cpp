/*
 * Builds three small stock dialogs and runs the group lookup of the third. AddStockField appends
 * label and field pairs to a grid, and the adding dialog derives from the removing one and goes on
 * filling the same grid. In the group dialog the menu item and the button both end in MenuF5Click,
 * which shows the list held in GroupList; the list's answer or closing comes back through
 * OnLookupAccepted and OnChildClosed.
 */
#include "products/TUIP3Varastodialogs.h"

#include <QGridLayout>

#include "paradox/TDB1ATuoteryhma.h"
#include "products/TUIL1Tuoteryhma.h"

namespace tuip3varastodialogs {

ui::TEntryField* AddStockField(QWidget* parent, QGridLayout* grid, const std::string& label,
                               ui::TEntryDataType type, int maxLength, const std::string& mask,
                               const ui::TEntryController* controller) {
    // Read once, before anything is added: placing the label makes the grid a row longer, so a
    // second reading would put the field below its label.
    const int row = grid->rowCount();
    auto* field = new ui::TEntryField(parent, type, controller);
    field->SetMaxLength(maxLength);
    field->SetPictureMask(mask);
    if (type == ui::TEntryDataType::Numeric) field->setAlignment(Qt::AlignRight);
    grid->addWidget(new ui::TLabel(parent, label), row, 0);
    grid->addWidget(field, row, 1);
    return field;
}

}  // namespace tuip3varastodialogs

TUIP3VarastoPois::TUIP3VarastoPois(ui::TForm* owner) : TKVL3OK(owner) {
    using tuip3varastodialogs::AddStockField;
    SetCaption("Poista tuotteita varastosta");
    Fields = new QGridLayout(PanelForm);
    NumMaara = AddStockField(PanelForm, Fields, "Määrä", ui::TEntryDataType::Numeric, 12, "#########.##",
                             &ControllerOK);
    EditYksikko =
        AddStockField(PanelForm, Fields, "Yksikkö", ui::TEntryDataType::String, 4, "X", &ControllerOK);
}

TUIP3VarastoLis::TUIP3VarastoLis(ui::TForm* owner) : TUIP3VarastoPois(owner) {
    using tuip3varastodialogs::AddStockField;
    // The base constructor has already made the grid with the quantity and unit fields, so the
    // three fields here follow below them, and its caption is replaced.
    SetCaption("Lisää tuotteita varastoon");
    NumHintayht = AddStockField(PanelForm, Fields, "Hinta yht.", ui::TEntryDataType::Numeric, 12,
                                "#########.##", &ControllerOK);
    EditAlennus =
        AddStockField(PanelForm, Fields, "Alennus %", ui::TEntryDataType::String, 5, "X", &ControllerOK);
    // The discount is a String field, and AddStockField right-aligns just the Numeric ones.
    EditAlennus->setAlignment(Qt::AlignRight);
    QObject::connect(EditAlennus, &QLineEdit::editingFinished, EditAlennus,
                     [this] { EditAlennus->setText(EditAlennus->text().trimmed()); });
    NumAlvpros = AddStockField(PanelForm, Fields, "Sis. alv %", ui::TEntryDataType::Numeric, 5, "###.#",
                               &ControllerOK);
}

TUIP3Varryhma::TUIP3Varryhma(ui::TForm* owner, TKVL1Database* module) : TKVL3OK(owner), module_(module) {
    SetCaption("Varastoryhmän valinta");
    auto* grid = new QGridLayout(PanelForm);
    EditRyhma = tuip3varastodialogs::AddStockField(PanelForm, grid, "Anna varastoryhma",
                                                   ui::TEntryDataType::String, 4, "X", &ControllerOK);
    SBVarryhma = new ui::TButton(PanelForm, "...");
    SBVarryhma->setFixedWidth(28);
    SBVarryhma->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(SBVarryhma, 0, 2);
    SBVarryhma->OnClick = [this](QObject*) { MenuF5Click(); };
    MenuF5->OnClick = [this](QObject*) { MenuF5Click(); };
}

void TUIP3Varryhma::MenuF5Click() {
    // A list still held is shown again instead of a second one being created.
    if (GroupList.List() == nullptr)
        GroupList.Hold(CreateTuoteryhmaLookup(this, module_), Ckvl3formfactory::kTuoteryhmaLookup);
    if (ui::TForm* list = GroupList.List()) list->Show();
}

void TUIP3Varryhma::OnLookupAccepted(ui::TMessage& message) {
    auto* list = dynamic_cast<TUIL1Tuoteryhma*>(GroupList.Accepted(message));
    if (list == nullptr) return;
    // With no group selected the field keeps its text, but the list is let go all the same.
    if (std::unique_ptr<COB1Tuoteryhma> group = list->GetSelectedGroup())
        EditRyhma->SetAsString(group->Ryhmaindex);
    list->CloseOnDeactivate = 0;
    GroupList.Free();
}

void TUIP3Varryhma::OnChildClosed(ui::TMessage& message) {
    GroupList.Closed(message);
}
