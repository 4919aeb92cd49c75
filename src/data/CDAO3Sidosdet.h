// Base of the customer and supplier data access objects: one object carries
// a party's role row (the member's main table) and its SIDOSDET row, both
// keyed by SIDOSID. The details go through a second module of the DAO's own
// on the session's database.
//
// Results 0 or 1; a read whose details row is missing fails. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "data/CKVL3Dao.h"
#include "data/DO3Sidosdet.h"
#include "data/TDB3Sidosdet.h"

inline constexpr const char* kSidosdetMissingText = "Tietoa ei löydy";

class CDAO3Sidosdet : public CKVL3Dao {
  public:
    CDAO3Sidosdet();
    explicit CDAO3Sidosdet(TKVL3Table* table);
    // Flushes and frees the details module, then the base.
    ~CDAO3Sidosdet() override;

    // The main row for update, then its details. 1 when either is missing:
    // the main row is released and the scratch object left cleared.
    int Read() override;
    // The main row, then the details row (inserted when it has none yet).
    int Write(bool isNew) override;

    // The party completed with its details; null (the party freed) when they are missing.
    std::unique_ptr<DO3Sidosdet> ReadDetailsOf(std::unique_ptr<DO3Sidosdet> party);
    // 1 when the details row is missing or unreadable.
    int ReadDetailsInto(DO3Sidosdet* party);
    // Updates the party's details row, or inserts it when it has none; 1 for null.
    int WriteDetails(DO3Sidosdet* party);

    static std::unique_ptr<DO3Sidosdet> MergeDetails(std::unique_ptr<DO3Sidosdet> party,
                                                     TDB3Sidosdet& details);
    // The SIDOSDET row alone; null when missing ("Tietoa ei löydy" when report is set).
    static std::unique_ptr<DO3Sidosdet> ReadById(int32_t sidosId, bool report);
    // Adds the amount to the party's SALDO in a transaction of its own, under
    // the row's lock, writing no other column. 1 when a transaction is open
    // already, when the party has no details row, or on any failure.
    static int AddToSaldo(int32_t sidosId, double amount);

    TDB3Sidosdet* Details() { return details_.get(); }

  private:
    std::unique_ptr<TDB3Sidosdet> details_;
};
