// The transaction of the Kayttaja table: every read also reads the user's staff member.
#pragma once

#include "data/TO4Transaction.h"

class TO4Kayttaja : public TO4Transaction {
  public:
    explicit TO4Kayttaja(TKVL3Table* table);
    explicit TO4Kayttaja(QO4Dao* dao);

    std::unique_ptr<DA3QuorvObj> DaoReadForUpdate() override;
    std::unique_ptr<DA3QuorvObj> DaoReadCurrent() override;
    int DaoReadInto(DA3QuorvObj* object) override;
};
