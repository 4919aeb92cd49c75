/*
 * Keeps the single session object and ties the company database's lifetime to it. Current() makes
 * the session, while Database() connects later, on first request, and installs the connection as
 * the session database that the code-table registries use. Teardown runs the other way: the older
 * generation's part, the shared code-table objects, the installed pointer, then the database
 * itself.
 */
#include "data/CKVL3Istunto.h"

#include <QString>
#include <utility>

#include "common/Ckvl4struc.h"
#include "data/CS4Table.h"
#include "data/DO3Henkkunta.h"
#include "data/DO3Kayttaja.h"
#include "data/DO3Kayttooikeus.h"
#include "data/TKVL3Database.h"
#include "platform/legacydb/TLegacyConfig.h"

namespace {

std::unique_ptr<CKVL3Istunto>& Instance() {
    // A function-local static, so the holder exists before its first use, whichever method comes
    // first.
    static std::unique_ptr<CKVL3Istunto> session;
    return session;
}

}  // namespace

CKVL3Istunto& CKVL3Istunto::Current() {
    auto& session = Instance();
    if (!session) session.reset(new CKVL3Istunto());
    return *session;
}

void CKVL3Istunto::Release() {
    // reset() empties the pointer before it runs the destructor, so Exists() is already false
    // during teardown and a call to Current() from there would make a new session.
    Instance().reset();
}

bool CKVL3Istunto::Exists() {
    return Instance() != nullptr;
}

CKVL3Istunto::CKVL3Istunto()
    : user_(std::make_unique<DO3Kayttaja>()), rights_(std::make_unique<DO3Kayttooikeus>()) {
    user_->Level = kNoRightsLevel;
}

CKVL3Istunto::~CKVL3Istunto() {
    // Freed explicitly and first: members are otherwise destroyed only after this body, when the
    // database is already gone.
    olderGeneration_.reset();
    if (database_) {
        // The shared code-table objects hold tables of this database.
        ReleaseCodeTableRegistries();
        // Uninstalled before the database is freed, so SessionDatabase() does not hand out a
        // dangling pointer.
        SetSessionDatabase(nullptr);
        database_.reset();
    }
}

TKVL3Database* CKVL3Istunto::Database() {
    if (!database_) {
        auto database = std::make_unique<TKVL3Database>();
        database->Connect();
        // Stored and installed only after Connect has succeeded. If it throws, database_ stays
        // null, DatabaseOpen() stays false and the next call tries again.
        database_ = std::move(database);
        SetSessionDatabase(database_.get());
    }
    return database_.get();
}

int16_t CKVL3Istunto::UserLevel() const {
    return user_->Level;
}

std::string CKVL3Istunto::UserName() {
    const DO3Henkkunta* person = DO3Henkkunta::Ensure(user_->Henkilo);
    return person->SUKUNIMI + " " + person->ETUNIMET;
}

int CKVL3Istunto::EnsureLocalShare() {
    auto& config = legacydb::TLegacyConfig::Instance();
    // Only FALSE, in upper or lower case, triggers the change; any other value is left alone and
    // gives 0.
    if (QString::fromStdString(config.SystemValue("LOCAL SHARE")).compare("FALSE", Qt::CaseInsensitive) != 0)
        return 0;
    config.SetSystemValue("LOCAL SHARE", "TRUE");
    return 1;
}

void CKVL3Istunto::PrepareBdeAliases() {
    auto& config = legacydb::TLegacyConfig::Instance();
    config.ModifyDriver("PARADOX", {"LANGDRIVER=Pdox ANSI Swedfin"});
    const std::pair<const std::string*, const std::string*> aliases[] = {
        {&SalesAlias, &SalesDataDir},
        {&StockAlias, &StockDataDir},
        {&CustomerAlias, &CustomerDataDir},
        {&WorkAlias, &WorkDir},
    };
    bool added = false;
    for (const auto& [name, directory] : aliases) {
        // An unnamed alias is skipped, and an existing one keeps its directory even when it
        // differs from the settings.
        if (name->empty() || config.IsAlias(*name)) continue;
        config.AddStandardAlias(*name, *directory, "PARADOX");
        added = true;
    }
    if (added) config.Save();
}
