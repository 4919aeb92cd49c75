// The product fields that a document row and a row's product share.
#pragma once

#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"
#include "data/DO3Tuoteryhma.h"

class DO3Tuote : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Stores the group code, making the group when there is none.
    void SetRyhmaTunnus(const std::string& code);

    std::string Lajittelu;
    std::string TUOTETUNNUS;
    std::string TUOTENIMI;
    std::string Viivakoodi;
    // Emptied when the product is taken from the register.
    std::string Lisateksti;
    std::string YKSIKKO;
    // TUOTERYHMAID; null: none.
    std::unique_ptr<DO3Tuoteryhma> Tuoteryhma;
};
