// The product's suppliers and extra texts beside the product list, driven offscreen:
// the Lisakentta bits that follow the rows (set only by a written row, cleared with the
// last row of the kind), duplicates refused with the frame's message, backup suppliers,
// the two text kinds with their captions, the text search, and both windows following
// the product list's current product.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ProductFixture.h"
#include "data/DO3Kayttaja.h"
#include "forms/TKVL4Search.h"
#include "paradox/TDB1ATuottext.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TSession.h"
#include "platform/legacydb/TTable.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/vcl/TField.h"
#include "products/TLPxTuotteet.h"
#include "products/TTuottext.h"
#include "products/TTuottoim.h"
#include "support/WindowDriving.h"

namespace {

using productstest::ProductFixture;

// Products 1001 A1-00 .. 1020 A1-19 of the fixture; the list opens on A1-00.
constexpr int32_t kFirstProduct = 1001;

// One row as a user would enter it. sija is the index in the RGEnsisija radio group, where 1 makes
// the supplier a backup.
struct SupplierEntry {
    int32_t id;
    std::string name;
    std::string number;
    int sija;
};

// A line of 0 means that the number field is left as the editor shows it, not that 0 is typed.
struct TextEntry {
    int line;
    std::string text;
};

class ProductSides : public ProductFixture {
  protected:
    // The user level is set after the base has set up, so the base can't overwrite it. It belongs
    // to the current session, not to a window, and has to be in place before the list is opened.
    void SetUp() override {
        ProductFixture::SetUp();
        CKVL3Istunto::Current().User().Level = 0;
    }
    // The list goes first because it was created on the fixture's data module, which the base may
    // take down.
    void TearDown() override {
        list_.reset();
        ProductFixture::TearDown();
    }

