/*
 * Moves a purchase order header between its in-memory object and a row of OSTOTILA, and defines
 * the columns and key of that table. The constructor ties the table object to a database module
 * and opens it on request; after that RecordToObject fills an object from the current row and
 * ObjectToRecord writes one back. Both address the columns by position, so the order of the Add
 * calls in DefineTable binds the three methods together. COB1Ostotila carries the same columns as
 * plain members: Clear gives it the defaults of a new order and Assign copies it whole.
 */
#include "paradox/TDB1AOstotila.h"

#include <cmath>

#include "common/Ckvl4struc.h"
#include "paradox/Ckvl1calc.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TIndexDefs.h"

// Resets the members to zero or empty first and then sets the few defaults that differ, so
// Tilauspaiva and Toimpaiva are assigned twice and the later value stands. A new column needs its
// reset here as well, or a reused object carries the value of the previous order into the next
// one.
void COB1Ostotila::Clear() {
    Ostolista = 0;
    Tila = 0;
    Kasittelija.clear();
    Toimitusasnum = 0;
    Toimitusnimi.clear();
    Toimitusosasto.clear();
    Toimituskatuos.clear();
    Toimituspostios.clear();
    Toimittajaasnum = 0;
    Toimittajanimi.clear();
    Toimittajaosasto.clear();
    Toimittajakatuos.clear();
    Toimittajapostios.clear();
    Tilauspaiva = 0;
    Tilausnumero.clear();
    Tilausmerkki.clear();
    Riveja = 0;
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
    Laskunumero.clear();
    Omalaskuno = 0;
    Kassapaiva = 0;
    Nettopaiva = 0;
    Laskutuslisa = 0;
    Perintalisa = 0;
    Kuljvaksumma = 0;
    Pennipyor = 0;
    Alvosuus = 0;
    Eialvyht = 0;
    Tilausyht = 0;
    Projekti.clear();
    Kustpaikka.clear();
    Valuutta.clear();
    Ostokurssi = 0;
    Laskutuskurssi = 0;
    Maksukurssi = 0;
    Vaihraja = 0;
    Hyvitysosuuspros = 0;
    HuolitsijaID = 0;
    KuljliikeID = 0;
    Viimmuutos = 0;
    // Date() gives a day count as a floating-point number and the members hold it whole: 1 January
    // 2000 is 36526. The clock is read once, so the order and delivery dates agree even if
    // midnight passes during the call.
    const int32_t today = int32_t(std::trunc(vcl::Date()));
    Tilauspaiva = today;
    Toimpaiva = today;
    Valuutta = "EUR";
    // The currency and the three rates are one set of defaults; a change to the currency above has
    // to bring the rates with it.
    Ostokurssi = Laskutuskurssi = Maksukurssi = MarkkaFactor;
}

// A null source leaves the object as it is. A source of another type makes the reference cast
// throw std::bad_cast before any member has changed.
void COB1Ostotila::Assign(const DA3QuorvObj* source) {
    if (source == nullptr) return;
    const auto& s = dynamic_cast<const COB1Ostotila&>(*source);
    // The key is copied too, so the copy stands for the same order. To be stored as a further row
    // it first needs an Ostolista of its own, because the primary index is unique.
    Ostolista = s.Ostolista;
    Tila = s.Tila;
    Kasittelija = s.Kasittelija;
    Toimitusasnum = s.Toimitusasnum;
    Toimitusnimi = s.Toimitusnimi;
    Toimitusosasto = s.Toimitusosasto;
    Toimituskatuos = s.Toimituskatuos;
    Toimituspostios = s.Toimituspostios;
    Toimittajaasnum = s.Toimittajaasnum;
    Toimittajanimi = s.Toimittajanimi;
    Toimittajaosasto = s.Toimittajaosasto;
    Toimittajakatuos = s.Toimittajakatuos;
    Toimittajapostios = s.Toimittajapostios;
    Tilauspaiva = s.Tilauspaiva;
    Tilausnumero = s.Tilausnumero;
    Tilausmerkki = s.Tilausmerkki;
    Riveja = s.Riveja;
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
    Omalaskuno = s.Omalaskuno;
    Kassapaiva = s.Kassapaiva;
    Nettopaiva = s.Nettopaiva;
    Laskutuslisa = s.Laskutuslisa;
    Perintalisa = s.Perintalisa;
    Kuljvaksumma = s.Kuljvaksumma;
    Pennipyor = s.Pennipyor;
    Alvosuus = s.Alvosuus;
    Eialvyht = s.Eialvyht;
    Tilausyht = s.Tilausyht;
    Projekti = s.Projekti;
    Kustpaikka = s.Kustpaikka;
    Valuutta = s.Valuutta;
    Ostokurssi = s.Ostokurssi;
    Laskutuskurssi = s.Laskutuskurssi;
    Maksukurssi = s.Maksukurssi;
    Vaihraja = s.Vaihraja;
    Hyvitysosuuspros = s.Hyvitysosuuspros;
    HuolitsijaID = s.HuolitsijaID;
    KuljliikeID = s.KuljliikeID;
    Viimmuutos = s.Viimmuutos;
}

