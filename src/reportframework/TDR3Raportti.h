// The report table: one scratch table in the in-memory database "Memory",
// named "RAP" + the report window's id, with 24 general-purpose columns under
// the key LISTA;RIVI. Every report data module derives from it; other windows
// use it as a plain scratch table.
//
// Errors: engine errors of Init, CreateTable, Reset and SetSortOrder reach the
// caller. A row whose key is already in the table is not written: Insert
// returns 1, and while a build runs (BuildScope) no message box is shown, so
// a build loop goes on and the module counts only what it stored. GUI thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "data/TKVL3Table.h"
#include "reportframework/DO3Raportti.h"

class COB1Myyntila;
class COB1Myynrivi;
class COB1Ostorivi;
class COB1Ostotila;
class TDB1AMyynkeyt;
class TDB1AMyyntila;
class TDB1AMyynrivi;
class TDB1AOstokeyt;
class TDB1AOstotila;
class TDB1AOstorivi;
class TKVL1Database;

class TDR3Raportti : public TKVL3Table {
  public:
    // The sort index that SetSortOrder keeps, at most one.
    static constexpr const char* kSortIndex = "IDX_LAJITTELU";
    static constexpr int kColumnCount = 24;

    // On the session's engine session, in its database "Memory".
    explicit TDR3Raportti(vcl::TComponent* owner);
    ~TDR3Raportti() override;

    void SetupNames(int flag) override;
    std::unique_ptr<DA3QuorvObj> CreateObject() override;
    void RecordToObject(DA3QuorvObj* object) override;
    // A date 0 clears its field.
    void ObjectToRecord(DA3QuorvObj* object) override;

    // A new, empty, closed table of that name; one of the name is dropped first.
    void Init(const std::string& tableName, int dropOnDestroy);
    // Creates the table unless it exists.
    virtual void CreateTable();
    // Empties the table and opens it; nothing when the table does not exist.
    void Reset();
    // -1 restores the key order; other codes build the one sort index.
    void SetSortOrder(int32_t code);
    // Bits 1, 4, 16: Total1 from LASKUSUMMA, Total2 from SUMMA1, Total4 from
    // SUMMA3, over the rows the table shows.
    void SumColumns(int32_t mask);
    // count month rows (LISTA year, RIVI month, VALUUTTA "EUR") from the start day's month.
    void AddMonthRows(int32_t count, double startDate);
    // count month rows from count div 12 years before today's month.
    void AddMonthRowsToNow(int32_t count);
    void AddMonthRowsToNow(int32_t count, double today);
    // Calls OnSalesOrderRow for every row of the product under the phase table's orders.
    void AddSalesOrderRows(int32_t productId, TDB1AMyynkeyt& phases, TDB1AMyyntila& headers,
                           TDB1AMyynrivi& rows);
    void AddPurchaseOrderRows(int32_t productId, TDB1AOstokeyt& phases, TDB1AOstotila& headers,
                              TDB1AOstorivi& rows);
    // SUMMA n (1 to 6) of the current row.
    double GetAmount(int n);
    // Writes SUMMA n of the current row: 0, or 1 with the edit cancelled.
    int SetAmount(int n, double value);

    // Calls each with the list number and order header of every invoice that the
    // filter selects in MYYNSAAT or MAKSETUT and whose header exists; an order in
    // both phase tables comes once. The report is open and held for the build
    // meanwhile. Null module: the session's report database. Engine errors pass.
    void ForEachInvoice(const std::string& phaseFilter, TKVL1Database* module,
                        const std::function<void(int32_t lista, const COB1Myyntila& header)>& each);
    // The euro-cost flag (bit 0x200 of the phase row) of every order in MYYNSAAT
    // or MAKSETUT, each table read once; an order in both keeps the flag of its
    // first receivables row. Null module: the session's report database.
    static std::unordered_map<int32_t, int16_t> InvoicedOrders(TKVL1Database* module);
    // Adds the masked amounts of row into the row of its key (LISTA, RIVI), or
    // appends row when the key is new. 0 when stored, 1 when not.
    int AddIntoRow(const DO3Raportti& row, int32_t mask);
    // margin * 100 / |base|; 0 when the base is zero at two decimals.
    static double MarginPercent(double margin, double base);
    // Persistent fields for the table's columns and these calculated float
    // fields after them, made once; for CreateTable overrides, the table closed.
    void AddCalculatedFloatFields(std::initializer_list<const char*> names);
    // The display format of that many decimals on the open table's fields.
    void SetDecimals(std::initializer_list<std::pair<const char*, int>> fields);

    virtual int32_t Ready() { return 1; }
    virtual void OnSalesOrderRow(COB1Myynrivi& row, COB1Myyntila& header, int16_t flag);
    virtual void OnPurchaseOrderRow(COB1Ostorivi& row, COB1Ostotila& header, int16_t flag);

    // While one lives, a duplicate key fails quietly, and the table, when no
    // other cursor has it open, is held exclusively so that each row is not
    // flushed for other readers; it is shared again when the build ends.
    class BuildScope {
      public:
        explicit BuildScope(TDR3Raportti& table);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

      private:
        TDR3Raportti& table_;
        bool was_;
    };
    bool Building() const { return building_; }

    int32_t FirstMonth = 0;
    uint8_t Built = 0;
    int DropOnDestroy = 0;
    std::unique_ptr<DO3Raportti> RowObject;
    double Total1 = 0, Total2 = 0, Total3 = 0, Total4 = 0, Total5 = 0, Total6 = 0, Total7 = 0;
    int32_t Counter = 0;

  private:
    void DropSortIndex();
    void HoldForBuild();
    void ShareAfterBuild() noexcept;
    bool building_ = false;
    bool heldForBuild_ = false;
};
