// The customer business class: every write of a customer goes through here.
// It reads a customer with every code record it refers to, saves a customer
// with its postal and delivery addresses and its six print-form choices in one
// transaction of the session's database, soft-deletes, hands out numbers of
// series 7, rewrites a customer's key and number, and switches the active
// marker of many customers at once.
//
// Read leaves the ASIAKAS row in edit state: that is the row's lock, and
// another workstation's Read of the same customer is refused with the table
// module's in-use message until Save posts it or CancelEdit lets it go.
//
// Record ids (a new customer's SIDOSID, new addresses) are taken before the
// save's transaction; an address whose row has vanished meanwhile is inserted
// again under such an id, never silently left out. A failed save rolls the
// whole transaction back, and the record keeps the ids it had before.
//
// Results 0 success, non-zero failure. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "data/CKVL3Business.h"
#include "data/DO3Asiakas.h"

class TKVL3Table;

// The series of the customer numbers.
inline constexpr int32_t kAsiakasnoSeries = 7;

// The customer's print-form slot of a print type (1, 2, 3, 6, 7 or 8).
std::unique_ptr<DO3Lomake>& AsiakasFormSlot(DO3Asiakas& customer, int16_t printType);

class CBUS3Asiakas : public CKVL3Business {
  public:
    // A customer table module of its own on the session's database.
    CBUS3Asiakas();
    // On the given customer module (the list's view); the DAO frees it.
    explicit CBUS3Asiakas(TKVL3Table* table);
    ~CBUS3Asiakas() override;

    // The current customer, locked, with its links and print forms.
    int Read() override;
    // isNew 1 inserts, 0 rewrites the row Read locked. 0 when everything was
    // written and committed, else 1 (nothing of the save stays).
    int Save(bool isNew) override;
    // Soft delete: TILA := SIDOSID.
    int Delete() override;
    std::unique_ptr<CKVL3Dao> CreateDao() override;
    std::unique_ptr<CKVL3Dao> CreateDao(TKVL3Table* table) override;
    void AssignNewIds() override {}
    // Ids a save will need, taken before its transaction.
    virtual void PrepareIds();

    // Rewrites the ASIAKAS row of the customer's SIDOSID (key and number); 1 when missing.
    int UpdateKeyAndNumber(DO3Asiakas* customer);
    // The number series 7 offers next; 0 when the series cannot be read.
    int32_t PeekNextNumber();
    // Series 7 continues after the number, in a transaction of its own; 0 or 1.
    int SetNumberSeries(int32_t number);
    // Every ASIAKAS row of the DAO's table gets the value; all or none.
    int SetAllActive(int16_t aktiivi);
    // The customer of that number and every customer invoiced through it.
    int SetActiveByBillTo(int32_t asiakasno, int16_t aktiivi);

    // True when a stored customer other than the party sidosId has the number
    // (deleted ones included: their rows still hold it).
    static bool NumberTakenByOther(int32_t number, int32_t sidosId);
    // The first number from the given one on that no customer has.
    static int32_t NextFreeNumber(int32_t from);

    // A number to commit to series 7 once the next save has succeeded
    // (0: none); the save takes it, whatever its result.
    void SetNumberAfterSave(int32_t number) { numberAfterSave_ = number; }

    // Lets go of the row Read locked.
    void CancelEdit();

    DO3Asiakas* Customer();

    // Test hook: the save fails at its print-form step.
    static void FailPrintFormsForTest(bool fail);

  private:
    void ReadLinks(DO3Asiakas& customer);
    void ReadPrintForms(DO3Asiakas& customer);
    int WriteCustomerRows(bool isNew);
    int WritePrintForms();
    void RelockAfterFailure(bool isNew);
    void FlushAndRefresh();

    int32_t newPostalId_ = 0;
    int32_t newDeliveryId_ = 0;
    int32_t numberAfterSave_ = 0;
};
