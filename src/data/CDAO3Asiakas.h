// Data access object of the customers: ASIAKAS rows with their details.
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "data/CDAO3Sidosdet.h"
#include "data/DO3Asiakas.h"

inline constexpr int kAsiakasMissingMessage = 15;

class CDAO3Asiakas : public CDAO3Sidosdet {
  public:
    CDAO3Asiakas() = default;
    explicit CDAO3Asiakas(TKVL3Table* table) : CDAO3Sidosdet(table) {}

    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;

    // The current row with its details, unlocked; null when either is missing.
    std::unique_ptr<DO3Asiakas> ReadCurrent();
    int ReadCurrentInto(DO3Asiakas* customer);
    bool LocateAsiakasno(int32_t number);
    int16_t CurrentSidoslajitunnus();

    // Null when the customer or its details are missing (message 15 when report is set).
    static std::unique_ptr<DO3Asiakas> ReadById(int32_t sidosId, bool report);
    // Sets or clears one option bit (1, 2, 4, 8, 16 or 32; any other value
    // rewrites VALINNAT unchanged) in a transaction of its own. 1 when a
    // transaction is open already, when the customer is missing, or on any failure.
    static int SetValinnatBit(int32_t sidosId, int16_t bit, bool on);
    static int SetMemoFlag(int32_t sidosId, bool on) { return SetValinnatBit(sidosId, 1, on); }
    static int SetCustomerPriceFlag(int32_t sidosId, bool on) { return SetValinnatBit(sidosId, 2, on); }
};
