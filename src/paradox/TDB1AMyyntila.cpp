#include "paradox/TDB1AMyyntila.h"

#include "common/Ckvl4struc.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TIndexDefs.h"

void COB1Myyntila::Clear() {
    Myyntilista = 0;
    Tila = 0;
    Kasittelija.clear();
    Myyja.clear();
    Laskuasnum = 0;
    Laskunimi.clear();
    Laskuosasto.clear();
    Laskukatuos.clear();
    Laskupostios.clear();
    Toimasnum = 0;
    Toimnimi.clear();
    Toimosasto.clear();
    Toimkatuos.clear();
    Toimpostios.clear();
    Tilauspaiva = 0;
    Tilausnumero.clear();
    Tilausmerkki.clear();
    Toimpaiva = 0;
    Toimehto.clear();
    Toimtapa.clear();
    Maksuehto.clear();
    Mkehtoteksti.clear();
    Toimkulut = 0;
    Alvpros = 0;
    Kuljvak.clear();
    Lahetepaiva = 0;
    Lahnumero = 0;
    Laskupaiva = 0;
    Laskunumero = 0;
    Kassapaiva = 0;
    Nettopaiva = 0;
    Kuljvaksumma = 0;
    Alennus1 = 0;
    Alennus2 = 0;
    Laskutuslisa = 0;
    Perintalisa = 0;
    Pennipyor = 0;
    Korkopros = 0;
    Alvosuus = 0;
    Eialvyht = 0;
    Tilausyht = 0;
    Projekti.clear();
    Kustpaikka.clear();
    Valuutta.clear();
    Myyntikurssi = 0;
    Laskutuskurssi = 0;
    Maksukurssi = 0;
    Vaihraja = 0;
    Hyvitysosuuspros = 0;
    Pankkitili = 0;
    Provisiopros = 0;
    Katemk = 0;
    Viimmuutos = 0;
    Toimehtokod.clear();
    Toimtapakod.clear();
    Kiermaksutot = 0;

    Lippu200 = true;
    Jalkivaatimus = false;
    MyyntilistaOrg = 0;
    for (std::string* text : {&BUYERREFERENCEIDENTIFIER, &ACCOUNTDIMENSIONTEXT, &DELIVERYSITECODE,
                              &CLASSIFICATIONCODE, &CLASSIFICATIONTEXT, &TENDERREFERENCE})
        text->clear();
}

void COB1Myyntila::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Myyntila&>(*source);
    Myyntilista = s.Myyntilista;
    Tila = s.Tila;
    Kasittelija = s.Kasittelija;
    Myyja = s.Myyja;
    Laskuasnum = s.Laskuasnum;
    Laskunimi = s.Laskunimi;
    Laskuosasto = s.Laskuosasto;
    Laskukatuos = s.Laskukatuos;
    Laskupostios = s.Laskupostios;
    Toimasnum = s.Toimasnum;
    Toimnimi = s.Toimnimi;
    Toimosasto = s.Toimosasto;
    Toimkatuos = s.Toimkatuos;
    Toimpostios = s.Toimpostios;
    Tilauspaiva = s.Tilauspaiva;
    Tilausnumero = s.Tilausnumero;
    Tilausmerkki = s.Tilausmerkki;
    Toimpaiva = s.Toimpaiva;
    Toimehto = s.Toimehto;
    Toimtapa = s.Toimtapa;
    Maksuehto = s.Maksuehto;
    Mkehtoteksti = s.Mkehtoteksti;
    Toimkulut = s.Toimkulut;
    Alvpros = s.Alvpros;
    Kuljvak = s.Kuljvak;
    Lahetepaiva = s.Lahetepaiva;
    Lahnumero = s.Lahnumero;
    Laskupaiva = s.Laskupaiva;
    Laskunumero = s.Laskunumero;
    Kassapaiva = s.Kassapaiva;
    Nettopaiva = s.Nettopaiva;
    Kuljvaksumma = s.Kuljvaksumma;
    Alennus1 = s.Alennus1;
    Alennus2 = s.Alennus2;
    Laskutuslisa = s.Laskutuslisa;
    Perintalisa = s.Perintalisa;
    Pennipyor = s.Pennipyor;
    Korkopros = s.Korkopros;
    Alvosuus = s.Alvosuus;
    Eialvyht = s.Eialvyht;
    Tilausyht = s.Tilausyht;
    Projekti = s.Projekti;
    Kustpaikka = s.Kustpaikka;
    Valuutta = s.Valuutta;
    Myyntikurssi = s.Myyntikurssi;
    Laskutuskurssi = s.Laskutuskurssi;
    Maksukurssi = s.Maksukurssi;
    Vaihraja = s.Vaihraja;
    Hyvitysosuuspros = s.Hyvitysosuuspros;
    Pankkitili = s.Pankkitili;
    Provisiopros = s.Provisiopros;
    Katemk = s.Katemk;
    Viimmuutos = s.Viimmuutos;
    Toimehtokod = s.Toimehtokod;
    Toimtapakod = s.Toimtapakod;
    Kiermaksutot = s.Kiermaksutot;

    Lippu200 = s.Lippu200;
    Jalkivaatimus = s.Jalkivaatimus;
    MyyntilistaOrg = s.MyyntilistaOrg;
    BUYERREFERENCEIDENTIFIER = s.BUYERREFERENCEIDENTIFIER;
    ACCOUNTDIMENSIONTEXT = s.ACCOUNTDIMENSIONTEXT;
    DELIVERYSITECODE = s.DELIVERYSITECODE;
    CLASSIFICATIONCODE = s.CLASSIFICATIONCODE;
    CLASSIFICATIONTEXT = s.CLASSIFICATIONTEXT;
    TENDERREFERENCE = s.TENDERREFERENCE;
}

