/*
 * Picks the transaction class by kind. An unlisted kind such as 2 gets the plain TO4Transaction,
 * not null. These kinds are not the table ids CS4Transaction switches on, where users are 9.
 */
#include "data/CF4Transaction.h"

#include "data/TO4Alvkoodi.h"
#include "data/TO4Kayttaja.h"
#include "data/TO4Kptili.h"

std::unique_ptr<TO4Transaction> CF4Transaction::Create(int kind, TKVL3Table* table) {
    switch (kind) {
        case 1:
            return std::make_unique<TO4Alvkoodi>(table);
        case 3:
            return std::make_unique<TO4Kayttaja>(table);
        case 4:
            return std::make_unique<TO4Kptili>(table);
        default:
            return std::make_unique<TO4Transaction>(table);
    }
}
