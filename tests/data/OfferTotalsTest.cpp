// An offer's rows and totals in memory: row amounts with and without VAT in the
// price, chained discounts, delivery costs carrying the document's VAT, the VAT
// breakdown by rate, rounding to cents, and the row list's moves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/Ckvl4struc.h"
#include "data/DO3Myyntirivi.h"
#include "data/DO3Tarjous.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/vcl/SysUtils.h"

namespace offertotals {

// Works out offers and their rows in memory, without a database, and compares them with
// hand-calculated examples. The inputs are turned into a real offer by one helper, CalcTotals or
// CalcRow does the arithmetic, and the tests read the sums and the VAT breakdown from the record.
// Further tests cover the defaults, copying and the moves of the row list. The company's VAT
// percentage is a global read when an offer is created, so it has to be set before that.
struct RowInput {
    double price;
    std::string discount;
    double quantity;
    double vat;          // ALVPROS of the row's code
    double vatIncluded;  // ALVSISPROS of the row's code
    bool comment = false;
};

// One line of the expected VAT breakdown. The key is the rate in tenths of a per cent, so 24 % is
// 240 and 12.5 % is 125, which keeps rates comparable as integers.
struct Slot {
    int key;
    double net;
    double vat;
};

// The document's VAT rate, the delivery costs and the rows are the input, and the rest is what
// CalcTotals must give. Tests that need only an offer leave the expected values at zero.
struct TotalsCase {
    std::string name;
    double documentVat;
    double delivery;
    std::vector<RowInput> rows;
    double vatTotal;
    // Counts the net of rows with rate 0 and is already part of the total, so it is not to be
    // added to it.
    double vatFree;
    double total;
    std::vector<Slot> slots;
};

// Fills the offer but calculates nothing, so that a test can choose how CalcTotals is called.
std::unique_ptr<DO3Tarjous> OfferOf(const TotalsCase& c) {
    auto offer = CreateRecord<DO3Tarjous>();
    offer->ALVPROS = c.documentVat;
    offer->TOIMKULUT = c.delivery;
    for (const RowInput& input : c.rows) {
        std::unique_ptr<DO3Tilausrivi> row = offer->CreateRow();
        row->HINTA = input.price;
        row->ALENNUS = input.discount;
        row->MAARA = input.quantity;
        row->Kommentti = input.comment;
        // Ensure creates the VAT code if the row has none, which is why the next line can use the
        // pointer directly.
        DO3Alvkoodi::Ensure(row->Alvkoodi)->ALVPROS = input.vat;
        row->Alvkoodi->ALVSISPROS = input.vatIncluded;
        // Put straight into the list in input order, past the editor's moves. The order matters,
        // as rates other than the document's take their breakdown slots in the order of the rows.
        offer->Rows.push_back(std::move(row));
    }
    return offer;
}

// Rounding waits until the end: 19.90 x 3 less 15 % is 50.745 net and 12.1788 VAT, together
// 62.9238. The total becomes 62.92 and the VAT 12.18, and the net shown is their difference,
// 50.74. With two slots of 0.125 VAT each, rounding both up would make 0.26 against a sum of 0.25,
// so one slot shows 0.12.
std::vector<TotalsCase> TotalsCases() {
    // Discounts are chained, not added: 200 x 0.90 x 0.95 is 171, where 15 % would give 170.
    // Delivery costs include VAT, so 12.40 at 24 % is 10 net and 2.40 VAT. In a document with rate
    // 0 they are all net and land in slot 0, yet leave the VAT-free sum at 0, as that counts rows.
    return {
        {"one rate: the document's own slot only",
         24,
         0,
         {{100, "", 2, 24, 0}},
         48,
         0,
         248,
         {{240, 200, 48}}},
        {"two rates in row order",
         24,
         0,
         {{100, "", 1, 24, 0}, {50, "", 2, 14, 0}},
         38,
         0,
         238,
         {{240, 100, 24}, {140, 100, 14}}},
        {"the second rate first still leaves slot 0 to the document",
         24,
         0,
         {{50, "", 2, 14, 0}, {100, "", 1, 24, 0}},
         38,
         0,
         238,
         {{240, 100, 24}, {140, 100, 14}}},
        {"delivery costs carry the document's VAT",
         24,
         12.40,
         {{100, "", 1, 24, 0}},
         26.40,
         0,
         136.40,
         {{240, 110, 26.4}}},
        {"chained discount 10+5", 24, 0, {{100, "10+5", 2, 24, 0}}, 41.04, 0, 212.04, {{240, 171, 41.04}}},
        {"decimal comma in the discount", 24, 0, {{100, "12,5", 1, 24, 0}}, 21, 0, 108.50, {{240, 87.5, 21}}},
        {"price including VAT", 24, 0, {{124, "", 1, 24, 24}}, 24, 0, 124, {{240, 100, 24}}},
        {"rounded to cents at the end",
         24,
         0,
         {{19.90, "15", 3, 24, 0}},
         12.18,
         0,
         62.92,
         {{240, 50.74, 12.18}}},
        // 0.125 of VAT in each of two slots, 0.25 in all: the breakdown gives a cent back.
        {"half cents in two slots",
         25,
         0,
         {{0.5, "", 1, 25, 0}, {1, "", 1, 12.5, 0}},
         0.25,
         0,
         1.75,
         {{250, 0.50, 0.12}, {125, 1.00, 0.13}}},
        {"a VAT-free row counts in the VAT-free sum",
         24,
         0,
         {{100, "", 1, 24, 0}, {40, "", 1, 0, 0}},
         24,
         40,
         164,
         {{240, 100, 24}, {0, 40, 0}}},
        {"comment rows count nothing",
         24,
         0,
         {{100, "", 1, 24, 0}, {999, "", 9, 24, 0, true}},
         24,
         0,
         124,
         {{240, 100, 24}}},
        {"a VAT-free document takes its delivery costs as net",
         0,
         10,
         {{100, "", 1, 24, 0}},
         24,
         0,
         134,
         {{0, 10, 0}, {240, 100, 24}}},
        {"delivery costs without rows", 24, 24.80, {}, 4.80, 0, 24.80, {{240, 20, 4.8}}},
    };
}

TEST(OfferTotals, WorkedExamplesGiveTheirTotalsAndBreakdown) {
    for (const TotalsCase& c : TotalsCases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DO3Tarjous> offer = OfferOf(c);
        // The 1 asks for the total to be worked out again; with 0 it would keep its old value.
        offer->CalcTotals(1);
        EXPECT_DOUBLE_EQ(offer->ALVSUMMA, c.vatTotal);
        EXPECT_DOUBLE_EQ(offer->VEROTONSUMMA, c.vatFree);
        EXPECT_DOUBLE_EQ(offer->TARJOUSYHT, c.total);
        // Unused slots have a negative key. Key 0 is a real rate, the VAT-free one, so it has to
        // be collected too.
        std::vector<Slot> used;
        for (const DO3Tilaus::VatSlot& slot : offer->VatSlots())
            if (slot.Key >= 0) used.push_back({slot.Key, slot.Net, slot.Vat});
        double net = 0, vat = 0;
        for (const Slot& slot : used) {
            net += slot.net;
            vat += slot.vat;
        }
        // Checks the slots against the offer's own sums and not only against the expected numbers,
        // as slots rounded one by one could drift from the total by a cent.
        EXPECT_NEAR(vat, offer->ALVSUMMA, 1e-9) << "the breakdown adds up";
        EXPECT_NEAR(net + vat, offer->TARJOUSYHT, 1e-9) << "the breakdown adds up";
        // The sizes must match before the loop below indexes both lists. Slot 0 belongs to the
        // document's rate, even when another rate comes first in the rows.
        ASSERT_EQ(used.size(), c.slots.size());
        for (size_t i = 0; i < used.size(); ++i) {
            EXPECT_EQ(used[i].key, c.slots[i].key) << "slot " << i;
            EXPECT_NEAR(used[i].net, c.slots[i].net, 1e-9) << "slot " << i;
            EXPECT_NEAR(used[i].vat, c.slots[i].vat, 1e-9) << "slot " << i;
        }
    }
}

// Calculates single rows without an offer around them. Row amounts are kept to four decimals here;
// rounding to cents belongs to the offer's totals.
TEST(OfferTotals, RowAmountsAndUnitPricesFollowTheVatCode) {
    struct Case {
        std::string name;
        RowInput row;
        // The unit prices are the row amounts divided by the quantity, so the discount is in them;
        // the list prices are for one unit before the discount. For 100 less 10+5, two pieces, the
        // unit net is 171 / 2 = 85.5 while the list net stays 100.
        double net, vat, gross, unitNet, unitGross, listNet, listGross;
    };
    // With a VAT-inclusive price the gross is the starting point: 124 x 2 less 50 % is 124, and
    // 124 / 1.24 gives the net 100. In the last case 9.99 x 0.255 is 2.54745, which becomes
    // 2.5475.
    const Case cases[] = {
        {"prices without VAT", {100, "10+5", 2, 24, 0}, 171, 41.04, 212.04, 85.5, 106.02, 100, 124},
        {"prices with VAT", {124, "", 1, 24, 24}, 100, 24, 124, 100, 124, 100, 124},
        {"prices with VAT and a discount", {124, "50", 2, 24, 24}, 100, 24, 124, 50, 62, 100, 124},
        {"no VAT code rate", {10, "", 3, 0, 0}, 30, 0, 30, 10, 10, 10, 10},
        {"rounded to four decimals",
         {9.99, "", 1, 25.5, 0},
         9.99,
         2.5475,
         12.5375,
         9.99,
         12.5375,
         9.99,
         12.5375},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = CreateRecord<DO3Myyntirivi>();
        row->HINTA = c.row.price;
        row->ALENNUS = c.row.discount;
        row->MAARA = c.row.quantity;
        DO3Alvkoodi::Ensure(row->Alvkoodi)->ALVPROS = c.row.vat;
        row->Alvkoodi->ALVSISPROS = c.row.vatIncluded;
        row->CalcRow();
        // The margin only absorbs floating-point noise; it is far too small to hide a missing
        // rounding to four decimals.
        EXPECT_NEAR(row->RiviVeroton, c.net, 1e-9);
        EXPECT_NEAR(row->RiviAlv, c.vat, 1e-9);
        EXPECT_NEAR(row->RiviVerollinen, c.gross, 1e-9);
        EXPECT_NEAR(row->YksVeroton, c.unitNet, 1e-9);
        EXPECT_NEAR(row->YksVerollinen, c.unitGross, 1e-9);
        EXPECT_NEAR(row->ListaVeroton, c.listNet, 1e-9);
        EXPECT_NEAR(row->ListaVerollinen, c.listGross, 1e-9);
    }
}

// The same row is calculated twice, so the second half depends on the unit price left by the
// first.
TEST(OfferTotals, ARowWithoutVatCodeGetsAnEmptyOneAndAZeroQuantityKeepsItsUnitPrice) {
    auto row = CreateRecord<DO3Myyntirivi>();
    row->HINTA = 10;
    row->MAARA = 4;
    row->CalcRow();
    // CalcRow adds the missing VAT code itself, with no VAT in effect: 4 x 10 gives a gross of 40.
    ASSERT_NE(row->Alvkoodi, nullptr);
    EXPECT_DOUBLE_EQ(row->RiviVerollinen, 40);
    EXPECT_DOUBLE_EQ(row->YksVeroton, 10);
    row->HINTA = 20;
    // With no quantity there is nothing to divide by, so the unit net keeps the 10 from before
    // although the price is now 20.
    row->MAARA = 0;
    row->CalcRow();
    EXPECT_DOUBLE_EQ(row->RiviVeroton, 0);
    EXPECT_DOUBLE_EQ(row->YksVeroton, 10) << "the previous unit net stays";
}

TEST(OfferTotals, VatTextsListTheRatesAboveZero) {
    struct Case {
        std::string name;
        TotalsCase offer;
        std::string amounts;
        std::string nets;
    };
    // Rates take four characters and entries are two spaces apart. When slot 0 is left out, the
    // two spaces before the next entry remain, so that text begins with them.
    const Case cases[] = {
        {"two rates",
         {"", 24, 0, {{100, "", 1, 24, 0}, {50, "", 2, 14, 0}}, 0, 0, 0, {}},
         "24.0% = 24.00  14.0% = 14.00",
         "24.0% = 100.00  14.0% = 100.00"},
        {"slot 0 without net is left out",
         {"", 24, 0, {{50, "", 2, 14, 0}}, 0, 0, 0, {}},
         "  14.0% = 14.00",
         "  14.0% = 100.00"},
        {"a rate below ten is padded",
         {"", 9.5, 0, {{100, "", 1, 9.5, 0}}, 0, 0, 0, {}},
         " 9.5% = 9.50",
         " 9.5% = 100.00"},
        {"rate 0 is not listed", {"", 24, 0, {{100, "", 1, 0, 0}}, 0, 0, 0, {}}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DO3Tarjous> offer = OfferOf(c.offer);
        offer->CalcTotals(1);
        // Leftover text shows that the call replaces the string and does not append to it; with
        // rate 0 alone, the result must be empty.
        std::string text = "old";
        offer->VatAmountText(text);
        EXPECT_EQ(text, c.amounts);
        offer->VatBreakdownLine(text);
        EXPECT_EQ(text, c.nets);
    }
}

TEST(OfferTotals, AnEleventhRateIsRefusedAndTheBreakdownStaysAsItWas) {
    // The document's 24 % takes slot 0 and the rates 1 to 9 take the other nine, which fills the
    // breakdown exactly.
    TotalsCase ten{"", 24, 0, {}, 0, 0, 0, {}};
    for (int rate = 1; rate <= 9; ++rate) ten.rows.push_back({10, "", 1, double(rate), 0});
    std::unique_ptr<DO3Tarjous> offer = OfferOf(ten);
    ASSERT_NO_THROW(offer->CalcTotals(1)) << "slot 0 and nine more";
    const double total = offer->TARJOUSYHT;
    int used = 0;
    // The comparison counts as 1 or 0, so this adds up the slots in use.
    for (const auto& slot : offer->VatSlots()) used += slot.Key >= 0;
    EXPECT_EQ(used, DO3Tilaus::kVatSlots);

    std::unique_ptr<DO3Tilausrivi> row = offer->CreateRow();
    row->HINTA = 10;
    row->MAARA = 1;
    // 12 % is neither the document's rate nor one of 1 to 9, so it needs a slot of its own. A row
    // from CreateRow already has a VAT code, so no Ensure is needed.
    row->Alvkoodi->ALVPROS = 12;
    offer->Rows.push_back(std::move(row));
    try {
        offer->CalcTotals(1);
        // Reached only if nothing was thrown. FAIL returns from the test and is not itself caught
        // below.
        FAIL() << "an eleventh rate must not vanish from the breakdown";
    } catch (const vcl::Exception& error) {
        // The message must name the refused rate, written with a decimal comma.
        EXPECT_NE(std::string(error.what()).find("Alv % 12,0"), std::string::npos) << error.what();
    }
    // The refusal has to come before any result is stored, so the total and the ten slots from the
    // first calculation are still there.
    EXPECT_DOUBLE_EQ(offer->TARJOUSYHT, total);
    used = 0;
    for (const auto& slot : offer->VatSlots()) used += slot.Key >= 0;
    EXPECT_EQ(used, DO3Tilaus::kVatSlots);
}

TEST(OfferTotals, WithoutRecomputeTheTotalStays) {
    std::unique_ptr<DO3Tarjous> offer = OfferOf({"", 24, 0, {{100, "", 1, 24, 0}}, 0, 0, 0, {}});
    // A value that the row could not produce, as 100 plus 24 % is 124. The VAT sum is still
    // brought up to date.
    offer->TARJOUSYHT = 5;
    offer->CalcTotals(0);
    EXPECT_DOUBLE_EQ(offer->TARJOUSYHT, 5);
    EXPECT_DOUBLE_EQ(offer->ALVSUMMA, 24);
}

TEST(OfferRecord, ClearGivesTheOffersDefaults) {
    const double saved = CompanyVatPercent;
    // Set before the offer is created, since its defaults are filled in at that point. The value
    // differs from the 24 used elsewhere, so a fixed rate would be noticed.
    CompanyVatPercent = 25.5;
    auto offer = CreateRecord<DO3Tarjous>();
    const auto today = int32_t(std::trunc(vcl::Date()));
    EXPECT_DOUBLE_EQ(offer->ALVPROS, 25.5);
    EXPECT_EQ(offer->TARJOUSPAIVA, today);
    EXPECT_EQ(offer->TOIMPAIVA, today);
    EXPECT_EQ(offer->TILAPAIVA, today + 14);
    ASSERT_NE(offer->Valuutta, nullptr);
    EXPECT_EQ(offer->Valuutta->VALUUTTATUNNUS, "EUR");
    EXPECT_DOUBLE_EQ(offer->VALKURSSI, 1.0);
    EXPECT_NE(offer->Sidosnimi, nullptr);
    EXPECT_EQ(offer->Asiakas, nullptr);
    EXPECT_EQ(offer->RowCount(), 0);

    // From here the offer is made dirty in its currency, texts and rows, so that Clear has
    // something to undo.
    offer->Valuutta->VALUUTTATUNNUS = "SEK";
    offer->Text1()->MUISTIO = "muistio";
    offer->Text2()->MUISTIO = "alku";
    // Creates the missing rows, leaving three rows with the last one current.
    offer->GotoRow(3);
    offer->Clear();
    EXPECT_EQ(offer->Valuutta->VALUUTTATUNNUS, "EUR");
    EXPECT_EQ(offer->RowCount(), 0);
    EXPECT_EQ(offer->CurrentIndex, 0);
    EXPECT_EQ(offer->Text1()->MUISTIO, "");
    EXPECT_EQ(offer->Text1()->TEXTTYPE, 1);
    EXPECT_EQ(offer->Text2()->TEXTTYPE, 2);
    EXPECT_EQ(offer->Text3()->TEXTTYPE, 3);
    CompanyVatPercent = saved;
}

// The copy must own its objects: a shared customer or row would let a change in one offer reach
// the other.
TEST(OfferRecord, AssignCopiesRowsAndReferencesIntoItsOwnObjects) {
    auto source = CreateRecord<DO3Tarjous>();
    source->TARJOUSNO = "1001";
    DO3Asiakas::SetIdOf(source->Asiakas, 42);
    source->Sidosnimi->RecordId = 7;
    source->Text3()->MUISTIO = "Kiitos";
    // Makes two empty rows; RowAt counts from 0, so the text below goes to the second.
    source->GotoRow(2);
    source->RowAt(1)->TEKSTI = "toinen";
    auto target = CreateRecord<DO3Tarjous>();
    target->Assign(source.get());
    EXPECT_EQ(target->TARJOUSNO, "1001");
    ASSERT_NE(target->Asiakas, nullptr);
    EXPECT_NE(target->Asiakas.get(), source->Asiakas.get());
    EXPECT_EQ(target->Asiakas->RecordId, 42);
    EXPECT_EQ(target->Sidosnimi->RecordId, 7);
    EXPECT_EQ(target->Text3()->MUISTIO, "Kiitos");
    ASSERT_EQ(target->RowCount(), 2);
    EXPECT_NE(target->RowAt(1), source->RowAt(1));
    EXPECT_EQ(target->RowAt(1)->TEKSTI, "toinen");
    // The copied rows must be of the class that an offer creates and not of their common base.
    EXPECT_NE(dynamic_cast<DO3Myyntirivi*>(target->RowAt(1)), nullptr);
}

// One long sequence in which each step starts from the rows and position left by the step before,
// so a step cannot be moved or removed alone.
TEST(OfferRows, TheRowListMovesAsTheEditorExpects) {
    auto offer = CreateRecord<DO3Tarjous>();
    // New rows take their VAT code from here. They get a copy, as the pointer comparison below
    // shows, so editing one row leaves the default alone.
    DO3Alvkoodi::Ensure(offer->DefaultRowVat)->ALVPROS = 24;
    EXPECT_EQ(offer->CurrentRow(), nullptr);
    offer->NextRow();  // index 1 reaches the count: a row is appended
    EXPECT_EQ(offer->RowCount(), 1);
    EXPECT_EQ(offer->CurrentIndex, 0);
    offer->NextRow();
    EXPECT_EQ(offer->RowCount(), 2);
    EXPECT_EQ(offer->CurrentIndex, 1);
    auto* row = dynamic_cast<DO3Myyntirivi*>(offer->CurrentRow());
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->Alvkoodi, nullptr);
    EXPECT_DOUBLE_EQ(row->Alvkoodi->ALVPROS, 24);
    EXPECT_NE(row->Alvkoodi.get(), offer->DefaultRowVat.get());

    offer->PrevRow();
    // The second step back finds the first row already current and stays there.
    offer->PrevRow();
    EXPECT_EQ(offer->CurrentIndex, 0);
    offer->SetCurrentRow(5);
    EXPECT_EQ(offer->CurrentIndex, 0) << "beyond the rows: unchanged";
    // Row numbers given to GotoRow and SetCurrentRow start at 1 while CurrentIndex starts at 0.
    // GotoRow also adds missing rows, which SetCurrentRow does not.
    offer->GotoRow(4);
    EXPECT_EQ(offer->RowCount(), 4);
    EXPECT_EQ(offer->CurrentIndex, 3);
    offer->RowAt(0)->TEKSTI = "first";
    offer->FirstRow();
    // The new row takes the current place and becomes current, pushing the old first row to index
    // 1.
    offer->InsertRow();
    EXPECT_EQ(offer->RowCount(), 5);
    EXPECT_EQ(offer->CurrentRow()->TEKSTI, "");
    EXPECT_EQ(offer->RowAt(1)->TEKSTI, "first");

    offer->LastRow();
    offer->DeleteCurrentRow();
    EXPECT_EQ(offer->RowCount(), 4);
    EXPECT_EQ(offer->CurrentIndex, 3) << "deleting the last row makes the new last current";

    offer->SetCurrentRow(2);
    // So small a quantity counts as none. Despite the method's name the row is not removed: it
    // becomes a comment row with empty text and the count stays at 4.
    offer->CurrentRow()->MAARA = 0.004;
    offer->DeleteCurrentIfEmpty();
    EXPECT_EQ(offer->RowCount(), 4);
    EXPECT_TRUE(offer->RowAt(1)->Kommentti);
    EXPECT_EQ(offer->RowAt(1)->TEKSTI, "");
    offer->CurrentRow()->TEKSTI = "Asennus sisältyy";
    offer->DeleteCurrentIfEmpty();
    EXPECT_EQ(offer->RowAt(1)->TEKSTI, "Asennus sisältyy") << "a comment keeps its text";
    offer->CurrentRow()->MAARA = 1;
    // Cleared again after the earlier step set it, so that a wrongful change back to a comment
    // would show.
    offer->CurrentRow()->Kommentti = false;
    offer->DeleteCurrentIfEmpty();
    EXPECT_FALSE(offer->RowAt(1)->Kommentti) << "a row with a quantity stays";
}

TEST(OfferRows, DeliveryWeekAndProductFromTheRegister) {
    auto row = CreateRecord<DO3Myyntirivi>();
    EXPECT_EQ(row->DeliveryTimeText(), "");
    row->PAIVA = int32_t(vcl::EncodeDate(2024, 3, 4));  // Monday of week 10
    // The last two digits of the year followed by the week number. A row without a date gives an
    // empty text.
    EXPECT_EQ(row->DeliveryTimeText(), "2410");

    COB1Tuotteet product;
    product.TuoteID = 77;
    product.Tuoteindex = "RUUVI";
    product.Tuotenumero = "R-10";
    product.Tuotenimi = "Ruuvi";
    product.Viivakoodi = "6400000000017";
    product.Yksikko = "kpl";
    product.Ryhmaindex = "KIIN";
    auto item = CreateRecord<DO3Tilaustuote>();
    // Old text that the copy must clear, as an item filled from the register should keep nothing
    // of the product it held before.
    item->Lisateksti = "vanha";
    AssignFromProduct(*item, product);
    EXPECT_EQ(item->RecordId, 77);
    EXPECT_EQ(item->Lajittelu, "RUUVI");
    EXPECT_EQ(item->TUOTETUNNUS, "R-10");
    EXPECT_EQ(item->TUOTENIMI, "Ruuvi");
    EXPECT_EQ(item->Viivakoodi, "6400000000017");
    EXPECT_EQ(item->YKSIKKO, "kpl");
    EXPECT_EQ(item->Lisateksti, "");
    // The product gives only the group's code, so the copy has to create the group object to hold
    // it.
    ASSERT_NE(item->Tuoteryhma, nullptr);
    EXPECT_EQ(item->Tuoteryhma->RyhmaTunnus, "KIIN");
}

}  // namespace offertotals
