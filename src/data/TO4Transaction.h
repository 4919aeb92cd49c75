// Layer-4 transaction: wraps every write of a DAO in a database transaction of
// the session's database, gives new records their ids and shows failures.
#pragma once

#include <cstdint>
#include <memory>

#include "data/DA3QuorvDbObj.h"

class CKVL3Oblist;
class QO4Dao;
class TKVL3Table;

class TO4Transaction {
  public:
    // Over a DAO of its own on the frame.
    explicit TO4Transaction(TKVL3Table* table);
    // Over a borrowed DAO, whose table it closes when it goes.
    explicit TO4Transaction(QO4Dao* dao);
    virtual ~TO4Transaction();
    TO4Transaction(const TO4Transaction&) = delete;
    TO4Transaction& operator=(const TO4Transaction&) = delete;

    virtual std::unique_ptr<QO4Dao> CreateDao(TKVL3Table* table);
    virtual void Cancel();
    virtual std::unique_ptr<DA3QuorvObj> ReadForUpdate();
    virtual int Insert(DA3QuorvObj* object);
    virtual std::unique_ptr<DA3QuorvObj> ReadCurrent();
    virtual int ReadInto(DA3QuorvObj* object);
    virtual int HardDelete();
    virtual int SoftDelete();
    virtual int Update(DA3QuorvObj* object, bool editFirst);
    virtual std::unique_ptr<CKVL3Oblist> ObjectList();
    // A record id from the database when the object has none.
    virtual void EnsureId(DA3QuorvObj* object);
    virtual std::unique_ptr<DA3QuorvObj> DaoReadForUpdate();
    virtual int DaoInsert(DA3QuorvObj* object);
    virtual std::unique_ptr<DA3QuorvObj> DaoReadCurrent();
    virtual int DaoReadInto(DA3QuorvObj* object);
    virtual int DaoUpdate(DA3QuorvObj* object, bool editFirst);

    QO4Dao* Dao() const { return dao_; }
    bool OwnsDao() const { return ownsDao_ == 1; }

  protected:
    // Finishes construction on a frame: a subclass's CreateDao is reachable only here.
    void MakeDao(TKVL3Table* table);

  private:
    enum class Write { Insert, HardDelete, SoftDelete, Update };
    int Written(Write kind, DA3QuorvObj* object, bool editFirst);

    QO4Dao* dao_ = nullptr;
    uint8_t ownsDao_ = 0;
};
