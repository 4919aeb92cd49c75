#include "data/TDB3Kayttaja.h"

#include "data/DO3Kayttaja.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"
#include "platform/vcl/SysUtils.h"

// LOGINTIETO holds the password's hash (the string form needs up to 128
// characters) and TASO the rights level.
const TKVL3TableDef& TDB3Kayttaja::Definition() {
    static const TKVL3TableDef definition{"KAYTTAJA",
                                          {{"HENKKUNTAID", vcl::ftInteger, 0, true},
                                           {"LOGINTUNNUS", vcl::ftString, 12, true},
                                           {"LOGINTIETO", vcl::ftString, 128, false},
                                           {"VIIMLOGIN", vcl::ftDateTime, 0, false},
                                           {"TILA", vcl::ftInteger, 0, false},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false},
                                           {"TASO", vcl::ftSmallint, 0, false}},
                                          "HENKKUNTAID",
                                          {{"UNQ_KAYTTAJA", "LOGINTUNNUS;TILA", true}}};
    return definition;
}

void TDB3Kayttaja::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Kayttaja&>(*object);
    DO3Henkkunta::SetIdOf(o.Henkilo, GetFieldInt("HENKKUNTAID"));
    o.LOGINTUNNUS = GetText(*this, "LOGINTUNNUS");
    o.PasswordHash = GetText(*this, "LOGINTIETO");
    o.Password.clear();
    o.passwordChanged_ = false;
    o.VIIMLOGIN = GetDateTime(*this, "VIIMLOGIN");
    o.Level = int16_t(GetFieldInt("TASO"));
    o.TILA = GetFieldInt("TILA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Kayttaja::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Kayttaja&>(*object);
    // A user always has a hash: a new user without a password gets that of the empty one.
    if (o.passwordChanged_ || !o.Password.empty() || o.PasswordHash.empty()) {
        if (!DO3Kayttaja::PasswordFits(o.Password)) throw vcl::Exception(kPasswordTooLongText);
        o.PasswordHash = DO3Kayttaja::HashPassword(o.Password);
        o.passwordChanged_ = false;
    }
    SetFieldInt("HENKKUNTAID", DO3Henkkunta::IdOf(o.Henkilo.get()));
    SetText(*this, "LOGINTUNNUS", o.LOGINTUNNUS);
    SetText(*this, "LOGINTIETO", o.PasswordHash);
    SetDateTime(*this, "VIIMLOGIN", o.VIIMLOGIN);
    SetFieldInt("TASO", o.Level);
    SetFieldInt("TILA", o.TILA);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
