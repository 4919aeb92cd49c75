// The supplier business class: every write of a supplier goes through here.
// It reads a supplier with the code records and parties it refers to, saves
// a supplier with its postal and warehouse addresses and its purchase-order
// form in one transaction of the session's database, soft-deletes, hands out
// numbers of series 8 and rewrites a supplier's key and number.
//
// Read leaves the TOIMITTA row in edit state: that is the row's lock, and
// another workstation's Read of the same supplier is refused with the table
// module's in-use message until Save posts it or CancelEdit lets it go.
//
// Record ids (a new supplier's SIDOSID, new addresses) are taken before the
// save's transaction. A failed save rolls the whole transaction back, and the
// record keeps the ids it had before.
//
// Results 0 success, non-zero failure. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "data/CKVL3Business.h"
#include "data/DO3Toimitta.h"

class TKVL3Table;

// The series of the supplier numbers.
inline constexpr int32_t kToimittanoSeries = 8;
// The print type of the supplier's purchase-order form.
inline constexpr int16_t kOstotilausPrintType = 5;

class CBUS3Toimitta : public CKVL3Business {
  public:
    // On the given supplier module (the list's view); the DAO frees it.
    explicit CBUS3Toimitta(TKVL3Table* table);
    ~CBUS3Toimitta() override;

    // The current supplier, locked, with its links, addresses and form.
    int Read() override;
    // isNew 1 inserts, 0 rewrites the row Read locked. 0 when everything was
    // written and committed, else 1 (nothing of the save stays).
    int Save(bool isNew) override;
    // Soft delete: TILA := SIDOSID.
    int Delete() override;
    std::unique_ptr<CKVL3Dao> CreateDao(TKVL3Table* table) override;
    void AssignNewIds() override {}
    // Ids a save will need, taken before its transaction.
    virtual void PrepareIds();

    // Rewrites the TOIMITTA row of the supplier's SIDOSID (key and number); 1 when missing.
    int UpdateKeyAndNumber(DO3Toimitta* supplier);
    // The number series 8 offers next; 0 when the series cannot be read.
    int32_t PeekNextNumber();
    // Series 8 continues after the number, in a transaction of its own; 0 or 1.
    int SetNumberSeries(int32_t number);

    // True when a stored supplier other than the party sidosId has the number
    // (deleted ones included: their rows still hold it).
    static bool NumberTakenByOther(int32_t number, int32_t sidosId);
    // The first number from the given one on that no supplier has.
    static int32_t NextFreeNumber(int32_t from);

    // A number to commit to series 8 once the next save has succeeded
    // (0: none); the save takes it, whatever its result.
    void SetNumberAfterSave(int32_t number) { numberAfterSave_ = number; }

    // Lets go of the row Read locked.
    void CancelEdit();

    DO3Toimitta* Supplier();

    // Test hook: the save fails at its print-form step.
    static void FailPrintFormForTest(bool fail);

  private:
    void ReadLinks(DO3Toimitta& supplier);
    void ReadPrintForm(DO3Toimitta& supplier);
    int WriteSupplierRows(bool isNew);
    int WritePrintForm();
    void FlushAndRefresh();

    int32_t newPostalId_ = 0;
    int32_t newWarehouseId_ = 0;
    int32_t numberAfterSave_ = 0;
};
