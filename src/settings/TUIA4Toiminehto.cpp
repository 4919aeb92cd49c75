/*
 * Builds a tabbed settings dialog in which each control is created together with the code that
 * moves its value. Small factory methods for check boxes, radio groups, numbers, texts and dates
 * add a control to a form layout and append a Binding of three functions: fill, store and compare.
 * Filling, storing and the change check are then plain loops over bindings_, so a control takes
 * part in all three as soon as its factory has run. The constructor fills the controls last, when
 * the list is complete.
 */
#include "settings/TUIA4Toiminehto.h"

#include <QFormLayout>
#include <QString>
#include <QVBoxLayout>
#include <cmath>

#include "common/Ckvl4struc.h"
#include "settings/SettingsStore.h"

namespace {

constexpr int kOperatingConditions = 4;
constexpr int kReceiptTexts = 10;

}  // namespace

TUIA4Toiminehto::TUIA4Toiminehto(ui::TForm* owner) : TKVL4Editconf(owner, 0, "Toimintaehdot") {
    LoadDbSettings(kOperatingConditions);

    QWidget* page = NewPage("Asiakassivu");
    QFormLayout* at = Group(page, "Näyttöehdot");
    CBMaksehtoAuto = Check(at, "Maksuehdot näyttöön automaattisesti", AutoShowPaymentTerms);
    CBToimehtoAuto = Check(at, "Toimitusehdot näyttöön automaattisesti", AutoShowDeliveryTerms);
    CBToimtapaAuto = Check(at, "Toimitustavat näyttöön automaattisesti", AutoShowDeliveryMethods);
    CBKysykasitAuto = Check(at, "Kysytään käsittelijää automaattisesti", AutoAskHandler);
    CBKysyMyyjaAuto = Check(at, "Kysytään myyjää automaattisesti", AutoAskSeller);
    CBRyhmIkkuNaytAuto = Check(at, "Ryhmäikkuna näyttöön automaattisesti", AutoShowGroupWindow);
    CBIlmAsiaSopiHinta =
        Check(at, "Ilmoitus asiakkaan sopimushinnasta automaattisesti", AutoNotifyContractPrice);
    CBEiAlenNaky = Check(at, "Ei alennusta näkyviin", HideDiscount);
    at = Group(page, "Tarkistukset");
    CBAsiaksaldTark = Check(at, "Asiakkaan saldon tarkistus", CheckCustomerBalance);
    CBVaraSaldTark = Check(at, "Varastosaldon tarkistus", CheckStockBalance);

    page = NewPage("Laskennat");
    at = Group(page, "");
    CBKaytaPenPyor = Check(at, "Käytetään sentin pyöristystä", UseCentRounding);
    CBLaskKeskHinta = Check(at, "Lasketaanko keskihinta saapumisen yhteydessä", AveragePriceOnArrival);
    CBLisAlvToimKulu = Check(at, "Lisätäänkö toimituskuluihin alv", VatOnDeliveryCosts);
    CBLisaaKiermaksuHintaan = Check(at, "Lisätäänkö kierrätysmaksu myyntihintaan", RecyclingFeeInSalesPrice);
    CBTilattuMaara = Check(at, "Huomioidaanko tilattu määrä tilauslistalla", CountOrderedQuantity);
    CBTehdashintaUse =
        Check(at, "Käytä aina tuotekortin  tehdashintaa ostohintana", FactoryPriceAsPurchasePrice);
    // Shown for information: with stored false, the Store function leaves ProductNumberLength
    // alone, and the disabled field takes no typing.
    NumTuotenumpit = Number(at, "Tuotenumeron pituus", "999", ProductNumberLength, false);
    NumTuotenumpit->setEnabled(false);
    NumMyyndesim = Number(at, "Myynnin hintadesimaalien määrä", "999", SalesPriceDecimals);
    NumOstodesim = Number(at, "Ostojen hintadesimaalien määrä", "999", PurchasePriceDecimals);
    NumKassadesim = Number(at, "Kassamyynnin määrädesimaalien määrä", "999", CashQuantityDecimals);
    // labelForField returns a plain widget, so the cast gives null if the row's label is of
    // another type; hence the test before LblKassadesim is used below.
    LblKassadesim = dynamic_cast<ui::TLabel*>(at->labelForField(NumKassadesim));

    page = NewPage("Laskupäivä");
    at = Group(page, "");
    RGLaskupaiva = Radio(at, "Laskupäivä", {"Kuluvasta päivästä", "Toimituspäivästä"}, InvoiceDateBasis);
    RGLahetepaiva = Radio(at, "Lähetepäivä", {"Lähetepäivästä", "Toimituspäivästä"}, DeliveryNoteDateBasis);

    page = NewPage("Pankkiviite");
    at = Group(page, "");
    // The position of an item is the number stored: 0 for Laskunumero, 1 for Asiakas- ja
    // laskunumero, up to 6 for Ei viitelaskentaa. Reordering or inserting items would change what
    // already stored numbers mean; the same goes for the other radio groups.
    RGPankkiviite = Radio(at, "Pankkiviitteen laskentaperusta",
                          {"Laskunumero", "Asiakas- ja laskunumero", "Myyntitilausnumero", "OP-Pohjola",
                           "Nordea Rahoitus", "Handelsbanken", "Ei viitelaskentaa"},
                          ReferenceNumberBasis);
    NumKtlala = Number(at, "Ktl alaraja", "999999", ReferenceFileLowerLimit);
    NumKtlyla = Number(at, "Ktl yläraja", "999999", ReferenceFileUpperLimit);

    page = NewPage("Rivikeräily");
    at = Group(page, "");
    RGRivikeraily =
        Radio(at, "Rivikeräily laskuja yhdistettäessä",
              {"Tuotteet eriteltynä", "Lähetetiedot ja tuoterivit",
               "Lähetetiedot, toimitusosoite ja tuoterivit", "Tilausnumero, toimitusosoite ja tuoterivit",
               "Potilas, työ ja loppusumma", "Asiakas, potilas, työ ja loppusumma"},
              RowCollectionMode);
    EditRivkerteksti = Text(at, "Toim.päivä teksti", 30, CollectedRowDateText);

    page = NewPage("Tiliöinti");
    at = Group(page, "");
    RGMyyntitili =
        Radio(at, "Myyntitilien määrä", {"Yksi myyntitili", "Useampi myyntitili"}, SalesAccountMode);

    page = NewPage("Tuoterivi");
    at = Group(page, "Myyntirivi asetukset");
    CBKysyMyynJalktoimAuto =
        Check(at, "Kysytään jälkitoimitusta automaattisesti myyntirivillä", AutoAskSalesBackorder);
    CBKysyTuotAkkAuto = Check(at, "Kysytään tuotteen aakkostusta automaattisesti", AutoAskProductSortName);
    RGTuotriviHaku =
        Radio(at, "Tuotetietojen hakeminen tuoteriville",
              {"Ryhmä + tuotenumero", "Tuotenumero", "Tuotenimi", "Viivakoodi"}, ProductRowLookup);
    at = Group(page, "Ostorivin asetukset");
    CBKysyOstoJalktoimAuto =
        Check(at, "Kysytään jälkitoimitusta automaattisesti ostorivillä", AutoAskPurchaseBackorder);

    page = NewPage("Varmuuskopio");
    at = Group(page, "Muistuta varmuuskopiosta");
    CBMuisVarkop = Check(at, "Muistuta varmuuskopiosta", RemindOfBackups);
    NumVarkopvali = Number(at, "Varmuuskopiontiväli", "999", BackupIntervalDays);
    DateViimvarkoppaiva = Date(at, "Viimeinen varmuuskopionti", LastBackupDate);

    page = NewPage("Viivakoodi");
    at = Group(page, "");
    RGViivakoodi = Radio(at, "Käytettävä viivakoodi",
                         {"Viivakoodi EAN 8", "Viivakoodi EAN 13", "Viivakoodi 128"}, BarcodeKind);

    page = NewPage("Muut toimintaehdot");
    at = Group(page, "Muut ehdot");
    CBOnkoEntTab = Check(at, "Onko Enter = Tab ikkunoissa", EnterAsTab);
    CBKaytRajoitus = Check(at, "Käyttäjärajoitukset käytössä", UserRestrictionsOn);
    CBHaeMyynlista = Check(at, "Hae asiakasnumerolla myyntilistoilla", SalesListsByCustomerNumber);
    CBTaltLasklupa = Check(at, "Uusi tilaus taltioidaan laskutuslupaan", NewOrderToInvoicing);

    NumKassadesim->setVisible(true);
    if (LblKassadesim) LblKassadesim->setVisible(true);
    // The list of bindings is complete only now; a control created after this call would stay
    // unfilled.
    SettingsToControls();
    FocusFirstField();
}

