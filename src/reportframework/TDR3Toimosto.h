// The data of the report "Ostot toimittajalta": one supplier's purchases by
// calendar month, net of VAT (Tilausyht - Alvosuus of each invoice's order
// header) and in euro, over the invoices of OSTOVELK and OSTOMAKS that the
// caller's filter lets through. The caller puts the month rows in first and
// builds twice: year offset 0 fills LASKUSUMMA, offset 1 (the year before)
// fills SUMMA4 on the same rows. CALC_MUUTOS is the change percent of a row.
//
// An order in a foreign currency is converted with its invoicing rate; one in
// euro, without a currency code or without a rate is taken as it stands.
//
// Errors: a failure while reading ends the build with Built 0, what was added
// so far kept; no message. GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "reportframework/TDR3Raportti.h"

class COB1Ostotila;
class TDB1AOstokeyt;
class TDB1AOstotila;
class TKVL1Database;

inline constexpr const char* kToimostoChangeField = "CALC_MUUTOS";

class TDR3Toimosto : public TDR3Raportti {
  public:
    explicit TDR3Toimosto(vcl::TComponent* owner);

    // The table's columns and CALC_MUUTOS as fields, then open.
    void OpenIfClosed() override;
    // Null module: the session's report database.
    void Build(const std::string& filter, int32_t yearOffset, TKVL1Database* module = nullptr);
    // The order's amount net of VAT in euro, by the order's currency and rate.
    static double NetEuro(const COB1Ostotila& header);
    // (current - previous) / |previous| x 100; false when either is zero at 2 decimals.
    static bool ChangePercent(double current, double previous, double& percent);

    double PurchasesTotal = 0;
    double PreviousYearTotal = 0;

  private:
    using MonthKey = std::pair<int32_t, int32_t>;
    void AddPhaseRows(TDB1AOstokeyt& phases, TDB1AOstotila& headers, int32_t yearOffset,
                      std::map<MonthKey, double>& months);
    void WriteMonths(const std::map<MonthKey, double>& months, int32_t yearOffset);
    void MakeFields();
    bool fieldsMade_ = false;
};
