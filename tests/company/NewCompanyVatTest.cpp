// A new company's VAT codes priced the three ways the program prices a row: the
// same VAT-inclusive row of 100,00 in an offer, a sales order and a till sale
// splits into the same net and VAT at every code.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "common/Ckvl3lib.h"
#include "data/DO3Alvkoodi.h"
#include "data/DO3Myyntirivi.h"
#include "data/DO3Tarjous.h"
#include "data/TDB3Alvkoodi.h"
#include "data/TO4Alvkoodi.h"
#include "paradox/TDB1AKassa.h"
#include "platform/vcl/SysUtils.h"
#include "sales/BC1Myynrivi.h"
#include "support/NewCompany.h"

namespace new_company_vat_test {

// Prices one VAT-inclusive row of 100 by three separate calculations and compares net and VAT for
// each code of a new company. The offer takes its rates from the code's record, while the order
// and the till sale look them up in the global VatRateTable. SetUp therefore fills that table
// through CheckVatCodes before each test, and TearDown empties it so that no rates pass to other
// tests.
class NewCompanyVat : public ::testing::Test {
  protected:
    void SetUp() override {
        VatRateTable = {};
        TO4Alvkoodi transaction(static_cast<QO4Dao*>(nullptr));
        ASSERT_EQ(transaction.CheckVatCodes(), 0);
    }
    void TearDown() override { VatRateTable = {}; }

    // Gives nullptr both when no active row has the code and when reading it fails; the caller
    // must check before use.
    std::unique_ptr<DO3Alvkoodi> Code(int16_t code) {
        TDB3Alvkoodi table(&company_.Database(), 1);
        auto row = std::make_unique<DO3Alvkoodi>();
        if (!table.LocateActiveInt("ALVTUNNUS", code) || table.ReadInto(row.get()) != 0) return nullptr;
        return row;
    }

    testsupport::NewCompany company_;
};

struct Split {
    double net, vat;
};

Split Offer(const DO3Alvkoodi& code) {
    auto offer = CreateRecord<DO3Tarjous>();
    offer->ALVPROS = code.ALVPROS;
    std::unique_ptr<DO3Tilausrivi> row = offer->CreateRow();
    row->HINTA = 100;
    row->MAARA = 1;
    DO3Alvkoodi::Ensure(row->Alvkoodi)->Assign(&code);
    offer->Rows.push_back(std::move(row));
    // Called after the row has been added, as both the row's net and the offer's VAT sum are read
    // from its result.
    offer->CalcTotals(true);
    const double net = offer->Rows.front()->RiviVeroton;
    return {RoundTo(net, 2), RoundTo(offer->ALVSUMMA, 2)};
}

Split SalesOrder(int16_t code) {
    BC1Myynrivi row;
    row.Alvkoodi = code;
    const VatRate& rate = VatRateOfCode(code);
    // The order row holds its percentages as whole tenths: 25.5 becomes 255 and 13.5 becomes 135.
    // Both rates must be set before CalcRowTotals.
    row.Sisalvpros = static_cast<int16_t>(std::trunc(10 * rate.Included));
    row.Maksalvpros = static_cast<int16_t>(std::trunc(10 * rate.Payable));
    row.Hinta = 100;
    row.Maara = 1;
    row.CalcRowTotals();
    return {RoundTo(row.RowNet, 2), RoundTo(row.RowVat, 2)};
}

Split TillSale(int16_t code) {
    COB1Kassrivi row;
    row.Alvkoodi = code;
    // Unlike the order row, the till row takes the percentage as it is, without scaling.
    row.Alvpros = VatRateOfCode(code).Payable;
    row.Hinta = 100;
    row.Maara = 1;
    COB1Kassmyyn sale;
    // The sale gets plain pointers; the row stays owned by this function and outlives the
    // calculation.
    std::vector<COB1Kassrivi*> rows{&row};
    sale.CalcVat(rows);
    return {sale.Veroton[0], sale.Vero[0]};
}

TEST_F(NewCompanyVat, ARowOfHundredSplitsAlikeInOfferOrderAndTill) {
    struct Case {
        int16_t code;
        bool included;
        Split expected;
    };
    // 100 / 1,255 = 79,68; 100 / 1,135 = 88,11; 100 / 1,10 = 90,91.
    const Case cases[] = {
        {1, true, {79.68, 20.32}}, {2, true, {88.11, 11.89}}, {3, true, {90.91, 9.09}}, {0, false, {100, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::unique_ptr<DO3Alvkoodi> code = Code(c.code);
        ASSERT_NE(code, nullptr);
        // Code 0 has no included rate, so its whole 100 is net and the VAT is 0.
        EXPECT_EQ(!IsZeroAtDecimals(code->ALVSISPROS, 2), c.included);
        for (const Split& split : {Offer(*code), SalesOrder(c.code), TillSale(c.code)}) {
            // The figures are cents already, so the tolerance covers only binary representation;
            // one cent of difference fails. Net and VAT also add up to the row: 79.68 + 20.32 =
            // 100.
            EXPECT_NEAR(split.net, c.expected.net, 1e-9);
            EXPECT_NEAR(split.vat, c.expected.vat, 1e-9);
        }
    }
}

}  // namespace new_company_vat_test
