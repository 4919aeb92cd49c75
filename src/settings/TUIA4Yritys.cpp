/*
 * Edits the company's data, its four bank accounts and the factoring choice, all kept in global
 * settings loaded from three groups. The Build methods create the controls, SettingsToControls
 * fills them, and IsValid, ControlsToSettings and StoreSettings take the data back. The field walk
 * in EditableFields decides what is committed, watched for changes and disabled, while kTexts
 * decides which plain texts are copied. Bank details can also be changed in a dialog of their own,
 * whose result comes back into the fields here and is remembered in changed_. A watch on the
 * application's focus checks the factoring account when the user leaves that group.
 */
#include "settings/TUIA4Yritys.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "common/Dt3ibanbic.h"
#include "settings/SettingsStore.h"
#include "settings/SetupGroupHelpers.h"
#include "settings/TUIA4Pankkitieto.h"

namespace {

constexpr int kBankGroup = 2;
constexpr int kCompanyGroup = 8;
constexpr int kOperatingGroup = 4;
// Levels above this one may look but not change.
constexpr int16_t kYritysEditingLevel = 1;
// The company's names are the highest level's to change.
constexpr int16_t kYritysNamingLevel = 0;
// The factoring company number is kept in 16 bits.
constexpr int kLargestFactoringCompany = 32767;
// Counts the IBAN as shown, blanks included; the blanks are removed before the number is checked
// or stored.
constexpr int kIbanFieldLength = 42;
constexpr const char* kNoFactoringAccount = "Ei factoring pankkitiliä";

}  // namespace

// The groups are loaded first because the filling and BankAccountText depend on them. The pages
// come before the F5 item and the focus watch, whose handlers use the controls on them.
TUIA4Yritys::TUIA4Yritys(ui::TForm* owner, int16_t userLevel)
    : TKVL4Editconf(owner, 1, "Yritystiedot"), userLevel_(userLevel) {
    LoadDbSettings(kBankGroup);
    LoadDbSettings(kCompanyGroup);
    LoadDbSettings(kOperatingGroup);
    BuildCompanyPage();
    BuildInternetPage();
    BuildFactoringPage();
    BuildEInvoicePage();
    MenuF5 = PopupEdit.Add("&Muokkaa pankkitietoa", QKeySequence(Qt::Key_F5));
    MenuF5->OnClick = [this](QObject*) { MenuF5Click(); };
    // The check runs only when the focus leaves the group for another control of this window.
    // Moving between the radio buttons, switching to another program (now is null) or opening
    // another window does not count as leaving.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const bool wasInGroup = old != nullptr && RGPankkitili->isAncestorOf(old);
        const bool staysInForm = now != nullptr && now->window() == this && !RGPankkitili->isAncestorOf(now);
        if (wasInGroup && staysInForm) RGPankkitiliExit();
    });
    resize(640, 520);
    FocusFirstField();
    SettingsToControls();
    // Built once: later changes to an account in this dialog do not rename them.
    RGPankkitili->SetItem(0, kNoFactoringAccount);
    // Item 0 means no account, so the texts move up by one: item 3 shows the account at index 2.
    for (int i = 0; i < kBanks; ++i) RGPankkitili->SetItem(i + 1, BankAccountText(static_cast<int16_t>(i)));
}

// The focus handler looks at RGPankkitili, which must not happen once the child controls are being
// deleted.
TUIA4Yritys::~TUIA4Yritys() {
    // The children go before the QObject part would drop the connection.
    disconnect(focusWatch_);
}

ui::TEntryField* TUIA4Yritys::TextField(QWidget* parent, int maxLength) {
    auto* field = new ui::TEntryField(parent, ui::TEntryDataType::String, &ControllerEdit);
    field->SetMaxLength(maxLength);
    return field;
}

