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
#include "platform/ui/FindChildren.h"
#include "printing/TUIP3Tulval.h"
#include "products/CUIP2Tuotehaku.h"
#include "purchasing/TOstotilaEdit.h"
#include "settings/CodeTableWindows.h"
#include "support/WindowDriving.h"

namespace {

using namespace purchasingtest;
namespace fs = std::filesystem;

// The tests fill the editor's fields and call its menu handlers, then check both what the window
// shows and what reached the tables. Questions and dialogs come up inside the call that triggers
// them, so their answers are always set up beforehand.
class PurchaseOrderWindow : public PurchasingCompany {
  protected:
    // The product typed into the number field and the field left; then the quantity.
    static void EnterProduct(TOstotilaEditE& editor, const std::string& number, const std::string& quantity) {
        // The order matters: leaving the number field looks the product up and fills group, name
        // and price, and the quantity is typed onto that row. The exit is called directly, so it
        // does not depend on focus moving.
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
    // The persons list the editor holds open, or null (the list class has no meta object of its own).
    static TUIL4Henkkunta* PersonsList(TOstotilaEditE& editor) {
        // Searches for the base form class, which Qt can find, and picks out the list by its C++
        // type.
        for (ui::TForm* child : ui::FindChildren<ui::TForm>(&editor))
            if (auto* persons = dynamic_cast<TUIL4Henkkunta*>(child)) return persons;
        return nullptr;
    }
};

TEST_F(PurchaseOrderWindow, ANewOrderIsEnteredSavedAndPrintedAsAnOrderPdf) {
    REQUIRE_TOOL("pdftotext");
    auto* editor = ui::CreateForm<TOstotilaEditE>(nullptr, "Uusi ostotilaus", 0);
    // Becomes null when the window is destroyed, so the test can tell whether the close deleted
    // it.
    QPointer<TOstotilaEditE> alive(editor);
    editor->Show();
    QApplication::setActiveWindow(editor);
    EXPECT_EQ(editor->windowTitle().toStdString(), "Uusi ostotilaus");
    editor->SupplierChosen(kSupplierA);
    EXPECT_EQ(editor->EditToimittaja->AsString(), "Rauta Oy");
    // This number also becomes part of the PDF's name.
    testsupport::Type(editor->EditTilausnumero, "PO-42");

    // Typed in lower case on purpose: the lookup still finds RUUVI, and the PDF prints it in
    // capitals.
    EnterProduct(*editor, "ruuvi", "4");
    EXPECT_EQ(editor->EditRyhma->AsString(), "R1");
    EXPECT_EQ(editor->EditTuotenimi->AsString(), "Ruuvi 5 mm");
    EXPECT_DOUBLE_EQ(editor->NumHinta->AsFloat(), 2.5);
    EXPECT_EQ(editor->ViewAlvpros->Caption(), "24.0");
    // Called after each finished row, so that the next product goes onto a row of its own.
    editor->MenuF3Click(nullptr);
    EnterProduct(*editor, "MUTTERI", "3");
    editor->MenuF3Click(nullptr);
    // A row entered and then deleted.
    EnterProduct(*editor, "KIRJA", "9");
    // Takes off the row just entered. Left in, its 9 x 20.00 with 14 % VAT would add 205.20 to the
    // total.
    editor->MenuMRivipoisClick(nullptr);
    editor->MenuMKommriviClick(nullptr);
    testsupport::Type(editor->EditKommentti, "Toimitus takaovelle");
    editor->MenuF3Click(nullptr);
    EnterProduct(*editor, "KIRJA", "2");
    editor->MenuF3Click(nullptr);
    // That is 17.05 for the screws and nuts and 45.60 for the two manuals.
    EXPECT_EQ(editor->ViewYhteensa->Caption(), "62.65");  // (10 + 3.75) x 1.24 + 40 x 1.14
    testsupport::SaveScreenshot(*editor, "TOstotilaEditE.png");

    // Set before the save, because the print choice comes up during it and the order is then
    // written as a PDF to the document directory.
    editor->Order.ElectronicOutput = true;
    // Answers the dialog from a script queued before the click, as the click does not return until
    // the dialog has closed.
    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& f) {
        // The cast to a reference throws if some other dialog turns up, so a wrong window cannot
        // pass unnoticed.
        auto& dialog = dynamic_cast<TUIP3TulvalOsto&>(f);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Valitse tulostus");
        dialog.BtnOstotilaus->Click();
    });
    const int32_t list = Series(kPurchaseListSeries);
    company_.Messages().Answer(ui::Button::Yes);
    editor->MenuTaltioi->OnClick(nullptr);
    // A script still pending would mean that the print dialog never came.
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // The whole list is compared, so an error message after the question would fail the test too.
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Taltioidaan ostotilaus ?"});
    const std::string where = "Ostolista = " + std::to_string(list);
    EXPECT_EQ(LegacyRows<TDB1AOstotila>(where + " AND Tilausnumero = 'PO-42'"), 1);
    EXPECT_EQ(LegacyRows<TDB1AOstorivi>(where), 3);
    // One row only: the deleted manual row was not stored beside the one entered later.
    EXPECT_EQ(LegacyRows<TDB1AOstorivi>(where + " AND Tuotenumero = 'KIRJA'"), 1);
    EXPECT_EQ(LegacyRows<TDB1AOstokomm>("Lista = " + std::to_string(list)), 1);
    EXPECT_EQ(PhaseRows(kPurchaseAwaitingDelivery, "Lista = " + std::to_string(list)), 1);

