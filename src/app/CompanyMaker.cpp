/*
 * Makes a new company's directory so that it appears under its final name only when complete.
 * MakeNewCompany checks the options and the target, lets CompanyBuild fill a hidden temporary
 * directory beside the target, puts the files on disk and renames the directory into place; a
 * failure on the way removes the temporary directory and passes the exception on. CompanyBuild
 * first creates the tables of the two table lists, then writes the starting rows. Code, account
 * and person rows draw their ids from one shared counter, whose end value is stored last so that
 * numbering can go on from it.
 */
#include "app/CompanyMaker.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <variant>

#include "app/CompanyDefaults.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Kayttaja.h"
#include "data/TDB3Alvkoodi.h"
#include "data/TDB3Asiakas.h"
#include "data/TDB3Henkkunta.h"
#include "data/TDB3Kassamaksuex.h"
#include "data/TDB3Kayttaja.h"
#include "data/TDB3Kiermaksu.h"
#include "data/TDB3Kptili.h"
#include "data/TDB3Lomake.h"
#include "data/TDB3Lomkentta.h"
#include "data/TDB3Maksehto.h"
#include "data/TDB3Myynpiiri.h"
#include "data/TDB3Myyntirividef.h"
#include "data/TDB3Myyntirivilog.h"
#include "data/TDB3Numesarj.h"
#include "data/TDB3Ostolama.h"
#include "data/TDB3Ostosuor.h"
#include "data/TDB3Postlista.h"
#include "data/TDB3Setupasc.h"
#include "data/TDB3Setupint.h"
#include "data/TDB3Sidosdet.h"
#include "data/TDB3Sidoshenk.h"
#include "data/TDB3Sidoskom.h"
#include "data/TDB3Sidoslaji.h"
#include "data/TDB3Sidoslomake.h"
#include "data/TDB3Sidosnimi.h"
#include "data/TDB3Sidososoite.h"
#include "data/TDB3Sidostarra.h"
#include "data/TDB3Tarjous.h"
#include "data/TDB3Tarjouskomm.h"
#include "data/TDB3Tarjousrivi.h"
#include "data/TDB3Tarjoustext.h"
#include "data/TDB3Titteli.h"
#include "data/TDB3Toimehto.h"
#include "data/TDB3Toimitta.h"
#include "data/TDB3Toimtapa.h"
#include "data/TDB3Valuutta.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3TableDef.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBSession.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AAsiahint.h"
#include "paradox/TDB1AInventar.h"
#include "paradox/TDB1AKassa.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyynsuor.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB1AOstokeyt.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TDB1AOstotila.h"
#include "paradox/TDB1AReseptit.h"
#include "paradox/TDB1ATilirivi.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TDB1ATuottext.h"
#include "paradox/TDB1AVaraarvo.h"
#include "paradox/TDB3Finvoice30.h"
#include "paradox/TKVL1AFRTable.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TTable.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TField.h"
#include "products/TDB3Materiaali.h"
#include "products/TDB3Tuotemate.h"
#include "settings/CBUS3Setup.h"
#include "till/terminal/TDB3Maksupyynto.h"
#include "till/terminal/TDB3Paatemaksu.h"

namespace fs = std::filesystem;

