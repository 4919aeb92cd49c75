#include "paradox/TDB1AMyynsuor.h"

#include <algorithm>
#include <cstring>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "paradox/PackedText.h"
#include "paradox/TKVL1Database.h"
#include "platform/vcl/DateTimeFields.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TIndexDefs.h"
#include "platform/vcl/TStringField.h"

namespace {

constexpr int kVoucherDigits = 1000000;
constexpr int kAccountTextLength = 15;

void CancelInsert(legacydb::TTable* table) {
    try {
        if (table->State() == vcl::dsInsert) table->Cancel();
    } catch (...) {
    }
}

}  // namespace

void COB1Myynsuor::Clear() {
    Tosite = Laskuno = Maksupaiva = Kirjauspaiva = 0;
    Maksettu = 0;
    Pankkitili = 0;
    Muudebettili = 0;
    Myyntisaatava = Kassaalen = Korko = Kurssiero = Perintakulut = 0;
    Muukredittili = 0;
    Muukreditsumma = 0;
    AsiakasID = Myyntilista = 0;
    Euro = 0;
}

void COB1Myynsuor::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Myynsuor&>(*source);
    Tosite = s.Tosite;
    Laskuno = s.Laskuno;
    Maksupaiva = s.Maksupaiva;
    Kirjauspaiva = s.Kirjauspaiva;
    Maksettu = s.Maksettu;
    Pankkitili = s.Pankkitili;
    Muudebettili = s.Muudebettili;
    Myyntisaatava = s.Myyntisaatava;
    Kassaalen = s.Kassaalen;
    Korko = s.Korko;
    Kurssiero = s.Kurssiero;
    Perintakulut = s.Perintakulut;
    Muukredittili = s.Muukredittili;
    Muukreditsumma = s.Muukreditsumma;
    AsiakasID = s.AsiakasID;
    Myyntilista = s.Myyntilista;
    Euro = s.Euro;
}

TDB1AMyynsuor::TDB1AMyynsuor(TKVL1Database* module, bool open) {
    Construct(module);
    if (open && !KVLTable->Active()) Open();
}

void TDB1AMyynsuor::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("Tosite", vcl::ftFloat);
    f.Add("Laskuno", vcl::ftFloat);
    f.Add("Maksupaiva", vcl::ftDate);
    f.Add("Kirjauspaiva", vcl::ftDate);
    f.Add("Maksettu", vcl::ftFloat);
    f.Add("Pankkitili", vcl::ftSmallint);
    f.Add("Muudebettili", vcl::ftFloat);
    f.Add("Myyntisaatava", vcl::ftFloat);
    f.Add("Kassaalen", vcl::ftFloat);
    f.Add("Korko", vcl::ftFloat);
    f.Add("Kurssiero", vcl::ftFloat);
    f.Add("Perintakulut", vcl::ftFloat);
    f.Add("Muukredittili", vcl::ftFloat);
    f.Add("Muukreditsumma", vcl::ftFloat);
    f.Add("AsiakasID", vcl::ftFloat);
    f.Add("Myyntilista", vcl::ftFloat);
    auto& i = KVLTable->IndexDefs();
    i.Add("KVLTableIndex1", "Tosite", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
    i.Add("AsiakasID", "AsiakasID", vcl::TIndexOptions{});
    i.Add("Kirjauspaiva", "Kirjauspaiva", vcl::TIndexOptions{});
}

void TDB1AMyynsuor::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "Tosite";
    entityCaption_ = "Myyntilaskun suoritus";
    tableBaseName_ = "MYYNSUOR";
    if (useAlias) KVLTable->SetDatabaseName(SalesAlias);
}

void TDB1AMyynsuor::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Myynsuor&>(*object);
    o.Tosite = Field(0)->AsInteger();
    o.Laskuno = Field(1)->AsInteger();
    o.Maksupaiva = GetDay(2);
    o.Kirjauspaiva = GetDay(3);
    o.Maksettu = Field(4)->AsFloat();
    const int account = Field(5)->AsInteger();
    o.Muudebettili = Field(6)->AsInteger();
    o.Myyntisaatava = Field(7)->AsFloat();
    o.Kassaalen = Field(8)->AsFloat();
    o.Korko = Field(9)->AsFloat();
    o.Kurssiero = Field(10)->AsFloat();
    o.Perintakulut = Field(11)->AsFloat();
    o.Muukredittili = Field(12)->AsInteger();
    o.Muukreditsumma = Field(13)->AsFloat();
    o.AsiakasID = Field(14)->AsInteger();
    o.Myyntilista = Field(15)->AsInteger();
    o.Euro = (account & kEuroFlag) != 0 ? 1 : 0;
    o.Pankkitili = int16_t(account & 0xFF);
}