bool COB1Myyntila::FinvoiceEmpty() const {
    return BUYERREFERENCEIDENTIFIER.empty() && ACCOUNTDIMENSIONTEXT.empty() && DELIVERYSITECODE.empty() &&
           CLASSIFICATIONCODE.empty() && CLASSIFICATIONTEXT.empty() && TENDERREFERENCE.empty();
}

TDB1AMyyntila::TDB1AMyyntila(TKVL1Database* module, bool open) {
    Construct(module);
    if (open && !KVLTable->Active()) Open();
}

void TDB1AMyyntila::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("Myyntilista", vcl::ftFloat);
    f.Add("Tila", vcl::ftSmallint);
    f.Add("Kasittelija", vcl::ftString, 15);
    f.Add("Myyja", vcl::ftString, 8);
    f.Add("Laskuasnum", vcl::ftFloat);
    f.Add("Laskunimi", vcl::ftString, 30);
    f.Add("Laskuosasto", vcl::ftString, 30);
    f.Add("Laskukatuos", vcl::ftString, 30);
    f.Add("Laskupostios", vcl::ftString, 30);
    f.Add("Toimasnum", vcl::ftFloat);
    f.Add("Toimnimi", vcl::ftString, 30);
    f.Add("Toimosasto", vcl::ftString, 30);
    f.Add("Toimkatuos", vcl::ftString, 30);
    f.Add("Toimpostios", vcl::ftString, 30);
    f.Add("Tilauspaiva", vcl::ftDate);
    f.Add("Tilausnumero", vcl::ftString, 25);
    f.Add("Tilausmerkki", vcl::ftString, 25);
    f.Add("Riveja", vcl::ftSmallint);
    f.Add("Toimpaiva", vcl::ftDate);
    f.Add("Toimehto", vcl::ftString, 25);
    f.Add("Toimtapa", vcl::ftString, 25);
    f.Add("Maksuehto", vcl::ftString, 3);
    f.Add("Mkehtoteksti", vcl::ftString, 25);
    f.Add("Toimkulut", vcl::ftFloat);
    f.Add("Alvpros", vcl::ftFloat);
    f.Add("Kuljvak", vcl::ftString, 1);
    f.Add("Lahetepaiva", vcl::ftDate);
    f.Add("Lahnumero", vcl::ftFloat);
    f.Add("Laskupaiva", vcl::ftDate);
    f.Add("Laskunumero", vcl::ftFloat);
    f.Add("Kassapaiva", vcl::ftDate);
    f.Add("Nettopaiva", vcl::ftDate);
    f.Add("Kuljvaksumma", vcl::ftFloat);
    f.Add("Alennus1", vcl::ftFloat);
    f.Add("Alennus2", vcl::ftFloat);
    f.Add("Laskutuslisa", vcl::ftFloat);
    f.Add("Perintalisa", vcl::ftFloat);
    f.Add("Pennipyor", vcl::ftFloat);
    f.Add("Korkopros", vcl::ftFloat);
    f.Add("Alvosuus", vcl::ftFloat);
    f.Add("Eialvyht", vcl::ftFloat);
    f.Add("Tilausyht", vcl::ftFloat);
    f.Add("Projekti", vcl::ftString, 8);
    f.Add("Kustpaikka", vcl::ftString, 5);
    f.Add("Valuutta", vcl::ftString, 3);
    f.Add("Myyntikurssi", vcl::ftFloat);
    f.Add("Laskutuskurssi", vcl::ftFloat);
    f.Add("Maksukurssi", vcl::ftFloat);
    f.Add("Vaihraja", vcl::ftFloat);
    f.Add("Hyvitysosuuspros", vcl::ftFloat);
    f.Add("Pankkitili", vcl::ftSmallint);
    f.Add("Provisiopros", vcl::ftFloat);
    f.Add("Katemk", vcl::ftFloat);
    f.Add("Viimmuutos", vcl::ftFloat);
    f.Add("Toimehtokod", vcl::ftString, 3);
    f.Add("Toimtapakod", vcl::ftString, 3);
    f.Add("Kiermaksutot", vcl::ftFloat);
    f.Add("MyyntilistaOrg", vcl::ftFloat);

    KVLTable->IndexDefs().Add("KVLTableIndex1", "Myyntilista",
                              vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
}

