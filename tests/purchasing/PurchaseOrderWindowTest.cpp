// The purchase-order entry window driven offscreen: a new order with a
// supplier, products taken through the product lookup, a comment row and a
// deleted row, saved and printed to an "Order_" PDF; and the order terminal's
// way, a hidden unattended window filled through its menu operations.
#include <QApplication>
#include <QTest>
#include <filesystem>

#include "PurchasingTestSupport.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "printing/TUIP3Tulval.h"
#include "products/CUIP2Tuotehaku.h"
#include "purchasing/TOstotilaEdit.h"
#include "support/WindowDriving.h"

namespace {

using namespace purchasingtest;
namespace fs = std::filesystem;

class PurchaseOrderWindow : public PurchasingCompany {
  protected:
    // The product typed into the number field and the field left; then the quantity.
    static void EnterProduct(TOstotilaEditE& editor, const std::string& number, const std::string& quantity) {
        testsupport::Type(editor.EditTuotenumero, number);
        editor.Lookup->ProductFieldExit();
        testsupport::Type(editor.NumMaara, quantity);
    }
    static std::vector<std::string> Documents(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(PurchaseOrderWindow, ANewOrderIsEnteredSavedAndPrintedAsAnOrderPdf) {
    REQUIRE_TOOL("pdftotext");
    auto* editor = ui::CreateForm<TOstotilaEditE>(nullptr, "Uusi ostotilaus", 0);
    QPointer<TOstotilaEditE> alive(editor);
    editor->Show();
    QApplication::setActiveWindow(editor);
    EXPECT_EQ(editor->windowTitle().toStdString(), "Uusi ostotilaus");
    editor->SupplierChosen(kSupplierA);
    EXPECT_EQ(editor->EditToimittaja->AsString(), "Rauta Oy");
    testsupport::Type(editor->EditTilausnumero, "PO-42");

    EnterProduct(*editor, "ruuvi", "4");
    EXPECT_EQ(editor->EditRyhma->AsString(), "R1");
    EXPECT_EQ(editor->EditTuotenimi->AsString(), "Ruuvi 5 mm");
    EXPECT_DOUBLE_EQ(editor->NumHinta->AsFloat(), 2.5);
    EXPECT_EQ(editor->ViewAlvpros->Caption(), "24.0");
    editor->MenuF3Click(nullptr);
    EnterProduct(*editor, "MUTTERI", "3");
    editor->MenuF3Click(nullptr);
    // A row entered and then deleted.
    EnterProduct(*editor, "KIRJA", "9");
    editor->MenuMRivipoisClick(nullptr);
    editor->MenuMKommriviClick(nullptr);
    testsupport::Type(editor->EditKommentti, "Toimitus takaovelle");
    editor->MenuF3Click(nullptr);
    EnterProduct(*editor, "KIRJA", "2");
    editor->MenuF3Click(nullptr);
    EXPECT_EQ(editor->ViewYhteensa->Caption(), "62.65");  // (10 + 3.75) x 1.24 + 40 x 1.14
    testsupport::SaveScreenshot(*editor, "TOstotilaEditE.png");

    editor->Order.ElectronicOutput = true;
    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& f) {
        auto& dialog = dynamic_cast<TUIP3TulvalOsto&>(f);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Valitse tulostus");
        dialog.BtnOstotilaus->Click();
    });
    const int32_t list = Series(kPurchaseListSeries);
    editor->MenuTaltioi->OnClick(nullptr);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(company_.MessageTexts().size(), 0u) << ::testing::PrintToString(company_.MessageTexts());
    const std::string where = "Ostolista = " + std::to_string(list);
    EXPECT_EQ(LegacyRows<TDB1AOstotila>(where + " AND Tilausnumero = 'PO-42'"), 1);
    EXPECT_EQ(LegacyRows<TDB1AOstorivi>(where), 3);
    EXPECT_EQ(LegacyRows<TDB1AOstorivi>(where + " AND Tuotenumero = 'KIRJA'"), 1);
    EXPECT_EQ(LegacyRows<TDB1AOstokomm>("Lista = " + std::to_string(list)), 1);
    EXPECT_EQ(PhaseRows(kPurchaseAwaitingDelivery, "Lista = " + std::to_string(list)), 1);