void TUIA4Yritys::BuildCompanyPage() {
    auto* page = new QVBoxLayout(TabSivu1);
    auto* names = new QFormLayout;
    EditLaskunimi = TextField(TabSivu1, kCompanyNameLength);
    EditYritysnimi = TextField(TabSivu1, kCompanyNameLength);
    // Below the naming level the names can still be read and copied, but not typed over.
    for (ui::TEntryField* name : {EditLaskunimi, EditYritysnimi}) name->setReadOnly(!NamesEditable());
    names->addRow(new ui::TLabel(TabSivu1, "Laskutusnimi"), EditLaskunimi);
    names->addRow(new ui::TLabel(TabSivu1, "Yritysnimi"), EditYritysnimi);
    page->addLayout(names);

    auto* address = new ui::TPanel(TabSivu1, ui::TBevelCut::bvLowered);
    auto* addressLayout = new QGridLayout(address);
    const char* const captions[] = {"Lähiosoite", "Postiosoite", "Puhelin",    "Telefax",
                                    "Ly-tunnus",  "VAT-numero",  "Kotipaikka", "Organisaatioyks."};
    ui::TEntryField** const fields[] = {&EditLahiosoite, &EditPostiosoite, &EditPuhelin,    &EditTelefax,
                                        &EditLytunnus,   &EditVatnumero,   &EditKotipaikka, &EditOrgyks};
    // Fills two columns of four, a label and a field for each caption. For i = 5, "VAT-numero",
    // the row is 1, the label goes to grid column 2 and the field to column 3. The captions and
    // fields must stay in the same order.
    for (int i = 0; i < 8; ++i) {
        *fields[i] = TextField(address, 30);
        addressLayout->addWidget(new ui::TLabel(address, captions[i]), i % 4, (i / 4) * 2);
        addressLayout->addWidget(*fields[i], i % 4, (i / 4) * 2 + 1);
    }
    page->addWidget(address);

    auto* bank = new ui::TPanel(TabSivu1, ui::TBevelCut::bvLowered);
    auto* bankLayout = new QGridLayout(bank);
    ui::TEntryField** const bics[] = {&EditBIC1, &EditBIC2, &EditBIC3, &EditBIC4};
    ui::TEntryField** const ibans[] = {&EditIBAN1, &EditIBAN2, &EditIBAN3, &EditIBAN4};
    ui::TButton** const buttons[] = {&SBPankki1, &SBPankki2, &SBPankki3, &SBPankki4};
    for (int i = 0; i < kBanks; ++i) {
        const std::string n = std::to_string(i + 1);
        // Sets the named member and the array element to the same field, so loops can use bic_ and
        // other code EditBIC1 to EditBIC4.
        bic_[i] = *bics[i] = TextField(bank, 13);
        bic_[i]->TrimBlanks = true;
        iban_[i] = *ibans[i] = TextField(bank, kIbanFieldLength);
        iban_[i]->SetPictureMask("!");
        bankButton_[i] = *buttons[i] = new ui::TButton(bank, "...");
        bankButton_[i]->SetHint("Pankin " + n + " tiedot");
        // A click leaves the focus where it was; the handler then puts it in the account's BIC
        // field, from where F5 opens the same account again.
        bankButton_[i]->setFocusPolicy(Qt::NoFocus);
        bankButton_[i]->setFixedWidth(28);
        bankButton_[i]->OnClick = [this, i](QObject*) {
            OpenBankDetails(i + 1);
            SetActiveControl(bic_[i]);
        };
        bankLayout->addWidget(new ui::TLabel(bank, "BIC " + n), i, 0);
        bankLayout->addWidget(bic_[i], i, 1);
        bankLayout->addWidget(new ui::TLabel(bank, "IBAN " + n), i, 2);
        bankLayout->addWidget(iban_[i], i, 3);
        bankLayout->addWidget(bankButton_[i], i, 4);
    }
    bankLayout->setColumnStretch(3, 1);
    page->addWidget(bank);
    page->addStretch();
}

void TUIA4Yritys::BuildInternetPage() {
    TabInternet = PageControl->AddPage("Internet");
    auto* form = new QFormLayout(TabInternet);
    EditWWW = TextField(TabInternet, 80);
    EditEmail = TextField(TabInternet, 80);
    form->addRow(new ui::TLabel(TabInternet, "Kotisivu"), EditWWW);
    form->addRow(new ui::TLabel(TabInternet, "Sähköposti"), EditEmail);
}

