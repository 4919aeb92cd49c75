#include "offers/TDV3Tarjous.h"

#include <cctype>

#include "app/Ckvl4struc.h"
#include "data/TDV3Fields.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TField.h"

namespace {

void TarjousViewSetCustomerName(vcl::TDataSet& dataSet) {
    const bool ownName = dataSet.FieldByName("SIDOSNIMIID")->AsInteger() != 0;
    dataSet.FieldByName("CALC_ASIAKASNIMI")
        ->SetAsString(dataSet.FieldByName(ownName ? "LOOK_SIDOSNIMI" : "LOOK_ASIAKAS")->AsString());
    dataSet.FieldByName("CALC_ASIAKASOSASTO")
        ->SetAsString(dataSet.FieldByName(ownName ? "LOOK_SIDOSOSASTO" : "LOOK_ASIAKASOSASTO")->AsString());
}

}  // namespace

std::string PriceDisplayFormat(int decimals) {
    if (decimals <= 0) return "#";
    return "0." + std::string(size_t(decimals), '0');
}

TDV3Tarjous::TDV3Tarjous(TKVL3Database* database, uint8_t openFlag) : TDB3Tarjous(database, 0) {
    AddViewFields();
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
    CreateColumnFields(*this, Definition());
    struct Lookup {
        const char* name;
        TKVL3Table* table;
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
    AddCalculatedField(*this, "CALC_ASIAKASOSASTO", vcl::ftString, 30);
    KVLTable->OnCalcFields = [](vcl::TDataSet* dataSet) { TarjousViewSetCustomerName(*dataSet); };
    SetNumberFormat(*this, "TARJOUSYHT", "0.00");

    CreateColumnFields(*DB3TarjousriviTarj, TDB3Tarjousrivi::Definition());
    DB3TarjousriviTarj->KVLTable->SetIndexFieldNames("TARJOUSID");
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

bool TDV3Tarjous::Find(int kind, const std::string& text) {
    if (kind != kTarjousSearchCustomer) return false;
    return FindNextContaining("CALC_ASIAKASNIMI", text);
}
