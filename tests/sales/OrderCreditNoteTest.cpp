// Turning a stored invoice into a credit note or into a new order: the credit
// note negates the quantities, gets its heading comment, takes an invoice
// number and is stored with invoice kind 2; the new order is stored as a new
// order of today. The invoice itself stays as it was.
#include <gtest/gtest.h>

#include <algorithm>

#include "OrderEditorFixture.h"
#include "data/CDAO3Numesarj.h"
#include "platform/vcl/SysUtils.h"

namespace {

class OrderCreditNote : public ordertest::OrderEditorCase {
  protected:
    // An invoice of P1 2 and P1 3 with the comment "Kiitos", stored in receivables.
    MyynkeytRec StoredInvoice() {
        auto window = NewOrder(1001, 2);
        window->MenuF3Click();
        AddRow(*window, 3);
        window->MenuF3Click();
        window->MenuMKommenttiClick();
        window->EditKommentti->SetAsString("Kiitos");
        window->ClearAfterSave = 0;
        window->TargetPhase = 200;
        PressF9(*window);
        MyynkeytRec phaseRow{};
        EXPECT_TRUE(FindPhaseRow(200, window->LastSavedList, phaseRow));
        EXPECT_NE(+phaseRow.Lasku, 0);
        return phaseRow;
    }
};

TEST_F(OrderCreditNote, ACreditNoteNegatesTheRowsAndIsNumberedAsAnInvoiceOfKind2) {
    const ordertest::Stock before = ProductStock();
    const MyynkeytRec invoice = StoredInvoice();
    EXPECT_DOUBLE_EQ(ProductStock().InStock, before.InStock - 5);

    TEPxMyyntilaLA editor(nullptr, "", 200);
    ASSERT_EQ(editor.OpenOrder(invoice), 0);
    TEPxMyyntilaLP::MakeNewDocument(editor);
    editor.MakeCreditNote();
    EXPECT_EQ(editor.Order->Laskunumero, 0);
    EXPECT_EQ(editor.Order->CreditNote, 1);

    company_.Messages().Reset();
    company_.Messages().Answer(ui::Button::Yes);
    const int32_t number = CDAO3Numesarj::PeekValue(2);
    ASSERT_EQ(editor.SaveOrder(0, 210), 0);
    EXPECT_EQ(company_.MessageTexts(),
              std::vector<std::string>{"Palautetaanko hyvitettävät tuotteet varastoon ?"});

    const int32_t credit = editor.LastSavedList;
    ASSERT_NE(credit, +invoice.Lista);
    MyynkeytRec phaseRow{};
    ASSERT_TRUE(FindPhaseRow(210, credit, phaseRow));
    EXPECT_EQ(+phaseRow.Laskulaji, 2);
    EXPECT_EQ(+phaseRow.Lasku, number);
    EXPECT_EQ(CDAO3Numesarj::PeekValue(2), number + 1);
    EXPECT_LT(+phaseRow.Laskusumma, 0);
    EXPECT_EQ(StoredQuantities(credit), (std::vector<double>{-2, -3}));
    const std::string heading = "Hyvitys laskuun " + std::to_string(invoice.Lasku) + " / " +
                                vcl::DateToStr(vcl::TDateTime(invoice.Laskupaiva));
    std::vector<std::string> comments = StoredComments(credit);
    std::sort(comments.begin(), comments.end());
    std::vector<std::string> expected{heading, "Kiitos"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(comments, expected);
    // The credited goods went back to stock.
    EXPECT_DOUBLE_EQ(ProductStock().InStock, before.InStock);

    // The invoice is untouched.
    EXPECT_EQ(PhaseRows(200, invoice.Lista), 1);
    EXPECT_EQ(StoredQuantities(invoice.Lista), (std::vector<double>{2, 3}));
}

TEST_F(OrderCreditNote, ANewOrderFromAnInvoiceIsStoredAsANewOrderOfToday) {
    const MyynkeytRec invoice = StoredInvoice();
    const int32_t list = CDAO3Numesarj::PeekValue(4);
    const int32_t invoiceNumber = CDAO3Numesarj::PeekValue(2);

    auto editor = std::make_unique<TEPxMyyntilaLA>(nullptr, "", 200);
    ASSERT_EQ(editor->OpenOrder(invoice), 0);
    TEPxMyyntilaLP::MakeNewDocument(*editor);
    editor->MakeNewFromInvoice();
    EXPECT_EQ(editor->SourcePhase, 0);
    const int32_t today = static_cast<int32_t>(static_cast<double>(vcl::Date()));
    EXPECT_EQ(editor->Order->Tilauspaiva, today);
    EXPECT_EQ(editor->Order->Laskunumero, 0);
    for (int i = 0; i < editor->RowCount(); ++i) {
        EXPECT_EQ(editor->Order->Row(i)->MyynriviID, 0);
        if (!editor->Order->Row(i)->IsComment()) {
            EXPECT_EQ(editor->Order->Row(i)->Paiva, 0);
        }
    }
    editor->ClearAfterSave = 0;
    PressF9(*editor);

    EXPECT_EQ(editor->LastSavedList, list);
    EXPECT_EQ(PhaseRows(10, list), 1);
    EXPECT_EQ(StoredQuantities(list), (std::vector<double>{2, 3}));
    EXPECT_EQ(editor->Order->Laskunumero, 0);
    EXPECT_EQ(CDAO3Numesarj::PeekValue(2), invoiceNumber);
    EXPECT_EQ(PhaseRows(200, invoice.Lista), 1);
    EXPECT_EQ(StoredQuantities(invoice.Lista), (std::vector<double>{2, 3}));
}

}  // namespace
