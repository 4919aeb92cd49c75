// The transaction of the Alvkoodi table: every read also reads the VAT code's sales and purchase ledger
// accounts.
#pragma once

#include "data/TO4Transaction.h"

class TO4Alvkoodi : public TO4Transaction {
  public:
    explicit TO4Alvkoodi(TKVL3Table* table);
    explicit TO4Alvkoodi(QO4Dao* dao);

    std::unique_ptr<DA3QuorvObj> DaoReadForUpdate() override;
    std::unique_ptr<DA3QuorvObj> DaoReadCurrent() override;
    int DaoReadInto(DA3QuorvObj* object) override;
};