void TUIA4Yritys::BuildFactoringPage() {
    TabFactoring = PageControl->AddPage("Factoring");
    auto* form = new QFormLayout(TabFactoring);
    EditSopimusno = TextField(TabFactoring, 6);
    EditRahyhttunnus = TextField(TabFactoring, 2);
    EditRahsovellustunnus = TextField(TabFactoring, 4);
    EditRahsopimustunnus = TextField(TabFactoring, 3);
    NumRahyhtio = new ui::TEntryField(TabFactoring, ui::TEntryDataType::Numeric, &ControllerEdit);
    // Six digits are more than the 16-bit setting can hold, so IsValid checks the range as well.
    NumRahyhtio->SetPictureMask("999999");
    form->addRow(new ui::TLabel(TabFactoring, "Sopimusnumero"), EditSopimusno);
    form->addRow(new ui::TLabel(TabFactoring, "Rah.yhtiötunnus"), EditRahyhttunnus);
    form->addRow(new ui::TLabel(TabFactoring, "Rah.sovellustunnus"), EditRahsovellustunnus);
    form->addRow(new ui::TLabel(TabFactoring, "Rah.sopimustunnus"), EditRahsopimustunnus);
    form->addRow(new ui::TLabel(TabFactoring, "Rahoitusyhtiönumero"), NumRahyhtio);
    // The four empty items hold the places of the accounts until the constructor has their texts.
    RGPankkitili = new ui::TRadioGroup(TabFactoring, "Factoring pankkitili verkkolaskussa",
                                       {kNoFactoringAccount, "", "", "", ""});
    form->addRow(RGPankkitili);
}

void TUIA4Yritys::BuildEInvoicePage() {
    TabVerkkolasku = PageControl->AddPage("Verkkolasku");
    auto* form = new QFormLayout(TabVerkkolasku);
    EditVerkkolaskutunnus = TextField(TabVerkkolasku, 35);
    EditVerkkolaskuoper = TextField(TabVerkkolasku, 35);
    form->addRow(new ui::TLabel(TabVerkkolasku, "Verkkolaskutunnus"), EditVerkkolaskutunnus);
    form->addRow(new ui::TLabel(TabVerkkolasku, "Verkkolaskuoper."), EditVerkkolaskuoper);
}

bool TUIA4Yritys::NamesEditable() const {
    return userLevel_ <= kYritysNamingLevel;
}

// A field missing from this list is not committed, does not count as changed and stays enabled for
// viewers. The names are included only for a user who may change them.
std::vector<ui::TEntryField*> TUIA4Yritys::EditableFields() const {
    std::vector<ui::TEntryField*> fields = {EditLahiosoite,
                                            EditPostiosoite,
                                            EditPuhelin,
                                            EditTelefax,
                                            EditLytunnus,
                                            EditVatnumero,
                                            EditKotipaikka,
                                            EditOrgyks,
                                            EditWWW,
                                            EditEmail,
                                            EditSopimusno,
                                            EditRahyhttunnus,
                                            EditRahsovellustunnus,
                                            EditRahsopimustunnus,
                                            NumRahyhtio,
                                            EditVerkkolaskutunnus,
                                            EditVerkkolaskuoper};
    fields.insert(fields.end(), std::begin(bic_), std::end(bic_));
    fields.insert(fields.end(), std::begin(iban_), std::end(iban_));
    if (NamesEditable()) fields.insert(fields.end(), {EditLaskunimi, EditYritysnimi});
    return fields;
}

