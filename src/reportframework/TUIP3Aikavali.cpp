#include "reportframework/TUIP3Aikavali.h"

#include <QApplication>
#include <QGridLayout>
#include <cmath>

#include "common/Ckvl3lib.h"
#include "platform/ui/FindChildren.h"

ReportDateDialog::ReportDateDialog(ui::TForm* owner) : TKVL3OK(owner) {
    new QGridLayout(PanelForm);
    MenuF5->OnClick = [this](QObject*) { OpenFocusedCalendar(); };
    OnCloseQuery = [this](ui::TForm*, bool& canClose) {
        if (ModalResult() == ui::mrOk) canClose = FieldsValid();
    };
}

ui::TEntryField* ReportDateDialog::AddDateField(const std::string& label, ui::TLabel*& caption) {
    auto* grid = static_cast<QGridLayout*>(PanelForm->layout());
    const int row = grid->rowCount();
    caption = new ui::TLabel(PanelForm, label);
    auto* field = new ui::TEntryField(PanelForm, ui::TEntryDataType::Date, &ControllerOK);
    field->setFixedWidth(110);
    field->OnPreParseDate = [](std::string& text) { NormalizeDateText(text); };
    caption->setBuddy(field);
    grid->addWidget(caption, row, 0);
    grid->addWidget(field, row, 1);
    return field;
}

void ReportDateDialog::SetDay(ui::TEntryField& field, double day) {
    if (day != 0) field.SetAsDateTime(std::floor(day));
}

double ReportDateDialog::Day(const ui::TEntryField& field) {
    try {
        return std::floor(field.AsDateTime());
    } catch (const std::exception&) {
        return 0;
    }
}

void ReportDateDialog::OpenFocusedCalendar() {
    for (auto* field : ui::FindChildren<ui::TEntryField>(PanelForm))
        if (field->hasFocus() || QApplication::focusWidget() == field) {
            field->DropDownCalendar();
            return;
        }
}

bool ReportDateDialog::FieldsValid() {
    for (auto* field : ui::FindChildren<ui::TEntryField>(PanelForm))
        if (!field->Commit()) {
            field->setFocus();
            return false;
        }
    return true;
}

TUIP3Aikavali::TUIP3Aikavali(ui::TForm* owner) : ReportDateDialog(owner) {
    SetCaption("Anna aikaväli");
    EditAlku = AddDateField("Päivästä", LabelAlku);
    EditLoppu = AddDateField("Päivään", LabelLoppu);
    SetActiveControl(EditAlku);
}

TUIP3Aikapaiva::TUIP3Aikapaiva(ui::TForm* owner) : ReportDateDialog(owner) {
    SetCaption("Anna päivä");
    EditPaiva = AddDateField("Päivä", LabelPaiva);
    SetActiveControl(EditPaiva);
}
