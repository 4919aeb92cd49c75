/*
 * Builds the field pages of the party edit windows, maps each code link to its reader, picker and
 * member of the party, and settles key and number before a save. The key-and-number dialog is not
 * known here: it is installed through SetPartyKeyAndNumberDialog and called by
 * ConfirmKeyAndNumber. That step works through the callbacks of a NumberStep, so the same code
 * serves different party kinds. It changes only the number field and the caller's key and pending
 * number; storing them is left to the caller.
 */
#include "parties/PartyEditSupport.h"

#include <QHBoxLayout>
#include <algorithm>
#include <exception>
#include <utility>

#include "common/Ckvl3lib.h"
#include "data/CF4DBReadKey.h"
#include "forms/Ckvl3formfactory.h"
#include "platform/ui/Prompter.h"
#include "settings/CodeTableWindows.h"

namespace {

// The one installed dialog, held in a function-local static so that it exists on first use,
// whatever the start-up order of other static objects. It is empty until one is set.
PartyKeyAndNumberDialog& PartyKeyAndNumberDialogHook() {
    static PartyKeyAndNumberDialog dialog;
    return dialog;
}

}  // namespace

void SetPartyKeyAndNumberDialog(PartyKeyAndNumberDialog dialog) {
    PartyKeyAndNumberDialogHook() = std::move(dialog);
}

bool HasPartyKeyAndNumberDialog() {
    return static_cast<bool>(PartyKeyAndNumberDialogHook());
}

