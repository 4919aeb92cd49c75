/*
 * Checks the figures a sales order works out for itself against amounts worked by hand. Each test
 * fills the order with rows through AddRow, sets header and billing customer fields, calls
 * CalcTotals with a phase number and reads the results back from the same order. The later tests
 * go on from there to the phase record, the rows for a combined invoice and the earliest row date.
 * The VAT rate, surcharge, insurance and rounding settings are globals, so SetUp puts them at
 * known values before it clears the order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/vcl/SysUtils.h"
#include "sales/BC1Myyntila.h"

namespace {

class SalesTotals : public ::testing::Test {
  protected:
    // The company rate has to be set before Clear, because Clear takes the header rate Alvpros
    // from it. The zero limits and percentages keep surcharge and insurance out of the totals
    // until a test turns them on.
    void SetUp() override {
        CompanyVatPercent = 24;
        UseCentRounding = false;
        SmallInvoiceLimit = 0;
        SmallInvoiceSurcharge = 0;
        TransportInsurancePercent = 0;
        order_.Clear();
    }
    // Only cash rounding is put back here. The other settings keep the last values a test gave
    // them until the next SetUp.
    void TearDown() override { UseCentRounding = false; }

    // Rates are in tenths of a percent: 240 is 24 %. With included at 0 the price is without VAT,
    // so 100 at 240 totals 124; with included equal to payable the VAT is already in the price, so
    // 200 stays 200. The row is handed over to order_.Rows and no test deletes it; the returned
    // pointer is for setting further fields.
    BC1Myynrivi* AddRow(double price, double quantity, int16_t payable, int16_t included = 0) {
        auto* row = new BC1Myynrivi;
        row->Hinta = price;
        row->Maara = quantity;
        row->Maksalvpros = payable;
        row->Sisalvpros = included;
        order_.Rows.Add(row);
        return row;
    }

    ui::RecordingPrompter messages_;
    // Declaration order matters: messages_ is built before the ScopedPrompter that refers to it
    // and destroyed after it. order_ comes last, so it is gone before the prompter is taken away.
    ui::ScopedPrompter installed_{messages_};
    BC1Myyntila order_;
};

TEST_F(SalesTotals, ClearStartsAnEuroOrderAtTheCompanyRate) {
    EXPECT_EQ(order_.Alvpros, 24);
    EXPECT_EQ(order_.Valuutta, "EUR");
    // Tests that leave this rate alone find it as a factor in Kerroin and Katemk; those that want
    // plain amounts set it to 1.
    EXPECT_EQ(order_.Laskutuskurssi, 5.94573);
    EXPECT_EQ(order_.WriteRowLog, 1);
    EXPECT_EQ(order_.VatSlotCount, 0);
    EXPECT_EQ(order_.VatRateKey[9], kUnusedVatSlot);
}

// The first slot belongs to the header rate even when no row uses it. Rates 140, 100, 140
// therefore need three slots, 240, 140 and 100, and an order without rows still has one.
TEST_F(SalesTotals, VatSlotsByRate) {
    struct Case {
        std::vector<int16_t> rates;
        int slots;
    } cases[] = {{{240, 240}, 1}, {{240, 140}, 2}, {{140, 100, 140}, 3}, {{}, 1}};
    for (const Case& c : cases) {
        // Only the rows go, not the header or the old slots. CalcTotals has to count from the
        // start each time: the empty case follows one with three slots and must come back to one.
        order_.Rows.Clear();
        for (int16_t rate : c.rates) AddRow(10, 1, rate);
        order_.CalcTotals(10);
        EXPECT_EQ(order_.VatSlotCount, c.slots) << c.rates.size();
        EXPECT_EQ(order_.VatRateKey[0], 240);
    }
    // Rows of one rate share a slot whatever their VAT code.
    order_.Rows.Clear();
    // The header slot stays empty at index 0, so both rows land at index 1: net 10 + 10 = 20 and
    // VAT 20 x 14 % = 2.8.
    AddRow(10, 1, 140)->Alvkoodi = 2;
    AddRow(10, 1, 140)->Alvkoodi = 3;
    order_.CalcTotals(10);
    EXPECT_EQ(order_.VatSlotCount, 2);
    EXPECT_NEAR(order_.VatNet[1], 20, 1e-9);
    EXPECT_NEAR(order_.Alvosuus, 2.8, 1e-9);
}

TEST_F(SalesTotals, AnEleventhRateIsRefusedByName) {
    // Ten rates, 10 to 100, but the header's 240 already holds one of the ten slots. Rates 10 to
    // 90 fill the other nine and 100 finds none left, which gives exactly one message. The text
    // shows the rate as a percentage with a decimal comma, so 100 reads 10,0.
    for (int16_t rate = 10; rate <= 100; rate += 10) AddRow(10, 1, rate);
    order_.CalcTotals(10);
    EXPECT_EQ(order_.VatSlotCount, 10);
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Last().Text, TooManyOrderVatRatesText(10));
    EXPECT_NE(messages_.Last().Text.find("Alv % 10,0 "), std::string::npos);
    for (int i = 0; i < 10; ++i) EXPECT_NE(order_.VatRateKey[i], 100) << i;
}

TEST_F(SalesTotals, InvoiceDiscountsScaleTheVatSlots) {
    // The second discount is taken from what the first leaves: 10 % of 200 is 20, then 5 % of 180
    // is 9, and 171 remains. Together they scale by 0.9 x 0.95 = 0.855.
    order_.BillingCustomer->LASKUAL1PROS = 10;
    order_.BillingCustomer->LASKUAL2PROS = 5;
    AddRow(200, 1, 240, 240);
    order_.CalcTotals(10);
    EXPECT_NEAR(order_.Alennus1, 20, 1e-9);
    EXPECT_NEAR(order_.Alennus2, 9, 1e-9);
    EXPECT_NEAR(order_.Tilausyht, 171, 1e-9);
    // 161.2903 and 38.7097 scaled by 0.855, in cents adding up to 171.00.
    EXPECT_NEAR(order_.VatNet[0], 137.90, 1e-9);
    EXPECT_NEAR(order_.VatAmount[0], 33.10, 1e-9);
    EXPECT_NEAR(order_.Alvosuus, 33.10, 1e-9);
    EXPECT_NEAR(order_.Row(0)->Kerroin, 0.9 * 0.95 * 5.94573, 1e-12);

    // Row combining 5 or more: no invoice discounts, the row factor still carries both.
    order_.BillingCustomer->RIVIYHDIS = 5;
    // The first calculation left 20 and 9 here. They are zeroed by hand so that the checks below
    // show the second calculation adding no discount of its own.
    order_.Alennus1 = order_.Alennus2 = 0;
    order_.CalcTotals(10);
    EXPECT_EQ(order_.Alennus1, 0);
    EXPECT_NEAR(order_.Tilausyht, 200, 1e-9);
    EXPECT_NEAR(order_.Row(0)->Kerroin, 0.9 * 0.95 * 5.94573, 1e-12);
}

// The limit is compared with the total including VAT, and a total equal to it goes free. The
// surcharge also needs the customer's option and a total above zero, and is left out in phase 210
// and when Toiminta has the bit 0x400.
TEST_F(SalesTotals, SmallInvoiceSurchargeAtAndBelowTheLimit) {
    SmallInvoiceLimit = 50;
    SmallInvoiceSurcharge = 5;
    struct Case {
        double total;
        const char* currency;
        bool option, creditNote;
        int phase;
        int16_t toiminta;
        double surcharge;
    } cases[] = {
        {50.00, "EUR", true, false, 40, 0, 0},  {49.99, "EUR", true, false, 40, 0, 5},
        {49.99, "", true, false, 40, 0, 5},  // a stored order without a currency is a euro order
        {49.99, "SEK", true, false, 40, 0, 5},  {49.99, "EUR", false, false, 40, 0, 0},
        {49.99, "EUR", true, false, 210, 0, 0}, {49.99, "EUR", true, false, 40, 0x400, 0},
        {-10.00, "EUR", true, false, 40, 0, 0}, {0.00, "EUR", true, false, 40, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + " '" + c.currency + "' phase " + std::to_string(c.phase));
        order_.Rows.Clear();
        // The VAT is inside the price, so the row total is exactly c.total and lies on the
        // intended side of the limit of 50.
        AddRow(c.total, 1, 240, 240);
        order_.Valuutta = c.currency;
        order_.Laskutuskurssi = 1.0;
        order_.BillingCustomer->Pienlaskutuslisa = c.option;
        order_.PhaseRecord.Toiminta = c.toiminta;
        // The same order runs through the whole table, so a surcharge from one case must not live
        // on into the next. The case without the option follows one that was charged 5 and expects
        // 0.
        order_.CalcTotals(c.phase);
        EXPECT_NEAR(order_.Laskutuslisa, c.surcharge, 1e-9);
        EXPECT_NEAR(order_.Tilausyht, c.total + c.surcharge, 1e-9);
    }
}

TEST_F(SalesTotals, CreditNotesTurnTheirChargesNegative) {
    SmallInvoiceLimit = 1000;
    SmallInvoiceSurcharge = 5;
    order_.BillingCustomer->Pienlaskutuslisa = true;
    order_.CreditNote = 1;
    // Both charges are entered as positive amounts and the calculation turns their sign: -100 -
    // 12.4 - 5 = -117.4.
    order_.Toimkulut = 12.4;
    order_.Laskutuslisa = 5;
    AddRow(-100, 1, 240, 240);
    order_.CalcTotals(40);
    EXPECT_NEAR(order_.Toimkulut, -12.4, 1e-9);
    EXPECT_NEAR(order_.Laskutuslisa, -5, 1e-9);
    EXPECT_NEAR(order_.Tilausyht, -117.4, 1e-9);
    // Row and charges all contain 24 % VAT: 100 x 24 / 124 = 19.3548, 12.4 gives 2.4 and 5 gives
    // 0.9677. The sum is rounded once, to -22.72.
    EXPECT_NEAR(order_.Alvosuus, RoundTo(-19.3548 - 2.4 - 0.9677, 2), 1e-9);

    // A credit note without a surcharge gets none.
    order_.Laskutuslisa = 0;
    order_.CalcTotals(40);
    EXPECT_EQ(order_.Laskutuslisa, 0);
}

// Delivery costs, surcharge and insurance take the header's VAT rate, while the row keeps its own.
// With the header at 0 they gather in Eialvyht, 10 + 5 + 1.1 = 16.1, and the only VAT is the row's
// 24.
TEST_F(SalesTotals, HeaderRateZeroPutsChargesInTheZeroSlot) {
    SmallInvoiceLimit = 1000;
    SmallInvoiceSurcharge = 5;
    TransportInsurancePercent = 1;
    order_.Laskutuskurssi = 1;
    order_.BillingCustomer->Pienlaskutuslisa = true;
    order_.Alvpros = 0;
    order_.Toimkulut = 10;
    order_.Kuljvak = "K";
    AddRow(100, 1, 240);
    order_.CalcTotals(40);
    // Insurance: 1 % of the net 110, no VAT at the header rate 0.
    EXPECT_NEAR(order_.Kuljvaksumma, 1.1, 1e-9);
    EXPECT_NEAR(order_.Tilausyht, 124 + 10 + 5 + 1.1, 1e-9);
    EXPECT_NEAR(order_.Eialvyht, 16.1, 1e-9);
    EXPECT_NEAR(order_.Alvosuus, 24, 1e-9);
}

// Euro totals go to the nearest 0.05: 10.02 falls to 10.00, 10.03 rises to 10.05 and 10.05 stays.
// The currency is matched without regard to case, and an empty one counts as euro. Pennipyor holds
// the signed difference and Tilausyht already includes it.
TEST_F(SalesTotals, CashRoundingOnlyInEuros) {
    UseCentRounding = true;
    struct Case {
        double total;
        const char* currency;
        double rounding;
    } cases[] = {
        {10.02, "EUR", -0.02}, {10.03, "eur", 0.02}, {10.08, "", 0.02}, {10.02, "SEK", 0}, {10.05, "EUR", 0}};
    for (const Case& c : cases) {
        order_.Rows.Clear();
        AddRow(c.total, 1, 240, 240);
        order_.Valuutta = c.currency;
        order_.CalcTotals(40);
        EXPECT_NEAR(order_.Pennipyor, c.rounding, 1e-9) << c.total << " " << c.currency;
        EXPECT_NEAR(order_.Tilausyht, c.total + c.rounding, 1e-9) << c.total << " " << c.currency;
    }
}

// The breakdown in whole cents: its VAT adds up to the VAT total and its net
// amounts to the total without VAT, whatever the rows and slots round to.
TEST_F(SalesTotals, TheBreakdownAddsUpToTheTotalsToTheCent) {
    struct Row {
        double price, quantity;
        int16_t payable, included;
    };
    struct Slot {
        int16_t key;
        double net, vat;
    };
    // The cases are filled in by position, so a change in the field order here has to be made in
    // every case as well. In the first one the VAT 81.275 rounds to 81.28 and the net is what is
    // left of 400, 318.72, although 318.725 on its own would round up.
    struct Case {
        const char* name;
        std::vector<Row> rows;
        double discount1, deliveryCosts;
        bool centRounding;
        double total, vat;
        std::vector<Slot> slots;  // the used slots with amounts, worked by hand
    } cases[] = {
        // Rows of 200.00 with VAT included: 159.3625 + 40.6375 each.
        {"two rows, VAT included",
         {{20, 10, 255, 255}, {50, 4, 255, 255}},
         0,
         0,
         false,
         400,
         81.28,
         {{255, 318.72, 81.28}}},
        // 0.125 of VAT in each of two slots: 0.25 in all, so one slot gives a cent back.
        {"half cents in two slots",
         {{0.5, 1, 250, 0}, {1, 1, 125, 0}},
         0,
         0,
         false,
         1.75,
         0.25,
         {{250, 0.50, 0.12}, {125, 1.00, 0.13}}},
        // 3 x 3.33 at 24 %: net 9.99, VAT 2.3976; delivery costs 1.00 with 0.1935 of VAT.
        {"delivery costs in the header slot",
         {{3.33, 3, 240, 0}, {0.99, 1, 140, 0}},
         0,
         1,
         false,
         14.52,
         2.73,
         {{240, 10.80, 2.59}, {140, 0.99, 0.14}}},
        // 10 % off 10.00 + 2.40 and 5.00 + 0.70: 11.16 + 5.13 = 16.29 at the slots, Alennus1 1.81.
        {"a customer discount",
         {{10, 1, 240, 0}, {5, 1, 140, 0}},
         10,
         0,
         false,
         16.29,
         2.79,
         {{240, 9.00, 2.16}, {140, 4.50, 0.63}}},
        // 12.40 + 24 % = 15.376 -> 15.38, rounded to 15.40 in cash: the slot keeps 15.38.
        {"cash rounding outside the slots",
         {{12.4, 1, 240, 0}},
         0,
         0,
         true,
         15.40,
         2.98,
         {{240, 12.40, 2.98}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clear has to come first, since it puts the rate back to 5.94573. The discount and
        // delivery costs are then written even when zero, so nothing carries over from the case
        // before.
        order_.Clear();
        order_.Laskutuskurssi = 1;
        UseCentRounding = c.centRounding;
        order_.BillingCustomer->LASKUAL1PROS = c.discount1;
        order_.Toimkulut = c.deliveryCosts;
        for (const Row& r : c.rows) AddRow(r.price, r.quantity, r.payable, r.included);
        order_.CalcTotals(40);
        EXPECT_NEAR(order_.Tilausyht, c.total, 1e-9);
        EXPECT_NEAR(order_.Alvosuus, c.vat, 1e-9);
        std::vector<Slot> slots;
        double net = 0, vat = 0;
        for (int i = 0; i < kVatSlots; ++i) {
            // Unused slots have a negative key. A key of 0 is a real slot, the one for the zero
            // rate, so it must not be skipped.
            if (order_.VatRateKey[i] < 0) continue;
            EXPECT_NEAR(order_.VatNet[i], RoundTo(order_.VatNet[i], 2), 1e-9) << "whole cents";
            EXPECT_NEAR(order_.VatAmount[i], RoundTo(order_.VatAmount[i], 2), 1e-9) << "whole cents";
            net += order_.VatNet[i];
            vat += order_.VatAmount[i];
            // The header slot is in use even when no row or charge falls in it. In the first case
            // all rows are at 255, so the 240 slot is empty and would otherwise add an unexpected
            // entry at the front.
            if (!IsZeroAtDecimals(order_.VatNet[i], 2) || !IsZeroAtDecimals(order_.VatAmount[i], 2))
                slots.push_back({order_.VatRateKey[i], order_.VatNet[i], order_.VatAmount[i]});
        }
        EXPECT_NEAR(vat, order_.Alvosuus, 1e-9);
        // Cash rounding belongs to no slot, so it is taken off first: 15.40 - 0.02 - 2.98 = 12.40
        // in the last case.
        EXPECT_NEAR(net, order_.Tilausyht - order_.Pennipyor - order_.Alvosuus, 1e-9);
        // Stops the test on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(slots.size(), c.slots.size());
        for (size_t i = 0; i < slots.size(); ++i) {
            EXPECT_EQ(slots[i].key, c.slots[i].key) << i;
            EXPECT_NEAR(slots[i].net, c.slots[i].net, 1e-9) << i;
            EXPECT_NEAR(slots[i].vat, c.slots[i].vat, 1e-9) << i;
        }
    }
}

TEST_F(SalesTotals, MarginBackOrdersAndNegativeRows) {
    BC1Myynrivi* row = AddRow(10, 2, 240);
    row->Ostohinta = 1;
    EXPECT_FALSE(order_.CalcTotals(10));
    // Sales of 10 x 2 less a purchase cost of 1 x 2, both times the rate: 18 x 5.94573 = 107.02.
    EXPECT_NEAR(order_.Katemk, RoundTo(20 * 5.94573 - 2 * 5.94573, 2), 1e-9);
    EXPECT_EQ(order_.HasBackOrders, 0);
    // This one row brings both a negative quantity and a back order, so the return value and
    // HasBackOrders change together.
    AddRow(10, -1, 240)->BackOrderQuantity = 1;
    EXPECT_TRUE(order_.CalcTotals(10));
    EXPECT_EQ(order_.HasBackOrders, 1);
}

// Each phase has its own sort key and day. Phase 10 uses the earliest row date and phase 30 the
// delivery date, both with 693594 added for the index; 50 uses the customer's id, 70 the list
// number, and 200 and 210 the invoice number. The day is the delivery date from 30 to 70, then
// Nettopaiva for 200 and Laskupaiva for 210.
TEST_F(SalesTotals, ThePhaseRecordOfEachPhase) {
    order_.Toimpaiva = 46000;
    order_.Laskupaiva = 46010;
    order_.Nettopaiva = 46024;
    order_.Laskunumero = 555;
    order_.Myyntilista = 77;
    order_.Laskunimi = std::string(40, 'N');
    order_.BillingCustomer->RecordId = 9;
    order_.BillingCustomer->KAUSILASKUTUS = 2;
    AddRow(10, 1, 240)->Paiva = 45990;
    // A row without a date must not count as the earliest, or phase 10 would get day 0 instead of
    // 45990.
    AddRow(10, 1, 240)->Paiva = 0;
    order_.CalcTotals(10);
    // Myyntilista is 77 too, so the index of phase 70 does not tell which of the two it came from.
    order_.PhaseRecord.Lista = 77;
    struct Case {
        int phase;
        int32_t index, day;
    } cases[] = {{10, 45990 + 693594, 45990},
                 {30, 46000 + 693594, 46000},
                 {50, 9, 46000},
                 {70, 77, 46000},
                 {200, 555, 46024},
                 {210, 555, 46010}};
    for (const Case& c : cases) {
        ASSERT_EQ(order_.BuildPhaseRow(true, c.phase), 0);
        EXPECT_EQ(order_.PhaseRecord.Index, c.index) << c.phase;
        EXPECT_EQ(order_.PhaseRecord.Tilapaiva, c.day) << c.phase;
    }
    ASSERT_EQ(order_.BuildPhaseRow(true, 10), 0);
    // The 40 characters of the order's name are cut to the 30 that the record's fixed field takes.
    EXPECT_EQ(std::string(order_.PhaseRecord.Laskunimi), std::string(30, 'N'));
    // Only the bits of 0x31F are compared; the others may have any value.
    EXPECT_EQ(order_.PhaseRecord.Toiminta & 0x31F, 0x304);
    EXPECT_EQ(order_.PhaseRecord.Pankkiviite[0], 0);
    EXPECT_NEAR(order_.PhaseRecord.Laskusumma, 24.8, 1e-9);
    order_.CreditNote = 1;
    order_.BuildPhaseRow(true, 40);
    EXPECT_EQ(order_.PhaseRecord.Laskulaji, 2);
    order_.CreditNote = 0;
    order_.BuildPhaseRow(true, 210);
    EXPECT_EQ(order_.PhaseRecord.Laskulaji, 1);
}

// Modes 0 to 3 copy the order's rows under a growing set of headings. Modes 4 and 5 leave the rows
// out and put one summary row in their place.
TEST_F(SalesTotals, HeadingsOfTheSixCombiningModes) {
    order_.Lahnumero = 123;
    order_.Toimpaiva = 46000;
    order_.Toimnimi = "Asiakas Oy";
    order_.Toimosasto = "Varasto";
    order_.Tilausnumero = "T-1";
    order_.Tilausmerkki = "Merkki";
    BC1Myynrivi* product = AddRow(100, 1, 240);
    product->Tuotenumero = "A1";
    product->Lista = 5;
    auto* comment = new BC1Myynrivi;
    comment->RowKind = 1;
    comment->CommentText = "Huom";
    order_.Rows.Add(comment);
    order_.CalcTotals(40);
    // The expected dates go through the same conversion as the program's, so the test holds for
    // whatever date format is set.
    const std::string d = vcl::DateToStr(46000);
    const std::string h1 = "LÄHETE    123   TOIMITUSPÄIVÄ " + d;
    const std::string h2 = "Asiakas Oy   Varasto";
    const std::string h3 = "TILAUSNUMERO  T-1   TILAUSMERKKI  Merkki";
    const std::string h4 = "POTILAS   T-1   TYÖ   Merkki";
    const std::vector<std::string> expected[] = {
        {"A1", "#Huom"},
        {"#" + h1, "A1", "#Huom"},
        {"#" + h1, "#" + h2, "A1", "#Huom"},
        {"#" + h1, "#" + h3, "#" + h2, "A1", "#Huom"},
        {"#" + h4, "LÄHETE   123"},
        {"#" + h2, "#" + h4, "LÄHETE   123"},
    };
    for (int mode = 0; mode <= 5; ++mode) {
        // The target is new for each mode but the order is not, so appending must leave the
        // order's own rows as they were.
        CKVL3Oblist target;
        order_.AppendToCombinedInvoice(target, mode);
        std::vector<std::string> texts;
        for (int i = 0; i < target.Count(); ++i) {
            const auto* row = static_cast<const BC1Myynrivi*>(target.Items(i));
            // The # marks comment rows, so the comparison also tells a heading from a product row
            // with the same text.
            texts.push_back(row->IsComment() ? "#" + row->CommentText : row->Tuotenumero);
        }
        EXPECT_EQ(texts, expected[mode]) << "mode " << mode;
        if (mode >= 4) {
            const auto* summary = static_cast<const BC1Myynrivi*>(target.Items(target.Count() - 1));
            EXPECT_EQ(summary->Tuotenimi, "TOIMITUSPÄIVÄ " + d);
            EXPECT_EQ(summary->Maara, 1.0);
            EXPECT_EQ(summary->Lista, 5);
            // 100 at 24 % totals 124, and less its VAT of 24 the price is 100.
            EXPECT_NEAR(summary->Hinta, 100, 1e-9) << "without VAT: the total less its VAT";
        }
    }
    // Without a number its place is filled with blanks, so TOIMITUSPÄIVÄ keeps its column.
    order_.Lahnumero = 0;
    CKVL3Oblist target;
    order_.AppendToCombinedInvoice(target, 1);
    EXPECT_EQ(static_cast<const BC1Myynrivi*>(target.Items(0))->CommentText,
              "LÄHETE          TOIMITUSPÄIVÄ " + d);
}

// The delivery date is the upper bound: 46100 gives way to 46000 and a row without a date is
// passed over. Only 45900 brings the result down.
TEST_F(SalesTotals, EarliestRowDateNeverAfterTheDeliveryDate) {
    order_.Toimpaiva = 46000;
    AddRow(1, 1, 240)->Paiva = 46100;
    AddRow(1, 1, 240)->Paiva = 0;
    EXPECT_EQ(order_.EarliestRowDate(), 46000);
    AddRow(1, 1, 240)->Paiva = 45900;
    EXPECT_EQ(order_.EarliestRowDate(), 45900);
}

}  // namespace
