// The signed-in user as the list windows see it: the user's level and the rights record
// that sets the levels a table window asks for. A smaller level means more rights; the
// start values (level 0, every rights level 9) let everyone do everything until a
// sign-in sets them. GUI thread only.
#pragma once

#include <cstdint>

class DO3Kayttooikeus;

int16_t SignedInUserLevel();
void SetSignedInUserLevel(int16_t level);
const DO3Kayttooikeus& SignedInRights();
// Copies the record.
void SetSignedInRights(const DO3Kayttooikeus& rights);
