// The sales-order editor the open-offers list fills from an offer; it tells
// whether an order was stored while it was open.
#pragma once

#include "sales/editor/TEPxMyyntilaLA.h"

class DO3Tarjous;

class TEPxMyyntilaTarj : public TEPxMyyntilaLA {
  public:
    explicit TEPxMyyntilaTarj(ui::TForm* owner) : TEPxMyyntilaLA(owner, "Uusi tilaus", 0) {}
    void ResetHook() override;
    bool OrderSaved() const { return savedBeforeReset_ || StoredPhase != 0; }
    // The offer's customer, dates, terms, currency, costs and rows, its total
    // kept; closing asks to save them. Faults of the tables pass as exceptions.
    void FillFromOffer(DO3Tarjous& offer);

  private:
    bool savedBeforeReset_ = false;
};
