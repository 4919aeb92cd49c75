/*
 * Edits eleven global strings, seven directories and four alias names, that are handled by index.
 * kSettings, the field arrays and filled_ share one order, so a change to one must be made in all
 * of them. StoreSettings expects ControlsToSettings to have run: it makes the directories, writes
 * the settings file and swaps the aliases, in that order. filled_ keeps the values in force, both
 * for going back after a failure and for knowing which old aliases to delete.
 */
#include "settings/TUIA4Hakemisto.h"

#include <QFormLayout>
#include <exception>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3setup.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "platform/legacydb/TLegacyConfig.h"

namespace {

constexpr int kDirectoryLength = 80;
constexpr const char* kParadoxDriver = "PARADOX";
constexpr const char* kLanguageDriver = "LANGDRIVER=Pdox ANSI Swedfin";

// The settings the dialog edits, in field order.
std::string* const kSettings[] = {&SalesDataDir, &StockDataDir,  &CustomerDataDir, &WorkDir,
                                  &NetworkDir,   &DocumentDir,   &EInvoiceDir,     &SalesAlias,
                                  &StockAlias,   &CustomerAlias, &WorkAlias};
// Index of SalesAlias in kSettings; the aliases take 7 to 10. A directory added before them moves
// this number and the array bounds of 11.
constexpr int kAliasFirst = 7;

// The six directories made sure of and stored without a closing separator; the
// network directory keeps its own.
std::string* const kMadeDirectories[] = {&SalesDataDir, &StockDataDir, &CustomerDataDir,
                                         &WorkDir,      &DocumentDir,  &EInvoiceDir};

// Takes off one separator at most, so "data/" becomes "data", while a path of a single character
// such as "/" is kept.
std::string WithoutClosingSeparator(std::string path) {
    if (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

// What AddStandardAlias needs to build an alias again during a rollback.
struct AliasEntry {
    std::string name;
    std::string path;
    std::string driver;
};

}  // namespace

TUIA4Hakemisto::TUIA4Hakemisto(ui::TForm* owner, int /*startUp*/) : TKVL4Editconf(owner, 1, "Hakemistot") {
    auto* form = new QFormLayout(TabSivu1);
    const auto field = [&](const char* caption, int maxLength) {
        auto* edit = new ui::TEntryField(TabSivu1, ui::TEntryDataType::String, &ControllerEdit);
        // A length of 0 means that no limit is set here, as for the alias names.
        if (maxLength > 0) edit->SetMaxLength(maxLength);
        edit->setMinimumWidth(320);
        form->addRow(new ui::TLabel(TabSivu1, caption), edit);
        return edit;
    };
    EditMyyntihak = field("Myyntihakemisto", kDirectoryLength);
    EditAliasMyy = field("BDE Alias", 0);
    EditVarastohak = field("Varastohakemisto", kDirectoryLength);
    EditAliasVar = field("BDE Alias", 0);
    EditAsiakashak = field("Asiakashakemisto", kDirectoryLength);
    EditAliasAs = field("BDE Alias", 0);
    EditTyohak = field("Työhakemisto", kDirectoryLength);
    EditAliasTyo = field("BDE Alias", 0);
    EditVerkkohak = field("Verkkohakemisto", kDirectoryLength);
    EditDochak = field("Dokumenttihakemisto", kDirectoryLength);
    EditFinv = field("Verkkolaskuhakemisto", kDirectoryLength);
    resize(560, 480);
    FocusFirstField();
    // Comes last because it writes to every field made above.
    SettingsToControls();
}

void TUIA4Hakemisto::SettingsToControls() {
    // In the order of kSettings, not of the screen, where each alias follows its directory.
    ui::TEntryField* const fields[] = {EditMyyntihak, EditVarastohak, EditAsiakashak, EditTyohak,
                                       EditVerkkohak, EditDochak,     EditFinv,       EditAliasMyy,
                                       EditAliasVar,  EditAliasAs,    EditAliasTyo};
    for (int i = 0; i < 11; ++i) {
        fields[i]->SetAsString(*kSettings[i]);
        // IsChanged relies on this mark, so it is cleared after filling and only later edits
        // count.
        fields[i]->ClearModified();
    }
    // Taken from the settings themselves, not read back from the fields, so a rollback gives
    // exactly the old strings.
    for (int i = 0; i < 11; ++i) filled_[i] = *kSettings[i];
}

void TUIA4Hakemisto::ControlsToSettings() {
    ui::TEntryField* const fields[] = {EditMyyntihak, EditVarastohak, EditAsiakashak, EditTyohak,
                                       EditVerkkohak, EditDochak,     EditFinv,       EditAliasMyy,
                                       EditAliasVar,  EditAliasAs,    EditAliasTyo};
    for (int i = 0; i < 11; ++i) *kSettings[i] = fields[i]->AsString();
}

bool TUIA4Hakemisto::IsChanged() {
    // Asks the fields for their edit marks and does not compare texts with filled_.
    for (ui::TEntryField* field :
         {EditMyyntihak, EditVarastohak, EditAsiakashak, EditTyohak, EditVerkkohak, EditDochak, EditFinv,
          EditAliasMyy, EditAliasVar, EditAliasAs, EditAliasTyo})
        if (field->Modified()) return true;
    return changed_ != 0;
}

int TUIA4Hakemisto::IsValid() {
    // The e-invoice directory is left out and may stay empty, which is why StoreSettings skips
    // empty paths when creating directories. Empty alias names pass as well; SwapAliases then
    // makes no alias for them.
    for (ui::TEntryField* field :
         {EditMyyntihak, EditVarastohak, EditAsiakashak, EditTyohak, EditVerkkohak, EditDochak}) {
        if (field->AsString().empty()) {
            ShowError(5, "");
            return 0;
        }
    }
    // An alias name reaches paths and the older engine's configuration.
    for (ui::TEntryField* field : {EditAliasMyy, EditAliasVar, EditAliasAs, EditAliasTyo}) {
        const std::string name = field->AsString();
        if (!name.empty() && !legacydb::TLegacyConfig::IsValidAliasName(name)) {
            ShowError(0, "Aliaksen nimessä voi olla vain kirjaimia, numeroita ja alaviivoja: " + name);
            return 0;
        }
    }
    return 1;
}

int TUIA4Hakemisto::StoreSettings() {
    // The entries are in the settings now; the set-up in force is put back when
    // any step fails, so that nothing is left half changed.
    const auto restore = [&] {
        for (int i = 0; i < 11; ++i) *kSettings[i] = filled_[i];
    };
    try {
        // Stripping comes before SaveIni so that the file and the aliases get the same form of
        // each path. It changes the globals in place, and restore undoes that too.
        for (std::string* dir : kMadeDirectories) *dir = WithoutClosingSeparator(*dir);
        for (std::string* dir : kMadeDirectories)
            if (!dir->empty()) EnsureDirectory(*dir);
    } catch (const std::exception& e) {
        ShowError(0, e.what());
        restore();
        return 1;
    }
    if (SaveIni() != 0) {
        restore();
        return 1;
    }
    try {
        SwapAliases();
    } catch (const std::exception& e) {
        ShowError(0, e.what());
        restore();
        try {
            // The file already holds the new values at this point, so the restored ones are
            // written over them. A failure here must not escape, since the caller expects a result
            // code.
            WriteIniSettings();
        } catch (...) {
            // Already reported: the aliases' failure is the one the user acts on.
        }
        return 1;
    }
    // The new values are now the ones in force; a later save from this dialog then deletes the
    // aliases just made, not the earlier ones.
    for (int i = 0; i < 11; ++i) filled_[i] = *kSettings[i];
    return 0;
}

// Replaces the aliases named in filled_ with those named in the globals, and either completes the
// change or puts the configuration back and rethrows.
void TUIA4Hakemisto::SwapAliases() {
    legacydb::TLegacyConfig& config = legacydb::TLegacyConfig::Instance();
    // The aliases as they are, to put back when the new set cannot be saved.
    std::vector<AliasEntry> before;
    for (const std::string& name : config.AliasNames())
        before.push_back({name, config.AliasPath(name), config.AliasDriver(name)});
    // Kept apart from the alias list, because the language belongs to the driver and is changed
    // below.
    const std::string paradoxLanguage = config.DriverParam(kParadoxDriver, "LANGDRIVER");
    try {
        // Old names go first because the adding loop skips names that exist. An alias that keeps
        // its name but moves from "a" to "b" is deleted here and then added with "b". The IsAlias
        // test also covers two settings sharing one name, which is deleted once.
        for (int i = kAliasFirst; i < 11; ++i)
            if (!filled_[i].empty() && config.IsAlias(filled_[i])) config.DeleteAlias(filled_[i]);
        config.ModifyDriver(kParadoxDriver, {kLanguageDriver});
        const std::pair<const std::string*, const std::string*> aliases[] = {
            {&SalesAlias, &SalesDataDir},
            {&StockAlias, &StockDataDir},
            {&CustomerAlias, &CustomerDataDir},
            {&WorkAlias, &WorkDir}};
        // When two settings give the same name, the first in this list decides the directory:
        // sales before stock, customers and work.
        for (const auto& [name, dir] : aliases)
            if (!name->empty() && !config.IsAlias(*name))
                config.AddStandardAlias(*name, *dir, kParadoxDriver);
        config.Save();
    } catch (...) {
        // All aliases are removed, not just the four, since before holds the full list and
        // re-adding needs free names.
        for (const std::string& name : config.AliasNames()) config.DeleteAlias(name);
        for (const AliasEntry& alias : before) config.AddStandardAlias(alias.name, alias.path, alias.driver);
        config.ModifyDriver(kParadoxDriver, {"LANGDRIVER=" + paradoxLanguage});
        // Passed on so that StoreSettings can show the message and put back the globals and the
        // settings file.
        throw;
    }
}

void TUIA4Hakemisto::FocusFirstField() {
    SetActiveControl(EditMyyntihak);
}