TDB1AOstotila::TDB1AOstotila(TKVL1Database* module, bool open) {
    // Construct is called from this body and not from the base constructor, because virtual calls
    // made during construction reach only the class whose constructor is running. From here they
    // find the InitNames and DefineTable of this class.
    Construct(module);
    // A table that is already active is not opened a second time.
    if (open && !KVLTable->Active()) Open();
}

// The position of each Add is the index the record methods use: Ostolista is 0, Tilauspaiva 13,
// Viimmuutos 49. A column put in the middle shifts every later index, so RecordToObject and
// ObjectToRecord must change with it. Whole numbers wider than 16 bits are kept in ftFloat
// columns; a double holds every 32-bit integer exactly.
void TDB1AOstotila::DefineTable() {
    auto& f = KVLTable->FieldDefs();
    f.Add("Ostolista", vcl::ftFloat);
    f.Add("Tila", vcl::ftSmallint);
    f.Add("Kasittelija", vcl::ftString, 15);
    f.Add("Toimitusasnum", vcl::ftFloat);
    f.Add("Toimitusnimi", vcl::ftString, 30);
    f.Add("Toimitusosasto", vcl::ftString, 30);
    f.Add("Toimituskatuos", vcl::ftString, 30);
    f.Add("Toimituspostios", vcl::ftString, 30);
    f.Add("Toimittajaasnum", vcl::ftFloat);
    f.Add("Toimittajanimi", vcl::ftString, 30);
    f.Add("Toimittajaosasto", vcl::ftString, 30);
    f.Add("Toimittajakatuos", vcl::ftString, 30);
    f.Add("Toimittajapostios", vcl::ftString, 30);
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
    f.Add("Laskunumero", vcl::ftString, 15);
    f.Add("Omalaskuno", vcl::ftFloat);
    f.Add("Kassapaiva", vcl::ftDate);
    f.Add("Nettopaiva", vcl::ftDate);
    f.Add("Laskutuslisa", vcl::ftFloat);
    f.Add("Perintalisa", vcl::ftFloat);
    f.Add("Kuljvaksumma", vcl::ftFloat);
    f.Add("Pennipyor", vcl::ftFloat);
    f.Add("Alvosuus", vcl::ftFloat);
    f.Add("Eialvyht", vcl::ftFloat);
    f.Add("Tilausyht", vcl::ftFloat);
    f.Add("Projekti", vcl::ftString, 8);
    f.Add("Kustpaikka", vcl::ftString, 5);
    f.Add("Valuutta", vcl::ftString, 3);
    f.Add("Ostokurssi", vcl::ftFloat);
    f.Add("Laskutuskurssi", vcl::ftFloat);
    f.Add("Maksukurssi", vcl::ftFloat);
    f.Add("Vaihraja", vcl::ftFloat);
    f.Add("Hyvitysosuuspros", vcl::ftFloat);
    f.Add("HuolitsijaID", vcl::ftFloat);
    f.Add("KuljliikeID", vcl::ftFloat);
    f.Add("Viimmuutos", vcl::ftFloat);
    // Paradox builds a primary key from the leading columns of a table, so Ostolista has to stay
    // the first field. The index allows one row per list number.
    KVLTable->IndexDefs().Add("KVLTableIndex1", "Ostolista",
                              vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
}

void TDB1AOstotila::InitNames(bool useAlias) {
    // The base runs first so that nothing it sets can replace the names given below.
    TKVL1AFRTable::InitNames(useAlias);
    // Must name the same column as the primary index in DefineTable.
    keyFields_ = "Ostolista";
    entityCaption_ = "Ostotilaus";
    tableBaseName_ = "OSTOTILA";
    // Without the alias the database name is left untouched here, and the caller decides where the
    // table is found.
    if (useAlias) KVLTable->SetDatabaseName(SalesAlias);
}

// Each member is overwritten, so a reused object needs no Clear beforehand and keeps nothing of
// the previous row. The object must be a COB1Ostotila, otherwise the cast throws std::bad_cast.
void TDB1AOstotila::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Ostotila&>(*object);
    o.Ostolista = Field(0)->AsInteger();
    // The column is a 16-bit ftSmallint, so narrowing the integer loses nothing.
    o.Tila = int16_t(Field(1)->AsInteger());
    o.Kasittelija = Field(2)->AsString();
    o.Toimitusasnum = Field(3)->AsInteger();
    o.Toimitusnimi = Field(4)->AsString();
    o.Toimitusosasto = Field(5)->AsString();
    o.Toimituskatuos = Field(6)->AsString();
    o.Toimituspostios = Field(7)->AsString();
    o.Toimittajaasnum = Field(8)->AsInteger();
    o.Toimittajanimi = Field(9)->AsString();
    o.Toimittajaosasto = Field(10)->AsString();
    o.Toimittajakatuos = Field(11)->AsString();
    o.Toimittajapostios = Field(12)->AsString();
    // Date columns go through GetDay and SetDay, because the object holds a day as a whole number
    // and not as a date value.
    o.Tilauspaiva = GetDay(13);
    o.Tilausnumero = Field(14)->AsString();
    o.Tilausmerkki = Field(15)->AsString();
    o.Riveja = int16_t(Field(16)->AsInteger());
    o.Toimpaiva = GetDay(17);
    o.Toimehto = Field(18)->AsString();
    o.Toimtapa = Field(19)->AsString();
    o.Maksuehto = Field(20)->AsString();
    o.Mkehtoteksti = Field(21)->AsString();
    o.Toimkulut = Field(22)->AsFloat();
    o.Alvpros = Field(23)->AsFloat();
    o.Kuljvak = Field(24)->AsString();
    o.Lahetepaiva = GetDay(25);
    o.Lahnumero = Field(26)->AsInteger();
    o.Laskupaiva = GetDay(27);
    o.Laskunumero = Field(28)->AsString();
    o.Omalaskuno = Field(29)->AsInteger();
    o.Kassapaiva = GetDay(30);
    o.Nettopaiva = GetDay(31);
    o.Laskutuslisa = Field(32)->AsFloat();
    o.Perintalisa = Field(33)->AsFloat();
    o.Kuljvaksumma = Field(34)->AsFloat();
    o.Pennipyor = Field(35)->AsFloat();
    o.Alvosuus = Field(36)->AsFloat();
    o.Eialvyht = Field(37)->AsFloat();
    o.Tilausyht = Field(38)->AsFloat();
    o.Projekti = Field(39)->AsString();
    o.Kustpaikka = Field(40)->AsString();
    o.Valuutta = Field(41)->AsString();
    o.Ostokurssi = Field(42)->AsFloat();
    o.Laskutuskurssi = Field(43)->AsFloat();
    o.Maksukurssi = Field(44)->AsFloat();
    o.Vaihraja = Field(45)->AsFloat();
    o.Hyvitysosuuspros = Field(46)->AsFloat();
    o.HuolitsijaID = Field(47)->AsInteger();
    o.KuljliikeID = Field(48)->AsInteger();
    o.Viimmuutos = Field(49)->AsInteger();
}