void TDB1AMyynsuor::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Myynsuor&>(*object);
    Field(0)->SetAsInteger(o.Tosite);
    Field(1)->SetAsInteger(o.Laskuno);
    SetDay(2, o.Maksupaiva);
    SetDay(3, o.Kirjauspaiva);
    Field(4)->SetAsFloat(o.Maksettu);
    Field(5)->SetAsInteger(int16_t(o.Pankkitili + (o.Euro != 0 ? kEuroFlag : 0)));
    Field(6)->SetAsInteger(o.Muudebettili);
    Field(7)->SetAsFloat(o.Myyntisaatava);
    Field(8)->SetAsFloat(o.Kassaalen);
    Field(9)->SetAsFloat(o.Korko);
    Field(10)->SetAsFloat(o.Kurssiero);
    Field(11)->SetAsFloat(o.Perintakulut);
    Field(12)->SetAsInteger(o.Muukredittili);
    Field(13)->SetAsFloat(o.Muukreditsumma);
    Field(14)->SetAsInteger(o.AsiakasID);
    Field(15)->SetAsInteger(o.Myyntilista);
}

TDV1AMyynsuor::TDV1AMyynsuor(TKVL1Database* module, bool open) : TDB1AMyynsuor(module, false) {
    auto& defs = KVLTable->FieldDefs();
    for (int i = 0; i < defs.Count(); ++i) defs.Items(i)->CreateField(KVLTable);
    for (const char* name : {"Maksupaiva", "Kirjauspaiva"})
        static_cast<vcl::TDateTimeField*>(KVLTable->FieldByName(name))->DisplayFormat = DateDisplayFormat();
    static_cast<vcl::TFloatField*>(KVLTable->FieldByName("Maksettu"))->DisplayFormat = "0.00";
    auto* voucher = new vcl::TIntegerField(KVLTable);
    voucher->SetFieldName("Tositeno");
    voucher->SetCalculated(true);
    voucher->SetDataSet(KVLTable);
    auto* account = new vcl::TStringField(KVLTable);
    account->SetFieldName("Tilino");
    account->SetSize(kAccountTextLength);
    account->SetCalculated(true);
    account->SetDataSet(KVLTable);
    auto* currency = new vcl::TStringField(KVLTable);
    currency->SetFieldName("Valuutta");
    currency->SetSize(3);
    currency->SetCalculated(true);
    currency->SetDataSet(KVLTable);
    KVLTable->OnCalcFields = [](vcl::TDataSet* data) {
        const int stored = data->FieldByName("Pankkitili")->AsInteger();
        data->FieldByName("Tositeno")
            ->SetAsInteger(data->FieldByName("Tosite")->AsInteger() % kVoucherDigits);
        data->FieldByName("Tilino")->SetAsString(AccountText(stored));
        data->FieldByName("Valuutta")->SetAsString(CurrencyCodeOfFlags(stored));
    };
    if (open && !KVLTable->Active()) Open();
}

std::string TDV1AMyynsuor::AccountText(int pankkitili) {
    const int kind = pankkitili & 0xFF;
    std::string text = AccountTypeName(int16_t(kind), 0);
    // A bank account's IBAN shows without its blanks.
    if (kind < kBankAccountCount) text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text.substr(0, kAccountTextLength);
}

TDB1ALaskmaks::TDB1ALaskmaks(TKVL1Database* module, bool open) {
    Construct(module);
    if (open && !KVLTable->Active()) Open();
}

TDB1ALaskmaks::TDB1ALaskmaks(legacydb::TTable* table) : TKVL1AFRTable(table) {
    Construct(nullptr, false);
}

void TDB1ALaskmaks::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("Tosite", vcl::ftFloat);
    f.Add("Pankkiviite", vcl::ftString, 20);
    f.Add("Laskuno", vcl::ftFloat);
    f.Add("Asiakasnimi", vcl::ftString, 30);
    f.Add("Laskusumma", vcl::ftFloat);
    f.Add("Kassapaiva", vcl::ftDate);
    f.Add("Nettopaiva", vcl::ftDate);
    f.Add("Maksupaiva", vcl::ftDate);
    f.Add("Kirjauspaiva", vcl::ftDate);
    f.Add("Maksettu", vcl::ftFloat);
    f.Add("Korkopaivia", vcl::ftSmallint);
    f.Add("Korkosumma", vcl::ftFloat);
    f.Add("Pankkitili", vcl::ftSmallint);
    f.Add("Muudebettili", vcl::ftFloat);
    f.Add("Myyntisaatava", vcl::ftFloat);
    f.Add("Kassaalen", vcl::ftFloat);
    f.Add("Korko", vcl::ftFloat);
    f.Add("Kurssiero", vcl::ftFloat);
    f.Add("Perintakulut", vcl::ftFloat);
    f.Add("Muukredittili", vcl::ftFloat);
    f.Add("Muukreditsumma", vcl::ftFloat);
    f.Add("Erotus", vcl::ftFloat);
    f.Add("Avoimena", vcl::ftFloat);
    f.Add("AsiakasID", vcl::ftFloat);
    f.Add("Nettopaivia", vcl::ftSmallint);
    f.Add("Kassapaivia", vcl::ftSmallint);
    f.Add("Kassapros", vcl::ftSmallint);
    f.Add("Myyntilista", vcl::ftFloat);
    KVLTable->IndexDefs().Add("KVLTableIndex1", "Tosite", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
}