    // Focuses the products grid, since the side windows follow the current product while that grid
    // has the focus. Suppliers and Texts click this list's menus, so OpenList must have been
    // called before them.
    TLPxTuotteet& OpenList() {
        list_.reset(ui::CreateForm<TLPxTuotteet>(nullptr, DataModule()));
        ui_test::ShowActive(*list_);
        list_->GridTuotteet->setFocus();
        ui_test::ProcessEvents();
        return *list_;
    }
    // The window is reached through the list and the reference is good only while the list lives;
    // opening a new list ends it.
    TTuottoimBase& Suppliers() {
        list_->MenuNTuottoim->Click();
        EXPECT_TRUE(list_->SuppliersWindow);
        return *list_->SuppliersWindow;
    }
    TTuottextBase& Texts() {
        list_->MenuNTuottext->Click();
        EXPECT_TRUE(list_->TextsWindow);
        return *list_->TextsWindow;
    }
    // Adds the suppliers through one editor; answers No to the close question of an
    // editor left holding a refused row.
    void AddSuppliers(TTuottoimBase& window, const std::vector<SupplierEntry>& entries) {
        ui::ScriptedDialogRunner runner;
        // Capturing by reference is fine here because the menu click further down runs the script
        // before this function returns.
        runner.Then([&](ui::TForm& form) {
            auto& editor = dynamic_cast<TTuottoimEdit&>(form);
            for (const SupplierEntry& entry : entries) {
                // Sets the supplier's id directly instead of going through a lookup. The name in
                // the text field doesn't supply the id, so both are filled in.
                editor.ChosenSupplier = entry.id;
                editor.EditToimittaja->SetAsString(entry.name);
                editor.EditTuotenumero->SetAsString(entry.number);
                editor.NumOstohinta->SetAsFloat(12.5);
                editor.RGEnsisija->SetItemIndex(entry.sija);
                editor.BtnTalt->Click();
            }
            // The answer must be waiting before the close button is clicked, since the question is
            // asked inside that click. It is added only when there is something unsaved; otherwise
            // it would stay queued and answer some later question.
            if (editor.IsModified()) company_.Messages().Answer(ui::Button::No);
            editor.BtnPer->Click();
        });
        window.MenuMLisaa->Click();
        EXPECT_EQ(runner.PendingScripts(), 0u);
    }
    void AddTexts(TTuottextBase& window, const std::vector<TextEntry>& entries) {
        ui::ScriptedDialogRunner runner;
        runner.Then([&](ui::TForm& form) {
            auto& editor = dynamic_cast<TTuottextEdit&>(form);
            EXPECT_EQ(editor.Caption(), "Lisäteksti ");
            for (const TextEntry& entry : entries) {
                editor.EditTeksti->SetAsString(entry.text);
                if (entry.line != 0) editor.NumRivino->SetAsString(std::to_string(entry.line));
                editor.BtnTalt->Click();
            }
            if (editor.IsModified()) company_.Messages().Answer(ui::Button::No);
            editor.BtnPer->Click();
        });
        window.MenuMLisaa->Click();
        EXPECT_EQ(runner.PendingScripts(), 0u);
    }
    // Deletes the current row of a list after its question.
    void DeleteCurrent(TKVL1Tablelist& window) {
        // Queued first because the question comes up inside the menu click.
        company_.Messages().Answer(ui::Button::Yes);
        window.MenuMPoista->Click();
    }
    // Uses a frame of its own, so the list's cursor doesn't move and the flags come from the
    // table. The result is a copy: a test has to read again after a change to see it.
    std::unique_ptr<COB1Tuotteet> ReadProduct(int32_t id) {
        TDB1ATuotteet frame(nullptr, true);
        auto product = std::make_unique<COB1Tuotteet>();
        EXPECT_TRUE(frame.FindKey(id));
        EXPECT_EQ(frame.ReadCurrent(product.get()), 0);
        return product;
    }
    struct StoredSupplier {
        int32_t ToimittajaID;
        std::string Tuotenumero;
        double Hinta;
        int Sija;
    };
    // Narrows the table to one product's rows and copies them out in table order. Tests index the
    // result, expecting supplier 501 before 502.
    std::vector<StoredSupplier> StoredSuppliers(int32_t product) {
        TDB1ATuottoim frame(nullptr, true);
        frame.SetRangeInt(product);
        std::vector<StoredSupplier> rows;
        for (frame.KVLTable->First(); !frame.KVLTable->Eof(); frame.KVLTable->Next()) {
            COB1Tuottoim row;
            frame.ReadCurrent(&row);
            rows.push_back({row.ToimittajaID, row.Tuotenumero, row.Hinta, row.Sija});
        }
        return rows;
    }
    // Counts by walking the rows, so it moves the cursor and leaves it on the first one. A test
    // that searches or deletes after this call starts from there.
    static int Rows(vcl::TDataSet& data) {
        int rows = 0;
        for (data.First(); !data.Eof(); data.Next()) ++rows;
        data.First();
        return rows;
    }
    // Looks through the messages kept so far for a part of the text, so a test that cares about
    // one action calls Reset before it.
    bool MessageSeen(const std::string& text) {
        for (const std::string& message : company_.MessageTexts())
            if (message.find(text) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<TLPxTuotteet> list_;
};

TEST_F(ProductSides, SuppliersFlagFollowsTheRowsAndDuplicatesAndBackupsAreKept) {
    OpenList();
    TTuottoimBase& window = Suppliers();
    EXPECT_EQ(window.Caption(), "Tuotteen toimittajat");
    EXPECT_EQ(window.ViewTuote->AsString(), "A1-00 Tuote A 0");
    EXPECT_FALSE(window.MenuMMuuta->Enabled()) << "no suppliers yet";
    EXPECT_FALSE(ReadProduct(kFirstProduct)->Toimittajia);

    company_.Messages().Reset();
    AddSuppliers(window, {{501, "Tukku Oy", "T-1", 0}});
    EXPECT_TRUE(ReadProduct(kFirstProduct)->Toimittajia) << "the first supplier sets the flag";
    // The new supplier comes first and the duplicate last, so one editor is seen both to save a
    // row and to refuse one. It then still holds the refused 501, which is what brings up the
    // close question.
    AddSuppliers(window, {{502, "Varatukku Oy", "V-9", 1}, {501, "Tukku Oy", "T-2", 0}});
    EXPECT_TRUE(MessageSeen("Tuotteen toimittaja on jo olemassa !!!"));
    const auto stored = StoredSuppliers(kFirstProduct);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].ToimittajaID, 501);
    EXPECT_EQ(stored[0].Tuotenumero, "T-1") << "the duplicate changed nothing";
    EXPECT_EQ(stored[1].ToimittajaID, 502);
    EXPECT_EQ(stored[1].Sija, 1) << "a backup supplier";
    EXPECT_DOUBLE_EQ(stored[1].Hinta, 12.5);
    EXPECT_EQ(Rows(*window.Dataset), 2);
    testsupport::SaveScreenshot(window, "product-suppliers.png");

    // A typed digit starts the number search with it.
    {
        ui::ScriptedDialogRunner runner;
        runner.Then([](ui::TForm& form) {
            auto& prompt = dynamic_cast<TKVL4Search&>(form);
            EXPECT_EQ(prompt.Caption(), "Haetaan tuotenumeroa");
            EXPECT_EQ(prompt.EditHaku->AsString(), "v");
            // Counting the rows left the cursor on T-1. Finding V-9 from a lower-case "v-"
            // therefore shows both that the search moved and that it ignores case.
            prompt.EditHaku->SetAsString("v-");
            prompt.OKBtn->Click();
        });
        ui_test::ShowActive(window);
        window.Grid->setFocus();
        ui_test::PressKey(Qt::Key_V, "v");
        EXPECT_EQ(runner.PendingScripts(), 0u);
        EXPECT_EQ(window.Dataset->FieldByName("Tuotenumero")->AsString(), "V-9");
    }

