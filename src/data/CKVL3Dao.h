// Base of the layer-3 data access objects: one table frame paired with one
// scratch record object, with the reads, writes, deletes and searches the
// business classes need. A member binds it to its table through CreateTable.
//
// Results 0 or 1; the frame has shown the engine's message for a duplicate key
// or a locked row by the time 1 comes back. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class DA3QuorvDbObj;
class TKVL3Database;
class TKVL3Table;

class CKVL3Dao {
  public:
    // No table yet: the first Table() makes one on the session's database.
    CKVL3Dao();
    // Uses the given table and deletes it with the DAO.
    explicit CKVL3Dao(TKVL3Table* table);
    // The table is made by the member's CreateTable on this database when it is
    // first used (a base constructor cannot reach the member's operation).
    explicit CKVL3Dao(TKVL3Database* database);
    // Flushes an active table written outside a transaction; deletes it when owned.
    virtual ~CKVL3Dao();
    CKVL3Dao(const CKVL3Dao&) = delete;
    CKVL3Dao& operator=(const CKVL3Dao&) = delete;

    // Clears the scratch object and reads the current row into it, in edit
    // state (the row locked).
    virtual int Read();
    // New: inserts the scratch object; else posts it into the row Read locked.
    virtual int Write(bool isNew);
    // Physical delete of the current row.
    virtual int Delete();
    virtual std::string KeyField();
    virtual std::string LocateField();
    // A new module of the member's table on the database, opened; null for none.
    virtual std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) = 0;

    TKVL3Table* Table();
    DA3QuorvDbObj* Obj();
    void SetDatabase(TKVL3Database* database);

    void GotoNearestKey(const std::string& text);
    void GotoNearestKeyInt(int32_t value);
    bool LocateKeyText(const std::string& text);
    bool LocateKeyInt(int32_t value);
    bool LocateKeys2(int32_t value1, int32_t value2);
    bool LocateActiveText(const std::string& text);
    bool LocateInt(const std::string& field, int32_t value);
    // Edit, set, post on the current row of the existing table; 1 on failure.
    int UpdateFieldInt(const std::string& field, int32_t value);
    static std::string TilaFilterText(int32_t state);

  protected:
    // Cleared by a DAO that only borrows its table.
    bool ownsTable_ = true;

  private:
    TKVL3Database* database_ = nullptr;
    TKVL3Table* table_ = nullptr;
    std::unique_ptr<DA3QuorvDbObj> obj_;
};
