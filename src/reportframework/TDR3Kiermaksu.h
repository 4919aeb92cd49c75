// The data of the report "Kierrätysmaksut": per product, the quantity invoiced and
// the recycling fee charged on the sales rows of the orders that stand in the
// receivables (MYYNSAAT) or paid (MAKSETUT) phase. Amounts are taken as the rows
// store them: no rounding, no sign change, no markka conversion.
//
// Errors: a phase or row table that cannot be opened shows the engine's message
// once (the table frame's own message) and leaves Built 0; a failure while
// reading ends the build with Built 0, the rows gathered so far kept. GUI thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "reportframework/TDR3Raportti.h"

class TDB1AMyynrivi;
class TKVL1Database;

class TDR3Kiermaksu : public TDR3Raportti {
  public:
    explicit TDR3Kiermaksu(vcl::TComponent* owner);

    // The report of the sales rows the filter (over MYYNRIVI) selects, in product
    // number order. Null module: the session's report database.
    void Build(const std::string& rowFilter, TKVL1Database* module = nullptr);
    // Adds one sales row to its product's row; a row without a product or whose
    // fee rounds to zero at two decimals adds nothing.
    void AddRow(const COB1Myynrivi& row);

    // The sum of SUMMA2 of the last build.
    double FeeTotal = 0;

  private:
    // A sales row the build takes, as far as the sums need it.
    struct TakenFeeRow {
        int32_t Lista;
        int32_t Rivi;
        int32_t Tuoteindex;
        double Maara;
        double Kiermaksu;
    };
    // The number and name of a product as its first row in key order has them.
    struct FirstFeeRow {
        int32_t Lista;
        int32_t Rivi;
        std::string Tuotenumero;
        std::string Tuotenimi;
    };

    // Reads the sales rows in the order their file holds them, keeping the
    // rows taken; AddTakenRows then adds them in key order, as a walk in key
    // order would, so the report is the same to the last bit either way.
    void GatherRows(TDB1AMyynrivi& rows, const std::unordered_set<int32_t>& invoiced);
    void AddTakenRows();
    void AddFee(int32_t product, double quantity, double fee, const std::string& number,
                const std::string& name);
    // The product rows of the build, written into the table at its end.
    void WriteRows();
    void ApplyDisplayFormats();

    std::map<int32_t, DO3Raportti> products_;
    std::vector<TakenFeeRow> taken_;
    std::unordered_map<int32_t, FirstFeeRow> firstRows_;
};
