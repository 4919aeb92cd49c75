// The business class of a party's memo (one SIDOSKOM row per party, keyed by
// the party's SIDOSID): the inherited read (the row locked) and save in one
// transaction. It works on a SIDOSKOM module of its own, whatever module it
// is given; its callers position that module on the party first.
// GUI thread only.
#pragma once

#include <memory>

#include "data/CKVL3Business.h"

class DO3Sidoskom;
class TKVL3Table;

class CBUS3Sidoskom : public CKVL3Business {
  public:
    // A given module is not used (and stays its owner's).
    explicit CBUS3Sidoskom(TKVL3Table* table = nullptr);

    std::unique_ptr<CKVL3Dao> CreateDao() override;
    std::unique_ptr<CKVL3Dao> CreateDao(TKVL3Table* table) override;
    // A memo's id is its party's SIDOSID.
    void AssignNewIds() override;

    DO3Sidoskom* Memo();
};
