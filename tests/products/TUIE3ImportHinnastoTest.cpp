// The price-list import: column C's discount and rounding at two and three purchase
// decimals as a table of cases, and the window driven offscreen over .xlsx and .xls
// fixtures (updated and created products with their name marks, a header row, a row
// without a number, numbers at full precision, distinct ids from the shared sequence),
// a cancelled import and one stopped by a product another user holds.
#include <gtest/gtest.h>

#include <QTest>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "ProductFixture.h"
#include "common/Ckvl4struc.h"
#include "forms/TKVL3Slider.h"
#include "paradox/TKVL1Database.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/sheet/Biff8Writer.h"
#include "platform/sheet/SheetWriter.h"
#include "products/TKVL3ExcelFrame.h"
#include "products/TLPxVarryhmaVal.h"
#include "products/TUIE3ImportHinnasto.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tuie3importhinnastotest {

using Value = std::variant<double, std::string>;
using Rows = std::vector<std::vector<Value>>;

// Sets the global PurchasePriceDecimals for one scope and puts the old value back in the
// destructor, so a test that leaves early through a failed ASSERT does not pass its decimals on to
// the next one.
struct PurchaseDecimals {
    // saved_ is filled in the initialiser list, before the body overwrites the global; read any
    // later it would hold the new value.
    explicit PurchaseDecimals(int decimals) : saved_(PurchasePriceDecimals) {
        PurchasePriceDecimals = int16_t(decimals);
    }
    ~PurchaseDecimals() { PurchasePriceDecimals = saved_; }
    int16_t saved_;
};

TEST(PriceListRows, ColumnCIsDiscountedThenRoundedToThePurchaseDecimals) {
    struct Case {
        double discount;
        int decimals;
        std::string cell;
        double expected;
    };
    // 12,346 less 10 % is 11.1114, kept as 11.111 at three decimals. 10,005 less 0.004 % is
    // 10.0045998, which a single rounding to two decimals would make 10.00, so the expected 10.01
    // needs a rounding before the last one. A decimal comma and a blank between thousands are
    // understood; a word or an empty cell gives 0.
    const std::vector<Case> cases = {
        {10, 2, "100", 90},        {0, 2, "12,346", 12.35}, {0, 3, "12,346", 12.346},
        {10, 3, "12,346", 11.111}, {10, 2, "0", 0},         {0.004, 2, "10,005", 10.01},
        {25, 2, "1 000,00", 750},  {10, 2, "hinta", 0},     {0, 2, "", 0},
    };
    for (const Case& c : cases) {
        PurchaseDecimals decimals(c.decimals);
        TKVL3ExcelFrame sheet(nullptr);
        sheet.ExcelGrid.SetColCount(14);
        sheet.ExcelGrid.SetRowCount(1);
        // The blanks around the number must go while its small letter stays: the row is expected
        // to hold x-1.
        sheet.ExcelGrid.SetCells(0, 0, "  x-1 ");
        sheet.ExcelGrid.SetCells(2, 0, c.cell);
        // Columns count from 0, so 13 is the last of the 14 set above. 3,7 must give 3: the
        // fraction is cut off, where rounding would give 4.
        sheet.ExcelGrid.SetCells(13, 0, "3,7");
        const std::vector<PriceListRow> rows = ReadPriceList(sheet, c.discount);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_DOUBLE_EQ(rows[0].Purchase, c.expected) << c.cell << " " << c.discount << " " << c.decimals;
        EXPECT_EQ(rows[0].Number, "x-1");
        EXPECT_EQ(rows[0].Abc, 3);
    }
}

