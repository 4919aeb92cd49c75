// The till window on a test company, driven through its fields and commands.
#include <QApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TillWindowSupport.h"
#include "common/Ckvl3setup.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1AMyynrivi.h"
#include "platform/ui/DialogRunner.h"
#include "settings/SettingsStore.h"
#include "support/ScreenshotCompare.h"
#include "support/WindowDriving.h"
#include "till/TUIE1Kassamyynti.h"
#include "till/TUIP3Kassasiakas.h"
#include "till/terminal/TUIP3Kassmaksu.h"
#include "till/terminal/TUIP3Kassteksti.h"
#include "till/terminal/TUIP3Kasstuotehaku.h"

namespace till_test {
namespace {

// Drives an open till window the way a seller does. Key fills one row through the fields and their
// exit handlers, and PayCash prepares the answer to the payment split before F9 opens it.
class TillWindow : public TillWindowCompany {
  protected:
    // The current row gets the product text, then quantity and price when given.
    static void Key(TUIE1Kassamyynti& w, const std::string& product, const std::string& quantity = "",
                    const std::string& price = "") {
        testsupport::Type(w.EditTuote, product);
        // The exit handlers are called directly, in the order product, quantity, price. A quantity
        // or price left empty is not typed, so the row keeps what the window put there.
        w.EditTuoteExit();
        if (!quantity.empty()) {
            testsupport::Type(w.NumMaara, quantity);
            w.NumMaaraExit();
        }
        if (!price.empty()) testsupport::Type(w.NumHinta, price);
        // The price exit runs even without a typed price, because with the discount field off it
        // is the step that moves to the next row.
        w.NumHintaExit();
    }

    // The payment split paid in cash and accepted.
    static void PayCash(ui::ScriptedDialogRunner& runner) {
        // The script is only queued here and runs when a dialog opens, so PayCash must come before
        // the key press that opens the split. The cast to a reference throws if some other form
        // opens instead.
        runner.Then([](ui::TForm& form) {
            auto& split = dynamic_cast<TUIP3Kassmaksu&>(form);
            testsupport::Press(split, Qt::Key_F9);
            // F9 may already have closed the split, so OK is clicked only while no result has been
            // set.
            if (split.ModalResult() == ui::mrNone) testsupport::Click(split.ButtonOk);
        });
    }

    int Receipts() { return LegacyRows<TDB1AKassmyyn>(""); }

