// The receipt list: search by number, reprint with a customer for the copy
// only, the card block of a stored card payment, and no delete.
#include <QTest>
#include <memory>
#include <string>

#include "TillWindowSupport.h"
#include "forms/TKVL2FRGrid.h"
#include "forms/TKVL4Search.h"
#include "platform/ui/DialogRunner.h"
#include "platform/vcl/SysUtils.h"
#include "support/ShownGrid.h"
#include "support/WindowDriving.h"
#include "till/TUIL1Kassamyynti.h"
#include "till/TUIP3Kassasiakas.h"

namespace till_test {
namespace {

// Gives each test two stored receipts of one hammer each, the first paid in cash and the second by
// card. They are saved through the till's own logic without a window, and the list is then opened
// on them.
class ReceiptList : public TillWindowCompany {
  protected:
    void SetUp() override {
        // The company has to exist before the sales can be stored in it.
        TillWindowCompany::SetUp();
        first_ = StoreSale(false);
        card_ = StoreSale(true);
        // Receipt printing at the till is off, yet the reprint test expects a slip: a reprint from
        // the list does not depend on this option.
        ReceiptPrintingOn = false;
    }

    // A sale of one hammer, paid in cash or by card; its receipt number.
    int32_t StoreSale(bool card) {
        CLK1Kassamyynti till(nullptr);
        till.Clear(true);
        Ring(till, "HAMMER", 1);
        // A reference into the till, so the payment sums set below are part of what Save stores.
        COB1Kassmyyn& header = till.Header();
        if (card) {
            DO3Kassamaksu& payment = till.CardPayment();
            payment.TerminalPaid = true;
            // The hammer was rung up before this, so the header already holds the sale total.
            payment.SUMMA = header.Myyntiyht;
            payment.MAKSUTYYPPI = 1;
            payment.KORTTINO = "************1111";
            payment.CustomerReceipt() = {"PANKKIKORTTI", "Kortti ************1111", "HYVÄKSYTTY"};
            header.Pankkikortti = header.Myyntiyht;
        } else {
            // Exact cash: the sum received equals the sum due.
            header.Kateinen = header.Saatukat = header.Myyntiyht;
        }
        // EXPECT is used since ASSERT returns without a value and does not compile in a function
        // that returns one.
        EXPECT_EQ(till.Save(), 0);
        return header.Kasslist;
    }

    std::unique_ptr<TUIL1Kassamyynti> Open() {
        // The pointer takes ownership of the created form, so the list goes away at the end of the
        // test.
        std::unique_ptr<TUIL1Kassamyynti> list(
            ui::CreateForm<TUIL1Kassamyynti>(nullptr, &company_.LegacyModule()));
        list->OpenView();
        list->show();
        TillWindowEvents();
        return list;
    }

    static void Search(ui::ScriptedDialogRunner& runner, const std::string& number) {
        // The number is captured by value because the script runs later, when the prompt opens.
        // Callers pass a temporary string that is gone by then, and a reference would dangle.
        runner.Then([number](ui::TForm& form) {
            auto& prompt = dynamic_cast<TKVL4Search&>(form);
            prompt.EditHaku->SetAsString(number);
            prompt.OKBtn->Click();
        });
    }