class PriceListImport : public productstest::ProductFixture {
  protected:
    // The window goes first, while what the base fixture set up still stands.
    void TearDown() override {
        window_.reset();
        ProductFixture::TearDown();
    }
    // The sheet "Hinnasto" as a workbook of the given kind.
    std::string Workbook(const Rows& rows, bool xls) {
        const std::string path = files_.File(xls ? "hinnasto.xls" : "hinnasto.xlsx");
        if (xls) {
            sheettest::XlsSheet sheet{"Hinnasto", {}};
            for (size_t r = 0; r < rows.size(); ++r)
                for (size_t c = 0; c < rows[r].size(); ++c) {
                    // An empty text is no cell; texts go in the compressed 8-bit form (Latin-1).
                    Value value = rows[r][c];
                    if (const std::string* text = std::get_if<std::string>(&value)) {
                        if (text->empty()) continue;
                        // The right side is a finished temporary before value is assigned, so
                        // text, which points into value, is read before it is overwritten. In
                        // Latin-1 an ä is one byte, in the UTF-8 of the source rows two.
                        value = QString::fromStdString(*text).toLatin1().toStdString();
                    }
                    sheet.Cells.push_back({uint16_t(r), uint16_t(c), value});
                }
            sheettest::WriteXls(path, {sheet});
        } else {
            sheet::Sheet sheet;
            for (size_t r = 0; r < rows.size(); ++r)
                for (size_t c = 0; c < rows[r].size(); ++c) {
                    // Unlike the .xls branch, this one also hands on an empty text, so the row
                    // without a number reaches the import as an empty text here and as an absent
                    // cell there.
                    if (const double* number = std::get_if<double>(&rows[r][c]))
                        sheet.SetNumber(int32_t(c), int32_t(r), *number, "");
                    else
                        sheet.SetText(int32_t(c), int32_t(r), std::get<std::string>(rows[r][c]));
                }
            sheet::WriteXlsx(sheet, path, "Hinnasto");
        }
        return path;
    }
    TUIE3ImportHinnasto& Open(const std::string& path, const std::string& group) {
        // The new window is created before reset destroys the previous one. The reference returned
        // below therefore holds until the next Open or TearDown.
        window_.reset(ui::CreateForm<TUIE3ImportHinnasto>(nullptr));
        window_->Show();
        window_->ImportFile->SetAsString(path);
        window_->ExcelSivu->SetAsString("Hinnasto");
        vcl::Variant key(group);
        EXPECT_TRUE(window_->tblVarryhma->Locate("Ryhmaindex", key, {}));
        return *window_;
    }
    struct Stored {
        int32_t id = 0;
        std::string number, name;
        double purchase = 0, price1 = 0, weight = 0;
        bool found = false;
    };
    // Walks the whole product table through a frame of its own, so it sees what was stored and not
    // what the import window shows. Group and index are compared exactly, and the index is stored
    // in capitals: the sheet's n-2 is found as N-2. Without a match, found stays false and the
    // numbers 0.
    Stored Find(const std::string& group, const std::string& index) {
        TDB1ATuotteet frame(nullptr, true);
        for (frame.KVLTable->First(); !frame.KVLTable->Eof(); frame.KVLTable->Next()) {
            COB1Tuotteet p;
            frame.ReadCurrent(&p);
            if (p.Ryhmaindex == group && p.Tuoteindex == index)
                return {p.TuoteID,  p.Tuotenumero,    p.Tuotenimi, p.Ostohinta,
                        p.Hinta[0], p.Yksikkopainokg, true};
        }
        return {};
    }
    // Complements Find, which returns at the first match and would not show a product created
    // twice.
    int CountInGroup(const std::string& group) {
        TDB1ATuotteet frame(nullptr, true);
        int n = 0;
        for (frame.KVLTable->First(); !frame.KVLTable->Eof(); frame.KVLTable->Next())
            n += frame.GetString("Ryhmaindex") == group ? 1 : 0;
        return n;
    }
    // Six sheet rows, counted from 0: the header, b2-00 which the fixture already has in B2, the
    // new N-1, a row without a number, A1-00 which exists in group A1 only, and the new n-2. In
    // the N-1 row the price 20.0 stands in column 3 and the weight 1.25 in column 11.
    Rows List() {
        return {
            {std::string("Tuotenumero"), std::string("Nimi"), std::string("Ostohinta")},
            {std::string("b2-00"), std::string("Päivitetty"), 100.0, 150.0},
            {std::string("N-1"), std::string("Uusi yksi"), 12.346, 20.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,
             std::string("6401"), 1.25},
            {std::string(""), std::string("Ei numeroa"), 5.0},
            {std::string("A1-00"), std::string("Toisesta ryhmästä"), 7.0},
            {std::string("n-2"), std::string("Uusi kaksi"), 3.0},
        };
    }
    testsupport::TempDir files_{"quorv-pricelist"};
    std::unique_ptr<TUIE3ImportHinnasto> window_;
};

