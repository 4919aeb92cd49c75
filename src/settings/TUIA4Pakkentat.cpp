/*
 * Builds the check boxes from the MandatoryFields table, one page for each row of kPages, and ties
 * each box to the switch it edits. Filling, reading back and change detection are then loops over
 * boxes_. The constructor loads the group from the database first, and StoreSettings saves the
 * switches that ControlsToSettings has set.
 */
#include "settings/TUIA4Pakkentat.h"

#include <QVBoxLayout>

#include "settings/MandatoryFields.h"
#include "settings/SettingsStore.h"

namespace {

constexpr int kPakkentatGroup = 1;

struct Page {
    int32_t Key;
    const char* Caption;
    const char* Box;
    int HelpTopic;
};
// Row order is page order, and HelpTopic indexes this table by the active page. Key selects the
// fields that belong on the page.
const Page kPages[] = {
    {118, "Myyntitilaus", "Pakolliset kentät myyntitilauksessa", 1380},
    {119, "Tuotekortti", "Pakolliset kentät tuotekortissa", 1400},
    {120, "Asiakaskortti", "Pakolliset kentät asiakaskortissa", 1410},
    {121, "Myyjäkortti", "Pakolliset kentät myyjäkortissa", 1420},
};

}  // namespace

TUIA4Pakkentat::TUIA4Pakkentat(ui::TForm* owner) : TKVL4Editconf(owner, 0, "Pakolliset kentät") {
    LoadDbSettings(kPakkentatGroup);
    for (const Page& page : kPages) {
        QWidget* sheet = page.Key == kPages[0].Key ? TabSivu1 : PageControl->AddPage(page.Caption);
        // The first sheet already exists and gets its caption only here.
        PageControl->setTabText(PageControl->indexOf(sheet), ui::ToQ(page.Caption));
        auto* sheetLayout = new QVBoxLayout(sheet);
        auto* group = new ui::TGroupBox(sheet, page.Box);
        auto* groupLayout = new QVBoxLayout(group);
        for (const MandatoryField& field : MandatoryFields()) {
            if (field.Key != page.Key) continue;
            auto* box = new ui::TCheckBox(group, field.Caption);
            box->setObjectName(field.Control);
            groupLayout->addWidget(box);
            // Keeps the address of the table's element, so the table must outlive the dialog.
            boxes_.push_back({&field, box});
        }
        groupLayout->addStretch();
        sheetLayout->addWidget(group);
    }
    FocusFirstField();
    SettingsToControls();
}

ui::TCheckBox* TUIA4Pakkentat::CheckBox(const std::string& control) const {
    for (const Box& box : boxes_)
        if (control == box.Field->Control) return box.Control;
    return nullptr;
}

int TUIA4Pakkentat::HelpTopic() const {
    const int page = PageControl->ActivePageIndex();
    // An index outside the table, such as -1 for no page, gives the first page's topic.
    return page >= 0 && page < static_cast<int>(std::size(kPages)) ? kPages[page].HelpTopic
                                                                   : kPages[0].HelpTopic;
}

void TUIA4Pakkentat::SettingsToControls() {
    for (const Box& box : boxes_) box.Control->SetChecked(*box.Field->Setting);
}

void TUIA4Pakkentat::ControlsToSettings() {
    for (const Box& box : boxes_) *box.Field->Setting = box.Control->Checked();
}

bool TUIA4Pakkentat::IsChanged() {
    if (changed_ != 0) return true;
    // Compares with the switches themselves, so ticking a box and clearing it again is no change.
    for (const Box& box : boxes_)
        if (box.Control->Checked() != *box.Field->Setting) return true;
    return false;
}

int TUIA4Pakkentat::StoreSettings() {
    return SaveDbSettings(kPakkentatGroup);
}

void TUIA4Pakkentat::FocusFirstField() {
    // Looks the box up in boxes_, so the constructor calls this only after the pages are built.
    SetActiveControl(CheckBox("CBMyyntiMyyja"));
}