    static std::string IniText() { return testsupport::ReadAll(IniSettingsPath()); }
};

TEST(TillRowLines, HeadingAndRowsKeepTheirColumns) {
    // The two titles at the start take 21 characters, so 52 - 21 = 31 spaces follow before the
    // four that lead into the quantity title.
    EXPECT_EQ(KassamyyntiHeading(10),
              " Tuote      Tuotenimi" + std::string(52 - 21, ' ') + "    Määrä Yks.      Hinta");
    struct Case {
        const char* what;
        const char *number, *name;
        double quantity, price;
        const char* discount;
        std::string line;
    };
    // Number and name are each cut to 10 characters and padded to fixed columns. The cut counts
    // characters and not bytes: "Pitkä tuot" is 10 characters although ä takes two bytes in UTF-8.
    // A zero quantity or price leaves its column blank, while the unit stays. A discount adds its
    // own column and the net price, here 20 less 10 % = 18.00.
    const Case cases[] = {
        {"plain row", "P1", "Vasara", 2, 24.8, "", " P1         Vasara           2.00 kpl       24.80"},
        {"long texts are cut", "P123456789XY", "Pitkä tuotenimi tässä", 1, 1, "",
         " P123456789 Pitkä tuot       1.00 kpl        1.00"},
        {"no quantity, no price", "P1", "Vasara", 0, 0, "",
         " P1         Vasara                kpl            "},
        {"discount with the net price", "P1", "Vasara", 1, 20, "10",
         " P1         Vasara           1.00 kpl       20.00 10        18.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COB1Kassrivi row;
        row.Tuotenumero = c.number;
        row.Tuotenimi = c.name;
        row.Maara = c.quantity;
        row.Yksikko = "kpl";
        row.Hinta = c.price;
        row.Alennus = c.discount;
        EXPECT_EQ(KassamyyntiRowLine(row, 10, 10, 2, 2), c.line);
    }
}

TEST_F(TillWindow, RingsUpByNumberAndBarcodeAndF9StoresAndPrintsTheReceipt) {
    REQUIRE_TOOL("pdftotext");
    ui::ScriptedDialogRunner runner;
    auto w = OpenTill();
    EXPECT_EQ(w->Caption(), "Kassamyynti");
    EXPECT_EQ(w->BtnKuitti->text().toStdString(), "Kuitti tulostuu");
    EXPECT_FALSE(w->EditAlennus->isVisible());

    // No price is typed, so the 24.80 on the line comes from the product.
    Key(*w, "HAMMER", "2");
    EXPECT_EQ(w->Till().RowIndex(), 1) << "leaving the price field moves to the next row";
    EXPECT_NE(w->LineText(0).find("HAMMER"), std::string::npos);
    EXPECT_NE(w->LineText(0).find("2.00 kpl       24.80"), std::string::npos) << w->LineText(0);

    // Ctrl+H opens a dialog that has to be answered while it is up, so its script is queued before
    // the key press.
    runner.Then([](ui::TForm& form) {
        dynamic_cast<TUIP3Kasstuotehaku&>(form).RGHakutapa->SetItemIndex(1);
        form.SetModalResult(ui::mrOk);
    });
    testsupport::Press(*w, Qt::Key_H, Qt::ControlModifier);
    // The choice reaches both the running program and the ini file, so both are checked.
    EXPECT_EQ(TillProductSearch, 1);
    EXPECT_NE(IniText().find("HAKUTAPATUOTE=1"), std::string::npos);

    // With the search way changed, the same product field now finds the nails by barcode. The
    // quantity is left out and shows as 1.00, and the typed 4 becomes the price.
    Key(*w, "6412345678903", "", "4");
    EXPECT_EQ(w->Till().Row(1)->TuoteID, nails_);
    EXPECT_NE(w->LineText(1).find("NAILS"), std::string::npos);
    EXPECT_NE(w->LineText(1).find("1.00 kpl        4.00"), std::string::npos) << w->LineText(1);

    // A third row, then back onto it with F4 and removed.
    Key(*w, "6412345678903");
    // Rows 0 to 2 are filled and the cursor stands on the empty row 3, so there are four rows
    // before the removal.
    EXPECT_EQ(w->Till().RowIndex(), 3);
    testsupport::Press(*w, Qt::Key_F4);
    EXPECT_EQ(w->Till().RowIndex(), 2);
    testsupport::Click(w->BitRivipois);
    // Hammer, nails and the empty last row remain.
    EXPECT_EQ(w->Till().RowCount(), 3);
    // 2 x 24.80 = 49.60 for the hammers plus 4.00 for the nails.
    EXPECT_DOUBLE_EQ(w->ViewYhteensa->AsFloat(), 53.60);
    testsupport::Press(*w, Qt::Key_F3);
    EXPECT_TRUE(
        testsupport::MatchesReferenceScreenshot(testsupport::SaveScreenshot(*w, "TUIE1Kassamyynti.png")));

    PayCash(runner);
    testsupport::Press(*w, Qt::Key_F9);
    // A script still pending would mean that the payment split did not open.
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(Receipts(), 1);
    // An emptied window still holds one blank row, so the count goes to 1 and not to 0.
    EXPECT_EQ(w->Till().RowCount(), 1) << "the window is emptied";
    EXPECT_DOUBLE_EQ(w->ViewYhteensa->AsFloat(), 0);
    const std::string receipt = PrintedReceipt();
    // The prices include tax. 49,60 at 24 % holds 9,60 (49,60 x 24 / 124) and 4,00 at 13,5 % holds
    // 0,48 (4,00 x 13,5 / 113,5), which together make the 10,08.
    for (const char* shown :
         {"Tuote HAMMER", "Tuote NAILS", "49,60", "YHTEENSÄ", "53,60", "24,0", "13,5", "10,08"})
        EXPECT_NE(receipt.find(shown), std::string::npos) << shown << "\n" << receipt;
}

TEST_F(TillWindow, WithReceiptsOffAFinishedSaleIsStoredAndNothingPrints) {
    ui::ScriptedDialogRunner runner;
    auto w = OpenTill();
    // One click turns printing off, and the global option, the button text and the ini file must
    // all follow.
    testsupport::Click(w->BtnKuitti);
    EXPECT_FALSE(ReceiptPrintingOn);
    EXPECT_EQ(w->BtnKuitti->text().toStdString(), "Kuitti ei tulostu");
    EXPECT_NE(IniText().find("TULONOFF=0"), std::string::npos);
    Key(*w, "HAMMER", "1");
    PayCash(runner);
    testsupport::Press(*w, Qt::Key_F9);
    // Storing does not depend on printing: the receipt is in the table although no slip came out.
    EXPECT_EQ(Receipts(), 1);
    EXPECT_FALSE(AnyReceiptPrinted());
}

TEST_F(TillWindow, EachOptionCommandTogglesItsOptionAndWritesTheIniFile) {
    // Each case names a menu item, the global option behind it and the ini line expected after one
    // toggle. The expected lines rely on the starting state: discount and lunch vouchers off,
    // receipt printing on.
    struct Case {
        const char* what;
        std::function<ui::TMenuItem*(TUIE1Kassamyynti&)> item;
        bool* option;
        const char* written;
    };
    const Case cases[] = {
        {"Ctrl+A", [](TUIE1Kassamyynti& w) { return w.MenuCtrlA; }, &TillDiscountOn, "ALEONOFF=1"},
        {"Ctrl+L", [](TUIE1Kassamyynti& w) { return w.MenuCtrL; }, &LunchVoucherPayment,
         "LOUNASSETELIMAKSU=1"},
        {"Ctrl+F8", [](TUIE1Kassamyynti& w) { return w.MenuCtrlF8; }, &ReceiptPrintingOn, "TULONOFF=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = OpenTill();
        const bool before = *c.option;
        // The shortcut is read from the menu item itself, so the key press follows the binding the
        // window really has.
        testsupport::Press(*w, c.item(*w)->ShortCut());
        EXPECT_NE(*c.option, before);
        EXPECT_NE(IniText().find(c.written), std::string::npos) << IniText();
        // The answer is set before Close, which may ask for confirmation. Each case gets a window
        // of its own, while the toggled options stay as they are for the next one.
        company_.Messages().Answer(ui::Button::Yes);
        w->Close();
        TillWindowEvents();
    }
    // The discount option was turned on in the first pass, and a newly opened window must show it
    // as ticked.
    EXPECT_TRUE(OpenTill()->MenuCtrlA->Checked());
}

TEST_F(TillWindow, WithTheDiscountFieldOnLeavingItMovesToTheNextRow) {
    // The option is set before the window opens, so the discount field is there from the start.
    TillDiscountOn = true;
    auto w = OpenTill();
    // isHidden tells whether the field itself was hidden, whereas isVisible also depends on its
    // parents being shown.
    EXPECT_FALSE(w->EditAlennus->isHidden());
    Key(*w, "HAMMER", "1");
    EXPECT_EQ(w->Till().RowIndex(), 0) << "leaving the price stays on the row";
    testsupport::Type(w->EditAlennus, "10");
    // With the field in use, the discount exit takes over the move to the next row from the price
    // exit.
    w->EditAlennusExit();
    EXPECT_EQ(w->Till().RowIndex(), 1);
    // 24.80 less 10 % (2.48) is 22.32, and the total below must use the same net price.
    EXPECT_NE(w->LineText(0).find("24.80 10        22.32"), std::string::npos) << w->LineText(0);
    EXPECT_DOUBLE_EQ(w->ViewYhteensa->AsFloat(), 22.32);
}

TEST_F(TillWindow, F9RefusesWithoutOpeningTheSplit) {
    struct Case {
        const char* what;
        bool sellerMandatory;
        std::function<void(TUIE1Kassamyynti&)> keys;
        std::vector<std::string> messages;
    };
    // Each case stops F9 at a different check. The empty sale gives no message at all. The second
    // case types quantity and price straight into the fields, because Key would go through the
    // product field. The third has a complete row and lacks only the salesperson.
    const Case cases[] = {
        {"a total of zero does nothing", false, [](TUIE1Kassamyynti&) {}, {}},
        {"a priced row without a product",
         false,
         [](TUIE1Kassamyynti& w) {
             testsupport::Type(w.NumMaara, "1");
             testsupport::Type(w.NumHinta, "5");
         },
         {"Tuotetieto puuttuu"}},
        {"no salesperson when one is mandatory",
         true,
         [](TUIE1Kassamyynti& w) { Key(w, "HAMMER", "1"); },
         {"Myyjä puuttuu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, since the option is global and would otherwise carry over from
        // the one before.
        MandatorySalesSeller = c.sellerMandatory;
        company_.Messages().Reset();
        // No script is queued: the runner is here to record whether any dialog was shown.
        ui::ScriptedDialogRunner runner;
        auto w = OpenTill();
        c.keys(*w);
        testsupport::Press(*w, Qt::Key_F9);
        EXPECT_EQ(company_.MessageTexts(), c.messages);
        EXPECT_TRUE(runner.Shown().empty()) << "no payment split";
        EXPECT_EQ(Receipts(), 0);
        // The texts have been compared by now, so the question asked on closing cannot disturb
        // them.
        company_.Messages().Answer(ui::Button::Yes);
        w->close();
        TillWindowEvents();
    }
}

TEST_F(TillWindow, F3OnARowWithoutAProductStaysOnTheRow) {
    auto w = OpenTill();
    // The check on the product comes before the move, so no second row is added.
    testsupport::Press(*w, Qt::Key_F3);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Tuotetieto puuttuu"});
    EXPECT_EQ(w->Till().RowIndex(), 0);
    EXPECT_EQ(w->Till().RowCount(), 1);
}

TEST_F(TillWindow, F12MakesAnOrderInInvoicingPermissionAtTheTillsPrices) {
    auto recorder = std::make_unique<report::RecordingPrinter>("Kuittiloki");
    // The printer list takes over the recorder, so a plain pointer is kept for reading the jobs.
    // It can be used until the printer is removed at the end of the test.
    report::RecordingPrinter* slips = recorder.get();
    report::Printers::Instance().Add(std::move(recorder));
    // Must equal the name given to the recorder, as this is how the slips find their way to it.
    CashInvoicePrinter = "Kuittiloki";
    struct Case {
        const char* what;
        std::function<void(TUIE1Kassamyynti&)> customer;
        bool stored;
        int32_t billedTo, deliveredTo;
        std::string deliveryName;
    };
    // In the first case the order is delivered to customer 1025 and billed to 1024. A walk-in has
    // a name but no number, so both numbers stay 0. With neither there is nobody to make the order
    // for, and F12 must refuse.
    const Case cases[] = {
        {"a registered customer billed to another",
         [](TUIE1Kassamyynti& w) { w.Till().Customer().ASIAKASNO = 1025; }, true, 1024, 1025, "Aho Ky"},
        {"a walk-in name typed after F6",
         [](TUIE1Kassamyynti& w) {
             ui::ScriptedDialogRunner runner;
             runner.Then([](ui::TForm& form) {
                 auto& dialog = dynamic_cast<TUIP3Kassasiakas&>(form);
                 testsupport::Type(dialog.EditAsiakas, "Kävijä Keijo");
                 testsupport::Click(dialog.ButtonOk);
             });
             testsupport::Press(w, Qt::Key_F6);
             EXPECT_EQ(w.ViewAsiakas->AsString(), "Kävijä Keijo");
         },
         true, 0, 0, "Kävijä Keijo"},
        {"neither", [](TUIE1Kassamyynti&) {}, false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        company_.Messages().Reset();
        // The recorder is shared by all cases and its jobs add up, so each case compares with the
        // count at its start.
        const size_t jobsBefore = slips->Jobs().size();
        auto w = OpenTill();
        // The price 20 differs from the product's own 24.80, so the order rows show which of the
        // two was used.
        Key(*w, "HAMMER", "2", "20");
        c.customer(*w);
        company_.Messages().Answer(ui::Button::Yes);
        int32_t order = 0;
        testsupport::Press(*w, Qt::Key_F12);
        const auto frame = CDAO1Myyntila::OpenPhaseTable(30);
        MyynkeytRec found{};
        // Orders of earlier cases may be in the same table, so the new one is picked out by its
        // delivery name. If none matches, order stays 0 and the assertion below stops the test.
        for (frame->KVLTable->First(); !frame->KVLTable->Eof(); frame->KVLTable->Next()) {
            MyynkeytRec rec{};
            if (CDAO1Myyntila::ReadPhaseRow(frame->KVLTable, &rec) == 0 &&
                std::string(rec.Toimnimi) == c.deliveryName)
                found = rec, order = rec.Lista;
        }
        if (!c.stored) {
            EXPECT_EQ(company_.MessageTexts().back(), "Asiakkaalla ei ole nimeä !!!");
            // The hammer row and the blank row after it are both still there.
            EXPECT_EQ(w->Till().RowCount(), 2) << "the sale stays";
            EXPECT_EQ(slips->Jobs().size(), jobsBefore);
            continue;
        }
        ASSERT_NE(order, 0) << "no order in invoicing permission";
        // The unary plus passes a plain value to the macro instead of a reference into the record.
        EXPECT_EQ(+found.Laskuasnum, c.billedTo);
        EXPECT_EQ(+found.Toimasnum, c.deliveredTo);
        TDB1AMyynrivi rows(nullptr, true);
        // Limits the walk below to the rows of the order just found.
        rows.SetRangeInt(order);
        int count = 0;
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next(), ++count) {
            EXPECT_EQ(rows.GetInt("Tuoteindex"), hammer_);
            EXPECT_DOUBLE_EQ(rows.GetFloat("Maara"), 2);
            EXPECT_DOUBLE_EQ(rows.GetFloat("Hinta"), 20) << "the till's price, not the product's 24.80";
        }
        // Without this count the loop would also pass on an order that has no rows.
        EXPECT_EQ(count, 1);
        EXPECT_EQ(Receipts(), 0) << "the till's own tables are not written";
        EXPECT_EQ(w->Till().RowCount(), 1) << "the window is emptied";
        // Asserted, because the next line takes the last job and needs one to exist.
        ASSERT_EQ(slips->Jobs().size(), jobsBefore + 1);
        // The two slips are one job with two copies, not two jobs.
        EXPECT_EQ(slips->Jobs().back().Copies, 2);
    }
    // The printer list is shared by the whole program, so the recorder is taken out again before
    // other tests run.
    report::Printers::Instance().Remove(*slips);
}

TEST_F(TillWindow, AnUnsavedCardApprovalKeepsTheSaleAndTheWindow) {
    struct Case {
        const char* what;
        bool approved;
        ui::Button answer;
        bool closes;
        std::vector<std::string> messages;
    };
    const std::string waits =
        "Korttimaksu on hyväksytty, mutta myyntiä ei ole taltioitu !!!\nTaltioi myynti F9-näppäimellä.";
    // Each case first tries to empty the sale with Ctrl+F9 and then to close the window, which
    // gives the two messages in that order. A waiting approval blocks both with the same text and
    // asks nothing. Without one, each step asks its own question and follows the answer.
    const Case cases[] = {
        {"approval waits", true, ui::Button::None, false, {waits, waits}},
        {"no approval, answered no",
         false,
         ui::Button::No,
         false,
         {"Tyhjennetäänkö myynti ?", "Suljetaanko kassamyynti ?"}},
        {"no approval, answered yes",
         false,
         ui::Button::Yes,
         true,
         {"Tyhjennetäänkö myynti ?", "Suljetaanko kassamyynti ?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        company_.Messages().Reset();
        auto w = OpenTill();
        Key(*w, "HAMMER", "1");
        // Sets the approval by hand, as if the terminal had accepted the card while the sale is
        // still unsaved.
        w->Till().CardPayment().TerminalPaid = c.approved;
        if (c.answer != ui::Button::None) company_.Messages().Answer(c.answer);
        testsupport::Press(*w, Qt::Key_F9, Qt::ControlModifier);
        // Yes leaves the single blank row. Otherwise the hammer and the blank row after it remain.
        EXPECT_EQ(w->Till().RowCount(), c.answer == ui::Button::Yes ? 1 : 2);
        // The answer is given again before the second question.
        if (c.answer != ui::Button::None) company_.Messages().Answer(c.answer);
        EXPECT_EQ(w->Close(), c.closes);
        EXPECT_EQ(company_.MessageTexts(), c.messages);
        // Cleared after the checks, because a waiting approval would refuse the close below as
        // well.
        w->Till().CardPayment().TerminalPaid = false;
        company_.Messages().Answer(ui::Button::Yes);
        w->Close();
        TillWindowEvents();
    }
}

TEST_F(TillWindow, ReceiptTextsStoreOnlyTheSixTexts) {
    const int16_t decimals = CashQuantityDecimals;
    // Another workstation has changed the till decimals since this one loaded them.
    CashQuantityDecimals = 3;
    ASSERT_EQ(SaveDbSettings(10), 0);
    CashQuantityDecimals = 2;
    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& form) {
        auto& texts = dynamic_cast<TUIP3Kassteksti&>(form);
        texts.EditTeksti[0]->SetAsString("  Tervetuloa  ");
        texts.EditTeksti[5]->SetAsString("Kiitos");
        form.SetModalResult(ui::mrOk);
    });
    auto w = OpenTill();
    testsupport::Press(*w, Qt::Key_T, Qt::ControlModifier);
    // Memory is filled with wrong values before the load, so whatever matches afterwards has come
    // from the database.
    for (auto& line : ReceiptTextLines) line = "vanha";
    CashQuantityDecimals = 0;
    ASSERT_EQ(LoadDbSettings(10), 0);
    // The spaces typed around the text are gone after storing.
    EXPECT_EQ(ReceiptTextLines[0], "Tervetuloa");
    EXPECT_EQ(ReceiptTextLines[1], "");
    EXPECT_EQ(ReceiptTextLines[5], "Kiitos");
    // Still the other workstation's value, which shows that saving the texts left the decimals
    // alone.
    EXPECT_EQ(CashQuantityDecimals, 3);
    // The option is global, so the value from the start of the test is put back.
    CashQuantityDecimals = decimals;
}

}  // namespace
}  // namespace till_test
