// Two work tables of the stock directory, filled and read by list windows:
// VARAARVO, the stock value per stock group by the latest and the previous
// computation, and VARTILLI, the list of products to order. Both are read and
// written through fixed-size packed records; VARTILLI also through COB1Vartilli.
//
// The packed records' texts are zero-terminated in their slots; a longer text
// is cut to whole characters that fit before the terminator.
#pragma once

#include <cstdint>
#include <string>

#include "data/DA3QuorvObj.h"
#include "paradox/TKVL1AFRTable.h"

#pragma pack(push, 1)
struct VaraarvoRec {
    char Index[5];
    char Ryhma[5];
    char Ryhmanimi[25];
    double Uusiarvo;
    double Vanhaarvo;
};

struct VartilliRec {
    char Ryhma[5];
    char Tuotenumero[25];
    char Tuotenimi[37];
    char Toimittajanimi[31];
    char Toimittajaosasto[31];
    double Maara;
    int32_t Paiva;  // day number; 0 is a blank date
    int32_t TuoteID;
    int32_t ToimID;
    char Yksikko[5];
};
#pragma pack(pop)
static_assert(sizeof(VaraarvoRec) == 51, "the stock-value record is 51 bytes");
static_assert(sizeof(VartilliRec) == 154, "the order-list record is 154 bytes");

class COB1Vartilli : public DA3QuorvObj {
  public:
    COB1Vartilli() { Clear(); }
    explicit COB1Vartilli(const COB1Vartilli* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    std::string Ryhma, Tuotenumero, Tuotenimi, Toimittajanimi, Toimittajaosasto;
    double Maara = 0;
    int32_t Paiva = 0;
    int32_t TuoteID = 0;
    int32_t ToimID = 0;
    std::string Yksikko;
};

class TKVL1Database;

// No record object: rows go through VaraarvoRec only.
class TDB1AVaraarvo : public TKVL1AFRTable {
  public:
    explicit TDB1AVaraarvo(TKVL1Database* module = nullptr, bool open = false);
    // A table of somebody else, never closed by the frame.
    explicit TDB1AVaraarvo(legacydb::TTable* table);

    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return nullptr; }
    void RecordToObject(DA3QuorvObj*) override {}
    void ObjectToRecord(DA3QuorvObj*) override {}

    // editFlag 1 locks the row first. 0, or 1.
    int ReadRec(VaraarvoRec* record, int editFlag);
    // Mode 0 appends; others write the current row (in edit state); mode 3 does not post.
    // On failure an appended row is dropped again.
    int WriteRec(const VaraarvoRec* record, int mode);

  protected:
    void DefineTable() override;
};

class TDB1AVartilli : public TKVL1AFRTable {
  public:
    explicit TDB1AVartilli(TKVL1Database* module = nullptr, bool open = false);
    explicit TDB1AVartilli(legacydb::TTable* table);

    // The stock alias and the product widths, whatever the flag.
    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Vartilli; }
    void RecordToObject(DA3QuorvObj* object) override;
    void ObjectToRecord(DA3QuorvObj* object) override;

    int ReadRec(VartilliRec* record, int editFlag);
    int WriteRec(const VartilliRec* record, int mode);

  protected:
    TDB1AVartilli(int) {}
    void DefineTable() override;
};

// The order list with every column as a field of its own, the quantity with two
// decimals and the date as dd/mm/yyyy.
class TDV1AVartilli : public TDB1AVartilli {
  public:
    explicit TDV1AVartilli(TKVL1Database* module = nullptr, bool open = false);
    void InitNames(bool useAlias) override;
};
