#include "reportframework/TUIP3Vapaarap.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "common/Ckvl3virhe.h"

namespace tuip3vapaarap {

constexpr int32_t kLargestColumnWidth = 999999;

void Fill(QListWidget* box, const gridKenttaList& list) {
    box->clear();
    for (const auto& record : list) box->addItem(QString::fromStdString(record->Title));
    box->setCurrentRow(-1);
}

// Appends every record of from to to, in order, and empties from.
void MoveAll(gridKenttaList& from, gridKenttaList& to) {
    for (auto& record : from) to.push_back(std::move(record));
    from.clear();
}

void MoveOne(gridKenttaList& from, int index, gridKenttaList& to) {
    to.push_back(std::move(from[size_t(index)]));
    from.erase(from.begin() + index);
}

}  // namespace tuip3vapaarap

TUIP3VapaarapKentta::TUIP3VapaarapKentta(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("UIP3VapaarapKentta");
    auto* grid = new QGridLayout(PanelForm);
    LblNimi = new ui::TLabel(PanelForm, "Nimi");
    EditNimi = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    EditNimi->SetPictureMask(std::string(30, 'X'));
    EditNimi->SetMaxLength(30);
    LblLeveys = new ui::TLabel(PanelForm, "Leveys");
    NumLeveys = new ui::TEntryField(PanelForm, ui::TEntryDataType::Numeric, &ControllerOK);
    NumLeveys->SetPictureMask("######");
    LblNimi->setBuddy(EditNimi);
    LblLeveys->setBuddy(NumLeveys);
    grid->addWidget(LblNimi, 0, 0);
    grid->addWidget(EditNimi, 0, 1);
    grid->addWidget(LblLeveys, 1, 0);
    grid->addWidget(NumLeveys, 1, 1);
    SetActiveControl(EditNimi);
    OnCloseQuery = [this](ui::TForm*, bool& canClose) {
        if (ModalResult() != ui::mrOk) return;
        const int32_t width = GetWidth();
        if (!NumLeveys->Commit() || width < 1 || width > tuip3vapaarap::kLargestColumnWidth) {
            ShowError(0, "Leveyden on oltava 1 - 999999.");
            NumLeveys->setFocus();
            canClose = false;
        }
    };
}

void TUIP3VapaarapKentta::SetTitle(const std::string& title) {
    EditNimi->SetAsString(title);
}

std::string TUIP3VapaarapKentta::GetTitle() const {
    return EditNimi->AsString();
}

int32_t TUIP3VapaarapKentta::GetWidth() const {
    try {
        return NumLeveys->AsInteger();
    } catch (const std::exception&) {
        return 0;
    }
}

void TUIP3VapaarapKentta::SetWidth(int32_t width) {
    NumLeveys->SetAsFloat(width);
}

TUIP3Vapaarap::TUIP3Vapaarap(ui::TForm* owner, const std::string& caption, gridKenttaList& available,
                             gridKenttaList& chosen)
    : TKVL3OK(owner), available_(available), chosen_(chosen) {
    SetCaption(caption);
    auto* row = new QHBoxLayout(PanelForm);
    VaihtoehtoLista = new QListWidget(PanelForm);
    ValitutLista = new QListWidget(PanelForm);
    auto* buttons = new QVBoxLayout;
    BtnLisaaKaikki = new ui::TButton(PanelForm, ">>");
    BtnLisaa = new ui::TButton(PanelForm, ">");
    BtnPoista = new ui::TButton(PanelForm, "<");
    BtnPoistaKaikki = new ui::TButton(PanelForm, "<<");
    BtnYlos = new ui::TButton(PanelForm, "/\\");
    BtnAlas = new ui::TButton(PanelForm, "\\/");
    ButtonEdit = new ui::TButton(PanelForm, "Muokkaa");
    buttons->addStretch();
    for (ui::TButton* button :
         {BtnLisaaKaikki, BtnLisaa, BtnPoista, BtnPoistaKaikki, BtnYlos, BtnAlas, ButtonEdit})
        buttons->addWidget(button);
    buttons->addStretch();
    row->addWidget(VaihtoehtoLista);
    row->addLayout(buttons);
    row->addWidget(ValitutLista);

    BtnLisaaKaikki->OnClick = [this](QObject*) { BtnLisaaKaikkiClick(); };
    BtnLisaa->OnClick = [this](QObject*) { BtnLisaaClick(); };
    BtnPoista->OnClick = [this](QObject*) { BtnPoistaClick(); };
    BtnPoistaKaikki->OnClick = [this](QObject*) { BtnPoistaKaikkiClick(); };
    BtnYlos->OnClick = [this](QObject*) { BtnYlosClick(); };
    BtnAlas->OnClick = [this](QObject*) { BtnAlasClick(); };
    ButtonEdit->OnClick = [this](QObject*) { ButtonEditClick(); };
    FillAvailable();
    FillChosen();
}

void TUIP3Vapaarap::FillAvailable() {
    tuip3vapaarap::Fill(VaihtoehtoLista, available_);
}

void TUIP3Vapaarap::FillChosen() {
    tuip3vapaarap::Fill(ValitutLista, chosen_);
}

void TUIP3Vapaarap::BtnLisaaKaikkiClick() {
    tuip3vapaarap::MoveAll(available_, chosen_);
    FillAvailable();
    FillChosen();
}

void TUIP3Vapaarap::BtnLisaaClick() {
    const int index = VaihtoehtoLista->currentRow();
    if (index < 0 || index >= int(available_.size())) return;
    tuip3vapaarap::MoveOne(available_, index, chosen_);
    FillAvailable();
    FillChosen();
}

void TUIP3Vapaarap::BtnPoistaClick() {
    const int index = ValitutLista->currentRow();
    if (index < 0 || index >= int(chosen_.size())) return;
    tuip3vapaarap::MoveOne(chosen_, index, available_);
    FillAvailable();
    FillChosen();
}

void TUIP3Vapaarap::BtnPoistaKaikkiClick() {
    tuip3vapaarap::MoveAll(chosen_, available_);
    FillAvailable();
    FillChosen();
}

void TUIP3Vapaarap::BtnYlosClick() {
    const int index = ValitutLista->currentRow();
    if (index < 1 || index >= int(chosen_.size())) return;
    std::swap(chosen_[size_t(index)], chosen_[size_t(index - 1)]);
    FillChosen();
    ValitutLista->setCurrentRow(index - 1);
}

void TUIP3Vapaarap::BtnAlasClick() {
    const int index = ValitutLista->currentRow();
    if (index < 0 || index >= int(chosen_.size()) - 1) return;
    std::swap(chosen_[size_t(index)], chosen_[size_t(index + 1)]);
    FillChosen();
    ValitutLista->setCurrentRow(index + 1);
}

void TUIP3Vapaarap::ButtonEditClick() {
    std::unique_ptr<TUIP3VapaarapKentta> dialog(ui::CreateForm<TUIP3VapaarapKentta>(this));
    const int index = ValitutLista->currentRow();
    if (index < 0 || index >= int(chosen_.size())) return;
    gridKentta& record = *chosen_[size_t(index)];
    dialog->SetTitle(record.Title);
    dialog->SetWidth(record.Width);
    if (dialog->ShowModal() != ui::mrOk) return;
    record.Title = dialog->GetTitle();
    record.Width = dialog->GetWidth();
    FillChosen();
}