    int32_t first_ = 0;
    int32_t card_ = 0;
};

TEST_F(ReceiptList, EveryColumnShowsItsOwnFieldOfTheReceipt) {
    auto list = Open();
    const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*list->GridForm->DBGrid);
    EXPECT_EQ(shown.Titles,
              (std::vector<std::string>{"Kuitti", "Aikaleima", "Myyjä", "Saatu kät.", "Myyntiyht", "Käteinen",
                                        "Pankkikortti", "Luottokortti", "Lounasset."}));
    // Asserted, because the loop below uses the row index to pick from the two expected sets.
    ASSERT_EQ(shown.Rows.size(), 2u);
    // One hammer of 24,80 each: the first paid in cash, the second by card.
    const std::vector<std::vector<std::string>> sums = {
        {"24,80", "24,80", "24,80", "0,00", "0,00", "0,00"},
        {"0,00", "24,80", "0,00", "24,80", "0,00", "0,00"},
    };
    const std::string today = vcl::DateToStr(vcl::Date());
    for (size_t i = 0; i < shown.Rows.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::string>& row = shown.Rows[i];
        EXPECT_EQ(row[0], std::to_string(i == 0 ? first_ : card_));
        // Only the start of the timestamp is compared, since the time of day differs from run to
        // run.
        EXPECT_EQ(row[1].rfind(today, 0), 0u) << row[1];
        // The sales were stored without a salesperson.
        EXPECT_EQ(row[2], "");
        EXPECT_EQ(std::vector<std::string>(row.begin() + 3, row.end()), sums[i]);
    }
}

TEST_F(ReceiptList, SearchMovesToTheReceiptOrLeavesTheCursor) {
    ui::ScriptedDialogRunner runner;
    auto list = Open();
    EXPECT_EQ(list->Caption(), "Kassamyynnin kuitit");
    testsupport::SaveScreenshot(*list, "TUIL1Kassamyynti.png");
    // The receipt on the row the grid paints as current.
    auto shownCurrent = [&] {
        // The painted row is checked besides CurrentReceipt, as the cursor could move without the
        // grid following. With no current row the result is an empty string, which matches no
        // receipt number.
        const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*list->GridForm->DBGrid);
        return shown.Current < 0 ? std::string()
                                 : shown.Rows.at(size_t(shown.Current)).at(shown.Column("Kuitti"));
    };
    Search(runner, std::to_string(card_));
    list->MenuHHaeClick(nullptr);
    EXPECT_EQ(list->CurrentReceipt(), card_);
    EXPECT_EQ(shownCurrent(), std::to_string(card_));
    // The cursor stands on the second receipt by now, so a failed search that jumped back to the
    // first row would be noticed.
    Search(runner, "999999");
    list->MenuHHaeClick(nullptr);
    EXPECT_EQ(list->CurrentReceipt(), card_) << "no such receipt: the cursor stays";
    EXPECT_EQ(shownCurrent(), std::to_string(card_));
    EXPECT_EQ(runner.PendingScripts(), 0u);
}

TEST_F(ReceiptList, AReprintTakesACustomerForTheCopyOnlyAndMasksTheCard) {
    REQUIRE_TOOL("pdftotext");
    ui::ScriptedDialogRunner runner;
    auto list = Open();
    ASSERT_TRUE(list->LocateReceipt(card_));
    // The reprint asks for a customer first, so the answer is queued before the print command.
    runner.Then([](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Kassasiakas&>(form);
        testsupport::Type(dialog.EditAsiakas, "Kävijä Keijo");
        dialog.ButtonOk->Click();
    });
    list->MenuTTulostaClick(nullptr);
    const std::string receipt = PrintedReceipt();
    // The card line is the text StoreSale saved with the payment, so finding it shows that the
    // card block comes from the stored receipt.
    for (const char* shown : {"Kävijä Keijo", "Tuote HAMMER", "Kortti ************1111", "24,80"})
        EXPECT_NE(receipt.find(shown), std::string::npos) << shown << "\n" << receipt;

    // A new till object reads the receipt back from the tables, so nothing left in the list window
    // can affect the check.
    CLK1Kassamyynti stored(nullptr);
    stored.Clear(false);
    ASSERT_EQ(stored.LoadReceipt(card_), 0);
    EXPECT_EQ(stored.Header().Myynlist, 0) << "the stored receipt keeps no customer";
}

TEST_F(ReceiptList, CancellingTheCustomerDialogPrintsNothing) {
    ui::ScriptedDialogRunner runner;
    auto list = Open();
    ASSERT_TRUE(list->LocateReceipt(first_));
    // The dialog is left with cancel, and that must stop the whole reprint, not just leave the
    // customer out.
    runner.Then([](ui::TForm& form) { form.SetModalResult(ui::mrCancel); });
    list->MenuTTulostaClick(nullptr);
    EXPECT_FALSE(AnyReceiptPrinted());
}

TEST_F(ReceiptList, AStoredReceiptCannotBeDeleted) {
    auto list = Open();
    ASSERT_TRUE(list->LocateReceipt(first_));
    // Deleting is tried in three ways: the menu item is hidden, its shortcut is pressed and its
    // handler is called directly.
    EXPECT_FALSE(list->MenuMPoista->Visible());
    QTest::keyClick(list.get(), Qt::Key_Delete, Qt::ControlModifier);
    list->MenuMPoistaClick(nullptr);
    // Not even a confirmation question may appear.
    EXPECT_TRUE(company_.MessageTexts().empty());
    EXPECT_EQ(LegacyRows<TDB1AKassmyyn>(""), 2);
    // One row for each of the two sales, so neither headers nor rows have been lost.
    EXPECT_EQ(LegacyRows<TDB1AKassrivi>(""), 2);
}

}  // namespace
}  // namespace till_test