void TDB1AMyyntila::InitNames(bool useAlias) {
    TKVL1AFRTable::InitNames(useAlias);
    keyFields_ = "Myyntilista";
    entityCaption_ = "Myyntitilaus";
    tableBaseName_ = "Myyntila";
    if (useAlias) KVLTable->SetDatabaseName(SalesAlias);
}

void TDB1AMyyntila::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Myyntila&>(*object);
    o.Myyntilista = Field(0)->AsInteger();
    o.Tila = int16_t(Field(1)->AsInteger());
    o.Kasittelija = Field(2)->AsString();
    o.Myyja = Field(3)->AsString();
    o.Laskuasnum = Field(4)->AsInteger();
    o.Laskunimi = Field(5)->AsString();
    o.Laskuosasto = Field(6)->AsString();
    o.Laskukatuos = Field(7)->AsString();
    o.Laskupostios = Field(8)->AsString();
    o.Toimasnum = Field(9)->AsInteger();
    o.Toimnimi = Field(10)->AsString();
    o.Toimosasto = Field(11)->AsString();
    o.Toimkatuos = Field(12)->AsString();
    o.Toimpostios = Field(13)->AsString();
    o.Tilauspaiva = GetDay(14);
    o.Tilausnumero = Field(15)->AsString();
    o.Tilausmerkki = Field(16)->AsString();
    o.Toimpaiva = GetDay(18);
    o.Toimehto = Field(19)->AsString();
    o.Toimtapa = Field(20)->AsString();
    o.Maksuehto = Field(21)->AsString();
    o.Mkehtoteksti = Field(22)->AsString();
    o.Toimkulut = Field(23)->AsFloat();
    o.Alvpros = Field(24)->AsFloat();
    o.Kuljvak = Field(25)->AsString();
    o.Lahetepaiva = GetDay(26);
    o.Lahnumero = Field(27)->AsInteger();
    o.Laskupaiva = GetDay(28);
    o.Laskunumero = Field(29)->AsInteger();
    o.Kassapaiva = GetDay(30);
    o.Nettopaiva = GetDay(31);
    o.Kuljvaksumma = Field(32)->AsFloat();
    o.Alennus1 = Field(33)->AsFloat();
    o.Alennus2 = Field(34)->AsFloat();
    o.Laskutuslisa = Field(35)->AsFloat();
    o.Perintalisa = Field(36)->AsFloat();
    o.Pennipyor = Field(37)->AsFloat();
    o.Korkopros = Field(38)->AsFloat();
    o.Alvosuus = Field(39)->AsFloat();
    o.Eialvyht = Field(40)->AsFloat();
    o.Tilausyht = Field(41)->AsFloat();
    o.Projekti = Field(42)->AsString();
    o.Kustpaikka = Field(43)->AsString();
    o.Valuutta = Field(44)->AsString();
    o.Myyntikurssi = Field(45)->AsFloat();
    o.Laskutuskurssi = Field(46)->AsFloat();
    o.Maksukurssi = Field(47)->AsFloat();
    o.Vaihraja = Field(48)->AsFloat();
    o.Hyvitysosuuspros = Field(49)->AsFloat();
    o.Pankkitili = int16_t(Field(50)->AsInteger());
    o.Provisiopros = Field(51)->AsFloat();
    o.Katemk = Field(52)->AsFloat();
    o.Viimmuutos = Field(53)->AsInteger();
    o.Toimehtokod = Field(54)->AsString();
    o.Toimtapakod = Field(55)->AsString();
    o.Kiermaksutot = Field(56)->AsFloat();

    const int flags = Field(17)->AsInteger();
    o.Lippu200 = (flags & 0x200) != 0;
    o.Jalkivaatimus = (flags & 0x400) != 0;
    o.MyyntilistaOrg = Field(57)->AsInteger();
}

