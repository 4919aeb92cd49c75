// The transaction of the Kptili table: every read also reads the account's VAT account.
#pragma once

#include "data/TO4LinkedReads.h"

class TO4Kptili : public TO4LinkedReads<TO4Kptili> {
  public:
    explicit TO4Kptili(TKVL3Table* table);
    explicit TO4Kptili(QO4Dao* dao);

  protected:
    void ReadLinked(DA3QuorvObj* object) override;
};
