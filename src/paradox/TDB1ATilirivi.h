// Posting rows: the debit and credit lines of one voucher per ledger account.
// One layout serves OSLATILI (purchase invoices), MYLATILI (sales invoices)
// and the layout's own default table Tilirivi; the frame is told which.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvObj.h"
#include "data/TDB3Kptili.h"
#include "paradox/TKVL1AFRTable.h"

class COB1Tilirivi : public DA3QuorvObj {
  public:
    COB1Tilirivi() { Clear(); }
    explicit COB1Tilirivi(const COB1Tilirivi* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    int32_t Tosite = 0;
    int32_t Tilino = 0;
    double Debet = 0;
    double Kredit = 0;
    int32_t MuutosID = 0;
    // Carried with the row in memory; no table stores it.
    std::string Teksti;
};

class TKVL1Database;

class TDB1ATilirivi : public TKVL1AFRTable {
  public:
    // The layout's own table, Tilirivi.
    explicit TDB1ATilirivi(TKVL1Database* module = nullptr);
    // The named table (OSLATILI, MYLATILI) on the module; open opens it now.
    TDB1ATilirivi(TKVL1Database* module, bool open, const std::string& tableName);

    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Tilirivi; }
    void RecordToObject(DA3QuorvObj* object) override;
    void ObjectToRecord(DA3QuorvObj* object) override;

  protected:
    TDB1ATilirivi(int) {}
    void DefineTable() override;
};

// The posting rows for display: every column as a field of its own, amounts
// with two decimals, and the account's name Tilinimi looked up in the ledger
// accounts of the session's QDB database. The window names the table.
class TDV1ATilirivi : public TDB1ATilirivi {
  public:
    explicit TDV1ATilirivi(TKVL1Database* module = nullptr);
    ~TDV1ATilirivi() override;
    // The posting rows, then the accounts unless they are open.
    void Open();

    std::unique_ptr<TDB3Kptili> DB3Kptili1;
};
