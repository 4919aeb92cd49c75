#include "app/TKVL3Qrvmenu.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/CKVL3Istunto.h"
#include "app/Ckvl3setup.h"
#include "app/Ckvl3virhe.h"
#include "app/Ckvl4struc.h"
#include "app/TNewCompanyDialog.h"
#include "data/CS4Transaction.h"
#include "data/QO4Dao.h"
#include "data/TO4Alvkoodi.h"
#include "settings/SettingsStore.h"
#include "settings/TUIA4Hakemisto.h"

namespace {

constexpr int kVatCodeTableId = 1;

bool DataDirectoryExists() {
    std::error_code ignored;
    return !SalesDataDir.empty() && std::filesystem::is_directory(SalesDataDir, ignored);
}

}  // namespace

int LoadCompanyAtStartup() {
    if (!DataDirectoryExists()) OfferNewCompany(SalesDataDir);
    if (DataDirectoryExists()) {
        try {
            CKVL3Istunto::Current().Database();
        } catch (const std::exception& error) {
            ShowError(13, error.what());
            return 1;
        }
    }
    return LoadAllDbSettings();
}

TKVL3Qrvmenu::TKVL3Qrvmenu(ui::TForm* owner) : TKVL3Asetmenu(owner) {}

int TKVL3Qrvmenu::ReadSettings() {
    SetDbSettingsLoader(&LoadCompanyAtStartup);
    int result = 1;
    try {
        result = ReadIniSettings(true);
    } catch (const std::exception& error) {
        ShowError(0, error.what());
    }
    if (result != 0) {
        std::unique_ptr<TUIA4Hakemisto> dialog(ui::CreateForm<TUIA4Hakemisto>(this, 1));
        dialog->ShowModal();
        return 1;
    }
    MenuTLogin->SetEnabled(UserRestrictionsOn);
    return 0;
}

int TKVL3Qrvmenu::PrepareBde() {
    CKVL3Istunto& session = CKVL3Istunto::Current();
    if (session.EnsureLocalShare() == 1) {
        ShowError(29, "");
        return 1;
    }
    session.PrepareBdeAliases();
    return 0;
}

int TKVL3Qrvmenu::LoadVatCodes() {
    TO4Transaction* transaction = nullptr;
    try {
        transaction = CS4Transaction::Instance().Get(kVatCodeTableId);
    } catch (...) {
        ShowError(20, "");
        return 1;
    }
    int result = 1;
    struct CloseTable {
        TO4Transaction* transaction;
        ~CloseTable() {
            if (transaction != nullptr && transaction->Dao() != nullptr) transaction->Dao()->CloseTable();
        }
    } closer{transaction};
    if (auto* vatCodes = dynamic_cast<TO4Alvkoodi*>(transaction)) result = vatCodes->CheckVatCodes();
    return result;
}
