/*
 * Gives the older order windows system placement; OrderWindowForm does the rest.
 */
#include "forms/TKVL2Tilaus.h"

TKVL2Tilaus::TKVL2Tilaus(ui::TForm* owner, const std::string& caption) : OrderWindowForm(owner, caption) {
    Position = ui::TPosition::poDefaultPosOnly;
}

TKVL2Tilaus::~TKVL2Tilaus() = default;
