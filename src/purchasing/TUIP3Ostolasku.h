// The supplier's invoice of an order awaiting it: the invoice number, its date,
// its due date and its sum, the sum preset to the order's total.
#pragma once

#include <cstdint>
#include <string>

#include "forms/TKVL3OK.h"

class TUIP3Ostolasku : public TKVL3OK {
  public:
    TUIP3Ostolasku(ui::TForm* owner, int32_t list, double orderTotal);

    // The fields' values; false (shown) when one does not read.
    bool Read(std::string& number, int32_t& date, int32_t& dueDate, double& sum) const;

    ui::TEntryField* EditLaskunumero;
    ui::TEntryField* EditLaskupaiva;
    ui::TEntryField* EditErapaiva;
    ui::TEntryField* NumLaskusumma;
};