namespace {

// The company data keys of SETUPASC, stored empty for the company-data window.
constexpr int32_t kCompanyTextKeys[] = {1, 2, 3, 4, 5, 6, 7, 122, 16, 17, 129, 130, 131, 132, 138, 139};

// Ties a table name to a factory for class T. No table object is made here; MakeLegacyTables calls
// Make later with its own module.
template <typename T>
LegacyCompanyTable Legacy(const std::string& name) {
    return {name, [](TKVL1Database* module) -> std::unique_ptr<TKVL1AFRTable> {
                return std::make_unique<T>(module, false);
            }};
}

// For classes that serve several tables: the name goes to the constructor as well. The lambda must
// hold it by value, since name may refer to a temporary, such as the string made from "OSLATILI",
// that is gone before Make is called.
template <typename T>
LegacyCompanyTable LegacyNamed(const std::string& name) {
    return {name, [name](TKVL1Database* module) -> std::unique_ptr<TKVL1AFRTable> {
                return std::make_unique<T>(module, false, name);
            }};
}

// A percentage as the VAT table keeps it: hundredths, half up.
int32_t Hundredths(double percent) {
    // Adding 0.5 before floor absorbs the noise of binary fractions: 13.5 gives floor(1350.5) =
    // 1350, and a product that came out as 1349.9999 would also give 1350, where a plain cast
    // would give 1349.
    return int32_t(std::floor(percent * 100.0 + 0.5));
}

using Value = std::variant<int32_t, double, std::string>;
// One column of a row for Append. The type held in Data picks the field setter, so 0 is stored as
// an integer and 1.0 as a float.
struct MadeColumn {
    const char* Name;
    Value Data;
};

// Refuses anything but a missing or empty target whose parent exists.
void CheckTarget(const fs::path& target) {
    // symlink_status does not follow links, so a symbolic link at the target, even a dangling one,
    // counts as existing and is refused below as not being a directory.
    std::error_code error;
    const fs::file_status status = fs::symlink_status(target, error);
    if (fs::exists(status)) {
        // is_empty runs only for a directory, and the error it may set is read after it. A
        // directory that cannot be read is therefore refused like one with files in it.
        if (!fs::is_directory(status) || !fs::is_empty(target, error) || error)
            throw vcl::Exception("Hakemistossa on jo tietoja, uutta yritystä ei luotu !!!\n" +
                                 target.string());
        return;
    }
    // The parent has to exist already because the temporary directory is created in it; missing
    // levels are not made.
    if (!fs::is_directory(target.parent_path(), error))
        throw vcl::Exception("Hakemistoa ei ole olemassa !!!\n" + target.parent_path().string());
}

// Puts a file or directory on disk; false when it could not.
bool SyncPath(const fs::path& path, bool directory) {
    // Read access is enough for fsync. O_DIRECTORY makes the open fail if the path is something
    // else than a directory.
    const int fd = ::open(path.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    // The result is kept until after close, so the descriptor is released whether or not the sync
    // worked.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Every file of the made company is on disk before its name appears, so a
// crash never leaves a company whose tables are only partly written.
void SyncCompany(const fs::path& directory) {
    // Only the top level is walked, so the tables are expected directly in the directory. The
    // iterator throws by itself when the directory cannot be read, and that failure ends in the
    // same cleanup as the others.
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.is_regular_file() && !SyncPath(entry.path(), false))
            throw vcl::Exception("Tietojen kirjoitus levylle epäonnistui !!!\n" + entry.path().string());
    // Syncing the files covers their contents; the names by which they are found belong to the
    // directory and need a sync of their own.
    if (!SyncPath(directory, true))
        throw vcl::Exception("Tietojen kirjoitus levylle epäonnistui !!!\n" + directory.string());
}

// The building of one company in its temporary directory.
class CompanyBuild {
  public:
    CompanyBuild(const std::string& directory, const NewCompanyOptions& options)
        : directory_(directory), options_(options) {
        static std::atomic<int> counter{0};
        // The process id and the counter keep builds apart, in two processes or in one: process
        // 4711 gives NewCompany4711_1 and then NewCompany4711_2. The session and the database
        // share the name, and Append reaches the open database through it.
        const std::string name = "NewCompany" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        session_.SetEngineVersion(kKvlEngineVersion);
        session_.SetSessionName(name);
        database_.SetEngineVersion(kKvlEngineVersion);
        database_.SetSessionName(name);
        database_.SetDatabaseName(name);
        database_.SetDirectory(directory);
    }
    // Matters when Run was left by an exception, as Run closes the database itself at its end.
    // Errors are swallowed because an exception leaving a destructor ends the program, and the one
    // already on its way is what the caller needs.
    ~CompanyBuild() {
        try {
            if (database_.Connected()) database_.Close();
        } catch (...) {
        }
    }

    // Tables come before rows, since Append opens them by name. Closing here, and not in the
    // destructor, lets an error in the close reach the caller.
    void Run() {
        database_.Open();
        for (const TKVL3TableDef* definition : CompanyTableDefinitions())
            CreateTableFromDef(database_, *definition);
        Step("qdb-tables");
        MakeLegacyTables();
        Step("legacy-tables");
        WriteRows();
        Step("rows");
        database_.Close();
    }

  private:
    // The callback is optional and runs while the database is still open. An exception thrown from
    // it stops the build like any other failure, and MakeNewCompany then removes the temporary
    // directory.
    void Step(const std::string& name) {
        if (options_.AfterStep) options_.AfterStep(name);
    }

    void MakeLegacyTables() {
        // Declared ahead of the loop because each table object gets a pointer to it; those objects
        // live for one round and are gone before the module is.
        TKVL1Database module(directory_);
        for (const LegacyCompanyTable& entry : LegacyCompanyTables()) {
            std::unique_ptr<TKVL1AFRTable> table = entry.Make(&module);
            // Legacy tables are addressed by the directory path itself, unlike the TQDB tables,
            // which go by session and database name.
            table->KVLTable->SetDatabaseName(directory_);
            table->KVLTable->SetTableName(entry.Name);
            table->KVLTable->CreateTable();
        }
    }

    // Writes one row and closes the table again, so no row depends on a table staying open; with
    // the few rows of a new company the repeated opening costs little. Columns left out of the
    // list are not set here.
    void Append(const std::string& tableName, const std::vector<MadeColumn>& columns) {
        qdb::TQDBTable table;
        table.SetSessionName(database_.SessionName());
        table.SetDatabaseName(database_.DatabaseName());
        table.SetTableName(tableName);
        table.Open();
        table.Append();
        for (const MadeColumn& column : columns) {
            vcl::TField* field = table.FieldByName(column.Name);
            // The last branch takes whatever is neither integer nor float. A fourth type added to
            // Value would end up there and make std::get throw std::bad_variant_access.
            if (const auto* i = std::get_if<int32_t>(&column.Data))
                field->SetAsInteger(*i);
            else if (const auto* d = std::get_if<double>(&column.Data))
                field->SetAsFloat(*d);
            else
                field->SetAsString(std::get<std::string>(column.Data));
        }
        table.Post();
        table.Close();
    }

    // nextId_ runs on through the tables instead of restarting in each: VAT codes take 1 to 4, the
    // currency 5, the administrator 6, payment terms 7 to 9, delivery terms 10 to 12, delivery
    // methods 13 to 16 and accounts 17 to 19, which leaves 20. A row added to one of these lists
    // moves the ids after it, so no code should count on a fixed id.
    void WriteRows() {
        // Number series keep the fixed ids of their list and take nothing from nextId_.
        for (const CompanyNumberSeries& series : NewCompanyNumberSeries())
            Append("NUMESARJ", {{"NUMESARJID", series.Id},
                                {"SELITE", std::string(series.Description)},
                                {"LUKUARVO", series.Start},
                                {"MAXARVO", 0},
                                {"HALYTYSRAJA", 0},
                                {"TAPAHTUMA", 0}});
        // The row id and the code differ: code 0 gets id 1, code 1 gets id 2. Rates are stored in
        // hundredths, so 13.5 becomes 1350.
        for (const CompanyVatCode& vat : NewCompanyVatCodes())
            Append("ALVKOODI", {{"ALVKOODIID", nextId_++},
                                {"ALVTUNNUS", int32_t(vat.Code)},
                                {"ALVKUVAUS", std::string(vat.Description)},
                                {"ALVTEXT", std::string(vat.InvoiceText)},
                                {"ALVPROS", Hundredths(vat.Rate)},
                                // Prices include VAT: the included percent is the rate itself.
                                {"ALVSISPROS", Hundredths(vat.Rate)},
                                {"MYYNKPTILIID", 0},
                                {"OSTOKPTILIID", 0},
                                {"TILA", 0},
                                {"TAPAHTUMA", 0},
                                {"VATCODE", std::string()}});
        Append("VALUUTTA", {{"VALUUTTAID", nextId_++},
                            {"VALUUTTATUNNUS", std::string("EUR")},
                            {"VALUUTTANIMI", std::string("Euro")},
                            {"LASKUKURSSI", 1.0},
                            {"OSTOKURSSI", 1.0},
                            {"TULLIKURSSI", 1.0},
                            {"TILA", 0},
                            {"TAPAHTUMA", 0}});
        WriteSettings();
        // WriteAdmin and WriteFirstDayRows still take ids, so both have to run before nextId_ is
        // stored in SETUPSEQ; an id taken after that would be given out a second time.
        WriteAdmin();
        WriteFirstDayRows();
        // Sequence 1 goes on from the ids given above; 2 and 3 start at 1.
        Append("SETUPSEQ", {{"KENTTAID", kSequenceRecordId}, {"ARVO", nextId_}});
        Append("SETUPSEQ", {{"KENTTAID", kSequenceTransaction}, {"ARVO", 1}});
        Append("SETUPSEQ", {{"KENTTAID", kSequencePaymentRun}, {"ARVO", 1}});
    }

    void WriteSettings() {
        Append("SETUPASC",
               {{"KENTTAID", kSetupInvoicingNameKey}, {"ARVO", options_.InvoicingName}, {"TAPAHTUMA", 0}});
        Append("SETUPASC",
               {{"KENTTAID", kSetupCompanyNameKey}, {"ARVO", options_.CompanyName}, {"TAPAHTUMA", 0}});
        for (int32_t key : kCompanyTextKeys)
            Append("SETUPASC", {{"KENTTAID", key}, {"ARVO", std::string()}, {"TAPAHTUMA", 0}});
        // The same constant is the rate of VAT code 1, so the company's own percent matches a code
        // that exists. It is stored in hundredths, as in ALVKOODI.
        Append("SETUPINT",
               {{"KENTTAID", kSetupVatPercentKey}, {"ARVO", Hundredths(kGeneralVatRate)}, {"TAPAHTUMA", 0}});
        // Only the logins switch is set: bit 512 clear keeps its switch on, as
        // it is with no key stored.
        Append("SETUPINT",
               {{"KENTTAID", kSetupSwitchesKey}, {"ARVO", kSwitchUserRestrictions}, {"TAPAHTUMA", 0}});
    }

    // WriteSettings turns user restrictions on, which means users must sign in, so the company
    // needs this login from the start. The person row and the login row carry the same
    // HENKKUNTAID, hence the id is taken from the counter once and kept.
    void WriteAdmin() {
        const int32_t person = nextId_++;
        // Upper-cased in the same way as in CheckAdmin, so the stored text is the one that passed
        // the check: "pomo1" becomes "POMO1".
        const std::string login = vcl::UpperCase(options_.AdminLogin);
        Append("HENKKUNTA", {{"HENKKUNTAID", person},
                             {"TUNNUS", login},
                             {"SUKUNIMI", std::string(kAdminPersonName)},
                             {"TILA", 0},
                             {"TAPAHTUMA", 0}});
        // The row gets the result of HashPassword, not the password itself.
        Append("KAYTTAJA", {{"HENKKUNTAID", person},
                            {"LOGINTUNNUS", login},
                            {"LOGINTIETO", DO3Kayttaja::HashPassword(options_.AdminPassword)},
                            {"TASO", int32_t(kAdminLevel)},
                            {"TILA", 0},
                            {"TAPAHTUMA", 0}});
    }

    // The codes, accounts and print settings a company needs to trade on its first day.
    void WriteFirstDayRows() {
        for (const CompanyPaymentTerm& term : NewCompanyPaymentTerms())
            Append("MAKSEHTO", {{"MAKSEHTOID", nextId_++},
                                {"MAKSEHTOTUNNUS", std::string(term.Code)},
                                {"MAKSEHTOTEXT", std::string(term.Text)},
                                {"KASSAPAIVIA", int32_t(term.CashDays)},
                                {"NETTOPAIVIA", int32_t(term.NetDays)},
                                {"KASSAPROS", 0},
                                {"TILA", 0},
                                {"TAPAHTUMA", 0}});
        for (const CompanyCode& term : NewCompanyDeliveryTerms())
            Append("TOIMEHTO", {{"TOIMEHTOID", nextId_++},
                                {"TOIMEHTOTUNNUS", std::string(term.Code)},
                                {"TOIMEHTOTEXT", std::string(term.Text)},
                                {"TILA", 0},
                                {"TAPAHTUMA", 0}});
        // Same list type as the delivery terms, but TOIMTAPA has the extra column VALINNAT, so the
        // two loops cannot share one column list.
        for (const CompanyCode& method : NewCompanyDeliveryMethods())
            Append("TOIMTAPA", {{"TOIMTAPAID", nextId_++},
                                {"TOIMTAPATUNNUS", std::string(method.Code)},
                                {"TOIMTAPATEXT", std::string(method.Text)},
                                {"VALINNAT", 0},
                                {"TILA", 0},
                                {"TAPAHTUMA", 0}});
        // The ledger number goes to TILINO, while KPTILIID is a record id from nextId_; the two
        // are unrelated numbers.
        for (const CompanyAccount& account : NewCompanyPostingAccounts())
            Append("KPTILI", {{"KPTILIID", nextId_++},
                              {"KPKAUSIID", 0},
                              {"TILINO", account.Number},
                              {"TILIKOODI", 0},
                              {"TILINIMI", std::string(account.Name)},
                              {"ALVKPTILIID", 0},
                              {"TILA", 0},
                              {"TAPAHTUMA", 0}});
        // PrintLayoutRows splits a layout into key and value pairs, and each pair becomes a
        // SETUPINT row beside those of WriteSettings. The layouts are returned by value and live
        // until the outer loop ends, so print stays valid throughout.
        for (const CompanyPrintLayout& print : NewCompanyPrintLayouts())
            for (const auto& [key, value] : PrintLayoutRows(print.Kind, print.Layout))
                Append("SETUPINT", {{"KENTTAID", key}, {"ARVO", value}, {"TAPAHTUMA", 0}});
    }

    std::string directory_;
    // Held by reference: the caller's options must outlive the build, as they do in
    // MakeNewCompany.
    const NewCompanyOptions& options_;
    // Declared ahead of database_, so it is destroyed after the database that names it.
    qdb::TQDBSession session_;
    qdb::TQDBDatabase database_;
    // The next free record id. It only grows during a build, and each use must be followed later
    // by the SETUPSEQ row that stores where it ended.
    int32_t nextId_ = 1;
};

// Runs before anything is created, so refused input leaves nothing to clean up. It throws at the
// first broken rule with the text for the user. Company names may be empty; only their length is
// limited.
void CheckAdmin(const NewCompanyOptions& options) {
    const std::string login = vcl::UpperCase(options.AdminLogin);
    // The test for empty is needed because all_of is true for an empty text. size() counts bytes,
    // while the company names below are measured with Utf8Length. The unsigned char parameter
    // matters, as isalnum is not defined for the negative values a plain char can have.
    if (login.empty() || login.size() > 12 ||
        !std::all_of(login.begin(), login.end(), [](unsigned char c) { return std::isalnum(c) != 0; }))
        throw vcl::Exception(
            "Käyttäjätunnus ei kelpaa !!!\nTunnuksessa saa olla 1-12 kirjainta tai numeroa.");
    if (options.AdminPassword.empty()) throw vcl::Exception("Salasana puuttuu !!!");
    if (Utf8Length(options.InvoicingName) > size_t(kCompanyNameLength) ||
        Utf8Length(options.CompanyName) > size_t(kCompanyNameLength))
        throw vcl::Exception("Yrityksen nimi on liian pitkä !!!\nNimessä saa olla enintään " +
                             std::to_string(kCompanyNameLength) + " merkkiä.");
    // Tested here because the password is first hashed in WriteAdmin, when the tables have already
    // been created.
    if (!DO3Kayttaja::PasswordFits(options.AdminPassword)) throw vcl::Exception(kPasswordTooLongText);
}

}  // namespace

// Run creates the tables in this order. Append opens tables by name, so a table that gets starting
// rows has to be listed here. The pointers are kept for the life of the program, so a Definition()
// must return a reference to an object that lives as long, not to a local.
const std::vector<const TKVL3TableDef*>& CompanyTableDefinitions() {
    static const std::vector<const TKVL3TableDef*> definitions{&TKVL3Database::SequenceDefinition(),
                                                               &TDB3Setupasc::Definition(),
                                                               &TDB3Setupint::Definition(),
                                                               &TDB3Numesarj::Definition(),
                                                               &TDB3Alvkoodi::Definition(),
                                                               &TDB3Valuutta::Definition(),
                                                               &TDB3Henkkunta::Definition(),
                                                               &TDB3Kayttaja::Definition(),
                                                               &TDB3Kptili::Definition(),
                                                               &TDB3Maksehto::Definition(),
                                                               &TDB3Toimehto::Definition(),
                                                               &TDB3Toimtapa::Definition(),
                                                               &TDB3Titteli::Definition(),
                                                               &TDB3Myynpiiri::Definition(),
                                                               &TDB3Kiermaksu::Definition(),
                                                               &TDB3Lomake::Definition(),
                                                               &TDB3Lomkentta::Definition(),
                                                               &TDB3Asiakas::Definition(),
                                                               &TDB3Toimitta::Definition(),
                                                               &TDB3Sidosdet::Definition(),
                                                               &TDB3Sidososoite::Definition(),
                                                               &TDB3Sidosnimi::Definition(),
                                                               &TDB3Sidoshenk::Definition(),
                                                               &TDB3Sidoskom::Definition(),
                                                               &TDB3Sidoslaji::Definition(),
                                                               &TDB3Sidoslomake::Definition(),
                                                               &TDB3Sidostarra::Definition(),
                                                               &TDB3Postlista::Definition(),
                                                               &TDB3Tarjous::Definition(),
                                                               &TDB3Tarjousrivi::Definition(),
                                                               &TDB3Tarjouskomm::Definition(),
                                                               &TDB3Tarjoustext::Definition(),
                                                               &TDB3Materiaali::Definition(),
                                                               &TDB3Tuotemate::Definition(),
                                                               &TDB3Ostolama::Definition(),
                                                               &TDB3Ostosuor::Definition(),
                                                               &TDB3Kassamaksuex::Definition(),
                                                               &TDB3Paatemaksu::Definition(),
                                                               &TDB3Maksupyynto::Definition(),
                                                               &TDB3Myyntirividef::Definition(),
                                                               &TDB3Myyntirivilog::Definition(),
                                                               &TDB3Finvoice30::Definition()};
    return definitions;
}

const std::vector<LegacyCompanyTable>& LegacyCompanyTables() {
    // The lambda is called on the spot, so the list is put together once, on the first call, and
    // later calls return the same vector.
    static const std::vector<LegacyCompanyTable> tables = [] {
        // One class for one table. The names go to SetTableName exactly as spelled here, capitals
        // included.
        std::vector<LegacyCompanyTable> all{
            Legacy<TDB1AMyyntila>("Myyntila"),   Legacy<TDB1AMyynrivi>("Myynrivi"),
            Legacy<TDB1AMyynkomm>("KOMMRIVI"),   Legacy<TDB1AMyynrahti>("Myynrahti"),
            Legacy<TDB1AMyynsuor>("MYYNSUOR"),   Legacy<TDB1ALaskmaks>("Laskmaks"),
            Legacy<TDB1AMyynsaat>("MYYNSAAT"),   Legacy<TDB1AMyynmaks>("MAKSETUT"),
            Legacy<TDB1AKassmyyn>("Kassmyyn"),   Legacy<TDB1AKassrivi>("Kassrivi"),
            Legacy<TDB1AKassvero>("Kassvero"),   Legacy<TDB1AOstotila>("OSTOTILA"),
            Legacy<TDB1AOstorivi>("Ostorivi"),   Legacy<TDB1ASapeihin>("Sapeihin"),
            Legacy<TDB1ATilatriv>("Tilatriv"),   Legacy<TDB1AOstokomm>("OSKORIVI"),
            Legacy<TDB1ATuotteet>("Tuotteet"),   Legacy<TDB1ATuoteshop>("TUOTESHOP"),
            Legacy<TDB1ATuottext>("TUOTTEXT"),   Legacy<TDB1ATuottoim>("TUOTTOIM"),
            Legacy<TDB1ATuoteryhma>("VARRYHMA"), Legacy<TDB1AReseptit>("RESEPTIT"),
            Legacy<TDB1AResetuot>("RESETUOT"),   Legacy<TDB1AInventar>("INVENTAR"),
            Legacy<TDB1AVaraarvo>("Varaarvo"),   Legacy<TDB1AVartilli>("Vartilli"),
            Legacy<TDB1AAsiahint>("ASIAHINT")};
        // The sales phases other than the two with layouts of their own.
        for (int phase : {kPhaseDeliveryApproval, kPhaseBackorder, kPhaseInvoiceApproval, kPhaseInvoicing,
                          kPhasePeriodic, kPhaseSamples, kPhaseCashDone})
            all.push_back(LegacyNamed<TDB1AMyynkeyt>(SalesPhaseTable(phase)));
        // One class serves these purchase states too, so each entry carries the table name that
        // PurchasePhaseTable gives for its state.
        for (int state : {kPurchaseAwaitingDelivery, kPurchaseBackorder, kPurchaseAwaitingInvoice,
                          kPurchaseProcessed, kPurchasePayable, kPurchasePaid})
            all.push_back(LegacyNamed<TDB1AOstokeyt>(PurchasePhaseTable(state)));
        // Three tables share the posting-row class and differ here only by name.
        for (const char* postings : {"Tilirivi", "OSLATILI", "MYLATILI"})
            all.push_back(LegacyNamed<TDB1ATilirivi>(postings));
        return all;
    }();
    return tables;
}

// The ids are keys, not positions: 12, 14 and 16 are left out, and the entries must not be
// renumbered to close the gaps. An entry without a third value takes Start from the default in
// CompanyNumberSeries; only the invoice series gives its own.
const std::vector<CompanyNumberSeries>& NewCompanyNumberSeries() {
    static const std::vector<CompanyNumberSeries> series{{1, "Lähetenumero"},
                                                         {2, "Laskunumero", kFirstInvoiceNumber},
                                                         {3, "Käteismyynnin laskunumero"},
                                                         {4, "Myyntitilausnumero"},
                                                         {5, "Ostotilausnumero"},
                                                         {6, "Ostonumero"},
                                                         {7, "Asiakasnumero"},
                                                         {8, "Toimittajanumero"},
                                                         {9, "Myyntisuorituksen tosite"},
                                                         {10, "Ostojen lisänumero"},
                                                         {11, "Ostosuorituksen tosite"},
                                                         {13, "Myyntisuoritusten lista"},
                                                         {15, "Rahtikirjanumero"},
                                                         {17, "Tarjouksen sisäinen numero"},
                                                         {18, "Tarjousnumero"},
                                                         {19, "Rahoitussiirron numero"},
                                                         {20, "Maksupäätteen kuittinumero"}};
    return series;
}

// Code, rate, description and invoice text. The percentages in the texts are typed by hand, so a
// change of kGeneralVatRate needs both texts of code 1 changed with it.
const std::vector<CompanyVatCode>& NewCompanyVatCodes() {
    static const std::vector<CompanyVatCode> codes{{0, 0.0, "Veroton 0 %", "ALV 0 %"},
                                                   {1, kGeneralVatRate, "Yleinen 25,5 %", "ALV 25,5 %"},
                                                   {2, 13.5, "Alennettu 13,5 %", "ALV 13,5 %"},
                                                   {3, 10.0, "Alennettu 10 %", "ALV 10 %"}};
    return codes;
}

// A failure before the rename leaves the target as it was, because the work goes on in a directory
// beside it. An existing empty target is accepted and replaced.
void MakeNewCompany(const std::string& directory, const NewCompanyOptions& options) {
    fs::path target = fs::path(directory).lexically_normal();
    // A trailing slash leaves an empty file name, and parent_path takes the slash off: /data/oma/
    // becomes /data/oma. With the slash kept, the parent would be the target itself and the
    // temporary name would lack the company's part.
    if (target.has_filename() == false) target = target.parent_path();
    // Reached with an empty string, which normalises to an empty path.
    if (target.empty()) throw vcl::Exception("Hakemisto puuttuu !!!");
    // A relative name such as oma has an empty parent path, which would fail the parent check.
    // Made absolute in /data it becomes /data/oma, with /data as its parent.
    target = fs::absolute(target);
    CheckAdmin(options);
    // An early refusal that saves building in vain; the rename below has the last word.
    CheckTarget(target);

    // The temporary directory shares the target's parent because rename cannot move a directory
    // from one file system to another. For /data/oma the pattern is /data/.oma.uusi-XXXXXX.
    std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".uusi-XXXXXX")).string();
    // mkdtemp writes the characters it chose over the six X's in pattern itself, so the string
    // cannot be const and holds the real path afterwards. It also creates the directory, so two
    // runs never get the same one.
    if (mkdtemp(pattern.data()) == nullptr)
        throw vcl::Exception("Hakemistoa ei voi luoda !!!\n" + target.parent_path().string());
    const fs::path work(pattern);
    // The temporary directory exists from here on, so whatever can throw until the rename belongs
    // inside this block to reach the cleanup.
    try {
        {
            // The inner block destroys the build, and with it the database and session, before the
            // files are synced and renamed. After an exception the destructor likewise runs before
            // the handler deletes the directory.
            CompanyBuild build(work.string(), options);
            build.Run();
        }
        SyncCompany(work);
        // mkdtemp makes the directory private; the company gets the rights of a plain mkdir.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(work.c_str(), 0777 & ~mask);
        // rename(2) replaces only a missing or empty directory, so a target
        // filled meanwhile is never overwritten.
        if (::rename(work.c_str(), target.c_str()) != 0)
            throw vcl::Exception("Hakemistossa on jo tietoja, uutta yritystä ei luotu !!!\n" +
                                 target.string());
    } catch (...) {
        std::error_code ignored;
        // The error_code form keeps a failed cleanup from throwing in place of the first
        // exception, which is then passed on unchanged. In that case parts of the hidden directory
        // may stay behind.
        fs::remove_all(work, ignored);
        throw;
    }
    // The company's files are on disk already; should a crash lose the new
    // name, only the hidden directory is left and no company, so this last
    // sync cannot make a half company and its failure is not reported.
    SyncPath(target.parent_path(), true);
}
