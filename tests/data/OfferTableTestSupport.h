// Company databases whose offer, payment and row-log tables are created from
// their modules' definitions.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodeTableTestSupport.h"
#include "data/TDB3Kassamaksuex.h"
#include "data/TDB3Myyntirividef.h"
#include "data/TDB3Myyntirivilog.h"
#include "data/TDB3Ostolama.h"
#include "data/TDB3Ostosuor.h"
#include "data/TDB3Tarjous.h"
#include "data/TDB3Tarjouskomm.h"
#include "data/TDB3Tarjousrivi.h"
#include "data/TDB3Tarjoustext.h"
#include "products/TDB3Tuotemate.h"
#include "till/terminal/TDB3Paatemaksu.h"

namespace datatest {

inline std::vector<const TKVL3TableDef*> OfferAndPaymentDefinitions() {
    return {
        &TDB3Tarjous::Definition(),       &TDB3Tarjousrivi::Definition(), &TDB3Tarjouskomm::Definition(),
        &TDB3Tarjoustext::Definition(),   &TDB3Ostolama::Definition(),    &TDB3Ostosuor::Definition(),
        &TDB3Kassamaksuex::Definition(),  &TDB3Paatemaksu::Definition(),  &TDB3Myyntirividef::Definition(),
        &TDB3Myyntirivilog::Definition(), &TDB3Tuotemate::Definition()};
}

// A database holding those tables and the sequences, opened as the session's.
class OfferPaymentTables : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(CreateFromDefinitions(company_, OfferAndPaymentDefinitions(), SetupseqTable(100, 1)));
        company_.Open();
    }
    TKVL3Database& Database() { return company_.Database(); }
    TestCompanyDatabase company_;
};

}  // namespace datatest
