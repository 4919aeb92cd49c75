// The sales order header table MYYNTILA: one row per order, delivery note,
// invoice or credit note under its list number, whatever phase it is in.
#pragma once

#include <cstdint>
#include <string>

#include "data/DA3QuorvObj.h"
#include "paradox/TKVL1AFRTable.h"

class COB1Myyntila : public DA3QuorvObj {
  public:
    COB1Myyntila() { Clear(); }
    explicit COB1Myyntila(const COB1Myyntila* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;
    // True when none of the six Finvoice texts holds anything.
    bool FinvoiceEmpty() const;

    int32_t Myyntilista = 0;
    int16_t Tila = 0;
    std::string Kasittelija;
    std::string Myyja;
    int32_t Laskuasnum = 0;
    std::string Laskunimi;
    std::string Laskuosasto;
    std::string Laskukatuos;
    std::string Laskupostios;
    int32_t Toimasnum = 0;
    std::string Toimnimi;
    std::string Toimosasto;
    std::string Toimkatuos;
    std::string Toimpostios;
    int32_t Tilauspaiva = 0;
    std::string Tilausnumero;
    std::string Tilausmerkki;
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
    int32_t Laskunumero = 0;
    int32_t Kassapaiva = 0;
    int32_t Nettopaiva = 0;
    double Kuljvaksumma = 0;
    double Alennus1 = 0;
    double Alennus2 = 0;
    double Laskutuslisa = 0;
    double Perintalisa = 0;
    double Pennipyor = 0;
    double Korkopros = 0;
    double Alvosuus = 0;
    double Eialvyht = 0;
    double Tilausyht = 0;
    std::string Projekti;
    std::string Kustpaikka;
    std::string Valuutta;
    double Myyntikurssi = 0;
    double Laskutuskurssi = 0;
    double Maksukurssi = 0;
    double Vaihraja = 0;
    double Hyvitysosuuspros = 0;
    int16_t Pankkitili = 0;
    double Provisiopros = 0;
    double Katemk = 0;
    int32_t Viimmuutos = 0;
    std::string Toimehtokod;
    std::string Toimtapakod;
    double Kiermaksutot = 0;

    // Bits 0x200 and 0x400 of the stored Riveja.
    bool Lippu200 = true;
    bool Jalkivaatimus = false;
    int32_t MyyntilistaOrg = 0;
    // Kept in the Finvoice 3.0 side table, not in MYYNTILA.
    std::string BUYERREFERENCEIDENTIFIER, ACCOUNTDIMENSIONTEXT, DELIVERYSITECODE, CLASSIFICATIONCODE,
        CLASSIFICATIONTEXT, TENDERREFERENCE;
};

class TKVL1Database;

class TDB1AMyyntila : public TKVL1AFRTable {
  public:
    explicit TDB1AMyyntila(TKVL1Database* module = nullptr, bool open = false);

    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Myyntila; }
    void RecordToObject(DA3QuorvObj* object) override;
    // Stamps Viimmuutos with the current time; a missing MyyntilistaOrg becomes the list number.
    void ObjectToRecord(DA3QuorvObj* object) override;

  protected:
    void DefineTable() override;
};