TEST_F(PriceListImport, UpdatesAndCreatesFromXlsxAndXls) {
    // Both rounds share one database, so their order matters: the .xlsx round updates b2-00 and
    // creates the header row, N-1, A1-00 and n-2, and the .xls round then finds all five and only
    // updates.
    for (bool xls : {false, true}) {
        SCOPED_TRACE(xls ? "xls" : "xlsx");
        // With two decimals the purchase price 12.346 would be stored as 12.35 and the check on it
        // below would fail.
        PurchaseDecimals decimals(3);
        const int before = CountInGroup("B2");
        TUIE3ImportHinnasto& window = Open(Workbook(List(), xls), "B2");
        window.CBTuotenimi->click();
        window.CBOstohinta->click();
        window.CBHinta1->click();
        window.CBPaino->click();
        window.EditPaivtuote->SetAsString("*P");
        window.EditUusituote->SetAsString("*U");
        if (!xls) testsupport::SaveScreenshot(window, "TUIE3ImportHinnasto.png");
        window.BtnOK->click();
        EXPECT_TRUE(window.isVisible());
        for (const std::string& m : company_.MessageTexts()) ADD_FAILURE() << m;
        // The header row is a product row like any other; the row without a number is skipped.
        EXPECT_EQ(window.LastImport.Updated, xls ? 5 : 1);
        EXPECT_EQ(window.LastImport.Created, xls ? 0 : 4);
        EXPECT_EQ(CountInGroup("B2"), xls ? before : before + 4);
        const Stored updated = Find("B2", "B2-00");
        // The name is taken from the sheet afresh and then marked, so the second round ends in one
        // *P and not in *P*P.
        EXPECT_EQ(updated.name, xls ? "Päivitetty*P" : "Päivitetty*P");
        EXPECT_DOUBLE_EQ(updated.purchase, 100);
        EXPECT_DOUBLE_EQ(updated.price1, 150);
        const Stored created = Find("B2", "N-1");
        ASSERT_TRUE(created.found);
        EXPECT_EQ(created.number, "N-1");
        EXPECT_EQ(created.name, xls ? "Uusi yksi*P" : "Uusi yksi*U");
        EXPECT_DOUBLE_EQ(created.purchase, 12.346);
        EXPECT_DOUBLE_EQ(created.weight, 1.25);
        // A product is looked up by group and index together: A1-00 of group A1 does not count as
        // found when importing into B2, and both exist afterwards.
        const Stored other = Find("B2", "A1-00");
        ASSERT_TRUE(other.found);
        EXPECT_TRUE(Find("A1", "A1-00").found);
        EXPECT_TRUE(Find("B2", "TUOTENUMERO").found);
        std::set<int32_t> ids;
        for (const char* index : {"N-1", "N-2", "A1-00", "TUOTENUMERO"}) ids.insert(Find("B2", index).id);
        EXPECT_EQ(ids.size(), 4u);
        const int64_t now = std::time(nullptr);
        // An id taken from the clock would lie close to now; 1000000 seconds is about eleven and a
        // half days.
        for (int32_t id : ids) EXPECT_GT(std::llabs(now - id), 1000000) << id;
    }
}

