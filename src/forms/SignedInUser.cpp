#include "forms/SignedInUser.h"

#include "data/DO3Kayttooikeus.h"

namespace {

int16_t g_level = 0;

DO3Kayttooikeus& Rights() {
    static DO3Kayttooikeus rights;
    return rights;
}

}  // namespace

int16_t SignedInUserLevel() {
    return g_level;
}

void SetSignedInUserLevel(int16_t level) {
    g_level = level;
}

const DO3Kayttooikeus& SignedInRights() {
    return Rights();
}

void SetSignedInRights(const DO3Kayttooikeus& rights) {
    Rights().Assign(&rights);
}
