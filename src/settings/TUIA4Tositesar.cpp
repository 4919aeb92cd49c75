/*
 * Edits the five voucher series numbers of settings group 5 in one form of two-digit entries. The
 * constructor loads the group, creates the fields and fills them. IsValid guards the range that
 * ControlsToSettings relies on when it narrows the numbers, and StoreSettings writes the whole
 * group.
 */
#include "settings/TUIA4Tositesar.h"

#include <QFormLayout>

#include "common/Ckvl4struc.h"
#include "settings/SettingsStore.h"
#include "settings/SetupGroupHelpers.h"

namespace {

constexpr int kTositesarGroup = 5;
constexpr const char* kSeriesMask = "99";
constexpr int kLargestSeries = 99;

}  // namespace

TUIA4Tositesar::TUIA4Tositesar(ui::TForm* owner) : TKVL4Editconf(owner, 1, "Tositesarjat") {
    LoadDbSettings(kTositesarGroup);
    auto* form = new QFormLayout(TabSivu1);
    auto addField = [&](const char* caption) {
        auto* field = new ui::TEntryField(TabSivu1, ui::TEntryDataType::Numeric, &ControllerEdit);
        field->SetPictureMask(kSeriesMask);
        field->setMaximumWidth(60);
        form->addRow(new ui::TLabel(TabSivu1, caption), field);
        return field;
    };
    NumMyyntilasku = addField("Myyntilaskut");
    NumMyyntiresko = addField("Myyntireskontra");
    NumOstolasku = addField("Ostolaskut");
    NumOstoresko = addField("Ostoreskontra");
    NumKassakirja = addField("Kassakirja");
    resize(360, 300);
    FocusFirstField();
    // Comes after the loading and the field creation, since it copies the loaded numbers into
    // fields that must exist.
    SettingsToControls();
}

void TUIA4Tositesar::SettingsToControls() {
    NumMyyntilasku->SetAsFloat(VoucherSeriesSalesInvoices);
    NumMyyntiresko->SetAsFloat(VoucherSeriesSalesLedger);
    NumOstolasku->SetAsFloat(VoucherSeriesPurchaseInvoices);
    NumOstoresko->SetAsFloat(VoucherSeriesPurchaseLedger);
    NumKassakirja->SetAsFloat(VoucherSeriesCashBook);
}

void TUIA4Tositesar::ControlsToSettings() {
    // The casts lose nothing for values that IsValid accepts: 0 to 99 fits easily in int16_t.
    VoucherSeriesSalesInvoices = static_cast<int16_t>(NumMyyntilasku->AsInteger());
    VoucherSeriesSalesLedger = static_cast<int16_t>(NumMyyntiresko->AsInteger());
    VoucherSeriesPurchaseInvoices = static_cast<int16_t>(NumOstolasku->AsInteger());
    VoucherSeriesPurchaseLedger = static_cast<int16_t>(NumOstoresko->AsInteger());
    VoucherSeriesCashBook = static_cast<int16_t>(NumKassakirja->AsInteger());
}

bool TUIA4Tositesar::IsChanged() {
    return changed_ != 0 || NumMyyntilasku->Modified() || NumMyyntiresko->Modified() ||
           NumOstolasku->Modified() || NumOstoresko->Modified() || NumKassakirja->Modified();
}

// Stops at the first bad field, so the user deals with one at a time. A field that can't commit
// its text ends the check at once; otherwise its number is tested: 0 and 99 pass, while -5 is
// refused and the focus goes to that field. The captions repeat those of the form, so that the
// message names the right row.
int TUIA4Tositesar::IsValid() {
    const struct {
        ui::TEntryField* field;
        const char* caption;
    } fields[] = {
        {NumMyyntilasku, "Myyntilaskut"}, {NumMyyntiresko, "Myyntireskontra"}, {NumOstolasku, "Ostolaskut"},
        {NumOstoresko, "Ostoreskontra"},  {NumKassakirja, "Kassakirja"},
    };
    for (const auto& f : fields) {
        if (!f.field->Commit()) return 0;
        if (!setupgroup::CheckRange(f.caption, f.field->AsInteger(), 0, kLargestSeries)) {
            SetActiveControl(f.field);
            return 0;
        }
    }
    return 1;
}

int TUIA4Tositesar::StoreSettings() {
    return SaveDbSettings(kTositesarGroup);
}

void TUIA4Tositesar::FocusFirstField() {
    SetActiveControl(NumMyyntilasku);
}
