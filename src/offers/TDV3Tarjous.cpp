/*
 * Extends the offer table with looked-up and calculated customer fields and a detail table of
 * offer rows, and searches offers by customer name. The constructor makes the fields first;
 * OpenIfClosed then opens the lookup tables before the offers that read them. Find lets
 * ScanForCustomerName look for an id on separate cursors and moves the view only when there is a
 * hit. The scan keeps its tables, its name maps and the last found id between calls, so a repeated
 * search can go on where it stopped.
 */
#include "offers/TDV3Tarjous.h"

#include <cctype>
#include <unordered_map>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/TDV3Fields.h"
#include "dbengine/components/TQDBTable.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/util/AnsiCase.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TField.h"

namespace {

constexpr int kTarjousNothingFoundMessage = 10;

std::string TarjousViewUpper(const std::string& text) {
    std::string native;
    // Text with no Windows-1252 form comes back unchanged, so it keeps its own case in the
    // comparison.
    if (!qdb::TryUtf8ToWin1252(text, native)) return text;
    return qdb::Win1252ToUtf8(qdb::AnsiUpperString(native));
}

void TarjousViewSetCustomerName(vcl::TDataSet& dataSet) {
    // A SIDOSNIMIID other than 0 selects the offer's own name version; 0 selects the customer
    // register. CustomerNameOf follows the same rule, and the two must agree or the search finds
    // names that the list does not show.
    const bool ownName = dataSet.FieldByName("SIDOSNIMIID")->AsInteger() != 0;
    dataSet.FieldByName("CALC_ASIAKASNIMI")
        ->SetAsString(dataSet.FieldByName(ownName ? "LOOK_SIDOSNIMI" : "LOOK_ASIAKAS")->AsString());
    dataSet.FieldByName("CALC_ASIAKASOSASTO")
        ->SetAsString(dataSet.FieldByName(ownName ? "LOOK_SIDOSOSASTO" : "LOOK_ASIAKASOSASTO")->AsString());
}

}  // namespace

std::string PriceDisplayFormat(int decimals) {
    // Also catches negative values, which would become a huge length in the cast below. Three
    // decimals give "0.000".
    if (decimals <= 0) return "#";
    return "0." + std::string(size_t(decimals), '0');
}

TDV3Tarjous::TDV3Tarjous(TKVL3Database* database, uint8_t openFlag) : TDB3Tarjous(database, 0) {
    AddViewFields();
    // Comes last because opening uses the lookup and detail tables that AddViewFields makes.
    if (openFlag == 1) OpenIfClosed();
}

TDV3Tarjous::~TDV3Tarjous() {
    CloseView(*this);
}

