// Layer-4 facade: what a code-table list window holds, one per window.
#pragma once

#include <cstdint>
#include <memory>

#include "data/DA3QuorvDbObj.h"

class SO4Service;
class TKVL3Table;

namespace vcl {
class TComponent;
}

class FO4Facade {
  public:
    // A null table takes DefaultTable's, which the facade then owns; the owner
    // is not kept.
    FO4Facade(int kind, TKVL3Table* table, vcl::TComponent* owner);
    virtual ~FO4Facade();
    FO4Facade(const FO4Facade&) = delete;
    FO4Facade& operator=(const FO4Facade&) = delete;

    // None here: a window always gives its table.
    virtual TKVL3Table* DefaultTable();
    virtual void Cancel();
    virtual std::unique_ptr<DA3QuorvObj> ReadForUpdate();
    virtual int Insert(DA3QuorvObj* object);
    virtual std::unique_ptr<DA3QuorvObj> ReadCurrent();
    virtual int HardDelete();
    virtual int SoftDelete();
    virtual int Update(DA3QuorvObj* object, bool editFirst);
    // Answers no object for every input.
    std::unique_ptr<DA3QuorvObj> ReadByCode(int32_t periodId, int32_t accountNumber, uint8_t report);

    SO4Service* Service() const { return service_.get(); }

  private:
    std::unique_ptr<SO4Service> service_;
    std::unique_ptr<TKVL3Table> ownTable_;
};