namespace {

// Pairs a field with its global through a member pointer, so one table serves both copying
// directions. A new plain text needs a row here and a place in EditableFields. The names stay out
// because saving them depends on the user's level, and the bank fields because their blanks are
// handled separately.
struct TextBinding {
    ui::TEntryField* TUIA4Yritys::*Field;
    std::string* Setting;
};
const TextBinding kTexts[] = {
    {&TUIA4Yritys::EditLahiosoite, &CompanyStreetAddress},
    {&TUIA4Yritys::EditPostiosoite, &CompanyPostalAddress},
    {&TUIA4Yritys::EditPuhelin, &CompanyPhone},
    {&TUIA4Yritys::EditTelefax, &CompanyTelefax},
    {&TUIA4Yritys::EditLytunnus, &CompanyBusinessId},
    {&TUIA4Yritys::EditVatnumero, &CompanyVatNumber},
    {&TUIA4Yritys::EditKotipaikka, &CompanyDomicile},
    {&TUIA4Yritys::EditOrgyks, &CompanyOrgUnit},
    {&TUIA4Yritys::EditWWW, &CompanyHomePage},
    {&TUIA4Yritys::EditEmail, &CompanyEmail},
    {&TUIA4Yritys::EditSopimusno, &FactoringContractNumber},
    {&TUIA4Yritys::EditRahyhttunnus, &FinanceCompanyId},
    {&TUIA4Yritys::EditRahsovellustunnus, &FinanceApplicationId},
    {&TUIA4Yritys::EditRahsopimustunnus, &FinanceContractId},
    {&TUIA4Yritys::EditVerkkolaskutunnus, &EInvoiceAddress},
    {&TUIA4Yritys::EditVerkkolaskuoper, &EInvoiceOperator},
};

}  // namespace

void TUIA4Yritys::SettingsToControls() {
    EditLaskunimi->SetAsString(CompanyInvoicingName);
    EditYritysnimi->SetAsString(CompanyName);
    for (const TextBinding& text : kTexts) (this->*text.Field)->SetAsString(*text.Setting);
    for (int i = 0; i < kBanks; ++i) {
        bic_[i]->SetAsString(BankAccounts[i].Bic);
        // Blanks are removed before grouping, so a number stored with blanks is shown in the same
        // form as one without.
        iban_[i]->SetAsString(IbanGrouped(RemoveBlanks(BankAccounts[i].Iban)));
    }
    NumRahyhtio->SetAsFloat(FactoringCompanyNumber);
    RGPankkitili->SetItemIndex(FactoringBankAccount);
}

void TUIA4Yritys::ControlsToSettings() {
    // Without the right to change them, the names in the settings are left untouched.
    if (NamesEditable()) {
        CompanyInvoicingName = EditLaskunimi->AsString();
        CompanyName = EditYritysnimi->AsString();
    }
    for (const TextBinding& text : kTexts) *text.Setting = (this->*text.Field)->AsString();
    for (int i = 0; i < kBanks; ++i) {
        BankAccounts[i].Bic = bic_[i]->AsString();
        BankAccounts[i].Iban = RemoveBlanks(iban_[i]->AsString());
    }
    // The narrowing relies on IsValid having refused values above 32767; 40000 would turn into
    // -25536.
    FactoringCompanyNumber = static_cast<int16_t>(NumRahyhtio->AsInteger());
    // A negative index, meaning that nothing is chosen, is stored as 0, no account.
    FactoringBankAccount = static_cast<int16_t>(std::max(RGPankkitili->ItemIndex(), 0));
}

// The radio group is compared with the stored setting, while the fields report their own changes.
// changed_ covers bank details that came through the dialog.
bool TUIA4Yritys::IsChanged() {
    if (changed_ != 0 || RGPankkitili->ItemIndex() != FactoringBankAccount) return true;
    for (ui::TEntryField* field : EditableFields())
        if (field->Modified()) return true;
    return false;
}