    const std::string pdf = DocumentDir + "/Order_PO-42.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << ::testing::PrintToString(Documents(DocumentDir));
    const std::vector<std::string> pages = report_test::PdfPages(pdf);
    ASSERT_FALSE(pages.empty());
    // The last page is searched, since the order's total stands there; a short order like this has
    // its rows on it as well.
    for (const char* text : {"RUUVI", "MUTTERI", "KIRJA", "Toimitus takaovelle", "TILAUS YHTEENSÄ 62.65"})
        EXPECT_NE(pages.back().find(text), std::string::npos) << text << "\n" << pages.back();
    QApplication::processEvents();
    // Plain event processing outside a running event loop does not carry out deleteLater, so the
    // deferred deletes are sent explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull() || !alive->isVisible()) << "the saved order's window closes";
    // Frees the window if it was only hidden; if it is gone already the pointer is null and the
    // delete does nothing.
    delete alive.data();
}

TEST_F(PurchaseOrderWindow, TheSaveKeyAsksFirstAndNoLeavesTheOrderUnsavedAndOpen) {
    auto* editor = ui::CreateForm<TOstotilaEditE>(nullptr, "Uusi ostotilaus", 0);
    // The answer No leaves the window open, so the test has to own it.
    std::unique_ptr<TOstotilaEditE> owned(editor);
    editor->Show();
    editor->SupplierChosen(kSupplierA);
    EnterProduct(*editor, "RUUVI", "2");
    const int32_t list = Series(kPurchaseListSeries);
    company_.Messages().Answer(ui::Button::No);
    editor->BtnOK->Click();
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Taltioidaan ostotilaus ?"});
    // The list number is taken only after a Yes, so a refused save leaves no gap in the series.
    EXPECT_EQ(Series(kPurchaseListSeries), list);
    // An empty condition counts every row of the phase's table.
    EXPECT_EQ(PhaseRows(kPurchaseAwaitingDelivery, ""), 0);
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(PurchaseOrderWindow, ClosingWithChangesAsksAndYesSavesNoDropsCancelStays) {
    // The closed field tells whether the window must be gone from view, stored how many orders
    // that answer adds.
    struct Case {
        ui::Button answer;
        bool closed;
        int stored;
    };
    const Case cases[] = {
        {ui::Button::Cancel, false, 0}, {ui::Button::No, true, 0}, {ui::Button::Yes, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // Drops the previous round's messages; without it the comparison with a single question
        // would fail from the second round on.
        company_.Messages().Reset();
        auto* editor = ui::CreateForm<TOstotilaEditE>(nullptr, "Uusi ostotilaus", 0);
        QPointer<TOstotilaEditE> alive(editor);
        editor->Show();
        editor->SupplierChosen(kSupplierB);
        EnterProduct(*editor, "KIRJA", "1");
        ui::ScriptedDialogRunner runner;
        // The save offers printing: closed without a choice.
        if (c.answer == ui::Button::Yes) runner.Then([](ui::TForm& f) { f.Close(); });
        // Counted afresh each round, so that only the order of this round is measured.
        const int before = PhaseRows(kPurchaseAwaitingDelivery, "");
        company_.Messages().Answer(c.answer);
        editor->Close();
        QApplication::processEvents();
        EXPECT_EQ(company_.MessageTexts(),
                  std::vector<std::string>{"Muutokset taltioimatta, taltioidaanko ?"});
        EXPECT_EQ(editor->isVisible(), !c.closed);
        EXPECT_EQ(PhaseRows(kPurchaseAwaitingDelivery, "") - before, c.stored);
        // After Cancel the window is still open and is freed here.
        delete alive.data();
    }
    // Nothing changed: it closes without asking.
    company_.Messages().Reset();
    // No supplier and no row is entered, so the window has nothing to save.
    std::unique_ptr<TOstotilaEditE> untouched(ui::CreateForm<TOstotilaEditE>(nullptr, "Uusi ostotilaus", 0));
    untouched->Show();
    untouched->Close();
    EXPECT_TRUE(company_.MessageTexts().empty());
    EXPECT_FALSE(untouched->isVisible());
}

TEST_F(PurchaseOrderWindow, EnteringTheEmptyHandlerFieldOpensThePersonsAndTheChoiceIsTaken) {
    company_.Exec(
        "INSERT INTO HENKKUNTA (HENKKUNTAID, TUNNUS, SUKUNIMI, ETUNIMET, TILA, TAPAHTUMA) VALUES "
        "(8301, 'KV', 'Virtanen', 'Kaisa', 0, 1)");
    // The setting is shared by the whole program, so its value is kept and put back at the end.
    const bool kept = AutoAskHandler;
    AutoAskHandler = true;
    std::unique_ptr<TOstotilaEditE> editor(ui::CreateForm<TOstotilaEditE>(nullptr, "Uusi ostotilaus", 0));
    editor->Show();
    QApplication::setActiveWindow(editor.get());
    editor->EditKasittelija->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(PersonsList(*editor), nullptr) << "the flag is off after construction";
    // Focus has to go elsewhere first: a field that already has it gets no new focus event, and
    // the list would not open.
    editor->EditTilausmerkki->setFocus();
    // Two switches must be on for the list to open: the shared setting and this one of the window.
    // The check above had only the first.
    editor->AutoHandlerLookup = 1;
    editor->EditKasittelija->setFocus();
    QApplication::processEvents();
    auto* persons = PersonsList(*editor);
    ASSERT_NE(persons, nullptr);
    persons->FindCode("KV");
    // Stands in for accepting the line in the list: the message tells the editor which lookup was
    // answered, and the editor then reads the choice from the list it holds open.
    ui::SendMessage(editor.get(), ui::kMsgLookupAccepted, Ckvl3formfactory::kHenkkuntaLookup, 0);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The field takes the person's code, not the name or the id.
    EXPECT_EQ(editor->EditKasittelija->AsString(), "KV");
    EXPECT_EQ(PersonsList(*editor), nullptr) << "the list is freed";
    // A handler chosen from the list counts as a change like typed text.
    EXPECT_TRUE(editor->IsModified());
    AutoAskHandler = kept;
}

TEST_F(PurchaseOrderWindow, TheOrderTerminalSavesAHiddenUnattendedEditorWithoutPrintingAndItStaysOpen) {
    // Lives on the stack and is never shown. The phase is given at construction, where the other
    // windows start from 0.
    TOstotilaEditE editor(nullptr, "", kPurchaseAwaitingDelivery);
    editor.Unattended = 1;
    // Set on the order object itself, past the window's supplier field.
    ASSERT_EQ(editor.Order.SetSupplier(kSupplierB), 0);
    editor.MenuF2Click(nullptr);
    EnterProduct(editor, "KIRJA", "5");
    editor.MenuF3Click(nullptr);
    editor.MenuMKommriviClick(nullptr);
    editor.EditKommentti->SetAsString("Päätteeltä");
    editor.MenuF3Click(nullptr);
    EnterProduct(editor, "RUUVI", "1");
    // The last product is left through this operation instead of MenuF3Click and must be stored
    // all the same, as the two product rows below show.
    editor.MenuMViimriviClick(nullptr);
    // Has no script and serves as a witness: any dialog the save opened would be listed in Shown.
    ui::ScriptedDialogRunner runner;
    const int32_t list = Series(kPurchaseListSeries);
    ASSERT_EQ(editor.SaveOrder(), 0) << ::testing::PrintToString(company_.MessageTexts());
    EXPECT_TRUE(runner.Shown().empty()) << "no dialog";
    EXPECT_TRUE(company_.MessageTexts().empty());
    // An unattended save writes no document either.
    EXPECT_TRUE(Documents(DocumentDir).empty());
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(LegacyRows<TDB1AOstorivi>("Ostolista = " + std::to_string(list)), 2);
    EXPECT_EQ(LegacyRows<TDB1AOstokomm>("Lista = " + std::to_string(list)), 1);
    EXPECT_EQ(PhaseRows(kPurchaseAwaitingDelivery, "Lista = " + std::to_string(list) +
                                                       " AND ToimitusID = " + std::to_string(kSupplierB)),
              1);
}

TEST_F(PurchaseOrderWindow, AStoredOrderLoadsIntoTheWindowAndItsCloseReportsWindow80) {
    // Declared outside the block because it has to outlive the first editor and open the order in
    // the second.
    COB1Ostokeyt phase;
    {
        TOstotilaEditE editor(nullptr, "", kPurchaseAwaitingDelivery);
        editor.Unattended = 1;
        editor.SupplierChosen(kSupplierA);
        testsupport::Type(editor.EditTilausnumero, "PO-7");
        EnterProduct(editor, "RUUVI", "6");
        editor.MenuF3Click(nullptr);
        ASSERT_EQ(editor.SaveOrder(), 0);
        // Copied now, as the order that holds the phase row goes away with the editor at the end
        // of the block.
        phase.Assign(&editor.Order.PhaseRow());
    }
    ui::TForm owner(nullptr);
    std::vector<intptr_t> closed;
    // Registered before the editor is opened; the message carries the closing window's id in
    // WParam.
    owner.HandleMessage(ui::kMsgChildClosed, [&](ui::TMessage& m) { closed.push_back(m.WParam); });
    auto* editor = ui::CreateForm<TOstotilaEditE>(&owner, "Ostotilaus", 0);
    QPointer<TOstotilaEditE> alive(editor);
    ASSERT_EQ(editor->LoadOrder(phase), 0);
    // The window was created with 0, so the phase comes from the loaded row.
    EXPECT_EQ(editor->Phase, kPurchaseAwaitingDelivery);
    EXPECT_EQ(editor->EditToimittaja->AsString(), "Rauta Oy");
    EXPECT_EQ(editor->EditTilausnumero->AsString(), "PO-7");
    // After loading, the fields show the first row.
    EXPECT_EQ(editor->EditTuotenumero->AsString(), "RUUVI");
    EXPECT_DOUBLE_EQ(editor->NumMaara->AsFloat(), 6);
    // 6 x 2.50 = 15.00, with 24 % VAT 18.60.
    EXPECT_EQ(editor->ViewYhteensa->Caption(), "18.60");
    editor->Show();
    editor->Close();
    QApplication::processEvents();
    // Exactly one entry: the owner hears of the close once and not again for hiding or deleting.
    EXPECT_EQ(closed, std::vector<intptr_t>{kOstotilaEditWindowId});
    delete alive.data();
}

}  // namespace