// TabSivu1 exists before this class adds anything, so the first call renames that tab and later
// calls append new ones. pages_ tells the two cases apart.
QWidget* TUIA4Toiminehto::NewPage(const std::string& caption) {
    QWidget* page = nullptr;
    if (pages_++ == 0) {
        page = TabSivu1;
        PageControl->setTabText(0, QString::fromStdString(caption));
    } else {
        page = PageControl->AddPage(caption);
    }
    new QVBoxLayout(page);
    return page;
}

// The box is the layout's widget, so the factories get it back as at->parentWidget() and make it
// the parent of their controls. An empty caption gives a plain widget without a title. The page
// must have a layout, which NewPage installs.
QFormLayout* TUIA4Toiminehto::Group(QWidget* page, const std::string& caption) {
    QWidget* box = caption.empty() ? new QWidget(page) : new ui::TGroupBox(page, caption);
    auto* layout = new QFormLayout(box);
    page->layout()->addWidget(box);
    return layout;
}

// The box shows value != inverted, and storing applies the same test the other way. With inverted
// true and value true the box is clear (true != true is false); ticking it stores true != true,
// that is false. The functions refer to the setting itself, not to a copy, so the setting must
// outlive the dialog.
ui::TCheckBox* TUIA4Toiminehto::Check(QFormLayout* at, const std::string& caption, bool& value,
                                      bool inverted) {
    auto* box = new ui::TCheckBox(at->parentWidget(), caption);
    at->addRow(box);
    bindings_.push_back({[box, &value, inverted] { box->SetChecked(value != inverted); },
                         [box, &value, inverted] { value = box->Checked() != inverted; },
                         [box, &value, inverted] { return (box->Checked() != inverted) != value; }});
    return box;
}