void TDV3Tarjous::AddViewFields() {
    DB3SidosdetTarj = std::make_unique<TDB3Sidosdet>(Database(), 0);
    DB3SidoshenkTarj = std::make_unique<TDB3Sidoshenk>(Database(), 0);
    DB3SidosnimiTarj = std::make_unique<TDB3Sidosnimi>(Database(), 0);
    DB3HenkkuntaTarj = std::make_unique<TDB3Henkkunta>(Database(), 0);
    DB3TarjousriviTarj = std::make_unique<TDB3Tarjousrivi>(Database(), 0);
    // The table's own columns come first, since the lookups below refer to them as keys.
    CreateColumnFields(*this, Definition());
    struct Lookup {
        const char* name;
        TKVL3Table* table;
        // Column of the offer; lookupKey is its partner in the looked-up table. The names differ
        // for the handler, where KASITTELIJAID is matched with HENKKUNTAID.
        const char* key;
        const char* lookupKey;
        const char* result;
        int size;
    };
    const Lookup lookups[] = {
        {"LOOK_ASIAKAS", DB3SidosdetTarj.get(), "SIDOSID", "SIDOSID", "NIMI", 30},
        {"LOOK_ASIAKASPUH", DB3SidosdetTarj.get(), "SIDOSID", "SIDOSID", "PUHELIN", 20},
        {"LOOK_ASIAKASEMAIL", DB3SidosdetTarj.get(), "SIDOSID", "SIDOSID", "EMAIL", 80},
        {"LOOK_ASIAKASOSASTO", DB3SidosdetTarj.get(), "SIDOSID", "SIDOSID", "NIMI2", 30},
        {"LOOK_SIDOSNIMI", DB3SidosnimiTarj.get(), "SIDOSNIMIID", "SIDOSNIMIID", "NIMI", 30},
        {"LOOK_SIDOSOSASTO", DB3SidosnimiTarj.get(), "SIDOSNIMIID", "SIDOSNIMIID", "NIMI2", 20},
        {"LOOK_HENKNIMI", DB3SidoshenkTarj.get(), "SIDOSHENKID", "SIDOSHENKID", "NIMI", 30},
        {"LOOK_PUHELIN", DB3SidoshenkTarj.get(), "SIDOSHENKID", "SIDOSHENKID", "PUHELIN", 20},
        {"LOOK_MATKAPUH", DB3SidoshenkTarj.get(), "SIDOSHENKID", "SIDOSHENKID", "MATKAPUH", 20},
        {"LOOK_EMAIL", DB3SidoshenkTarj.get(), "SIDOSHENKID", "SIDOSHENKID", "EMAIL", 80},
        {"LOOK_KASITTELIJA", DB3HenkkuntaTarj.get(), "KASITTELIJAID", "HENKKUNTAID", "SUKUNIMI", 30},
    };
    for (const Lookup& lookup : lookups)
        AddLookupField(*this, lookup.name, vcl::ftString, lookup.size, *lookup.table, lookup.key,
                       lookup.lookupKey, lookup.result);
    AddCalculatedField(*this, "CALC_ASIAKASNIMI", vcl::ftString, 30);
    // Wide enough for either source: 30 characters from the register, 20 from the name version.
    AddCalculatedField(*this, "CALC_ASIAKASOSASTO", vcl::ftString, 30);
    KVLTable->OnCalcFields = [](vcl::TDataSet* dataSet) { TarjousViewSetCustomerName(*dataSet); };
    SetNumberFormat(*this, "TARJOUSYHT", "0.00");

    CreateColumnFields(*DB3TarjousriviTarj, TDB3Tarjousrivi::Definition());
    DB3TarjousriviTarj->KVLTable->SetIndexFieldNames("TARJOUSID");
    // The link is only prepared here; it needs a master source, which is set from outside.
    DB3TarjousriviTarj->KVLTable->SetMasterFields("TARJOUSID");
    SetNumberFormat(*DB3TarjousriviTarj, "MAARA", "0.00");
    SetNumberFormat(*DB3TarjousriviTarj, "HINTA", PriceDisplayFormat(SalesPriceDecimals));
}

void TDV3Tarjous::OpenIfClosed() {
    for (TKVL3Table* lookup :
         {static_cast<TKVL3Table*>(DB3SidosdetTarj.get()), static_cast<TKVL3Table*>(DB3SidoshenkTarj.get()),
          static_cast<TKVL3Table*>(DB3SidosnimiTarj.get()),
          static_cast<TKVL3Table*>(DB3HenkkuntaTarj.get())}) {
        lookup->SetDatabase(Database());
        lookup->OpenIfClosed();
    }
    TDB3Tarjous::OpenIfClosed();
    if (!DB3TarjousriviTarj->KVLTable->Active()) DB3TarjousriviTarj->OpenIfClosed();
}

std::string TDV3Tarjous::FieldText(const std::string&) {
    return vcl::UpperCase(KVLTable->FieldByName("CALC_ASIAKASNIMI")->AsString());
}

// The current offer itself is tested too, so a caller that wants the next hit must step forward
// before calling.
bool TDV3Tarjous::Find(int kind, const std::string& text) {
    if (kind != kTarjousSearchCustomer) return false;
    // Without a current offer there is no id to start from, so the search goes over the shown name
    // field instead.
    if (!KVLTable->Active() || KVLTable->Eof()) return FindNextContaining("CALC_ASIAKASNIMI", text);
    const int32_t startId = KVLTable->FieldByName("TARJOUSID")->AsInteger();
    const int32_t found = ScanForCustomerName(startId, TarjousViewUpper(text));
    // A hit that the view cannot locate is treated like no hit.
    if (found != 0 && KVLTable->Locate("TARJOUSID", vcl::Variant(found), vcl::TLocateOptions())) return true;
    // As the table search leaves it: one offer back from where the search began.
    KVLTable->Prior();
    ShowError(kTarjousNothingFoundMessage, "");
    return false;
}

