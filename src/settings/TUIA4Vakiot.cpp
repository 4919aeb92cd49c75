/*
 * Edits the company's constants, which live in global settings. The constructor loads them from
 * the database, builds the fields through AddField and lets SettingsToControls fill them. On the
 * way back IsValid checks the entries, ControlsToSettings writes them to the globals and
 * StoreSettings saves the group, so the globals must be written before the store. Fields and
 * globals are paired only by position: the nth field of a kind belongs to the nth pointer in that
 * kind's table, so a new field needs its pointer at the matching place.
 */
#include "settings/TUIA4Vakiot.h"

#include <QFormLayout>

#include "common/Ckvl4struc.h"
#include "settings/ConstantsLimits.h"
#include "settings/SettingsStore.h"

namespace {

constexpr int kVakiotGroup = 7;
// Levels above this one may look but not change.
constexpr int16_t kVakiotEditingLevel = 1;

// The settings of the fields, in the fields' order within each kind.
double* const kPercentSettings[] = {&CompanyVatPercent, &PenaltyInterestPercent, &TransportInsurancePercent,
                                    &MarginLimitPercent};
double* const kAmountSettings[] = {&SmallInvoiceLimit, &SmallInvoiceSurcharge, &ReminderFee};
int16_t* const kDaySettings[] = {&ReminderPeriodDays, &DaysInAdvance, &AllowedPaymentDelayDays,
                                 &ReservationNoticeDays};

}  // namespace

TUIA4Vakiot::TUIA4Vakiot(ui::TForm* owner, int16_t userLevel)
    : TKVL4Editconf(owner, 1, "Vakiotekijät"), userLevel_(userLevel) {
    LoadDbSettings(kVakiotGroup);
    // AddField casts TabSivu1's layout back to this type, so it must exist before the first field
    // is added.
    new QFormLayout(TabSivu1);
    NumAlvpros = AddField("Alv %", Kind::Percent);
    NumViivkorko = AddField("Viivästyskorko %", Kind::Percent);
    NumKuljvak = AddField("Kuljetusvakuutus %", Kind::Percent);
    // Replaces the one-decimal mask of its kind, so this percentage takes two decimals.
    NumKuljvak->SetPictureMask("##.##");
    NumKateraja = AddField("Kateraja %", Kind::Percent);
    NumPienlaskuraja = AddField("Pienlaskutusraja Eur", Kind::Amount);
    NumPienlaskulisa = AddField("Pienlaskutuslisä Eur", Kind::Amount);
    NumHuomlisa = AddField("Huomautusmaksu Eur", Kind::Amount);
    NumHuomaika = AddField("Huomautusaika pv", Kind::Days);
    NumEnnakkopv = AddField("Ennakkopäiviä", Kind::Days);
    NumSallviive = AddField("Sall. maksuviive pv", Kind::Days);
    NumVarauspv = AddField("Varauksiin huom. pv", Kind::Days);
    resize(380, 440);
    FocusFirstField();
    SettingsToControls();
}

ui::TEntryField* TUIA4Vakiot::AddField(const char* caption, Kind type) {
    // Indexed by Kind, so the masks must stay in the order of the enum's values.
    static const char* const kMasks[] = {"##.#", "#######.##", "9999"};
    auto* field = new ui::TEntryField(TabSivu1, ui::TEntryDataType::Numeric, &ControllerEdit);
    field->SetPictureMask(kMasks[static_cast<int>(type)]);
    field->setMaximumWidth(120);
    static_cast<QFormLayout*>(TabSivu1->layout())->addRow(new ui::TLabel(TabSivu1, caption), field);
    entries_.push_back({field, caption, type});
    return field;
}

void TUIA4Vakiot::SettingsToControls() {
    // One counter runs for each kind. The fifth entry, NumPienlaskuraja, is the first amount and
    // so gets SmallInvoiceLimit, however many percentages stand before it.
    int percent = 0, amount = 0, days = 0;
    for (const Entry& e : entries_) {
        switch (e.Type) {
            case Kind::Percent:
                e.Control->SetAsFloat(*kPercentSettings[percent++]);
                break;
            case Kind::Amount:
                e.Control->SetAsFloat(MarkkaToEuroShown(*kAmountSettings[amount++]));
                break;
            case Kind::Days:
                e.Control->SetAsFloat(*kDaySettings[days++]);
                break;
        }
    }
}

void TUIA4Vakiot::ControlsToSettings() {
    int percent = 0, amount = 0, days = 0;
    for (const Entry& e : entries_) {
        switch (e.Type) {
            case Kind::Percent:
                *kPercentSettings[percent++] = e.Control->AsFloat();
                break;
            case Kind::Amount:
                *kAmountSettings[amount++] = EuroToMarkkaKept(e.Control->AsFloat());
                break;
            // The mask lets in at most 9999, which a signed 16-bit setting can hold.
            case Kind::Days:
                *kDaySettings[days++] = static_cast<int16_t>(e.Control->AsInteger() & 0xFFFF);
                break;
        }
    }
}

bool TUIA4Vakiot::IsChanged() {
    if (changed_ != 0) return true;
    for (const Entry& e : entries_)
        if (e.Control->Modified()) return true;
    return false;
}

// Stops at the first refused field. Commit comes before the value is read, and amounts are checked
// in markka because that is what gets stored; days are limited only by their mask.
int TUIA4Vakiot::IsValid() {
    for (const Entry& e : entries_) {
        if (!e.Control->Commit()) return 0;
        const double value = e.Control->AsFloat();
        const bool fits = e.Type == Kind::Percent  ? ConstantPercentFits(e.Caption, value)
                          : e.Type == Kind::Amount ? ConstantAmountFits(e.Caption, EuroToMarkkaKept(value))
                                                   : true;
        if (!fits) {
            SetActiveControl(e.Control);
            return 0;
        }
    }
    return 1;
}

int TUIA4Vakiot::StoreSettings() {
    return SaveDbSettings(kVakiotGroup);
}

// Walks entries_, so it must run after the fields are built. A viewer's focus goes to BtnSulje
// because a disabled field cannot take it.
void TUIA4Vakiot::FocusFirstField() {
    if (userLevel_ > kVakiotEditingLevel) {
        for (const Entry& e : entries_) e.Control->setEnabled(false);
        SetActiveControl(BtnSulje);
    } else {
        SetActiveControl(NumAlvpros);
    }
}