// The mirror of RecordToObject, with the same 50 positions. It only fills the fields of the record
// and does not post, so the caller has to bring the table into an edit or insert state before and
// post afterwards.
void TDB1AOstotila::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Ostotila&>(*object);
    // The key is written like any other column, so an object with a changed Ostolista would
    // renumber the row it is written to.
    Field(0)->SetAsInteger(o.Ostolista);
    Field(1)->SetAsInteger(o.Tila);
    SetText(2, o.Kasittelija);
    Field(3)->SetAsInteger(o.Toimitusasnum);
    SetText(4, o.Toimitusnimi);
    SetText(5, o.Toimitusosasto);
    SetText(6, o.Toimituskatuos);
    SetText(7, o.Toimituspostios);
    Field(8)->SetAsInteger(o.Toimittajaasnum);
    SetText(9, o.Toimittajanimi);
    SetText(10, o.Toimittajaosasto);
    SetText(11, o.Toimittajakatuos);
    SetText(12, o.Toimittajapostios);
    SetDay(13, o.Tilauspaiva);
    SetText(14, o.Tilausnumero);
    SetText(15, o.Tilausmerkki);
    Field(16)->SetAsInteger(o.Riveja);
    SetDay(17, o.Toimpaiva);
    SetText(18, o.Toimehto);
    SetText(19, o.Toimtapa);
    SetText(20, o.Maksuehto);
    SetText(21, o.Mkehtoteksti);
    Field(22)->SetAsFloat(o.Toimkulut);
    Field(23)->SetAsFloat(o.Alvpros);
    SetText(24, o.Kuljvak);
    SetDay(25, o.Lahetepaiva);
    Field(26)->SetAsInteger(o.Lahnumero);
    SetDay(27, o.Laskupaiva);
    SetText(28, o.Laskunumero);
    Field(29)->SetAsInteger(o.Omalaskuno);
    SetDay(30, o.Kassapaiva);
    SetDay(31, o.Nettopaiva);
    Field(32)->SetAsFloat(o.Laskutuslisa);
    Field(33)->SetAsFloat(o.Perintalisa);
    Field(34)->SetAsFloat(o.Kuljvaksumma);
    Field(35)->SetAsFloat(o.Pennipyor);
    Field(36)->SetAsFloat(o.Alvosuus);
    Field(37)->SetAsFloat(o.Eialvyht);
    Field(38)->SetAsFloat(o.Tilausyht);
    SetText(39, o.Projekti);
    SetText(40, o.Kustpaikka);
    SetText(41, o.Valuutta);
    Field(42)->SetAsFloat(o.Ostokurssi);
    Field(43)->SetAsFloat(o.Laskutuskurssi);
    Field(44)->SetAsFloat(o.Maksukurssi);
    Field(45)->SetAsFloat(o.Vaihraja);
    Field(46)->SetAsFloat(o.Hyvitysosuuspros);
    Field(47)->SetAsInteger(o.HuolitsijaID);
    Field(48)->SetAsInteger(o.KuljliikeID);
    Field(49)->SetAsInteger(o.Viimmuutos);
}
