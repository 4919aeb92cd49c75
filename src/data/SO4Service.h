// Layer-4 service: the code-table operations of a facade, on a transaction it owns.
#pragma once

#include <memory>

#include "data/DA3QuorvDbObj.h"

class TKVL3Table;
class TO4Transaction;

class SO4Service {
  public:
    // The transaction class comes from the kind (CF4Transaction).
    SO4Service(int kind, TKVL3Table* table);
    virtual ~SO4Service();
    SO4Service(const SO4Service&) = delete;
    SO4Service& operator=(const SO4Service&) = delete;

    virtual void Cancel();
    virtual std::unique_ptr<DA3QuorvObj> ReadForUpdate();
    virtual int Insert(DA3QuorvObj* object);
    virtual std::unique_ptr<DA3QuorvObj> ReadCurrent();
    virtual int HardDelete();
    virtual int SoftDelete();
    virtual int Update(DA3QuorvObj* object, bool editFirst);

    TO4Transaction* Transaction() const { return transaction_.get(); }

  private:
    std::unique_ptr<TO4Transaction> transaction_;
};