int32_t TDV3Tarjous::ScanForCustomerName(int32_t startId, const std::string& upperText) {
    // Made at the first search, so a list that is never searched opens no second set of tables.
    if (!scan_) {
        scan_ = std::make_unique<TDB3Tarjous>(Database(), 0);
        scanParties_ = std::make_unique<TDB3Sidosdet>(Database(), 0);
        scanNames_ = std::make_unique<TDB3Sidosnimi>(Database(), 0);
        for (TKVL3Table* table :
             {static_cast<TKVL3Table*>(scan_.get()), static_cast<TKVL3Table*>(scanParties_.get()),
              static_cast<TKVL3Table*>(scanNames_.get())}) {
            table->SetDatabase(Database());
            table->OpenIfClosed();
        }
    }
    vcl::TDataSet& scan = *scan_->KVLTable;
    vcl::TField* id = scan.FieldByName("TARJOUSID");
    const std::string index = KVLTable->IndexName();
    bool placed = false;
    // The scan must walk in the view's order and filter. When either has changed, the old place
    // means nothing and the search starts afresh below.
    if (scan_->KVLTable->IndexName() != index || scan.Filter() != KVLTable->Filter() ||
        scan.Filtered() != KVLTable->Filtered()) {
        scan_->KVLTable->SetIndexName(index);
        scan.SetFilterText(KVLTable->Filter());
        scan.SetFiltered(KVLTable->Filtered());
    } else if (!scan.Eof() && id->AsInteger() == lastFoundId_ && lastFoundId_ != 0) {
        // F3 goes on from the offer after the last one found: the cursor is there already.
        scan.Next();
        // If the last hit was offer 120 and offer 125 follows it, a call with startId 125 goes on
        // from here without reloading the names. With another startId the cursor is placed anew.
        placed = !scan.Eof() && id->AsInteger() == startId;
    }
    if (!placed) {
        // A fresh start rereads names and offers, so it sees changes made since the previous
        // search; a continued one uses the names already loaded.
        LoadCustomerNames();
        scan.Refresh();
        if (!scan.Locate("TARJOUSID", vcl::Variant(startId), vcl::TLocateOptions())) return 0;
    }
    // Stays 0 when the walk ends without a hit, which makes the next search start afresh.
    lastFoundId_ = 0;
    vcl::TField* party = scan.FieldByName("SIDOSID");
    vcl::TField* version = scan.FieldByName("SIDOSNIMIID");
    for (; !scan.Eof(); scan.Next()) {
        const std::string name = CustomerNameOf(party->AsInteger(), version->AsInteger());
        // Both sides are already upper-cased. An empty search text matches the first offer tested,
        // even one without a name.
        if (name.find(upperText) != std::string::npos) {
            lastFoundId_ = id->AsInteger();
            return lastFoundId_;
        }
    }
    return 0;
}

void TDV3Tarjous::LoadCustomerNames() {
    // One pass over each name table is far cheaper than a keyed read per offer.
    struct Source {
        TKVL3Table* table;
        const char* key;
        std::unordered_map<int32_t, std::string>* names;
    };
    for (const Source& source : {Source{scanNames_.get(), "SIDOSNIMIID", &versionNames_},
                                 Source{scanParties_.get(), "SIDOSID", &partyNames_}}) {
        // Cleared first because emplace keeps an existing entry, so an old name would survive a
        // change.
        source.names->clear();
        vcl::TDataSet& data = *source.table->KVLTable;
        data.Refresh();
        vcl::TField* key = data.FieldByName(source.key);
        vcl::TField* name = data.FieldByName("NIMI");
        for (data.First(); !data.Eof(); data.Next())
            source.names->emplace(key->AsInteger(), TarjousViewUpper(name->AsString()));
    }
}

std::string TDV3Tarjous::CustomerNameOf(int32_t sidosId, int32_t sidosnimiId) {
    const auto& names = sidosnimiId != 0 ? versionNames_ : partyNames_;
    const auto found = names.find(sidosnimiId != 0 ? sidosnimiId : sidosId);
    // An id missing from its map gives an empty name and not an error. With sidosnimiId 0 and
    // sidosId 12 the name is looked up in partyNames_ under 12.
    return found == names.end() ? std::string() : found->second;
}
