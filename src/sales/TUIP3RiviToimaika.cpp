/*
 * Keeps a delivery week and a delivery date in step while the user edits either one. Leaving a
 * field runs its Exit method, which converts the value and updates the field beside it. The agreed
 * day number is held in date_, and both methods compare with it to decide whether the week text
 * has to be rewritten.
 */
#include "sales/TUIP3RiviToimaika.h"

#include <QGridLayout>
#include <cmath>
#include <cstdio>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/DO3Tilausrivi.h"
#include "platform/vcl/SysUtils.h"

TUIP3RiviToimaika::TUIP3RiviToimaika(ui::TForm* owner, const std::string& weekText, int32_t date)
    : TKVL3OK(owner) {
    Build();
    // Set before any field is left, so that leaving an untouched date field finds no change and
    // keeps the caller's week text as it was given.
    date_ = date;
    EditToimvko->SetAsString(weekText);
    EditToimpv->SetAsDateTime(date);
}

TUIP3RiviToimaika::TUIP3RiviToimaika(ui::TForm* owner, const DO3Tilausrivi& offerRow)
    : TUIP3RiviToimaika(owner, offerRow.DeliveryTimeText(), offerRow.PAIVA) {}

void TUIP3RiviToimaika::Build() {
    SetCaption("Tuotteen toimitusaika");
    auto* grid = new QGridLayout(PanelForm);
    grid->addWidget(new ui::TLabel(PanelForm, "Toimitusvko"), 0, 0);
    EditToimvko = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    EditToimvko->SetPictureMask("XXXX");
    EditToimvko->SetMaxLength(4);
    grid->addWidget(EditToimvko, 0, 1);
    grid->addWidget(new ui::TLabel(PanelForm, "Toimituspäivä"), 1, 0);
    EditToimpv = new ui::TEntryField(PanelForm, ui::TEntryDataType::Date, &ControllerOK);
    EditToimpv->OnPreParseDate = [](std::string& text) { NormalizeDateText(text); };
    grid->addWidget(EditToimpv, 1, 1);
    connect(EditToimvko, &QLineEdit::editingFinished, this, [this] { EditToimvkoExit(); });
    connect(EditToimpv, &QLineEdit::editingFinished, this, [this] { EditToimpvExit(); });
}

void TUIP3RiviToimaika::ShowWeekOf(int32_t date) {
    char week[16];
    // Short values are filled with zeros to four digits: 501 becomes "0501".
    std::snprintf(week, sizeof week, "%04li", static_cast<long>(YearWeek(date)));
    EditToimvko->SetAsString(week);
}

void TUIP3RiviToimaika::EditToimvkoExit() {
    const std::string week = EditToimvko->AsString();
    if (week.find_first_not_of(' ') == std::string::npos) {
        date_ = 0;
        EditToimpv->SetAsDateTime(0);
        return;
    }
    int32_t date = 0;
    try {
        date = DeliveryWeekDate(week);
    } catch (const vcl::EConvertError& error) {
        // On a refused week date_ and the date field keep their earlier values, and the focus goes
        // back to the week.
        ShowError(0, error.what());
        EditToimvko->setFocus();
        return;
    }
    // A retyped week is rewritten even when it leads to the date already held, so the field ends
    // in the four-digit form.
    const bool changed = date != date_ || EditToimvko->Modified();
    date_ = date;
    EditToimpv->SetAsDateTime(date);
    if (changed) ShowWeekOf(date);
}

void TUIP3RiviToimaika::EditToimpvExit() {
    if (!EditToimpv->Commit()) return;
    const int32_t date = static_cast<int32_t>(std::trunc(EditToimpv->AsDateTime()));
    if (date == 0) {
        date_ = 0;
        EditToimvko->SetAsString("");
        return;
    }
    // An empty week is filled in even when the date itself has not changed.
    if (date != date_ || EditToimvko->AsString().empty()) {
        date_ = date;
        ShowWeekOf(date);
    }
}

std::string TUIP3RiviToimaika::WeekText() const {
    return EditToimvko->AsString();
}

int32_t TUIP3RiviToimaika::Date() const {
    return static_cast<int32_t>(std::trunc(EditToimpv->AsDateTime()));
}