// Compares the current choice with the setting, so choosing another item and then going back
// counts as no change.
ui::TRadioGroup* TUIA4Toiminehto::Radio(QFormLayout* at, const std::string& caption,
                                        const std::vector<std::string>& items, int16_t& value) {
    auto* group = new ui::TRadioGroup(at->parentWidget(), caption, items);
    at->addRow(group);
    bindings_.push_back({[group, &value] { group->SetItemIndex(value); },
                         [group, &value] { value = static_cast<int16_t>(group->ItemIndex()); },
                         [group, &value] { return group->ItemIndex() != value; }});
    return group;
}

// Storing rounds to the nearest whole number, halves away from zero: 2.5 becomes 3. Change is
// judged by the field's Modified flag and not by value, so Fill clears the flag after setting the
// number; otherwise a freshly opened dialog could look edited.
template <class T>
ui::TEntryField* TUIA4Toiminehto::Number(QFormLayout* at, const std::string& caption, const std::string& mask,
                                         T& value, bool stored) {
    auto* field = new ui::TEntryField(at->parentWidget(), ui::TEntryDataType::Numeric, &ControllerEdit);
    field->SetPictureMask(mask);
    at->addRow(new ui::TLabel(at->parentWidget(), caption), field);
    bindings_.push_back({[field, &value] {
                             field->SetAsFloat(static_cast<double>(value));
                             field->ClearModified();
                         },
                         [field, &value, stored] {
                             if (stored) value = static_cast<T>(std::llround(field->AsFloat()));
                         },
                         [field] { return field->Modified(); }});
    return field;
}

// As in Number, filling clears Modified so that later edits are what counts as a change. An edit
// typed back to the old text still counts.
ui::TEntryField* TUIA4Toiminehto::Text(QFormLayout* at, const std::string& caption, int maxLength,
                                       std::string& value) {
    auto* field = new ui::TEntryField(at->parentWidget(), ui::TEntryDataType::String, &ControllerEdit);
    field->SetMaxLength(maxLength);
    at->addRow(new ui::TLabel(at->parentWidget(), caption), field);
    bindings_.push_back({[field, &value] {
                             field->SetAsString(value);
                             field->ClearModified();
                         },
                         [field, &value] { value = field->AsString(); },
                         [field] { return field->Modified(); }});
    return field;
}

// The setting holds whole days, while the field gives a number whose fraction is the time of day.
// floor drops the fraction, so 45000.75 is stored as 45000. The change check compares whole days
// and not the Modified flag, so retyping the same date is no change.
ui::TEntryField* TUIA4Toiminehto::Date(QFormLayout* at, const std::string& caption, int32_t& days) {
    auto* field = new ui::TEntryField(at->parentWidget(), ui::TEntryDataType::Date, &ControllerEdit);
    at->addRow(new ui::TLabel(at->parentWidget(), caption), field);
    bindings_.push_back(
        {[field, &days] {
             field->SetAsDateTime(days);
             field->ClearModified();
         },
         [field, &days] { days = static_cast<int32_t>(std::floor(field->AsDateTime())); },
         [field, &days] { return static_cast<int32_t>(std::floor(field->AsDateTime())) != days; }});
    return field;
}

void TUIA4Toiminehto::SettingsToControls() {
    for (const Binding& b : bindings_) b.Fill();
}

void TUIA4Toiminehto::ControlsToSettings() {
    for (const Binding& b : bindings_) b.Store();
}

bool TUIA4Toiminehto::IsChanged() {
    if (changed_ != 0) return true;
    for (const Binding& b : bindings_)
        if (b.Differs()) return true;
    return false;
}

// The first non-zero result ends the sequence and is returned. Steps already done stay written: a
// failure in group 4 leaves the INI file updated and group 10 untouched.
int TUIA4Toiminehto::StoreSettings() {
    int result = SaveIni();
    if (result == 0) result = SaveDbSettings(kOperatingConditions);
    if (result == 0) result = SaveDbSettings(kReceiptTexts);
    return result;
}

void TUIA4Toiminehto::FocusFirstField() {
    // The page comes first, because a control on a hidden page can't show the focus.
    PageControl->SetActivePage(TabSivu1);
    CBMaksehtoAuto->setFocus();
}
