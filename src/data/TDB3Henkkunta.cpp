#include "data/TDB3Henkkunta.h"

#include "data/DO3Henkkunta.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Henkkunta::Definition() {
    static const TKVL3TableDef definition{
        "HENKKUNTA",
        {{"HENKKUNTAID", vcl::ftInteger, 0, true},
         {"TUNNUS", vcl::ftString, 12, true},
         {"SUKUNIMI", vcl::ftString, 30, true},
         {"ETUNIMET", vcl::ftString, 30, false},
         {"LAHIOSOITE", vcl::ftString, 30, false},
         {"POSTITOIMI", vcl::ftString, 30, false},
         {"PUHELIN", vcl::ftString, 20, false},
         {"MATKAPUH", vcl::ftString, 20, false},
         {"FAKSI", vcl::ftString, 20, false},
         {"EMAIL", vcl::ftString, 80, false},
         {"PROVISIOPROS", vcl::ftSmallint, 0, false},
         {"LASKENTATAPA", vcl::ftSmallint, 0, false},
         {"SOTU", vcl::ftString, 12, false},
         {"VALINNAT", vcl::ftSmallint, 0, false},
         {"TILA", vcl::ftInteger, 0, false},
         {"TAPAHTUMA", vcl::ftInteger, 0, false}},
        "HENKKUNTAID",
        {{"UNQ_HENKKUNTA", "TUNNUS;TILA", true}, {"IDX_HENKKUNTA_NIMI", "SUKUNIMI;ETUNIMET", false}}};
    return definition;
}

void TDB3Henkkunta::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Henkkunta&>(*object);
    o.RecordId = GetFieldInt("HENKKUNTAID");
    o.TUNNUS = GetText(*this, "TUNNUS");
    o.SUKUNIMI = GetText(*this, "SUKUNIMI");
    o.ETUNIMET = GetText(*this, "ETUNIMET");
    o.LAHIOSOITE = GetText(*this, "LAHIOSOITE");
    o.POSTITOIMI = GetText(*this, "POSTITOIMI");
    o.PUHELIN = GetText(*this, "PUHELIN");
    o.MATKAPUH = GetText(*this, "MATKAPUH");
    o.FAKSI = GetText(*this, "FAKSI");
    o.EMAIL = GetText(*this, "EMAIL");
    o.PROVISIOPROS = GetPercent(*this, "PROVISIOPROS");
    o.LASKENTATAPA = int16_t(GetFieldInt("LASKENTATAPA"));
    o.SOTU = GetText(*this, "SOTU");
    o.TILA = GetFieldInt("TILA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Henkkunta::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Henkkunta&>(*object);
    SetFieldInt("HENKKUNTAID", o.RecordId);
    SetText(*this, "TUNNUS", o.TUNNUS);
    SetText(*this, "SUKUNIMI", o.SUKUNIMI);
    SetText(*this, "ETUNIMET", o.ETUNIMET);
    SetText(*this, "LAHIOSOITE", o.LAHIOSOITE);
    SetText(*this, "POSTITOIMI", o.POSTITOIMI);
    SetText(*this, "PUHELIN", o.PUHELIN);
    SetText(*this, "MATKAPUH", o.MATKAPUH);
    SetText(*this, "FAKSI", o.FAKSI);
    SetText(*this, "EMAIL", o.EMAIL);
    SetPercent(*this, "PROVISIOPROS", o.PROVISIOPROS);
    SetFieldInt("LASKENTATAPA", o.LASKENTATAPA);
    SetText(*this, "SOTU", o.SOTU);
    SetFieldInt("VALINNAT", 0);
    SetFieldInt("TILA", o.TILA);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
