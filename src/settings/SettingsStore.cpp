/*
 * Loads and saves settings groups through short-lived CBUS3Setup objects, with a table turning
 * each group number into a pair of member functions. The session keeps the change stamp of the
 * last full load or successful save. ReloadDbSettingsIfChanged compares it with the database's
 * stamp and runs the full load again when they differ.
 */
#include "settings/SettingsStore.h"

#include <filesystem>
#include <functional>
#include <map>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Setup.h"
#include "data/CKVL3Istunto.h"
#include "data/TKVL3Database.h"
#include "settings/CBUS3Setup.h"

namespace {

struct Group {
    void (CBUS3Setup::*Load)();
    int (CBUS3Setup::*Save)();
};

const std::map<int, Group>& Groups() {
    // Built on the first call and then shared. Number 9 has no entry, so it takes the same
    // not-found path as 0.
    static const std::map<int, Group> groups = {
        {1, {&CBUS3Setup::LoadMandatoryFields, &CBUS3Setup::SaveMandatoryFields}},
        {2, {&CBUS3Setup::LoadBankAccounts, &CBUS3Setup::SaveBankAccounts}},
        {3, {&CBUS3Setup::LoadTexts, &CBUS3Setup::SaveTexts}},
        {4, {&CBUS3Setup::LoadOperatingConditions, &CBUS3Setup::SaveOperatingConditions}},
        {5, {&CBUS3Setup::LoadVoucherSeries, &CBUS3Setup::SaveVoucherSeries}},
        {6, {&CBUS3Setup::LoadPrinting, &CBUS3Setup::SavePrinting}},
        {7, {&CBUS3Setup::LoadConstants, &CBUS3Setup::SaveConstants}},
        {8, {&CBUS3Setup::LoadCompany, &CBUS3Setup::SaveCompany}},
        {10, {&CBUS3Setup::LoadReceiptTexts, &CBUS3Setup::SaveReceiptTexts}},
    };
    return groups;
}

bool DataDirectoryExists() {
    // The error_code overload reports a failed lookup as false instead of throwing.
    std::error_code ignored;
    return !SalesDataDir.empty() && std::filesystem::is_directory(SalesDataDir, ignored);
}

}  // namespace

int LoadDbSettings(int group) {
    const auto found = Groups().find(group);
    if (found == Groups().end()) return 0;
    try {
        CBUS3Setup setup;
        (setup.*found->second.Load)();
        return 0;
    } catch (...) {
        return 1;
    }
}

int SaveDbSettings(int group) {
    const auto found = Groups().find(group);
    if (found == Groups().end()) return 1;
    int result = 1;
    {
        CBUS3Setup setup;
        result = (setup.*found->second.Save)();
    }
    if (result == 0) CKVL3Istunto::Current().SettingsStamp = ReadDbChangeStamp();
    return result;
}

int LoadAllDbSettings() {
    int result = 1;
    try {
        // The tests run from left to right, so the tables are looked for only once the directory
        // and the session database are there.
        if (DataDirectoryExists() && SessionDatabase() != nullptr && CDAO3Setup().TablesExist()) {
            CBUS3Setup setup;
            setup.LoadAll();
            CKVL3Istunto::Current().SettingsStamp = setup.ReadChangeStamp();
            result = 0;
        }
    } catch (...) {
        ShowError(52, "");
    }
    // An exception leaves result at 1, so error 52 is followed by 13; a missing directory or table
    // shows 13 alone.
    if (result == 1) ShowError(13, "");
    return result;
}

int32_t ReadDbChangeStamp() {
    try {
        return CBUS3Setup().ReadChangeStamp();
    } catch (...) {
        return 1;
    }
}

int32_t SettingsChangeStampCopy() {
    return CKVL3Istunto::Current().SettingsStamp;
}

void ReloadDbSettingsIfChanged() {
    if (ReadDbChangeStamp() != CKVL3Istunto::Current().SettingsStamp) LoadAllDbSettings();
}
