// View module of SIDOSTARRA for the address labels of a mailing list: the
// party's names and addresses, the contact's name and title looked up, and
// the address to print, which is the party's postal address field by field
// where that is set and its own address elsewhere.
#pragma once

#include <cstdint>
#include <memory>

#include "data/TDB3Sidosdet.h"
#include "data/TDB3Sidoshenk.h"
#include "data/TDB3Sidososoite.h"
#include "data/TDB3Sidostarra.h"
#include "data/TDB3Titteli.h"

class TDV3Sidostarra : public TDB3Sidostarra {
  public:
    explicit TDV3Sidostarra(vcl::TComponent* owner);
    // Opens the table (and its lookup modules) when openFlag is 1.
    TDV3Sidostarra(TKVL3Database* database, uint8_t openFlag);
    ~TDV3Sidostarra() override;

    // Opens the lookup modules too.
    void OpenIfClosed() override;

    void SortByAakkosid();
    void SortByPostino();

    std::unique_ptr<TDB3Sidosdet> DB3Sidosdet1;
    std::unique_ptr<TDB3Sidoshenk> DB3Sidoshenk1;
    std::unique_ptr<TDB3Titteli> DB3Titteli1;
    std::unique_ptr<TDB3Sidososoite> DB3Sidososoite1;

  private:
    void AddViewFields();
};
