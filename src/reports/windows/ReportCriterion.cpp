/*
 * Provides the pieces that report windows with one criterion have in common: the controls of the
 * strip, the caption text, and the opening and reading of the staff and customer lists. No state
 * is kept here; the caller passes in the LookupChild that holds its list. The functions that read
 * a choice hand over an object the caller owns, or null, which it has to test for.
 */
#include "reports/windows/ReportCriterion.h"

#include <QHBoxLayout>

#include "data/CDAO3Asiakas.h"
#include "data/CKVL3Business.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Henkkunta.h"
#include "forms/AreaLookups.h"
#include "forms/TKVL4Tableform.h"
#include "platform/vcl/SysUtils.h"
#include "settings/CodeTableWindows.h"

namespace reportcriterion {

ui::TToolButton* NewChooseButton(ui::TPanel* panel, const std::string& hint) {
    auto* button = new ui::TToolButton(panel, 0, hint);
    button->setText("...");
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

ui::TEntryField* NewNameField(ui::TPanel* panel, int width, int maxLength) {
    auto* field = new ui::TEntryField(panel, ui::TEntryDataType::String);
    if (maxLength > 0) field->SetMaxLength(maxLength);
    field->setFixedWidth(width);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

void PutFirstOnRow(ui::TPanel* panel, ui::TLabel* label, ui::TToolButton* button, ui::TEntryField* name) {
    // The panel must already have a QHBoxLayout, because the cast does not check. What stood on
    // the row moves to the right of the gap.
    auto* row = static_cast<QHBoxLayout*>(panel->layout());
    row->insertWidget(0, label);
    row->insertWidget(1, button);
    row->insertWidget(2, name);
    row->insertSpacing(3, 16);
}

// Zero means an unset date, and the dash is written regardless: with a period but no dates,
// "Myynti" becomes "Myynti ajalle - ".
std::string PeriodTitle(const std::string& title, bool hasPeriod, double start, double end) {
    std::string caption = title;
    if (!hasPeriod) return caption;
    caption += " ajalle";
    if (start != 0) caption += " " + vcl::DateToStr(start);
    caption += " - ";
    if (end != 0) caption += vcl::DateToStr(end);
    return caption;
}

void ShowStaffList(LookupChild& lookup, ui::TForm* owner, const std::string& code) {
    // The code counts only when the list is made; while one is held, a later call shows it and
    // ignores a new code.
    if (lookup.List() == nullptr)
        lookup.Hold(CreateHenkkuntaLookup(owner, code), Ckvl3formfactory::kHenkkuntaLookup);
    if (ui::TForm* list = lookup.List()) list->show();
}

std::unique_ptr<DO3Henkkunta> ChosenStaff(ui::TForm* list) {
    // The cast also turns a null list into null, so one test covers both cases.
    auto* table = dynamic_cast<TKVL4Tableform*>(list);
    if (table == nullptr) return nullptr;
    std::unique_ptr<DA3QuorvObj> chosen = table->SelectedObject();
    // The type is tested before ownership is released, so an object of another type is still
    // deleted by its own pointer.
    if (dynamic_cast<DO3Henkkunta*>(chosen.get()) == nullptr) return nullptr;
    return std::unique_ptr<DO3Henkkunta>(static_cast<DO3Henkkunta*>(chosen.release()));
}

void TakeSalesperson(DO3Henkkunta& salesperson, const DO3Henkkunta& staff, ui::TEntryField& name) {
    salesperson.Assign(&staff);
    // RecordId is set separately, so the salesperson has the staff row's identity whatever Assign
    // copies.
    salesperson.RecordId = staff.RecordId;
    name.SetAsString(StaffFullName(salesperson));
}

void ShowCustomerList(LookupChild& lookup, ui::TForm* owner, const std::string& sortKey) {
    if (lookup.List() == nullptr)
        lookup.Hold(Ckvl3formfactory::CreateAreaLookup(Ckvl3formfactory::kAsiakasLookup, owner, sortKey, 1),
                    Ckvl3formfactory::kAsiakasLookup);
    if (ui::TForm* list = lookup.List()) list->show();
}

std::unique_ptr<DO3Asiakas> ChosenCustomer(ui::TForm* list) {
    if (list == nullptr) return nullptr;
    // Only the id comes from the list; the customer is read by it, and an id of 0 means that none
    // was chosen.
    const int32_t id = Ckvl3formfactory::AreaLookupChosenId(Ckvl3formfactory::kAsiakasLookup, *list);
    return id != 0 ? CDAO3Asiakas::ReadById(id, false) : nullptr;
}

}  // namespace reportcriterion
