// The transaction of the Alvkoodi table: every read also reads the VAT code's sales and purchase ledger
// accounts.
#pragma once

#include "data/TO4LinkedReads.h"

class TO4Alvkoodi : public TO4LinkedReads<TO4Alvkoodi> {
  public:
    explicit TO4Alvkoodi(TKVL3Table* table);
    explicit TO4Alvkoodi(QO4Dao* dao);

  protected:
    void ReadLinked(DA3QuorvObj* object) override;
};
