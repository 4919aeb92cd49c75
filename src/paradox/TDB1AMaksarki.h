// MAKSARKI: the archive ids of the payments read from bank reference-payment
// files, one row per payment that is pending or posted. Arkistotunnus is the
// bank's id of the payment (its primary key, so one id is entered once, however
// many workstations read the file); Tosite is the pending payment's voucher, and
// the posted voucher (with its year prefix) once the payment is posted.
//
// The table is made when first needed; a company that never read a bank file
// has none. Errors of the engine pass to the caller.
#pragma once

#include <cstdint>
#include <string>

#include "paradox/TKVL1AFRTable.h"

class TDB1AMaksarki : public TKVL1AFRTable {
  public:
    static constexpr int kArchiveIdLength = 16;

    // On the session and database of the table given, in its transactions; made when missing.
    explicit TDB1AMaksarki(legacydb::TTable& like);
    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return nullptr; }
    void RecordToObject(DA3QuorvObj*) override {}
    void ObjectToRecord(DA3QuorvObj*) override {}

    bool Known(const std::string& archiveId);
    // Raises when the id is there already.
    void Add(const std::string& archiveId, int32_t voucher);
    // The rows of a voucher get another voucher; or go.
    void Revoucher(int32_t voucher, int32_t newVoucher);
    void ForgetVoucher(int32_t voucher);

  protected:
    void DefineTable() override;
};
