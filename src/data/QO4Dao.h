// Layer-4 DAO: the code tables' record operations on one table frame, which
// belongs to whoever gave it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/DA3QuorvDbObj.h"
#include "platform/vcl/Variant.h"

class CKVL3Oblist;
class TKVL3Table;

class QO4Dao {
  public:
    explicit QO4Dao(TKVL3Table* table);
    // The shared module of the registry's table id.
    explicit QO4Dao(int tableId);
    virtual ~QO4Dao() = default;
    QO4Dao(const QO4Dao&) = delete;
    QO4Dao& operator=(const QO4Dao&) = delete;

    virtual std::unique_ptr<DA3QuorvObj> ReadForUpdate();
    virtual int ReadIntoForUpdate(DA3QuorvObj* object);
    virtual int Insert(DA3QuorvObj* object);
    virtual std::unique_ptr<DA3QuorvObj> ReadCurrent();
    virtual int ReadInto(DA3QuorvObj* object);
    virtual int Delete();
    // TILA := the row's own id; 0, or 1 when the row cannot be edited or posted.
    virtual int SoftDelete();
    virtual int Update(DA3QuorvObj* object, bool editFirst);

    std::unique_ptr<CKVL3Oblist> ObjectList();
    // Flushes the table when it is open, then closes it.
    void CloseTable();
    bool FindById(int32_t id);
    // The active row whose key is the text, without regard to case.
    bool LocateActiveKeyText(const std::string& text);
    bool LocateActiveKeyInt(int32_t value);
    bool LocateActiveInt(const std::string& field, int32_t value);
    // The key fields and TILA; the last value is that of TILA.
    bool LocateKeyAndTila(const std::vector<vcl::Variant>& values, int count);
    void SetFilter(const std::string& filter);

    TKVL3Table* Table() const { return table_; }

  private:
    TKVL3Table* table_;
};
