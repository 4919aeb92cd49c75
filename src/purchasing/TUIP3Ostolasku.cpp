/*
 * Builds a form with four invoice fields and hands their values back once they are all accepted.
 * The constructor lays out the fields, ties them to the shared ControllerOK and presets the sum;
 * Read commits the fields first and only then copies them to the caller's variables.
 */
#include "purchasing/TUIP3Ostolasku.h"

#include <QGridLayout>
#include <cmath>

#include "common/Ckvl3lib.h"

TUIP3Ostolasku::TUIP3Ostolasku(ui::TForm* owner, int32_t list, double orderTotal) : TKVL3OK(owner) {
    SetCaption("Ostolasku: ostotilaus " + std::to_string(list));
    auto* grid = new QGridLayout(PanelForm);
    auto row = [&](int line, const char* caption, ui::TEntryField* field) {
        grid->addWidget(new ui::TLabel(PanelForm, caption), line, 0);
        grid->addWidget(field, line, 1);
        return field;
    };
    EditLaskunumero =
        row(0, "Laskun numero", new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK));
    EditLaskunumero->SetMaxLength(12);
    EditLaskupaiva =
        row(1, "Laskun päiväys", new ui::TEntryField(PanelForm, ui::TEntryDataType::Date, &ControllerOK));
    EditErapaiva =
        row(2, "Eräpäivä", new ui::TEntryField(PanelForm, ui::TEntryDataType::Date, &ControllerOK));
    NumLaskusumma =
        row(3, "Laskun summa", new ui::TEntryField(PanelForm, ui::TEntryDataType::Numeric, &ControllerOK));
    NumLaskusumma->SetPictureMask("#########.##");
    for (ui::TEntryField* date : {EditLaskupaiva, EditErapaiva})
        date->OnPreParseDate = [](std::string& text) { NormalizeDateText(text); };
    NumLaskusumma->SetAsFloat(orderTotal);
}

bool TUIP3Ostolasku::Read(std::string& number, int32_t& date, int32_t& dueDate, double& sum) const {
    // Commits run in form order and stop at the first field that refuses, before any output is
    // assigned, so on false the caller's variables keep their old values.
    for (ui::TEntryField* field : {EditLaskunumero, EditLaskupaiva, EditErapaiva, NumLaskusumma})
        if (!field->Commit()) return false;
    number = EditLaskunumero->AsString();
    // A fraction of the date value is dropped, so 45000.75 is returned as day 45000.
    date = static_cast<int32_t>(std::trunc(EditLaskupaiva->AsDateTime()));
    dueDate = static_cast<int32_t>(std::trunc(EditErapaiva->AsDateTime()));
    sum = NumLaskusumma->AsFloat();
    return true;
}