    // The search left the cursor on V-9, so this deletes the backup 502 and 501 remains. The flag
    // may not be cleared until the second deletion empties the product's rows.
    DeleteCurrent(window);
    EXPECT_EQ(company_.MessageTexts().back(), "Tuotteen toimittaja ollaan poistamassa\nOletko varma ?");
    EXPECT_EQ(StoredSuppliers(kFirstProduct).size(), 1u);
    EXPECT_TRUE(ReadProduct(kFirstProduct)->Toimittajia) << "one of two deleted";
    DeleteCurrent(window);
    EXPECT_TRUE(StoredSuppliers(kFirstProduct).empty());
    EXPECT_FALSE(ReadProduct(kFirstProduct)->Toimittajia) << "the last one deleted";
}

TEST_F(ProductSides, AFailedSupplierWriteLeavesTheFlagAlone) {
    OpenList();
    TTuottoimBase& window = Suppliers();
    // Another workstation wrote the row first: the append fails on the key.
    {
        // Writing through a bare frame bypasses the window, so the row is there while the
        // product's flag is still off. Product and supplier alone are filled in, which is enough
        // to collide with the window's own append.
        TDB1ATuottoim frame(nullptr, true);
        COB1Tuottoim row;
        row.TuoteID = kFirstProduct;
        row.ToimittajaID = 501;
        ASSERT_EQ(frame.AppendFromObject(&row), 0);
    }
    AddSuppliers(window, {{501, "Tukku Oy", "T-1", 0}});
    EXPECT_TRUE(MessageSeen("Tuotteen toimittaja on jo olemassa !!!"));
    // The flag stays off even though a supplier row exists. It follows a write made by the window,
    // not the presence of rows, so a refused append may not touch it.
    EXPECT_FALSE(ReadProduct(kFirstProduct)->Toimittajia) << "nothing was written";
}

TEST_F(ProductSides, AFlagWriteRefusedByALockIsReportedAndMadeByTheNextSave) {
    OpenList();
    TTuottoimBase& window = Suppliers();
    // Another session holds the product row.
    legacydb::TSession other;
    // The table gets the other session's name before it is opened, so its edit counts as another
    // user's and blocks the window's write to the same product.
    legacydb::TTable holder;
    holder.SetSessionName(other.SessionName());
    holder.SetDatabaseName(StockAlias);
    holder.SetTableName("TUOTTEET");
    holder.Open();
    ASSERT_TRUE(holder.Locate("TuoteID", vcl::Variant(kFirstProduct), {}));
    // Edit takes the hold on the product row, and it lasts until Cancel below. The supplier is
    // added in between.
    holder.Edit();
    company_.Messages().Reset();
    AddSuppliers(window, {{501, "Tukku Oy", "T-1", 0}});
    // The supplier row is kept although the flag could not be written. The two are separate writes
    // and the second failing does not undo the first.
    EXPECT_EQ(StoredSuppliers(kFirstProduct).size(), 1u);
    EXPECT_TRUE(MessageSeen("Tiedot käytössä !!!")) << "the refused flag write is reported";
    holder.Cancel();
    EXPECT_FALSE(ReadProduct(kFirstProduct)->Toimittajia);
    // This is the product's second row, not its first. A save that set the flag only when the
    // table had been empty would leave the product unmarked here.
    AddSuppliers(window, {{502, "Varatukku Oy", "V-1", 1}});
    EXPECT_TRUE(ReadProduct(kFirstProduct)->Toimittajia) << "the next save marks the product";
}

TEST_F(ProductSides, AnEditedSupplierKeepsItsKeysAndTheEditorRefusesNoSupplier) {
    OpenList();
    TTuottoimBase& window = Suppliers();
    AddSuppliers(window, {{501, "Tukku Oy", "T-1", 0}});
    company_.Messages().Reset();
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<TTuottoimEdit&>(form);
        EXPECT_EQ(editor.EditTuotenumero->AsString(), "T-1");
        // The row stores 501, but the editor can't find that id among the suppliers and starts
        // from 0. Saving at once must fail on the missing choice, and the editor stays open with
        // the other fields usable.
        EXPECT_EQ(editor.ChosenSupplier, 0) << "a supplier not in the register must be chosen again";
        editor.BtnTalt->Click();
        EXPECT_EQ(company_.MessageTexts().back(), "Kaikkia pakollisia kenttiä ei ole täytetty !!!");
        editor.ChosenSupplier = 501;
        editor.EditToimittaja->SetAsString("Tukku Oy");
        editor.EditTuotenumero->SetAsString("T-7");
        editor.UpdateCaption();
        EXPECT_EQ(editor.Caption(), "Toimittajan nimike : Tukku Oy - T-7");
        editor.BtnTalt->Click();
    });
    window.MenuMMuuta->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // One row with the new number means the edit changed the existing row. An append under the
    // same keys would have been refused or left two.
    const auto stored = StoredSuppliers(kFirstProduct);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Tuotenumero, "T-7");
}

