// The criterion strip of a report window's panel (a label, a "..." button and the
// chosen name, display only), the caption with the period, and the staff and
// customer lists the strip opens, as the report windows of one salesperson,
// customer, group or product share them. Each window keeps its own members,
// captions and what it does with the choice.
#pragma once

#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/Menus.h"

class DO3Asiakas;
class DO3Henkkunta;

namespace reportcriterion {

// A text-only "..." button with the hint as its tool tip.
ui::TToolButton* NewChooseButton(ui::TPanel* panel, const std::string& hint);
// A name field shown only: read-only, out of the tab order. maxLength 0 leaves the
// field's own limit.
ui::TEntryField* NewNameField(ui::TPanel* panel, int width, int maxLength = 0);
// The strip first on the panel's row, a gap before what follows.
void PutFirstOnRow(ui::TPanel* panel, ui::TLabel* label, ui::TToolButton* button, ui::TEntryField* name);

// "title ajalle start - end", each date only when set, when there is a period;
// the title alone otherwise.
std::string PeriodTitle(const std::string& title, bool hasPeriod, double start, double end);

// The staff list (on the salesperson's code) made once and shown.
void ShowStaffList(LookupChild& lookup, ui::TForm* owner, const std::string& code);
// The staff row chosen in an accepted staff list; null when none is.
std::unique_ptr<DO3Henkkunta> ChosenStaff(ui::TForm* list);
// The salesperson becomes the staff row, the name field shows the full name.
void TakeSalesperson(DO3Henkkunta& salesperson, const DO3Henkkunta& staff, ui::TEntryField& name);

// The plain customer list (on the customer's sort key) made once and shown.
void ShowCustomerList(LookupChild& lookup, ui::TForm* owner, const std::string& sortKey);
// The customer at the row of an accepted customer list; null when none is.
std::unique_ptr<DO3Asiakas> ChosenCustomer(ui::TForm* list);

}  // namespace reportcriterion
