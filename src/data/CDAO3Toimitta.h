// Data access object of the suppliers: TOIMITTA rows with their details.
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "data/CDAO3Sidosdet.h"
#include "data/DO3Toimitta.h"

inline constexpr int kToimittaMissingMessage = 54;

class CDAO3Toimitta : public CDAO3Sidosdet {
  public:
    CDAO3Toimitta() = default;
    explicit CDAO3Toimitta(TKVL3Table* table) : CDAO3Sidosdet(table) {}

    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;

    // The current row with its details, unlocked; null when either is missing.
    std::unique_ptr<DO3Toimitta> ReadCurrent();
    int ReadCurrentInto(DO3Toimitta* supplier);
    bool LocateToimittano(int32_t number);

    // Null when the supplier or its details are missing (message 54 when report is set).
    static std::unique_ptr<DO3Toimitta> ReadById(int32_t sidosId, bool report);
    // Sets or clears the memo bit in a transaction of its own. 1 when a
    // transaction is open already, when the supplier is missing, or on any failure.
    static int SetMemoFlag(int32_t sidosId, bool on);
};