void TDB1ALaskmaks::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "Tosite";
    entityCaption_ = "Maksettu lasku";
    tableBaseName_ = "Laskmaks";
    if (useAlias) KVLTable->SetDatabaseName(SalesAlias);
}

int TDB1ALaskmaks::ReadRec(LaskmaksRecord& r, int lock) {
    try {
        if (lock == 1) KVLTable->Edit();
        r.Tosite = Field(0)->AsInteger();
        PackText(r.Pankkiviite, sizeof r.Pankkiviite, Field(1)->AsString());
        r.Laskuno = Field(2)->AsInteger();
        PackText(r.Asiakasnimi, sizeof r.Asiakasnimi, Field(3)->AsString());
        r.Laskusumma = Field(4)->AsFloat();
        r.Kassapaiva = GetDay(5);
        r.Nettopaiva = GetDay(6);
        r.Maksupaiva = GetDay(7);
        r.Kirjauspaiva = GetDay(8);
        r.Maksettu = Field(9)->AsFloat();
        r.Korkopaivia = int16_t(Field(10)->AsInteger());
        r.Korkosumma = Field(11)->AsFloat();
        r.Pankkitili = int16_t(Field(12)->AsInteger());
        r.Muudebettili = Field(13)->AsInteger();
        r.Myyntisaatava = Field(14)->AsFloat();
        r.Kassaalen = Field(15)->AsFloat();
        r.Korko = Field(16)->AsFloat();
        r.Kurssiero = Field(17)->AsFloat();
        r.Perintakulut = Field(18)->AsFloat();
        r.Muukredittili = Field(19)->AsInteger();
        r.Muukreditsumma = Field(20)->AsFloat();
        r.Erotus = Field(21)->AsFloat();
        r.Avoimena = Field(22)->AsFloat();
        r.AsiakasID = Field(23)->AsInteger();
        r.Nettopaivia = int16_t(Field(24)->AsInteger());
        const int16_t days = int16_t(Field(25)->AsInteger());
        r.Kassapaivia = int16_t(days & 0xFF);
        r.Maksumuistutuksia = int16_t(days >> 8);
        r.Kassapros = int16_t(Field(26)->AsInteger());
        r.Myyntilista = Field(27)->AsInteger();
        return 0;
    } catch (...) {
        return 1;
    }
}

int TDB1ALaskmaks::WriteRec(const LaskmaksRecord& r, int mode) {
    try {
        if (mode == 0) KVLTable->Append();
        Field(0)->SetAsInteger(r.Tosite);
        SetText(1, UnpackText(r.Pankkiviite, sizeof r.Pankkiviite));
        Field(2)->SetAsInteger(r.Laskuno);
        SetText(3, UnpackText(r.Asiakasnimi, sizeof r.Asiakasnimi));
        Field(4)->SetAsFloat(r.Laskusumma);
        SetDay(5, r.Kassapaiva);
        SetDay(6, r.Nettopaiva);
        SetDay(7, r.Maksupaiva);
        SetDay(8, r.Kirjauspaiva);
        Field(9)->SetAsFloat(r.Maksettu);
        Field(10)->SetAsInteger(r.Korkopaivia);
        Field(11)->SetAsFloat(r.Korkosumma);
        Field(12)->SetAsInteger(r.Pankkitili);
        Field(13)->SetAsInteger(r.Muudebettili);
        Field(14)->SetAsFloat(r.Myyntisaatava);
        Field(15)->SetAsFloat(r.Kassaalen);
        Field(16)->SetAsFloat(r.Korko);
        Field(17)->SetAsFloat(r.Kurssiero);
        Field(18)->SetAsFloat(r.Perintakulut);
        Field(19)->SetAsInteger(r.Muukredittili);
        Field(20)->SetAsFloat(r.Muukreditsumma);
        Field(21)->SetAsFloat(r.Erotus);
        Field(22)->SetAsFloat(r.Avoimena);
        Field(23)->SetAsInteger(r.AsiakasID);
        Field(24)->SetAsInteger(r.Nettopaivia);
        Field(25)->SetAsInteger(
            int16_t(uint16_t((r.Kassapaivia & 0xFF) | (uint16_t(r.Maksumuistutuksia) << 8))));
        Field(26)->SetAsInteger(r.Kassapros);
        Field(27)->SetAsInteger(r.Myyntilista);
        if (mode != 3) KVLTable->Post();
        return 0;
    } catch (...) {
        if (mode == 0) CancelInsert(KVLTable);
        return 1;
    }
}
