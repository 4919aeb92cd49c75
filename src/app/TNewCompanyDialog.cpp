/*
 * Offers to make a new company in a missing data directory and collects what MakeNewCompany needs.
 * OfferNewCompany asks first, then repeats the dialog until the input passes its checks, the user
 * cancels or the making has been tried once. The dialog class holds the fields and checks nothing
 * itself. LoadCompanyAtStartup does not use the result; it looks for the directory again.
 */
#include "app/TNewCompanyDialog.h"

#include <QFormLayout>
#include <exception>

#include "app/CompanyMaker.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Kayttaja.h"

namespace {

// As long as the login dialog takes.
constexpr int kPasswordLength = kMaxPasswordLength;

}  // namespace

TNewCompanyDialog::TNewCompanyDialog(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("Uusi yritys");
    auto* layout = new QFormLayout(PanelForm);
    EditLaskunimi = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    EditYritysnimi = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    for (ui::TEntryField* name : {EditLaskunimi, EditYritysnimi}) name->SetMaxLength(kCompanyNameLength);
    layout->addRow(new ui::TLabel(PanelForm, "Laskutusnimi"), EditLaskunimi);
    layout->addRow(new ui::TLabel(PanelForm, "Yritysnimi"), EditYritysnimi);
    EditSalasana = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    EditUudelleen = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    // Both fields get the same limit: were one shorter, a long password could never match its
    // repetition.
    for (ui::TEntryField* field : {EditSalasana, EditUudelleen}) {
        field->SetPasswordMode(true);
        field->SetMaxLength(kPasswordLength);
    }
    layout->addRow(new ui::TLabel(PanelForm, "Pääkäyttäjän (ADMIN) salasana"), EditSalasana);
    layout->addRow(new ui::TLabel(PanelForm, "Salasana uudelleen"), EditUudelleen);
}

bool OfferNewCompany(const std::string& directory, ui::TForm* owner) {
    if (ShowQuestion(0, "Tietokantahakemistoa\n" + directory +
                            "\nei löydy.\nPerustetaanko sinne uusi yritys ?") != IDYES)
        return false;
    // Each pass makes a new dialog, so after a rejected input the names and passwords must be
    // typed again.
    for (;;) {
        TNewCompanyDialog dialog(owner);
        if (dialog.ShowModal() != ui::mrOk) return false;
        const std::string password = dialog.EditSalasana->AsString();
        if (password != dialog.EditUudelleen->AsString()) {
            ShowError(6, "");
            continue;
        }
        // Two empty fields are equal and pass the comparison above, so emptiness needs its own
        // test.
        if (password.empty()) {
            ShowError(0, "Salasana ei voi olla tyhjä.");
            continue;
        }
        NewCompanyOptions options;
        options.InvoicingName = dialog.EditLaskunimi->AsString();
        options.CompanyName = dialog.EditYritysnimi->AsString();
        // A name that RemoveBlanks reduces to nothing counts as missing.
        if (RemoveBlanks(options.InvoicingName).empty() || RemoveBlanks(options.CompanyName).empty()) {
            ShowError(0, kCompanyNamesMissingText);
            continue;
        }
        options.AdminPassword = password;
        try {
            MakeNewCompany(directory, options);
            ShowInfo(0, "Uusi yritys on perustettu. Kirjaudu tunnuksella ADMIN.");
            return true;
        } catch (const std::exception& error) {
            // Unlike wrong input, a failed making is not tried again: the reason is shown and the
            // offer ends.
            ShowError(0, std::string("Yrityksen perustaminen ei onnistunut:\n") + error.what());
            return false;
        }
    }
}
