// What the customer and supplier edit windows share: the grid their pages
// are laid out in, their plain message boxes, the copies their code links
// take, and the key-and-number step of a save with the party's number series.
//
// Party numbers: a number accepted for the party is committed to the series
// after the successful save (new or changed party); a number that another
// workstation has given its party meanwhile is refused with a message and the
// next free number is offered; a series that cannot be read says so and the
// save stops. GUI thread only.
#pragma once

#include <QGridLayout>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"
#include "data/DO3Sidosdet.h"
#include "data/DO3Sidoslaji.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/TForm.h"

// The values of the key-and-number dialog; Mode 1 locks the number.
struct PartyKeyAndNumber {
    std::string Caption;
    std::string KeyLabel;
    std::string NumberLabel;
    int KeyLength = 30;
    std::string Key;
    int32_t Number = 0;
    int Mode = 0;
};

// Shows the key-and-number dialog on the values; true for OK (values updated).
using PartyKeyAndNumberDialog = std::function<bool(ui::TForm* owner, PartyKeyAndNumber& values)>;
// Installed by the party lists; without a dialog no key or number can be accepted.
void SetPartyKeyAndNumberDialog(PartyKeyAndNumberDialog dialog);
bool HasPartyKeyAndNumberDialog();

inline constexpr const char* kAakkostustunnusPuuttuu = "Aakkostustunnus puuttuu";

namespace partyedit {

// A grid with label, field, button and name columns filled row by row.
class FieldGrid {
  public:
    FieldGrid(QWidget* page, QGridLayout* grid, const ui::TEntryController* controller)
        : page_(page), grid_(grid), controller_(controller) {}

    ui::TEntryField* Entry(const std::string& caption, int maxLength, const std::string& mask = "",
                           ui::TEntryDataType type = ui::TEntryDataType::String);
    // The button and the name label beside the field of the row just added.
    ui::TButton* Button(const std::string& hint);
    ui::TLabel* View();
    void Add(QWidget* widget);
    // Spare height goes below the rows, not into them.
    void Finish() { grid_->setRowStretch(grid_->rowCount(), 1); }

  private:
    QWidget* page_;
    QGridLayout* grid_;
    const ui::TEntryController* controller_;
    int row_ = 0;
};

// A page of two field columns; Finish leaves the spare height below the fields.
class PageColumns {
  public:
    PageColumns(QWidget* page, const ui::TEntryController* controller);
    void Finish();

    FieldGrid Left;
    FieldGrid Right;
};

// A plain message box with the text.
void ShowMessage(const std::string& text);
// Empty for 0.
std::string NumberText(int32_t value);

// The copy becomes the link (an empty link made first); null changes nothing.
template <class T>
void TakeLinkCopy(std::unique_ptr<T>& link, const DA3QuorvDbObj* copy) {
    const auto* typed = dynamic_cast<const T*>(copy);
    if (!typed) return;
    if (!link) link = CreateRecord<T>();
    link->Assign(typed);
}

template <class T>
std::unique_ptr<DA3QuorvDbObj> Generic(std::unique_ptr<T> record) {
    return std::unique_ptr<DA3QuorvDbObj>(record.release());
}

// The code links that every party's details hold.
enum class CodeLink { Maksehto, Valuutta, Toimtapa, Toimehto };

// The record of exactly that code (not-found report off), or null.
std::unique_ptr<DA3QuorvDbObj> ReadCodeLink(CodeLink link, const std::string& code);
// The code list as a picker positioned on the code.
ui::TForm* CreateCodeLinkPicker(CodeLink link, ui::TForm* owner, const std::string& code);
int32_t CodeLinkLookupId(CodeLink link);
void ResetCodeLink(DO3Sidosdet& party, CodeLink link);
void StoreCodeLink(DO3Sidosdet& party, CodeLink link, const DA3QuorvDbObj* record);
// Code and text of the link; a party without a currency shows the default one.
void CodeLinkText(const DO3Sidosdet& party, CodeLink link, std::string& code, std::string& name);
// Code and name of a party group; empty for none.
void GroupLinkText(const DO3Sidoslaji* group, std::string& code, std::string& name);

// The number and key of one party kind, and its series.
struct NumberStep {
    std::string Caption;
    std::string NumberLabel;
    std::string MissingNumberText;
    std::string SeriesUnreadableText;
    // The text for a number another party has, with the one offered instead.
    std::function<std::string(int32_t taken, int32_t offered)> TakenText;
    std::function<int32_t()> PeekSeries;
    std::function<bool(int32_t number)> TakenByOther;
    std::function<int32_t(int32_t from)> NextFree;
};

// The key-and-number step before a save (0 go on, 1 stop; the reason has
// been shown). When the name changed the dialog offers the name as key and
// the number (from the series when the field has none; editable only in add
// mode); the accepted key goes to alphaKey, a number the field did not show
// to pendingNumber. A missing number or key, or a number another party has,
// stops the save.
int ConfirmKeyAndNumber(ui::TForm* window, const NumberStep& step, bool nameChanged, bool addMode,
                        const std::string& name, ui::TEntryField* numberField, std::string& alphaKey,
                        int32_t& pendingNumber);

}  // namespace partyedit
