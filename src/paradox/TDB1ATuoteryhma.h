// Stock groups: VARRYHMA holds what the products of a group share (name,
// accounts, VAT code, commission and margin percent, kind of stock), with its
// data access object for the group list and the group lookup of the sales,
// till, offer and purchase logic.
#pragma once

#include <cstdint>
#include <string>

#include "data/DA3QuorvObj.h"
#include "paradox/CKVL1Dao.h"
#include "paradox/TKVL1AFRTable.h"

class COB1Tuoteryhma : public DA3QuorvObj {
  public:
    COB1Tuoteryhma() { Clear(); }
    explicit COB1Tuoteryhma(const COB1Tuoteryhma* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    std::string Ryhmaindex, Ryhma, Ryhmanimi;
    int32_t Myyntitili = 0;
    // 0 "Myyntivarasto", 1 "Puolivalmistevarasto", 2 "Raaka-ainevarasto", 3 "Työhinnasto", 4 "Ei alennuksia".
    int16_t Varastolaji = 0;
    int16_t Alvkoodi = 0;
    double Provisio = 0;
    int32_t Viimmuutospaiva = 0;
    int32_t RyhmaID = 0;
    double Katepros = 0;
    int32_t Ostotili = 0, Ostoalvtili = 0;
};

class TKVL1Database;

class TDB1ATuoteryhma : public TKVL1AFRTable {
  public:
    explicit TDB1ATuoteryhma(TKVL1Database* module = nullptr, bool open = false);
    // A selection list's own table; the frame never closes it.
    explicit TDB1ATuoteryhma(legacydb::TTable* table);
    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Tuoteryhma; }
    void RecordToObject(DA3QuorvObj* object) override;
    // Viimmuutospaiva is stamped with the current time; the object keeps its value.
    void ObjectToRecord(DA3QuorvObj* object) override;

  protected:
    void DefineTable() override;
};

class CDAO1Tuoteryhma : public CKVL1Dao {
  public:
    CDAO1Tuoteryhma() = default;
    explicit CDAO1Tuoteryhma(TDB1ATuoteryhma* frame) : CKVL1Dao(frame) {}
    DA3QuorvObj* NewObject() override { return new COB1Tuoteryhma; }
    TKVL1AFRTable* CreateTableFrame(TKVL1Database* module) override;
    std::string SearchField() override { return "RYHMAINDEX"; }

    // The current group without a lock; the caller owns it; null when it cannot be read.
    COB1Tuoteryhma* ReadNew();
    // The group of the key, or null when there is none; the caller owns it.
    static COB1Tuoteryhma* FindGroup(const std::string& groupIndex);
};