TEST_F(ProductSides, BothWindowsFollowTheProductListWhileItsProductsGridHasTheFocus) {
    TLPxTuotteet& list = OpenList();
    TTuottoimBase& suppliers = Suppliers();
    TTuottextBase& texts = Texts();
    AddSuppliers(suppliers, {{501, "Tukku Oy", "T-1", 0}});
    AddTexts(texts, {{1, "Asenna kuivaan"}});
    // Opening the side windows and their editors has taken the focus, so it is put back on the
    // products grid before the list moves.
    list.GridTuotteet->setFocus();
    ui_test::ProcessEvents();
    // Moves the table and not the grid, so the windows must be following the data's current row
    // and not a key press. A1-01 has no suppliers or texts, so both counts drop to 0 and return to
    // 1 on the way back.
    list.TableTuotteet->Next();
    EXPECT_EQ(suppliers.ViewTuote->AsString(), "A1-01 Tuote A 1");
    EXPECT_EQ(texts.ViewTuote->AsString(), "A1-01 Tuote A 1");
    EXPECT_EQ(Rows(*suppliers.Dataset), 0);
    EXPECT_EQ(Rows(*texts.Dataset), 0);
    list.TableTuotteet->Prior();
    EXPECT_EQ(suppliers.ViewTuote->AsString(), "A1-00 Tuote A 0");
    EXPECT_EQ(Rows(*suppliers.Dataset), 1);
    EXPECT_EQ(Rows(*texts.Dataset), 1);
    // With the groups grid focused they stay.
    ui_test::ShowActive(list);
    list.GridForm->setFocus();
    ui_test::ProcessEvents();
    // The product list does move to A1-01 here; the supplier window must go on showing A1-00
    // because the groups grid has the focus.
    list.TableTuotteet->Next();
    EXPECT_EQ(suppliers.ViewTuote->AsString(), "A1-00 Tuote A 0");
}

TEST_F(ProductSides, TextsOfBothKindsKeepTheirFlagsNumbersAndSearch) {
    OpenList();
    TTuottextBase& window = Texts();
    EXPECT_EQ(window.Caption(), "Tuotteen lisätekstit : Myyntitilaus");
    company_.Messages().Reset();
    AddTexts(window, {{1, "Asenna kuivaan"}, {2, "Säilytä viileässä"}, {1, "Toinen ykkönen"}});
    EXPECT_TRUE(MessageSeen("Tuoteteksti on jo olemassa !!!")) << "line 1 twice in one kind";
    EXPECT_EQ(Rows(*window.Dataset), 2);
    auto product = ReadProduct(kFirstProduct);
    EXPECT_TRUE(product->Myyntiteksti);
    EXPECT_FALSE(product->Ostoteksti);

    window.MenuNOstotext->Click();
    EXPECT_EQ(window.Caption(), "Tuotteen lisätekstit : Ostotilaus");
    EXPECT_EQ(Rows(*window.Dataset), 0);
    AddTexts(window, {{1, "Tilaa kuukauden alussa"}, {0, "Ilman numeroa"}});
    EXPECT_EQ(Rows(*window.Dataset), 2) << "line 1 in the other kind, and a line 0";
    window.Dataset->First();
    EXPECT_EQ(window.Dataset->FieldByName("RiviID")->AsInteger(), 0);
    EXPECT_TRUE(ReadProduct(kFirstProduct)->Ostoteksti);
    testsupport::SaveScreenshot(window, "product-texts.png");

    window.MenuNMyyntext->Click();
    EXPECT_EQ(Rows(*window.Dataset), 2);
    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& form) {
        auto& prompt = dynamic_cast<TKVL4Search&>(form);
        EXPECT_EQ(prompt.Caption(), "Haetaan tuotenumeroa");
        prompt.EditHaku->SetAsString("sÄILY");
        prompt.OKBtn->Click();
    });
    window.MenuHHae->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(window.Dataset->FieldByName("Teksti")->AsString(), "Säilytä viileässä");

    // The purchase texts go; the sales texts and their flag stay.
    window.MenuNOstotext->Click();
    DeleteCurrent(window);
    DeleteCurrent(window);
    EXPECT_EQ(Rows(*window.Dataset), 0);
    // The object read earlier is a copy from before the deletions, so the product is read again.
    // Emptying one kind clears its own flag and leaves the other set.
    product = ReadProduct(kFirstProduct);
    EXPECT_FALSE(product->Ostoteksti);
    EXPECT_TRUE(product->Myyntiteksti);
}

}  // namespace
