// The transaction of the Kptili table: every read also reads the account's VAT account.
#pragma once

#include "data/TO4Transaction.h"

class TO4Kptili : public TO4Transaction {
  public:
    explicit TO4Kptili(TKVL3Table* table);
    explicit TO4Kptili(QO4Dao* dao);

    std::unique_ptr<DA3QuorvObj> DaoReadForUpdate() override;
    std::unique_ptr<DA3QuorvObj> DaoReadCurrent() override;
    int DaoReadInto(DA3QuorvObj* object) override;
};