// Commits the fields before reading them, then stops at the first refusal, bringing up the right
// page with the focus in the field at fault. An empty business identity code or IBAN is accepted.
int TUIA4Yritys::IsValid() {
    for (ui::TEntryField* field : EditableFields())
        if (!field->Commit()) return 0;
    const std::string businessId = RemoveBlanks(EditLytunnus->AsString());
    if (!businessId.empty() && !ValidBusinessId(businessId)) {
        ShowError(0, "Y-tunnus \"" + businessId + "\" on virheellinen.");
        PageControl->SetActivePage(TabSivu1);
        SetActiveControl(EditLytunnus);
        return 0;
    }
    for (int i = 0; i < kBanks; ++i) {
        const std::string iban = RemoveBlanks(iban_[i]->AsString());
        // An empty result from CheckIban means that the number was refused.
        if (!iban.empty() && CheckIban(iban).empty()) {
            PageControl->SetActivePage(TabSivu1);
            SetActiveControl(iban_[i]);
            return 0;
        }
    }
    if (!setupgroup::CheckRange("Rahoitusyhtiönumero", NumRahyhtio->AsInteger(), 0,
                                kLargestFactoringCompany)) {
        PageControl->SetActivePage(TabFactoring);
        SetActiveControl(NumRahyhtio);
        return 0;
    }
    return 1;
}

// The first result other than 0 ends the chain and is returned. Groups saved before it are not
// undone here.
int TUIA4Yritys::StoreSettings() {
    int result = SaveDbSettings(kBankGroup);
    if (result == 0) result = SaveDbSettings(kCompanyGroup);
    if (result == 0) result = SaveDbSettings(kOperatingGroup);
    return result;
}

void TUIA4Yritys::FocusFirstField() {
    if (userLevel_ > kYritysEditingLevel) {
        for (ui::TEntryField* field : EditableFields()) field->setEnabled(false);
        for (ui::TButton* button : bankButton_) button->setEnabled(false);
        RGPankkitili->setEnabled(false);
        SetActiveControl(BtnSulje);
    } else {
        SetActiveControl(EditLahiosoite);
    }
}

// The account must be 1 to 4, as it is turned into an array index without a check.
void TUIA4Yritys::OpenBankDetails(int account) {
    const int i = account - 1;
    // Taken before the dialog, because its result may rewrite both fields below.
    const bool typedHere = bic_[i]->Modified() || iban_[i]->Modified();
    TUIA4Pankkitieto details(this, account);
    // The dialog starts from the texts on this form, so typing not yet saved is carried into it.
    details.EditBIC->SetAsString(bic_[i]->AsString());
    details.EditIBAN->SetAsString(iban_[i]->AsString());
    details.ShowModal();
    // Kyllä to "save?" stores as Taltioi does, though the run ends as cancelled.
    if (details.Stored()) {
        bic_[i]->SetAsString(details.EditBIC->AsString());
        iban_[i]->SetAsString(IbanGrouped(RemoveBlanks(details.EditIBAN->AsString())));
    }
    // A change typed here or stored there before stays unsaved until Taltioi.
    if (typedHere || details.IsModified()) changed_ = 1;
}

// Does nothing when the focus is elsewhere, an IBAN field included.
void TUIA4Yritys::MenuF5Click() {
    QWidget* focused = ActiveControl();
    for (int i = 0; i < kBanks; ++i)
        if (focused == bic_[i]) OpenBankDetails(i + 1);
}

// Either a contract identifier or a company number other than 0 is enough; the choice is refused
// only when both are missing. The texts are read from the fields, so unsaved typing counts.
void TUIA4Yritys::RGPankkitiliExit() {
    const int chosen = RGPankkitili->ItemIndex();
    if (chosen > 0 && EditRahsopimustunnus->AsString().empty() && NumRahyhtio->AsInteger() == 0) {
        ShowError(0, "Sopimustiedot puuttuvat");
        RGPankkitili->SetItemIndex(0);
    }
    // Read again because the first check may have set the choice to 0, in which case the second
    // message is not shown. Item 2 belongs to the account at index 1, hence the subtraction.
    const int still = RGPankkitili->ItemIndex();
    if (still > 0 && BankAccountText(static_cast<int16_t>(still - 1)).empty()) {
        ShowError(0, "Pankkitilitiedot puuttuvat");
        RGPankkitili->SetItemIndex(0);
    }
}