    const std::string pdf = DocumentDir + "/Order_PO-42.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << ::testing::PrintToString(Documents(DocumentDir));
    const std::vector<std::string> pages = report_test::PdfPages(pdf);
    ASSERT_FALSE(pages.empty());
    for (const char* text : {"RUUVI", "MUTTERI", "KIRJA", "Toimitus takaovelle", "TILAUS YHTEENSÄ 62.65"})
        EXPECT_NE(pages.back().find(text), std::string::npos) << text << "\n" << pages.back();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull() || !alive->isVisible()) << "the saved order's window closes";
    delete alive.data();
}

TEST_F(PurchaseOrderWindow, TheOrderTerminalSavesAHiddenUnattendedEditorWithoutPrintingAndItStaysOpen) {
    TOstotilaEditE editor(nullptr, "", kPurchaseAwaitingDelivery);
    editor.Unattended = 1;
    ASSERT_EQ(editor.Order.SetSupplier(kSupplierB), 0);
    editor.MenuF2Click(nullptr);
    EnterProduct(editor, "KIRJA", "5");
    editor.MenuF3Click(nullptr);
    editor.MenuMKommriviClick(nullptr);
    editor.EditKommentti->SetAsString("Päätteeltä");
    editor.MenuF3Click(nullptr);
    EnterProduct(editor, "RUUVI", "1");
    editor.MenuMViimriviClick(nullptr);
    ui::ScriptedDialogRunner runner;
    const int32_t list = Series(kPurchaseListSeries);
    ASSERT_EQ(editor.SaveOrder(), 0) << ::testing::PrintToString(company_.MessageTexts());
    EXPECT_TRUE(runner.Shown().empty()) << "no dialog";
    EXPECT_TRUE(company_.MessageTexts().empty());
    EXPECT_TRUE(Documents(DocumentDir).empty());
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(LegacyRows<TDB1AOstorivi>("Ostolista = " + std::to_string(list)), 2);
    EXPECT_EQ(LegacyRows<TDB1AOstokomm>("Lista = " + std::to_string(list)), 1);
    EXPECT_EQ(PhaseRows(kPurchaseAwaitingDelivery, "Lista = " + std::to_string(list) +
                                                       " AND ToimitusID = " + std::to_string(kSupplierB)),
              1);
}

TEST_F(PurchaseOrderWindow, AStoredOrderLoadsIntoTheWindowAndItsCloseReportsWindow80) {
    COB1Ostokeyt phase;
    {
        TOstotilaEditE editor(nullptr, "", kPurchaseAwaitingDelivery);
        editor.Unattended = 1;
        editor.SupplierChosen(kSupplierA);
        testsupport::Type(editor.EditTilausnumero, "PO-7");
        EnterProduct(editor, "RUUVI", "6");
        editor.MenuF3Click(nullptr);
        ASSERT_EQ(editor.SaveOrder(), 0);
        phase.Assign(&editor.Order.PhaseRow());
    }
    ui::TForm owner(nullptr);
    std::vector<intptr_t> closed;
    owner.HandleMessage(ui::kMsgChildClosed, [&](ui::TMessage& m) { closed.push_back(m.WParam); });
    auto* editor = ui::CreateForm<TOstotilaEditE>(&owner, "Ostotilaus", 0);
    QPointer<TOstotilaEditE> alive(editor);
    ASSERT_EQ(editor->LoadOrder(phase), 0);
    EXPECT_EQ(editor->Phase, kPurchaseAwaitingDelivery);
    EXPECT_EQ(editor->EditToimittaja->AsString(), "Rauta Oy");
    EXPECT_EQ(editor->EditTilausnumero->AsString(), "PO-7");
    EXPECT_EQ(editor->EditTuotenumero->AsString(), "RUUVI");
    EXPECT_DOUBLE_EQ(editor->NumMaara->AsFloat(), 6);
    EXPECT_EQ(editor->ViewYhteensa->Caption(), "18.60");
    editor->Show();
    editor->Close();
    QApplication::processEvents();
    EXPECT_EQ(closed, std::vector<intptr_t>{kOstotilaEditWindowId});
    delete alive.data();
}

}  // namespace