TEST_F(PriceListImport, AProductNotFoundIsCreatedOnlyWhenAllowed) {
    TUIE3ImportHinnasto& window = Open(Workbook(List(), false), "B2");
    // The box starts ticked, since the tests that leave it alone create products; this click turns
    // creating off.
    window.CBPerusta->click();
    window.CBOstohinta->click();
    window.BtnOK->click();
    EXPECT_EQ(window.LastImport.Updated, 1);
    EXPECT_EQ(window.LastImport.Created, 0);
    // The header row, N-1, A1-00 and n-2. The row without a number is not counted, so the sums
    // come to five of six rows.
    EXPECT_EQ(window.LastImport.Skipped, 4);
    EXPECT_FALSE(Find("B2", "N-1").found);
    // Unticked columns stay: the name is the fixture's.
    EXPECT_EQ(Find("B2", "B2-00").name, "Tuote B 0");
}

TEST_F(PriceListImport, ACancelStopsAfterTheCurrentRowAndSaysWhatWasDone) {
    TUIE3ImportHinnasto& window = Open(Workbook(List(), false), "B2");
    window.CBOstohinta->click();
    int rows = 0;
    window.AfterRow = [&rows](TKVL3Slider& slider) {
        // The third call comes after the N-1 row: the header is created, b2-00 updated and N-1
        // created by then, which gives the 1 and 2 below. Those rows stay stored after the cancel.
        if (++rows == 3) slider.ButtonPerClick();
    };
    window.BtnOK->click();
    EXPECT_TRUE(window.LastImport.Cancelled);
    EXPECT_EQ(window.LastImport.Updated, 1);
    EXPECT_EQ(window.LastImport.Created, 2);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{PriceListCancelledText(window.LastImport)});
    EXPECT_TRUE(Find("B2", "N-1").found);
    EXPECT_FALSE(Find("B2", "N-2").found);
}

TEST_F(PriceListImport, AProductHeldByAnotherUserStopsTheImportAtItsRow) {
    TUIE3ImportHinnasto& window = Open(Workbook(List(), false), "B2");
    // Keeps the wait for the held product short.
    window.LockWaitMilliseconds = 50;
    window.CBOstohinta->click();
    // The lookups' session is another session: its lock holds against the import.
    TDB1ATuotteet holder(TKVL1Istunto::LookupDatabase(), true);
    ASSERT_TRUE(holder.LocateText("Tuotenumero", "A1-00"));
    ASSERT_TRUE(holder.LocateText("Tuoteindex", "B2-00"));
    // Edit takes the record lock and Cancel releases it, so the import has to run between the two.
    holder.KVLTable->Edit();
    window.BtnOK->click();
    holder.KVLTable->Cancel();
    // Rows count from 0: the header in row 0 was already created, and b2-00 in row 1 is the held
    // one.
    EXPECT_EQ(window.LastImport.StoppedAtRow, 1);
    EXPECT_EQ(window.LastImport.Created, 1);
    const auto messages = company_.MessageTexts();
    ASSERT_EQ(messages.size(), 2u);
    // rfind from position 0 that returns 0 means "starts with"; more text may follow the expected
    // part. The name is the sheet's, although the name column is not ticked.
    EXPECT_EQ(messages[0].rfind(ProductNotUpdatedText("b2-00", "Päivitetty"), 0), 0u) << messages[0];
    EXPECT_EQ(messages[1], PriceListStoppedText(window.LastImport, "b2-00"));
    EXPECT_FALSE(Find("B2", "N-1").found);
}

TEST_F(PriceListImport, ASheetThatCannotBeReadChangesNothing) {
    TUIE3ImportHinnasto& window = Open(Workbook(List(), false), "B2");
    window.ExcelSivu->SetAsString("Puuttuva");
    window.CBOstohinta->click();
    const int before = CountInGroup("B2");
    window.BtnOK->click();
    EXPECT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_EQ(CountInGroup("B2"), before);
    // The sheet's price of 100 was not written.
    EXPECT_DOUBLE_EQ(Find("B2", "B2-00").purchase, 0);
    // Nothing happens without a file or sheet name.
    window.ImportFile->SetAsString("");
    window.BtnOK->click();
    // The messages were not reset, so a count still at 1 shows that the second click said nothing.
    EXPECT_EQ(company_.MessageTexts().size(), 1u);
}

}  // namespace tuie3importhinnastotest
