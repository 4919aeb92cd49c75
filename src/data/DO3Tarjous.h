// An offer: the document with its number, dates, customer, the customer's
// name version frozen for the offer, and the opening and closing texts.
#pragma once

#include <memory>
#include <string>

#include "data/DO3Asiakas.h"
#include "data/DO3Sidosnimi.h"
#include "data/DO3Tilaus.h"

class DO3Tarjous : public DO3Tilaus {
  public:
    void Init() override;
    // Dates: offer and delivery today, state date today + 14.
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;
    // A DO3Myyntirivi with a copy of DefaultRowVat.
    std::unique_ptr<DO3Tilausrivi> CreateRow() override;

    DO3Tilaustext* Text2();
    DO3Tilaustext* Text3();

    // The record id is TARJOUSID.
    std::string TARJOUSNO;
    int32_t TARJOUSPAIVA = 0;
    int32_t TOIMPAIVA = 0;
    // SIDOSID; null: none.
    std::unique_ptr<DO3Asiakas> Asiakas;
    // SIDOSNIMIID; always present.
    std::unique_ptr<DO3Sidosnimi> Sidosnimi;
    std::unique_ptr<DO3Tilaustext> Teksti2;
    std::unique_ptr<DO3Tilaustext> Teksti3;
};