void TDB1AMyyntila::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Myyntila&>(*object);
    Field(0)->SetAsInteger(o.Myyntilista);
    Field(1)->SetAsInteger(o.Tila);
    SetText(2, o.Kasittelija);
    SetText(3, o.Myyja);
    Field(4)->SetAsInteger(o.Laskuasnum);
    SetText(5, o.Laskunimi);
    SetText(6, o.Laskuosasto);
    SetText(7, o.Laskukatuos);
    SetText(8, o.Laskupostios);
    Field(9)->SetAsInteger(o.Toimasnum);
    SetText(10, o.Toimnimi);
    SetText(11, o.Toimosasto);
    SetText(12, o.Toimkatuos);
    SetText(13, o.Toimpostios);
    SetDay(14, o.Tilauspaiva);
    SetText(15, o.Tilausnumero);
    SetText(16, o.Tilausmerkki);
    SetDay(18, o.Toimpaiva);
    SetText(19, o.Toimehto);
    SetText(20, o.Toimtapa);
    SetText(21, o.Maksuehto);
    SetText(22, o.Mkehtoteksti);
    Field(23)->SetAsFloat(o.Toimkulut);
    Field(24)->SetAsFloat(o.Alvpros);
    SetText(25, o.Kuljvak);
    SetDay(26, o.Lahetepaiva);
    Field(27)->SetAsInteger(o.Lahnumero);
    SetDay(28, o.Laskupaiva);
    Field(29)->SetAsInteger(o.Laskunumero);
    SetDay(30, o.Kassapaiva);
    SetDay(31, o.Nettopaiva);
    Field(32)->SetAsFloat(o.Kuljvaksumma);
    Field(33)->SetAsFloat(o.Alennus1);
    Field(34)->SetAsFloat(o.Alennus2);
    Field(35)->SetAsFloat(o.Laskutuslisa);
    Field(36)->SetAsFloat(o.Perintalisa);
    Field(37)->SetAsFloat(o.Pennipyor);
    Field(38)->SetAsFloat(o.Korkopros);
    Field(39)->SetAsFloat(o.Alvosuus);
    Field(40)->SetAsFloat(o.Eialvyht);
    Field(41)->SetAsFloat(o.Tilausyht);
    SetText(42, o.Projekti);
    SetText(43, o.Kustpaikka);
    SetText(44, o.Valuutta);
    Field(45)->SetAsFloat(o.Myyntikurssi);
    Field(46)->SetAsFloat(o.Laskutuskurssi);
    Field(47)->SetAsFloat(o.Maksukurssi);
    Field(48)->SetAsFloat(o.Vaihraja);
    Field(49)->SetAsFloat(o.Hyvitysosuuspros);
    Field(50)->SetAsInteger(o.Pankkitili);
    Field(51)->SetAsFloat(o.Provisiopros);
    Field(52)->SetAsFloat(o.Katemk);
    Field(53)->SetAsInteger(CurrentUnixSeconds());
    SetText(54, o.Toimehtokod);
    SetText(55, o.Toimtapakod);
    Field(56)->SetAsFloat(o.Kiermaksutot);

    Field(17)->SetAsInteger((o.Lippu200 ? 0x200 : 0) | (o.Jalkivaatimus ? 0x400 : 0));
    if (o.MyyntilistaOrg == 0) o.MyyntilistaOrg = o.Myyntilista;
    Field(57)->SetAsInteger(o.MyyntilistaOrg);
}
