// The purchase order header table OSTOTILA: one row per purchase order under
// its list number, whatever state it is in.
#pragma once

#include <cstdint>
#include <string>

#include "data/DA3QuorvObj.h"
#include "paradox/TKVL1AFRTable.h"

// One purchase order header in memory, with a member for each column of OSTOTILA. The initial
// values below matter only until the constructor body runs: Clear then replaces them with the
// defaults of a new order.
class COB1Ostotila : public DA3QuorvObj {
  public:
    COB1Ostotila() { Clear(); }
    // Clear runs before the null test, so a null source gives the same object as the default
    // constructor.
    explicit COB1Ostotila(const COB1Ostotila* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    // Today as order and delivery date, euros at the markka factor, the rest empty.
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // The unique key of the table; two objects with the same number stand for the same row.
    int32_t Ostolista = 0;
    int16_t Tila = 0;
    std::string Kasittelija;
    int32_t Toimitusasnum = 0;
    std::string Toimitusnimi;
    std::string Toimitusosasto;
    std::string Toimituskatuos;
    std::string Toimituspostios;
    int32_t Toimittajaasnum = 0;
    std::string Toimittajanimi;
    std::string Toimittajaosasto;
    std::string Toimittajakatuos;
    std::string Toimittajapostios;
    // A whole day number, like the other dates here. After construction it holds today and not 0.
    int32_t Tilauspaiva = 0;
    std::string Tilausnumero;
    std::string Tilausmerkki;
    // Kept in 16 bits like its column, so 32767 is the highest count it can hold.
    int16_t Riveja = 0;
    int32_t Toimpaiva = 0;
    std::string Toimehto;
    std::string Toimtapa;
    std::string Maksuehto;
    std::string Mkehtoteksti;
    double Toimkulut = 0;
    double Alvpros = 0;
    std::string Kuljvak;
    int32_t Lahetepaiva = 0;
    int32_t Lahnumero = 0;
    int32_t Laskupaiva = 0;
    std::string Laskunumero;
    int32_t Omalaskuno = 0;
    int32_t Kassapaiva = 0;
    int32_t Nettopaiva = 0;
    double Laskutuslisa = 0;
    double Perintalisa = 0;
    double Kuljvaksumma = 0;
    double Pennipyor = 0;
    double Alvosuus = 0;
    double Eialvyht = 0;
    double Tilausyht = 0;
    std::string Projekti;
    std::string Kustpaikka;
    // Three characters at most in the table, such as the default EUR.
    std::string Valuutta;
    double Ostokurssi = 0;
    double Laskutuskurssi = 0;
    double Maksukurssi = 0;
    double Vaihraja = 0;
    double Hyvitysosuuspros = 0;
    int32_t HuolitsijaID = 0;
    int32_t KuljliikeID = 0;
    int32_t Viimmuutos = 0;
};

class TKVL1Database;

class TDB1AOstotila : public TKVL1AFRTable {
  public:
    explicit TDB1AOstotila(TKVL1Database* module = nullptr, bool open = false);

    void InitNames(bool useAlias) override;
    // The record methods cast to COB1Ostotila, so the object made here has to be of that type or
    // one derived from it.
    DA3QuorvObj* NewObject() override { return new COB1Ostotila; }
    void RecordToObject(DA3QuorvObj* object) override;
    // Riveja and Viimmuutos are written as the object holds them.
    void ObjectToRecord(DA3QuorvObj* object) override;

  protected:
    void DefineTable() override;
};
