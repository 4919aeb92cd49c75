#include "data/TDB3Asiakas.h"

#include "data/DO3Asiakas.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Asiakas::Definition() {
    static const TKVL3TableDef definition{
        "ASIAKAS",
        {{"SIDOSID", vcl::ftInteger, 0, true},        {"AAKKOSID", vcl::ftString, 30, true},
         {"ASIAKASNO", vcl::ftInteger, 0, true},      {"MYYNTYYPPI", vcl::ftSmallint, 0, false},
         {"POSTINO", vcl::ftInteger, 0, false},       {"POSTITOIMI", vcl::ftString, 25, false},
         {"SIDOSLAJIID", vcl::ftInteger, 0, false},   {"MYYNPIIRIID", vcl::ftInteger, 0, false},
         {"HENKKUNTAID", vcl::ftInteger, 0, false},   {"VALINNAT", vcl::ftSmallint, 0, false},
         {"LISATEKSTI", vcl::ftString, 30, false},    {"RIVIALENNUS", vcl::ftString, 5, false},
         {"LASKUAL1PROS", vcl::ftSmallint, 0, false}, {"LASKUAL2PROS", vcl::ftSmallint, 0, false},
         {"HINTARYHMA", vcl::ftSmallint, 0, false},   {"KAUSILASKUTUS", vcl::ftSmallint, 0, false},
         {"RIVIYHDIS", vcl::ftSmallint, 0, false},    {"SIDOSLAJITUNNUS", vcl::ftSmallint, 0, false},
         {"AKTIIVI", vcl::ftSmallint, 0, false},      {"TILA", vcl::ftInteger, 0, false},
         {"TAPAHTUMA", vcl::ftInteger, 0, false},     {"TOIMTUNNISTE", vcl::ftString, 35, false}},
        "SIDOSID",
        // Unique among active rows; a soft-deleted row keeps its name and number.
        {{"UNQ_ASIAKAS_NIMI", "AAKKOSID;TILA", true},
         {"UNQ_ASIAKAS_NO", "ASIAKASNO;TILA", true},
         {"IDX_ASIAKAS_POSTINO", "POSTINO", false}}};
    return definition;
}

void TDB3Asiakas::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Asiakas&>(*object);
    o.RecordId = GetFieldInt("SIDOSID");
    o.AAKKOSID = GetText(*this, "AAKKOSID");
    o.ASIAKASNO = GetFieldInt("ASIAKASNO");
    o.MYYNTYYPPI = int16_t(GetFieldInt("MYYNTYYPPI"));
    DO3Sidososoite::Ensure(o.Osoite)->POSTINO = GetFieldInt("POSTINO");
    o.SetPostitoimi(GetText(*this, "POSTITOIMI"));
    DO3Sidoslaji::SetIdOf(o.Sidoslaji, GetFieldInt("SIDOSLAJIID"));
    DO3Myynpiiri::SetIdOf(o.Myynpiiri, GetFieldInt("MYYNPIIRIID"));
    DO3Henkkunta::SetIdOf(o.Myyja, GetFieldInt("HENKKUNTAID"));
    o.SetValinnat(int16_t(GetFieldInt("VALINNAT")));
    o.LISATEKSTI = GetText(*this, "LISATEKSTI");
    o.RIVIALENNUS = GetText(*this, "RIVIALENNUS");
    o.LASKUAL1PROS = GetPercent(*this, "LASKUAL1PROS");
    o.LASKUAL2PROS = GetPercent(*this, "LASKUAL2PROS");
    o.HINTARYHMA = int16_t(GetFieldInt("HINTARYHMA"));
    o.KAUSILASKUTUS = int16_t(GetFieldInt("KAUSILASKUTUS"));
    o.RIVIYHDIS = int16_t(GetFieldInt("RIVIYHDIS"));
    o.AKTIIVI = GetFieldInt("AKTIIVI") != 0;
    o.TILA = GetFieldInt("TILA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
    o.TOIMTUNNISTE = GetText(*this, "TOIMTUNNISTE");
}

void TDB3Asiakas::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Asiakas&>(*object);
    const DO3Sidososoite* address = DO3Sidososoite::Ensure(o.Osoite);
    SetFieldInt("SIDOSID", o.RecordId);
    SetText(*this, "AAKKOSID", o.AAKKOSID);
    SetFieldInt("ASIAKASNO", o.ASIAKASNO);
    SetFieldInt("MYYNTYYPPI", o.MYYNTYYPPI);
    SetFieldInt("POSTINO", address->POSTINO);
    SetText(*this, "POSTITOIMI", address->POSTITOIMI);
    SetFieldInt("SIDOSLAJIID", DO3Sidoslaji::IdOf(o.Sidoslaji.get()));
    SetFieldInt("MYYNPIIRIID", DO3Myynpiiri::IdOf(o.Myynpiiri.get()));
    SetFieldInt("HENKKUNTAID", DO3Henkkunta::IdOf(o.Myyja.get()));
    SetFieldInt("VALINNAT", o.Valinnat());
    SetText(*this, "LISATEKSTI", o.LISATEKSTI);
    SetText(*this, "RIVIALENNUS", o.RIVIALENNUS);
    SetPercent(*this, "LASKUAL1PROS", o.LASKUAL1PROS);
    SetPercent(*this, "LASKUAL2PROS", o.LASKUAL2PROS);
    SetFieldInt("HINTARYHMA", o.HINTARYHMA);
    SetFieldInt("KAUSILASKUTUS", o.KAUSILASKUTUS);
    SetFieldInt("RIVIYHDIS", o.RIVIYHDIS);
    SetFieldInt("SIDOSLAJITUNNUS", DO3Sidoslaji::CodeOf(o.Sidoslaji.get()));
    SetFieldInt("AKTIIVI", o.AKTIIVI ? 1 : 0);
    SetFieldInt("TILA", o.TILA);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
    SetText(*this, "TOIMTUNNISTE", o.TOIMTUNNISTE);
}

void TDB3Asiakas::ReadValinnat(DA3QuorvObj* object) {
    dynamic_cast<DO3Asiakas&>(*object).SetValinnat(int16_t(GetFieldInt("VALINNAT")));
}

void TDB3Asiakas::WriteValinnat(DA3QuorvObj* object) {
    SetFieldInt("VALINNAT", dynamic_cast<DO3Asiakas&>(*object).Valinnat());
}

int16_t TDB3Asiakas::CurrentSidoslajitunnus() {
    return int16_t(GetFieldInt("SIDOSLAJITUNNUS"));
}