namespace partyedit {

// Places label and field on the current row and then moves row_ on. Button and View therefore use
// row_ - 1 and must be called after the Entry they belong to. An empty mask or a maxLength of 0
// leaves that setting of the field alone.
ui::TEntryField* FieldGrid::Entry(const std::string& caption, int maxLength, const std::string& mask,
                                  ui::TEntryDataType type) {
    grid_->addWidget(new ui::TLabel(page_, caption), row_, 0);
    auto* field = new ui::TEntryField(page_, type, controller_);
    if (!mask.empty()) field->SetPictureMask(mask);
    if (maxLength > 0) field->SetMaxLength(maxLength);
    grid_->addWidget(field, row_, 1);
    ++row_;
    return field;
}

ui::TButton* FieldGrid::Button(const std::string& hint) {
    auto* button = new ui::TButton(page_, "...");
    button->SetHint(hint);
    button->setMaximumWidth(28);
    // Without a focus policy a click leaves the focus in the entry field, so pressing the button
    // does not by itself count as leaving the field.
    button->setFocusPolicy(Qt::NoFocus);
    grid_->addWidget(button, row_ - 1, 2);
    return button;
}

ui::TLabel* FieldGrid::View() {
    auto* label = new ui::TLabel(page_, "");
    label->setMinimumWidth(140);
    grid_->addWidget(label, row_ - 1, 3);
    return label;
}

// Spans all four columns and takes a row of its own. A Button or View call straight after it would
// land on this widget's row.
void FieldGrid::Add(QWidget* widget) {
    grid_->addWidget(widget, row_, 0, 1, 4);
    ++row_;
}

namespace {

// The first call for a page creates its horizontal layout; the second finds that layout and
// appends another grid to its right.
QGridLayout* AddPageColumn(QWidget* page) {
    auto* columns = qobject_cast<QHBoxLayout*>(page->layout());
    if (!columns) columns = new QHBoxLayout(page);
    auto* grid = new QGridLayout();
    columns->addLayout(grid);
    return grid;
}

}  // namespace

// Left is declared before Right in the class and so is initialised first, whatever the order
// written here. That is what puts its grid in the left column.
PageColumns::PageColumns(QWidget* page, const ui::TEntryController* controller)
    : Left(page, AddPageColumn(page), controller), Right(page, AddPageColumn(page), controller) {}

void PageColumns::Finish() {
    Left.Finish();
    Right.Finish();
}

void ShowMessage(const std::string& text) {
    ui::Message message;
    message.Icon = ui::MessageIcon::None;
    message.Caption = "Quorv";
    message.Text = text;
    message.Buttons = {ui::Button::Ok};
    message.DefaultButton = ui::Button::Ok;
    ui::CurrentPrompter().ShowMessage(message);
}

std::string NumberText(int32_t value) {
    return value == 0 ? std::string() : std::to_string(value);
}

std::unique_ptr<DA3QuorvDbObj> ReadCodeLink(CodeLink link, const std::string& code) {
    switch (link) {
        case CodeLink::Maksehto:
            return Generic(CF4DBReadUnq::ReadMaksehto(code, 0));
        case CodeLink::Valuutta:
            return Generic(CF4DBReadUnq::ReadValuutta(code, 0));
        case CodeLink::Toimtapa:
            return Generic(CF4DBReadUnq::ReadToimtapa(code, 0));
        case CodeLink::Toimehto:
            return Generic(CF4DBReadUnq::ReadToimehto(code, 0));
    }
    return nullptr;
}

ui::TForm* CreateCodeLinkPicker(CodeLink link, ui::TForm* owner, const std::string& code) {
    switch (link) {
        case CodeLink::Maksehto:
            return CreateMaksehtoLookup(owner, code);
        case CodeLink::Valuutta:
            return CreateValuuttaLookup(owner, code);
        case CodeLink::Toimtapa:
            return CreateToimtapaLookup(owner, code);
        case CodeLink::Toimehto:
            return CreateToimehtoLookup(owner, code);
    }
    return nullptr;
}

int32_t CodeLinkLookupId(CodeLink link) {
    switch (link) {
        case CodeLink::Maksehto:
            return Ckvl3formfactory::kMaksehtoLookup;
        case CodeLink::Valuutta:
            return Ckvl3formfactory::kValuuttaLookup;
        case CodeLink::Toimtapa:
            return Ckvl3formfactory::kToimtapaLookup;
        case CodeLink::Toimehto:
            return Ckvl3formfactory::kToimehtoLookup;
    }
    return 0;
}

// Drops the whole linked record, not just its id, so CodeLinkText then finds no link of that kind.
void ResetCodeLink(DO3Sidosdet& party, CodeLink link) {
    switch (link) {
        case CodeLink::Maksehto:
            party.Maksehto.reset();
            break;
        case CodeLink::Valuutta:
            party.Valuutta.reset();
            break;
        case CodeLink::Toimtapa:
            party.Toimtapa.reset();
            break;
        case CodeLink::Toimehto:
            party.Toimehto.reset();
            break;
    }
}

// A record of another type than the link's fails the cast in TakeLinkCopy and leaves the party
// unchanged, just as null does.
void StoreCodeLink(DO3Sidosdet& party, CodeLink link, const DA3QuorvDbObj* record) {
    switch (link) {
        case CodeLink::Maksehto:
            TakeLinkCopy(party.Maksehto, record);
            break;
        case CodeLink::Valuutta:
            TakeLinkCopy(party.Valuutta, record);
            break;
        case CodeLink::Toimtapa:
            TakeLinkCopy(party.Toimtapa, record);
            break;
        case CodeLink::Toimehto:
            TakeLinkCopy(party.Toimehto, record);
            break;
    }
}

// For an unset link other than the currency, code and name are left as they came in, so callers
// pass in empty strings to get empty texts.
void CodeLinkText(const DO3Sidosdet& party, CodeLink link, std::string& code, std::string& name) {
    switch (link) {
        case CodeLink::Maksehto:
            if (party.Maksehto && party.Maksehto->RecordId) {
                code = party.Maksehto->MAKSEHTOTUNNUS;
                name = party.Maksehto->MAKSEHTOTEXT;
            }
            break;
        case CodeLink::Valuutta: {
            // A party without a currency is shown the default one; none is stored.
            std::unique_ptr<DO3Valuutta> fallback;
            // A currency with id 0 but a code of its own still counts as the party's. Only when
            // both are missing does the default stand in, owned by fallback until its texts are
            // copied.
            const DO3Valuutta* currency = party.Valuutta.get();
            if (!currency || (currency->RecordId == 0 && currency->VALUUTTATUNNUS.empty()))
                currency = DO3Valuutta::Ensure(fallback, 1);
            code = currency->VALUUTTATUNNUS;
            name = currency->VALUUTTANIMI;
            break;
        }
        case CodeLink::Toimtapa:
            if (party.Toimtapa && party.Toimtapa->RecordId) {
                code = party.Toimtapa->TOIMTAPATUNNUS;
                name = party.Toimtapa->TOIMTAPATEXT;
            }
            break;
        case CodeLink::Toimehto:
            if (party.Toimehto && party.Toimehto->RecordId) {
                code = party.Toimehto->TOIMEHTOTUNNUS;
                name = party.Toimehto->TOIMEHTOTEXT;
            }
            break;
    }
}

void GroupLinkText(const DO3Sidoslaji* group, std::string& code, std::string& name) {
    if (!group || !group->RecordId) return;
    code = NumberText(group->SIDOSLAJITUNNUS);
    name = group->SIDOSLAJINIMI;
}

namespace {

// Refuses a number another party has and offers the next free one.
bool NumberStillFree(const NumberStep& step, ui::TEntryField* numberField, int32_t& pendingNumber) {
    // Returns false even when a free number was found: the offer is put in the field and the save
    // stops, so the user sees the new number before saving again. An exception from the callbacks
    // is shown and stops the save too.
    const int32_t number = numberField->AsInteger();
    try {
        if (!step.TakenByOther(number)) return true;
        const int32_t peeked = step.PeekSeries();
        // If 120 is taken and the series stands at 118, the search starts at 121; if the series
        // stands at 130, it starts there. An unreadable series peeked as 0 leaves number + 1 as
        // the start.
        const int32_t offered = step.NextFree(std::max(number + 1, peeked));
        ShowMessage(step.TakenText(number, offered));
        numberField->SetAsString(NumberText(offered));
        pendingNumber = offered;
    } catch (const std::exception& error) {
        ShowMessage(error.what());
    }
    return false;
}

}  // namespace

int ConfirmKeyAndNumber(ui::TForm* window, const NumberStep& step, bool nameChanged, bool addMode,
                        const std::string& name, ui::TEntryField* numberField, std::string& alphaKey,
                        int32_t& pendingNumber) {
    // An unchanged name skips the dialog, so the number and alphaKey the caller brought in must
    // pass the checks below by themselves.
    if (nameChanged) {
        int32_t number = numberField->AsInteger();
        if (number == 0) number = step.PeekSeries();
        if (number <= 0) {
            // The series cannot be read: no number to offer, nothing saved.
            ShowMessage(step.SeriesUnreadableText);
            return 1;
        }
        PartyKeyAndNumber values;
        values.Caption = step.Caption;
        values.KeyLabel = "Aakkostustekijä";
        values.NumberLabel = step.NumberLabel;
        values.KeyLength = 30;
        values.Key = name;
        values.Number = number;
        values.Mode = addMode ? 0 : 1;
        const PartyKeyAndNumberDialog& dialog = PartyKeyAndNumberDialogHook();
        // A missing dialog is treated like Cancel: the save stops before the field, the key or the
        // pending number has been touched.
        if (!dialog || !dialog(window, values)) return 1;
        // The key is cut to 30 again after the dialog, so the limit holds whatever the dialog
        // returned.
        alphaKey = UpperText(Utf8Cut(values.Key, 30));
        // Must come before the field is overwritten, since it compares with the number shown so
        // far. An empty field with 57 accepted makes 57 pending; a field already showing 57 leaves
        // pendingNumber as it was.
        if (values.Number != numberField->AsInteger()) pendingNumber = values.Number;
        numberField->SetAsString(NumberText(values.Number));
    }
    if (numberField->AsInteger() == 0) {
        ShowMessage(step.MissingNumberText);
        return 1;
    }
    if (alphaKey.empty()) {
        ShowMessage(kAakkostustunnusPuuttuu);
        return 1;
    }
    // Checked last and on every save, also when the dialog was skipped, because another
    // workstation may have taken the number in the meantime.
    return NumberStillFree(step, numberField, pendingNumber) ? 0 : 1;
}

}  // namespace partyedit
