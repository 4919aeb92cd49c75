/*
 * Reads and writes groups of default texts in the settings table, and shows four of them in a
 * small dialog. The dialog's constructor fills its entries through LoadDefaultTexts, and
 * SaveDefaults hands them back to SaveDefaultTexts, which wraps the whole group in one
 * transaction. Both sides pair a text with its entry by key, so the key lists must stay in step.
 */
#include "printing/TUIP3Inexoletus.h"

#include <QGridLayout>

#include "common/Ckvl3virhe.h"
#include "data/CDAO3Setup.h"
#include "data/TKVL3Database.h"

bool LoadDefaultTexts(const std::vector<int32_t>& keys, std::vector<std::string>& texts) {
    CDAO3Setup setup;
    if (!setup.TablesExist()) return false;
    setup.Open();
    // Read into a local list first, so an exception halfway leaves the caller's texts as they
    // were.
    std::vector<std::string> read;
    read.reserve(keys.size());
    for (int32_t key : keys) read.push_back(setup.GetString(key));
    texts = std::move(read);
    return true;
}

int SaveDefaultTexts(const std::vector<std::pair<int32_t, std::string>>& texts) {
    TKVL3Database* database = SessionDatabase();
    if (database == nullptr || database->InTransaction()) {
        // Ending someone else's transaction is not ours to do.
        ShowError(0, kDefaultsTransactionOpenText);
        return 1;
    }
    CDAO3Setup setup;
    if (!database->StartTransaction()) {
        ShowError(0, kDefaultsTransactionOpenText);
        return 1;
    }
    // Starts as failure so that an exception from Open ends the transaction with 1. Once the table
    // is open it becomes 0, which also makes an empty list a success.
    int result = 1;
    try {
        setup.Open();
        result = 0;
        for (const auto& [key, text] : texts) {
            result = setup.SetString(key, text);
            // The first failing write stops the loop and its code reaches EndTransaction, so the
            // earlier texts of the group are not kept either.
            if (result != 0) break;
        }
    } catch (const std::exception&) {
        result = 1;
    }
    // Reached on success, failure and exception alike, so the transaction started above is never
    // left open.
    database->EndTransaction(result);
    try {
        setup.Flush();
    } catch (const std::exception&) {
        // The transaction has decided; a flush failure changes nothing stored.
    }
    if (result != 0) ShowError(0, kDefaultsWriteFailedText);
    return result != 0 ? 1 : 0;
}

namespace {

ui::TEntryField* InexoletusEntry(ui::TPanel* panel, QGridLayout* grid, ui::TEntryController& controller,
                                 ui::TLabel*& label, const std::string& caption, int row, int length) {
    label = new ui::TLabel(panel, caption);
    auto* field = new ui::TEntryField(panel, ui::TEntryDataType::String, &controller);
    field->SetMaxLength(length);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    return field;
}

}  // namespace

TUIP3Inexoletus::TUIP3Inexoletus(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("Inextarra oletustiedot");
    auto* grid = new QGridLayout(PanelForm);
    EditToimitno = InexoletusEntry(PanelForm, grid, ControllerOK, LblToimitno, "Toimittajanumero", 0, 10);
    EditTerninalnimi =
        InexoletusEntry(PanelForm, grid, ControllerOK, LblTerninalnimi, "Terninaalin nimi", 1, 40);
    EditTerninalosoite =
        InexoletusEntry(PanelForm, grid, ControllerOK, LblTerninalosoite, "Terminaalin osoite", 2, 40);
    EditHankintayht = InexoletusEntry(PanelForm, grid, ControllerOK, LblHankintayht, "Hankintayhtiö", 3, 40);
    EditTerninalnimi->setMinimumWidth(280);

    std::vector<std::string> texts;
    if (LoadDefaultTexts(
            {kInexSupplierNumberKey, kInexTerminalNameKey, kInexTerminalAddressKey, kInexProcurementKey},
            texts)) {
        // The indexes follow the order of the keys in the call above. When the tables do not exist
        // the entries simply stay empty.
        EditToimitno->SetAsString(texts[0]);
        EditTerninalnimi->SetAsString(texts[1]);
        EditTerninalosoite->SetAsString(texts[2]);
        EditHankintayht->SetAsString(texts[3]);
    }
}

int TUIP3Inexoletus::SaveDefaults() {
    return SaveDefaultTexts({{kInexSupplierNumberKey, EditToimitno->AsString()},
                             {kInexTerminalNameKey, EditTerninalnimi->AsString()},
                             {kInexTerminalAddressKey, EditTerninalosoite->AsString()},
                             {kInexProcurementKey, EditHankintayht->AsString()}});
}
