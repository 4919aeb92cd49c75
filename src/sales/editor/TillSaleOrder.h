// A till sale saved as a sales order in the invoicing phase, through an
// unshown order editor: the sale's customer (looked up by number when it has
// one), then its product rows at the till's prices. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

class COB1Kassrivi;
class DO3Asiakas;

namespace ui {
class TForm;
}

// True with the order's list number when saved; false, the reason shown, when
// the sale has no customer or the save failed. The customer takes the stored
// customer's data. Faults of the tables pass as exceptions.
bool SaveTillSaleAsOrder(ui::TForm* owner, DO3Asiakas& customer, const std::vector<COB1Kassrivi*>& rows,
                         int32_t& orderNumber);
