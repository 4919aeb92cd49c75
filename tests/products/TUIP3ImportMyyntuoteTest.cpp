// The pre-order import into an open sales order editor: one order row per sheet row
// with a positive quantity, at the sheet's quantity and price (rounded to the sales
// decimals); lower-case keys find their products; an unknown product is reported once
// and skipped; a sheet that cannot be read adds nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ProductFixture.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Valuutta.h"
#include "platform/sheet/SheetWriter.h"
#include "platform/ui/DialogRunner.h"
#include "sales/editor/TEPxMyyntilaLS.h"
#include "sales/editor/TUIP3ImportMyyntuote.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tuip3importmyyntuotetest {

// Each test works on its own sales order editor, already given a currency and a billing customer.
// A test writes a small workbook with Workbook, hands its path to an import dialog created on the
// editor, then checks the editor's rows and the messages gathered in company_.
class PreOrderImport : public productstest::ProductFixture {
  protected:
    void SetUp() override {
        ProductFixture::SetUp();
        editor_ = std::make_unique<TEPxMyyntilaLS>(nullptr, "Uusi tilaus", 0);
        DO3Valuutta currency;
        currency.VALUUTTATUNNUS = "EUR";
        // With a rate of 1 the expected row prices can be written as the sheet's own figures, with
        // no conversion between them.
        currency.LASKUKURSSI = 1;
        ASSERT_TRUE(editor_->ApplyCurrency(currency));
        DO3Asiakas customer;
        customer.RecordId = 3001;
        customer.ASIAKASNO = 3001;
        customer.NIMI = "Ennakko Oy";
        editor_->ApplyBillingCustomer(customer);
        editor_->show();
    }
    // The reverse of SetUp: the editor goes while the base fixture it was built on still stands.
    void TearDown() override {
        editor_.reset();
        ProductFixture::TearDown();
    }
    // The pre-order sheet: two heading rows, then group, number, -, -, price, quantity.
    std::string Workbook(const std::vector<std::vector<std::variant<double, std::string>>>& rows,
                         const std::string& sheetName = kPreOrderSheetName) {
        sheet::Sheet sheet;
        sheet.SetText(0, 0, "Ennakkotilaus");
        sheet.SetText(0, 1, "Ryhmä");
        sheet.SetText(5, 1, "Määrä");
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) {
                // The cells are addressed column first, from zero. Data starts below the two
                // heading rows, so rows[0] lands on sheet row 2.
                const int32_t row = int32_t(r + 2), column = int32_t(c);
                // The variant's type decides the cell's type, so a test can put text such as "1,5"
                // where a number is expected.
                if (const double* number = std::get_if<double>(&rows[r][c]))
                    sheet.SetNumber(column, row, *number, "");
                else
                    sheet.SetText(column, row, std::get<std::string>(rows[r][c]));
            }
        // The file name is the same on every call, so a test must import one workbook before it
        // asks for the next.
        const std::string path = files_.File("ennakko.xlsx");
        sheet::WriteXlsx(sheet, path, sheetName);
        return path;
    }
    std::unique_ptr<TEPxMyyntilaLS> editor_;
    testsupport::TempDir files_{"quorv-preorder"};
};

TEST_F(PreOrderImport, EveryRowWithAQuantityBecomesAnOrderRowAtTheSheetsFigures) {
    const std::string s;
    // Six rows, three imported. 55.555 becomes 55.56 and 2.004 becomes 2; quantities 0.0 and 0.004
    // both drop out, the latter because it rounds to zero. " kq-01 " is found despite its spaces.
    // In the last row the text price counts as 0 and the text quantity "1,5" is read with a
    // decimal comma as 1.5.
    const std::string path = Workbook({
        {std::string("a1"), std::string("a1-03"), s, s, 55.555, 2.004},
        {std::string("A1"), std::string("A1-04"), s, s, 10.0, 0.0},
        {std::string("A1"), std::string("ZZ-1"), s, s, 10.0, 1.0},
        {std::string("k'q"), std::string(" kq-01 "), s, s, 7.0, 3.0},
        {std::string("A1"), std::string("A1-05"), s, s, 10.0, 0.004},
        {std::string("B2"), std::string("B2-02"), s, s, std::string("ei hintaa"), std::string("1,5")},
    });
    ui::ScriptedDialogRunner runner;
    // The step is queued before ShowModal, which would otherwise wait for a user; it runs while
    // the dialog is open.
    runner.Then([&](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3ImportMyyntuote&>(form);
        EXPECT_EQ(dialog.Caption(), "Myyntituotteiden luku");
        dialog.ImportFile->SetAsString(path);
        testsupport::SaveScreenshot(dialog, "TUIP3ImportMyyntuote.png");
        dialog.ButtonOk->click();
        EXPECT_EQ(dialog.RowsAdded, 3);
    });
    auto dialog = std::unique_ptr<TUIP3ImportMyyntuote>(ui::CreateForm<TUIP3ImportMyyntuote>(editor_.get()));
    EXPECT_EQ(dialog->ShowModal(), ui::mrOk);
    // Comparing the whole list also proves that the rows without a quantity are dropped without a
    // message.
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{PreOrderProductMissingText("A1", "ZZ-1")});
    struct Expected {
        const char* number;
        double quantity, price;
    };
    const Expected expected[] = {{"A1-03", 2, 55.56}, {"KQ-01", 3, 7}, {"B2-02", 1.5, 0}};
    // The rows are dereferenced below, so too few must stop the test. More than three is allowed
    // because of the empty row that follows.
    ASSERT_GE(editor_->RowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const BC1Myynrivi& row = *editor_->Order->Row(i);
        EXPECT_EQ(row.Tuotenumero, expected[i].number) << i;
        EXPECT_DOUBLE_EQ(row.Maara, expected[i].quantity) << i;
        EXPECT_DOUBLE_EQ(row.Hinta, expected[i].price) << i;
    }
    // The editor stands on a new empty row after the last imported one.
    EXPECT_EQ(editor_->CurrentRow, 3);
    testsupport::SaveScreenshot(*editor_, "TUIP3ImportMyyntuote_Order.png");
}

TEST_F(PreOrderImport, ASheetThatCannotBeReadAddsNothing) {
    // The row itself is importable, with quantity 1; just the sheet name differs from the one
    // Workbook uses by default.
    const std::string path = Workbook(
        {{std::string("A1"), std::string("A1-03"), std::string(), std::string(), 1.0, 1.0}}, "Tilaus");
    auto dialog = std::unique_ptr<TUIP3ImportMyyntuote>(ui::CreateForm<TUIP3ImportMyyntuote>(editor_.get()));
    dialog->ImportFile->SetAsString(path);
    // The handler is called directly, without a modal loop, so the same dialog can import twice.
    dialog->ButtonOkClick();
    EXPECT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_EQ(dialog->RowsAdded, 0);
    // One row is tolerated, since an order without imports may still hold its empty entry row.
    EXPECT_LE(editor_->RowCount(), 1);
    // Only heading rows: nothing is added, nothing said.
    dialog->ImportFile->SetAsString(Workbook({}));
    dialog->ButtonOkClick();
    EXPECT_EQ(dialog->RowsAdded, 0);
    // Messages accumulate over the test, so a count still at one means the second import added
    // none.
    EXPECT_EQ(company_.MessageTexts().size(), 1u);
}

}  // namespace tuip3importmyyntuotetest
