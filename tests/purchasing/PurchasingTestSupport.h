// A new company with what a purchase order needs: stock groups with their
// VAT codes and purchase accounts, products with purchase prices, suppliers,
// and the workstation settings the order and its printout read, put back
// when the fixture goes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/Ckvl4struc.h"
#include "data/TO4Alvkoodi.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/TDB1AOstokeyt.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TDB1AOstotila.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/TestApplication.h"
#include "purchasing/CLK1Ostotilaus.h"
#include "support/NewCompany.h"
#include "support/TempDir.h"

namespace purchasingtest {

// Gives purchasing tests a fresh company with two stock groups, three products and two suppliers,
// and sets the global settings the orders depend on. SetUp saves those globals before changing
// them and TearDown writes them back, so a derived fixture has to call both. Tests add further
// products through the same helpers, build order rows with PutProduct and count stored rows with
// LegacyRows or PhaseRows. The supplier ids are fixed here so that a test can name a supplier
// without a search.
inline constexpr int32_t kSupplierA = 8101;
inline constexpr int32_t kSupplierB = 8102;

class PurchasingCompany : public ::testing::Test {
  protected:
    void SetUp() override {
        ui_test::EnsureApplication();
        // Saved before anything is changed, in the order of the members of Kept. GoogleTest calls
        // TearDown even after a fatal failure in SetUp, so the values must be in place by then.
        kept_ = {VatRateTable, DocumentDir, ElectronicPrinter, ElectronicFileFormat, ProductRowLookup};
        // Indexed by the VAT code of a group: R1 has code 1 and so 24 %, R2 has code 2 and so 14
        // %.
        VatRateTable[1] = {24, 0};
        VatRateTable[2] = {14, 0};
        DocumentDir = documents_.Path();
        ElectronicPrinter.clear();
        ElectronicFileFormat = 0;
        ProductRowLookup = 1;
        AddGroup("R1", 1, 4001);
        AddGroup("R2", 2, 4002);
        AddProduct("R1", "RUUVI", "Ruuvi 5 mm", 2.5);
        AddProduct("R1", "MUTTERI", "Mutteri 5 mm", 1.25);
        AddProduct("R2", "KIRJA", "Käsikirja", 20);
        AddSupplier(kSupplierA, 501, "Rauta Oy");
        AddSupplier(kSupplierB, 502, "Kirja Ab");
    }
    // Runs before the members are destroyed, so DocumentDir stops pointing at the temporary
    // directory before that directory goes.
    void TearDown() override {
        VatRateTable = kept_.rates;
        DocumentDir = kept_.documents;
        ElectronicPrinter = kept_.electronic;
        ElectronicFileFormat = kept_.format;
        ProductRowLookup = kept_.lookup;
    }

    // The code serves as both the index and the visible name of the group, and products refer to
    // it by that index. A failed ASSERT marks the test as failed but returns only from this
    // helper, so the caller goes on.
    static void AddGroup(const std::string& code, int16_t vatCode, int32_t purchaseAccount) {
        TDB1ATuoteryhma groups(nullptr, true);
        COB1Tuoteryhma group;
        group.Ryhmaindex = code;
        group.Ryhma = code;
        group.Ryhmanimi = "Ryhmä " + code;
        group.Alvkoodi = vatCode;
        group.Ostotili = purchaseAccount;
        group.Ostoalvtili = 1763;
        ASSERT_EQ(groups.AppendFromObject(&group), 0);
    }
    static void AddProduct(const std::string& group, const std::string& number, const std::string& name,
                           double purchasePrice) {
        TDB1ATuotteet products(nullptr, true);
        COB1Tuotteet product;
        product.Tuoteindex = number;
        product.Tuotenumero = number;
        product.Tuotenimi = name;
        product.Ryhmaindex = group;
        product.Yksikko = "kpl";
        product.Ostohinta = purchasePrice;
        // Twice the purchase price, so that a sales price taken by mistake shows in the sums: a
        // product bought at 10 sells at 20.
        product.Hinta[0] = purchasePrice * 2;
        ASSERT_EQ(products.AppendFromObject(&product), 0);
    }
    // A supplier takes two rows joined by SIDOSID: one in TOIMITTA with the number and one in
    // SIDOSDET with the name and address. The id is also the street number, so the suppliers'
    // addresses differ.
    void AddSupplier(int32_t id, int32_t number, const std::string& name) {
        const std::string sid = std::to_string(id);
        company_.Exec(
            "INSERT INTO TOIMITTA (SIDOSID, AAKKOSID, TOIMITTANO, POSTINO, POSTITOIMI, SIDOSLAJITUNNUS, "
            "VALINNAT, "
            "AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
            sid + ", '" + name + "', " + std::to_string(number) + ", 100, 'HELSINKI', 0, 0, 0, 0, 1)");
        company_.Exec(
            "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, LAHIOSOITE, POSTIOSOITE, MAA, PUHELIN, FAKSI, "
            "EMAIL, VERSIO, TAPAHTUMA) VALUES (" +
            sid + ", 2, '" + name + "', 'Tehdaskatu " + sid +
            "', '00100 HELSINKI', 'Suomi', '', '', '', 0, 1)");
    }

    // The product on the order's current row with the quantity, then the next row.
    static void PutProduct(CLK1Ostotilaus& order, const std::string& number, double quantity) {
        CDAO1Tuotteet products;
        // Returns before the product is used when the number is not found; the order then stays as
        // it was.
        ASSERT_EQ(products.FindByIndex(number, 0, 0), 0) << number;
        order.PutProductOnRow(*products.Product());
        order.CurrentRow()->Maara = quantity;
        // Comes after both the product and the quantity are on the row, since the row's amounts
        // depend on them, and before NextRow makes another row current.
        order.RecalcCurrentRow();
        order.NextRow();
    }

    // The stored value of one number series, read straight from the database, so a test can
    // compare it before and after a save.
    int32_t Series(int id) {
        return company_.Value("SELECT LUKUARVO FROM NUMESARJ WHERE NUMESARJID = " + std::to_string(id));
    }
    // Rows of an older-generation table that the filter lets through (all for "").
    template <class Frame, class... Args>
    static int LegacyRows(const std::string& filter, Args&&... args) {
        // Further arguments go on to the frame's constructor, for frames that also need to be told
        // which table to open.
        Frame frame(nullptr, true, std::forward<Args>(args)...);
        if (!filter.empty()) frame.SetFilter(filter);
        int rows = 0;
        // Counted by walking the cursor from the first row to the end, so only rows the filter
        // passes are counted and an empty table gives 0.
        for (frame.KVLTable->First(); !frame.KVLTable->Eof(); frame.KVLTable->Next()) ++rows;
        return rows;
    }
    // Purchase orders are kept in a table per phase; the state picks the table, and the filter
    // then works within it.
    static int PhaseRows(int state, const std::string& filter) {
        return LegacyRows<TDB1AOstokeyt>(filter, PurchasePhaseTable(state));
    }

    // Declared before the directory, so it is destroyed after it.
    testsupport::NewCompany company_;
    testsupport::TempDir documents_;

  private:
    struct Kept {
        std::array<VatRate, kVatRateCodes> rates;
        std::string documents, electronic;
        int16_t format;
        int16_t lookup;
    } kept_;
};

}  // namespace purchasingtest
