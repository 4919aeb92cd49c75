// The transaction of the Kayttaja table: every read also reads the user's staff member.
#pragma once

#include "data/TO4LinkedReads.h"

class TO4Kayttaja : public TO4LinkedReads<TO4Kayttaja> {
  public:
    explicit TO4Kayttaja(TKVL3Table* table);
    explicit TO4Kayttaja(QO4Dao* dao);

  protected:
    void ReadLinked(DA3QuorvObj* object) override;
};
