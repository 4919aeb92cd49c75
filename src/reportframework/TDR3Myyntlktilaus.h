// The order stock: sales orders not invoiced yet, read from the waiting phase
// tables the caller's mask names (bits 1 LAHELUPA, 2 JALKTOIM, 4 LASKLUPA,
// 8 LASKUTUS, always in that order). TDR3Myyntlktilaus lists one row per
// order; TDR3Myyntlktuote lists the orders' rows one by one or summed per
// product (row modes 0 to 3).
//
// Errors: a failure inside one phase ends the build with Built 0, the rows
// stored so far kept, no message. Phase rows, headers and order rows that
// cannot be read are skipped. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "reportframework/TDR3Raportti.h"

class TDB1AMyynkeyt;
class TDB1AMyyntila;
class TDB1AMyynrivi;
class TKVL1Database;

// The waiting phases of the order stock: mask bit, phase code.
struct OrderStockPhase {
    int32_t bit;
    int32_t code;
};
inline constexpr OrderStockPhase kOrderStockPhases[] = {{1, 10}, {2, 20}, {4, 30}, {8, 40}};
// The first three phases, the dialogs' default.
inline constexpr int32_t kOrderStockDefaultMask = 7;

class TDR3Myyntlktilaus : public TDR3Raportti {
  public:
    explicit TDR3Myyntlktilaus(vcl::TComponent* owner);

    // Null module: the session's report database.
    void Build(const std::string& filter, int32_t mask, TKVL1Database* module = nullptr);

    int32_t PhaseCode = 0;

  private:
    void AddPhase(const std::string& tableName, const std::string& filter, TDB1AMyyntila& headers,
                  TKVL1Database* module);
    void WalkPhase(TDB1AMyynkeyt& phases, TDB1AMyyntila& headers);
};

class TDR3Myyntlktuote : public TDR3Raportti {
  public:
    explicit TDR3Myyntlktuote(vcl::TComponent* owner);

    // Modes: 0 product rows, 1 product rows summed per product, 2 all rows,
    // 3 all rows summed per product with the free rows in one row (LISTA 0).
    void Build(const std::string& filter, int32_t mask, int32_t mode, TKVL1Database* module = nullptr);

  private:
    void AddPhase(const std::string& tableName, const std::string& filter, int32_t mode,
                  TDB1AMyyntila& headers, TDB1AMyynrivi& rows, TKVL1Database* module);
    void WalkPhase(int32_t mode, TDB1AMyynkeyt& phases, TDB1AMyyntila& headers, TDB1AMyynrivi& rows);
    void MergeIntoProductRow(const DO3Raportti& row);
    void WritePendingRows();

    // Summing into an empty table: the product rows are summed here, in the order
    // the rows come, and written once at the end, sparing a lookup, a read and a
    // write of the table per order row.
    bool summingInMemory_ = false;
    std::vector<std::unique_ptr<DO3Raportti>> pendingRows_;
    std::unordered_map<int64_t, size_t> pendingIndex_;
};
