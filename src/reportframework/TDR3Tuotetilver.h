// The data of the report "Tuotteen tilausvertailu": one product's open sales
// order rows (LAHELUPA, JALKTOIM, LASKLUPA, LASKUTUS, NAYTTEET), its goods-arrival
// rows (TILATRIV) and its open purchase order rows (ODOTATOI, OSJALKTO), one
// report row each keyed LISTA = the expected day, RIVI = a counter, so that
// rows of one day keep the order sales, arrivals, purchases. SUMMA1 is the
// quantity going out, SUMMA2 coming in; Finish walks the rows by day and puts
// the projected stock after each into SUMMA3, starting from the product's
// stock, then hides the rows outside the period (their quantities still count).
//
// Errors: each step that fails sets Built 0 and keeps the rows added so far;
// nothing is shown. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TDR3Raportti.h"

class TKVL1Database;

class TDR3Tuotetilver : public TDR3Raportti {
  public:
    explicit TDR3Tuotetilver(vcl::TComponent* owner);

    // Null module: the session's report database, in every step.
    void BuildSales(int32_t productId, TKVL1Database* module = nullptr);
    void BuildArrivals(int32_t productId, TKVL1Database* module = nullptr);
    void BuildPurchases(int32_t productId, TKVL1Database* module = nullptr);
    // The projected stock, the day order and the period filter on LASKUPAIVA
    // (empty: every row shown).
    void Finish(const std::string& filter);

    void OnSalesOrderRow(COB1Myynrivi& row, COB1Myyntila& header, int16_t flag) override;
    void OnPurchaseOrderRow(COB1Ostorivi& row, COB1Ostotila& header, int16_t flag) override;

    double ProjectedStock = 0;
    int16_t DeliveryDays = 0;
    int32_t RowCounter = 0;
    int32_t PhaseCode = 0;

  private:
    void AddDayRow(DO3Raportti& row, int32_t day);
};
