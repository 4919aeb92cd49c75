// Product and group maintenance in the product list offscreen: adding products with new
// ids from the shared sequence, the product-number check, changing a product from its
// row as read under the lock, next and previous, a group's code change taking its
// products along, copies and moves between groups, deletes, and the edit window's pages.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ProductFixture.h"
#include "paradox/TKVL1Database.h"
#include "platform/vcl/TField.h"
#include "products/ProductIds.h"
#include "products/TEPxTuotteet.h"
#include "products/TLPxTuotteet.h"
#include "products/TUIL1Tuoteryhma.h"
#include "products/TUIP3Varastodialogs.h"
#include "support/ScreenshotCompare.h"
#include "support/WindowDriving.h"

namespace {

using productstest::ProductFixture;

// A flat copy of the stored values the tests compare. A default one, with id 0 and an empty
// number, stands for a product that was not found.
struct Stored {
    int32_t id = 0;
    std::string group, index, number, name;
    double stock = 0, reserved = 0, average = 0, price1 = 0;
    int16_t recipe = 0, inventory = 0, feeClass = 0;
    bool salesTexts = false, suppliers = false;
};

class ProductMaintenance : public ProductFixture {
  protected:
    void TearDown() override {
        // The list works on the fixture's data, so it is closed before the fixture takes that
        // down.
        list_.reset();
        ProductFixture::TearDown();
    }
    TLPxTuotteet* Open() {
        list_.reset(ui::CreateForm<TLPxTuotteet>(nullptr, DataModule()));
        ui_test::ShowActive(*list_);
        return list_.get();
    }
    void FocusProducts() {
        list_->GridTuotteet->setFocus();
        ui_test::ProcessEvents();
    }
    void FocusGroups() {
        list_->GridForm->setFocus();
        ui_test::ProcessEvents();
    }
    // Every product of a group, read from the table itself.
    std::vector<Stored> InGroup(const std::string& group) {
        std::vector<Stored> rows;
        TDB1ATuotteet frame(nullptr, true);
        for (frame.KVLTable->First(); !frame.KVLTable->Eof(); frame.KVLTable->Next()) {
            COB1Tuotteet p;
            frame.ReadCurrent(&p);
            if (p.Ryhmaindex != group) continue;
            // The values are matched to the members of Stored by position. Several neighbours have
            // the same type, so a swapped pair would still compile; the order here and in the
            // struct must change together.
            rows.push_back({p.TuoteID, p.Ryhmaindex, p.Tuoteindex, p.Tuotenumero, p.Tuotenimi, p.Varastossa,
                            p.Varattu, p.Keskihinta, p.Hinta[0], p.Resepti, p.Inventaario, p.Kiermaksutunnus,
                            p.Myyntiteksti, p.Toimittajia});
        }
        return rows;
    }
    // Compares the number as it was typed, not its upper-case index, so "uusi-1" is found and
    // "UUSI-1" is not. Nothing found gives an empty Stored, which callers recognise by its empty
    // number.
    Stored Find(const std::string& group, const std::string& number) {
        for (const Stored& s : InGroup(group))
            if (s.number == number) return s;
        return {};
    }
    // Changes a stored product behind the list's back.
    void Change(const std::string& number, const std::function<void(COB1Tuotteet&)>& change) {
        // Works through a separate frame, so an open list keeps the row it has already read. A
        // failed assertion ends just this helper, and the calling test runs on.
        TDB1ATuotteet frame(nullptr, true);
        ASSERT_TRUE(frame.LocateText("Tuotenumero", number)) << number;
        COB1Tuotteet p;
        // Locks and reads the row first, so that the change is laid over current values and the
        // write back keeps all the fields the callback left alone.
        ASSERT_EQ(frame.EditAndRead(&p), 0);
        change(p);
        ASSERT_EQ(frame.UpdateFromObject(&p, false), 0);
    }
    // Answers the group choice with the code.
    void ChooseGroup(ui::ScriptedDialogRunner& runner, const std::string& code) {
        // Queues the answer for one dialog, so it has to be called before each command that asks
        // for a group. The code is copied because the script runs later.
        runner.Then([code](ui::TForm& form) {
            auto& dialog = dynamic_cast<TUIP3Varryhma&>(form);
            dialog.EditRyhma->SetAsString(code);
            dialog.ButtonOk->Click();
        });
    }
    std::vector<std::string> Messages() { return company_.MessageTexts(); }

    std::unique_ptr<TLPxTuotteet> list_;
};

TEST_F(ProductMaintenance, FourProductsAddedInOneWindowTakeNewIdsAndTheWindowClearsAfterEach) {
    // The sequence's next ids belong to products already: they are skipped.
    company_.Exec("UPDATE SETUPSEQ SET ARVO = 1039 WHERE KENTTAID = 1");
    // The list opens on A1, the first group, which is why the products below are added there.
    Open();
    FocusProducts();
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& e = dynamic_cast<TEPxTuotteet&>(form);
        ui_test::ShowActive(e);
        EXPECT_EQ(e.Caption(), "Ryhmä : A1 Tuote : ");
        EXPECT_EQ(e.BtnPer->Caption(), "Sulje Esc");
        // Set once before the loop, so its value after each save shows that clearing the window
        // leaves it alone.
        e.NumKluokka->SetAsFloat(3);
        for (int i = 1; i <= 4; ++i) {
            testsupport::Type(e.EditTuotenumero, "uusi-" + std::to_string(i));
            testsupport::Type(e.EditTuotenimi, "Uusi tuote " + std::to_string(i));
            testsupport::Type(e.NumVarastossa, std::to_string(i * 10));
            testsupport::Type(e.NumHinta[0], "19,90");
            testsupport::Press(e, Qt::Key_F9);
            EXPECT_TRUE(Messages().empty()) << i;
            EXPECT_EQ(e.EditTuotenumero->AsString(), "") << "cleared after save " << i;
            EXPECT_EQ(e.EditTuotenimi->AsString(), "");
            EXPECT_TRUE(e.NumVarastossa->text().isEmpty());
            EXPECT_EQ(e.NumKluokka->AsInteger(), 3) << "the fee class stays";
            EXPECT_EQ(e.Caption(), "Ryhmä : A1 Tuote : ");
            // With the focus back on the number, the next product can be typed straight away.
            EXPECT_EQ(e.ActiveControl(), e.EditTuotenumero);
        }
        // A number the group holds, in another case: error 7, the values stay.
        testsupport::Type(e.EditTuotenumero, "a1-03");
        testsupport::Type(e.EditTuotenimi, "Kaksoiskappale");
        // A1 already holds A1-03 and the check ignores case, so the save is refused and the window
        // keeps what was typed.
        testsupport::Press(e, Qt::Key_F9);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], "Tiedot ovat jo olemassa !!!");
        EXPECT_EQ(e.EditTuotenumero->AsString(), "a1-03");
        EXPECT_EQ(e.EditTuotenimi->AsString(), "Kaksoiskappale");
        // The window still holds unsaved values, so the answer to its question has to be waiting
        // before Escape is pressed.
        company_.Messages().Answer(ui::Button::No);
        testsupport::Press(e, Qt::Key_Escape);
    });
    // The edit window runs inside this key press, so the script above has finished by the time the
    // call returns.
    testsupport::Press(*list_, Qt::Key_Insert);
    EXPECT_EQ(runner.PendingScripts(), 0u);

    std::vector<Stored> a1 = InGroup("A1");
    // The 20 products of the fixture and the 4 new ones. The refused duplicate would have made it
    // 25.
    EXPECT_EQ(a1.size(), 24u);
    std::set<int32_t> ids;
    for (int i = 1; i <= 4; ++i) {
        const Stored s = Find("A1", "uusi-" + std::to_string(i));
        // The number is kept as typed, while the index holds it in upper case for searching and
        // for the duplicate check.
        EXPECT_EQ(s.index, "UUSI-" + std::to_string(i));
        EXPECT_EQ(s.name, "Uusi tuote " + std::to_string(i));
        EXPECT_DOUBLE_EQ(s.stock, i * 10);
        // The price was typed as 19,90 with a decimal comma.
        EXPECT_DOUBLE_EQ(s.price1, 19.9);
        EXPECT_EQ(s.feeClass, 3);
        // The first save passes over both taken ids and gets 1041, and the others follow on
        // without gaps up to 1044.
        EXPECT_EQ(s.id, 1040 + i) << "the used ids 1039 and 1040 were skipped";
        ids.insert(s.id);
    }
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_TRUE(Find("A1", "Kaksoiskappale").number.empty());

    // The same number in another group is saved.
    company_.Messages().Reset();
    // The new group has to be chosen in the group grid first, because products are added to the
    // current group.
    FocusGroups();
    ASSERT_TRUE(list_->LocateText("RYHMAINDEX", "B2", 0));
    runner.Then([&](ui::TForm& form) {
        auto& e = dynamic_cast<TEPxTuotteet&>(form);
        ui_test::ShowActive(e);
        testsupport::Type(e.EditTuotenumero, "A1-03");
        testsupport::Type(e.EditTuotenimi, "Toisessa ryhmässä");
        testsupport::Press(e, Qt::Key_F9);
        EXPECT_TRUE(Messages().empty());
        // No answer is queued this time: the save has cleared the window, so there is nothing left
        // to ask about.
        testsupport::Press(e, Qt::Key_Escape);
    });
    testsupport::Press(*list_, Qt::Key_Insert);
    EXPECT_EQ(Find("B2", "A1-03").name, "Toisessa ryhmässä");
}

// Plays out two workstations taking the same id. The row is tried with the id it carries, and a
// new one is asked for each time the table reports it as taken.
TEST_F(ProductMaintenance, ANewRowWhoseIdWasTakenMeanwhileTakesTheNextOne) {
    TDB1ATuotteet frame(nullptr, true);
    COB1Tuotteet product;
    product.TuoteID = 1001;  // A1-00 has it
    product.Ryhmaindex = "A1";
    product.Tuotenumero = product.Tuoteindex = "KILPA-1";
    std::vector<int32_t> offered;
    frame.KVLTable->Append();
    frame.ObjectToRecord(&product);
    productids::PostNewProduct(*frame.KVLTable, [&] {
        // The first offer, 1002, is taken as well, so a single retry would not be enough. 7000 is
        // free and ends the loop.
        offered.push_back(offered.empty() ? 1002 : 7000);
        return offered.back();
    });
    EXPECT_EQ(offered, (std::vector<int32_t>{1002, 7000}));
    EXPECT_TRUE(Messages().empty()) << "a taken id is no error of the user's";
    EXPECT_EQ(Find("A1", "KILPA-1").id, 7000);

    // An id source that never gives a free id fails once, with the table's message.
    product.Tuotenumero = product.Tuoteindex = "KILPA-2";
    // The record is filled again with a taken id, and this time the source offers nothing but
    // another taken one.
    frame.KVLTable->Append();
    frame.ObjectToRecord(&product);
    int asked = 0;
    EXPECT_ANY_THROW(productids::PostNewProduct(*frame.KVLTable, [&] {
        ++asked;
        return 1001;
    }));
    // One less than the number of attempts, because the first attempt uses the id already in the
    // record and asks for none.
    EXPECT_EQ(asked, productids::kIdAttempts - 1);
    // All the failed attempts together give one message: the retries stay silent and the last
    // failure is reported.
    EXPECT_EQ(Messages().size(), 1u);
    // The failed row is still waiting in the table's edit buffer and has to be dropped before the
    // frame is used or closed.
    frame.KVLTable->Cancel();
    EXPECT_TRUE(Find("A1", "KILPA-2").number.empty());
}

TEST_F(ProductMaintenance, AChangedProductShowsItsRowAsReadUnderTheLockAndKeepsItsFlags) {
    Open();
    // The list reads the row before it is changed below, so its grid holds old values when the
    // edit window opens.
    list_->PositionOn("A1", "A1-02");
    // Another workstation's change after the grid read the row.
    Change("A1-02", [](COB1Tuotteet& p) {
        p.Varastossa = 77;
        p.Hinta[0] = 55;
        p.Myyntiteksti = p.Toimittajia = true;
        p.Resepti = 1;
    });
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& e = dynamic_cast<TEPxTuotteet&>(form);
        ui_test::ShowActive(e);
        // The changed stock of 77 shows that the window reads the row again on opening and does
        // not take over the grid's copy.
        EXPECT_DOUBLE_EQ(e.NumVarastossa->AsFloat(), 77);
        EXPECT_DOUBLE_EQ(e.NumHinta[0]->AsFloat(), 55);
        EXPECT_FALSE(e.NumVarastossa->isEnabled()) << "stock changes through the dialogs only";
        EXPECT_EQ(e.Caption(), "Ryhmä : A1 Tuote : A1-02 Tuote A 2");
        testsupport::Type(e.EditTuotenimi, "Muutettu nimi");
        testsupport::Press(e, Qt::Key_F9);
    });
    // F9 has two roles: in the list it opens the current product, and in the edit window above it
    // saves.
    testsupport::Press(*list_, Qt::Key_F9);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // Only the name was typed, so everything else must come back as the other workstation left it.
    // The recipe and the two flags would be lost if the save wrote a product built from the
    // window's fields alone.
    const Stored s = Find("A1", "A1-02");
    EXPECT_EQ(s.name, "Muutettu nimi");
    EXPECT_DOUBLE_EQ(s.stock, 77);
    EXPECT_TRUE(s.salesTexts && s.suppliers) << "the flags stay";
    EXPECT_EQ(s.recipe, 1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ProductMaintenance, NextAndPreviousStopAtTheEnds) {
    Open();
    // KQ-03 is the last but one of the five products, so one step reaches the end and a second has
    // nowhere to go.
    list_->PositionOn("K'Q", "KQ-03");
    std::vector<std::string> shown;
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& e = dynamic_cast<TEPxTuotteet&>(form);
        ui_test::ShowActive(e);
        shown.push_back(e.EditTuotenumero->AsString());
        testsupport::Click(e.BtnSeur);
        shown.push_back(e.EditTuotenumero->AsString());
        testsupport::Click(e.BtnSeur);
        shown.push_back(e.EditTuotenumero->AsString());
        testsupport::Click(e.BtnEdel);
        shown.push_back(e.EditTuotenumero->AsString());
        testsupport::Press(e, Qt::Key_Escape);
    });
    testsupport::Press(*list_, Qt::Key_F9);
    // The second KQ-04 is the step past the end, which leaves the window where it was. Going back
    // then gives KQ-03, so the extra click was not counted.
    EXPECT_EQ(shown, (std::vector<std::string>{"KQ-03", "KQ-04", "KQ-04", "KQ-03"}));
}

TEST_F(ProductMaintenance, AGroupCodeChangedToLowerCaseIsStoredUpperAndItsProductsFollow) {
    {
        // Sets up a group with a VAT code, a margin and a purchase VAT account. The test does not
        // touch these in the window, so they show whether a code change carries the rest of the
        // row along.
        TDB1ATuoteryhma frame(nullptr, true);
        COB1Tuoteryhma group;
        group.Ryhmaindex = group.Ryhma = "AB";
        group.Ryhmanimi = "Vanha";
        group.Alvkoodi = 2;
        group.Katepros = 12;
        group.Ostoalvtili = 2930;
        ASSERT_EQ(frame.AppendFromObject(&group), 0);
    }
    for (int i = 0; i < 3; ++i) AddProduct("AB", productstest::NumberOf("AB", i), "Tuote AB");
    Open();
    // The change item works on the focused grid, so the group grid needs the focus to get the
    // group window and not the product window.
    FocusGroups();
    ASSERT_TRUE(list_->LocateText("RYHMAINDEX", "AB", 0));
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& e = dynamic_cast<TEPxVarryhma&>(form);
        ui_test::ShowActive(e);
        EXPECT_EQ(e.EditRyhma->AsString(), "AB");
        // The code is part of the key, so the change replaces the row under AB with one under AC
        // and has to rewrite the products as well.
        testsupport::Type(e.EditRyhma, "ac");
        testsupport::Type(e.EditRyhmanimi, "Uusi nimi");
        testsupport::Press(e, Qt::Key_F9);
    });
    list_->MenuMMuuta->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    TDB1ATuoteryhma groups(nullptr, true);
    EXPECT_FALSE(groups.FindKeyStr("AB"));
    // Stops here if the key is missing, because ReadCurrent below would otherwise read some other
    // group.
    ASSERT_TRUE(groups.FindKeyStr("AC"));
    COB1Tuoteryhma stored;
    groups.ReadCurrent(&stored);
    // The visible code stays as typed, while the key found above is the upper-case form.
    EXPECT_EQ(stored.Ryhma, "ac");
    EXPECT_EQ(stored.Ryhmanimi, "Uusi nimi");
    EXPECT_EQ(stored.Alvkoodi, 2);
    EXPECT_DOUBLE_EQ(stored.Katepros, 12);
    EXPECT_EQ(stored.Ostoalvtili, 2930);
    // All three products now carry the new key and none is left under the old one, where no group
    // would show them.
    EXPECT_EQ(InGroup("AC").size(), 3u);
    EXPECT_TRUE(InGroup("AB").empty());
    EXPECT_TRUE(Messages().empty());

    // A new group: its code upper-cased as the key, the editor cleared for the next.
    runner.Then([&](ui::TForm& form) {
        auto& e = dynamic_cast<TEPxVarryhma&>(form);
        ui_test::ShowActive(e);
        testsupport::Type(e.EditRyhma, "nn");
        testsupport::Type(e.EditRyhmanimi, "Uusi ryhmä");
        testsupport::Press(e, Qt::Key_F9);
        EXPECT_EQ(e.EditRyhma->AsString(), "");
        testsupport::Press(e, Qt::Key_Escape);
    });
    list_->MenuMLisaa->Click();
    ASSERT_TRUE(groups.FindKeyStr("NN"));
    // Reads into the same object as before, which held a margin of 12. The zero below shows that
    // it was overwritten and that the new group took nothing from the one edited earlier.
    groups.ReadCurrent(&stored);
    EXPECT_EQ(stored.Ryhma, "nn");
    EXPECT_DOUBLE_EQ(stored.Katepros, 0);
}

TEST_F(ProductMaintenance, CopyingAGroupSkipsOnlyTheNumberTheTargetHolds) {
    AddGroup("C3", "Kopiot", 2);
    // Puts the number B2-01 into the target beforehand, so that one of the fifteen copies has to
    // be refused.
    AddProduct("C3", "B2-01", "Jo kohteessa");
    // Gives the source product values that belong to its own history, such as average price,
    // recipe and flags. Without them the checks for zero below would prove nothing.
    Change("B2-00", [](COB1Tuotteet& p) {
        p.Keskihinta = 5;
        p.Resepti = 1;
        p.Inventaario = 1;
        p.Myyntiteksti = p.Toimittajia = true;
        p.Tilattuna = 4;
    });
    // Collected before the copy, so that a copy that kept its source's id can be recognised.
    std::set<int32_t> sourceIds;
    for (const Stored& s : InGroup("B2")) sourceIds.insert(s.id);
    Open();
    list_->PositionOn("B2", "B2-00");
    ui::ScriptedDialogRunner runner;
    ChooseGroup(runner, "c3");
    list_->MenuMKopkaikkiClick();
    EXPECT_EQ(list_->TargetGroup, "C3");
    ASSERT_EQ(Messages().size(), 1u);
    // The message names the number that was skipped, and the remaining products are copied all the
    // same.
    EXPECT_EQ(Messages()[0], "Tiedot ovat jo olemassa !!!\nB2-01");
    const std::vector<Stored> copies = InGroup("C3");
    // 14 copies and the product that was there before.
    EXPECT_EQ(copies.size(), 15u);
    EXPECT_EQ(InGroup("B2").size(), 15u) << "the source keeps its products";
    std::set<int32_t> ids;
    for (const Stored& s : copies) {
        ids.insert(s.id);
        EXPECT_EQ(sourceIds.count(s.id), 0u) << s.number;
        // This one is the target's own product and not a copy, so it must keep its name, and the
        // checks for emptied fields do not apply to it.
        if (s.number == "B2-01") {
            EXPECT_EQ(s.name, "Jo kohteessa");
            continue;
        }
        EXPECT_DOUBLE_EQ(s.stock, 0) << s.number;
        EXPECT_DOUBLE_EQ(s.reserved, 0);
        EXPECT_DOUBLE_EQ(s.average, 0);
        EXPECT_EQ(s.recipe, 0);
        EXPECT_EQ(s.inventory, 0);
        EXPECT_FALSE(s.salesTexts || s.suppliers);
        EXPECT_GT(s.price1, 0) << "prices are copied";
    }
    // A set drops duplicates, so fifteen entries mean that all the ids in the target differ.
    EXPECT_EQ(ids.size(), 15u);

    // One product: again into the same group is error 7 with its number.
    company_.Messages().Reset();
    list_->PositionOn("A1", "A1-00");
    ChooseGroup(runner, "");
    list_->MenuMKopyksiClick();
    EXPECT_TRUE(Messages().empty()) << "an empty choice does nothing";
    ChooseGroup(runner, "C3");
    list_->MenuMKopyksiClick();
    ChooseGroup(runner, "C3");
    // Positions again on the product to copy, since the list may have moved after the first copy.
    list_->PositionOn("A1", "A1-00");
    list_->MenuMKopyksiClick();
    // The messages were not cleared between the two copies, so the single one comes from the
    // second and the first went through silently.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Tiedot ovat jo olemassa !!!\nA1-00");
    EXPECT_EQ(InGroup("C3").size(), 16u);
}

TEST_F(ProductMaintenance, MovingRefusesAMissingGroupAndANumberTheTargetHolds) {
    // B2 gets a product with a number that A1 also holds, which makes moving A1-05 there a
    // conflict.
    AddProduct("B2", "A1-05", "Sama numero");
    Open();
    ui::ScriptedDialogRunner runner;
    struct Case {
        const char* number;
        const char* target;
        const char* message;  // null: moved
    };
    // The first two cases leave A1-05 where it is, so it can be used twice. The missing group is
    // typed as zz and named ZZ in the message, and the lower-case b2 still finds B2.
    const Case cases[] = {
        {"A1-05", "zz", "Varastoryhmää ZZ ei ole olemassa !!!\nTuotteita ei siirretty."},
        {"A1-05", "B2", "Tiedot ovat jo olemassa !!!\nA1-05"},
        {"A1-06", "b2", nullptr},
    };
    for (const Case& c : cases) {
        company_.Messages().Reset();
        // Each case starts from its own product, because a move takes the current row out of the
        // group.
        list_->PositionOn("A1", c.number);
        ChooseGroup(runner, c.target);
        list_->MenuMSiiryksiClick();
        if (c.message == nullptr) {
            EXPECT_TRUE(Messages().empty()) << c.number;
            EXPECT_EQ(Find("B2", c.number).number, c.number);
            EXPECT_TRUE(Find("A1", c.number).number.empty());
        } else {
            ASSERT_EQ(Messages().size(), 1u) << c.number << " " << c.target;
            EXPECT_EQ(Messages()[0], c.message);
            EXPECT_EQ(Find("A1", c.number).number, c.number) << "stays in its group";
        }
    }
    // All of a group: a missing target moves nothing; an existing one takes them all.
    company_.Messages().Reset();
    list_->PositionOn("K'Q", "KQ-00");
    ChooseGroup(runner, "QQ");
    list_->MenuMSiirkaikkiClick();
    ASSERT_EQ(Messages().size(), 1u);
    // The missing group is noticed before any product is moved, so there is no half-moved group.
    EXPECT_EQ(InGroup("K'Q").size(), 5u);
    company_.Messages().Reset();
    list_->PositionOn("K'Q", "KQ-00");
    ChooseGroup(runner, "B2");
    list_->MenuMSiirkaikkiClick();
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(InGroup("K'Q").empty());
    // The fixture's 15, the added A1-05, the moved A1-06 and the 5 from K'Q, which makes 22.
    EXPECT_EQ(InGroup("B2").size(), 15u + 1 + 1 + 5);
}

TEST_F(ProductMaintenance, DeletesAskFirstAndAGroupGoesWithItsProducts) {
    Open();
    list_->PositionOn("A1", "A1-04");
    // The answer is queued before the key is pressed, because the question is asked and answered
    // within that key press.
    company_.Messages().Answer(ui::Button::Yes);
    testsupport::Press(*list_, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(Find("A1", "A1-04").number.empty());
    EXPECT_EQ(company_.Messages().Last().Text, "Poistetaan tuote.\nOletko varma ?");

    FocusGroups();
    ASSERT_TRUE(list_->LocateText("RYHMAINDEX", "B2", 0));
    // Deleting a group asks twice, and the answers are used in the order they are queued. Yes
    // followed by No covers the second question.
    company_.Messages().Answer(ui::Button::Yes);
    company_.Messages().Answer(ui::Button::No);
    list_->MenuMPoista->Click();
    EXPECT_EQ(InGroup("B2").size(), 15u) << "No at the second question deletes nothing";
    company_.Messages().Answer(ui::Button::Yes);
    company_.Messages().Answer(ui::Button::Yes);
    list_->MenuMPoista->Click();
    EXPECT_TRUE(InGroup("B2").empty());
    TDB1ATuoteryhma groups(nullptr, true);
    EXPECT_FALSE(groups.FindKeyStr("B2"));
    EXPECT_TRUE(groups.FindKeyStr("A1"));
    // The 20 products less the deleted A1-04. Deleting B2 took nothing from this group.
    EXPECT_EQ(InGroup("A1").size(), 19u);
}

TEST_F(ProductMaintenance, TheEditWindowsThreePages) {
    // Fills the product with values that decide which price fields are open: a factory price with
    // a rate, and the code "-" on the second price.
    Change("A1-01", [](COB1Tuotteet& p) {
        p.Ostohinta = 40;
        p.Keskihinta = 42;
        p.Tehdashinta = 50;
        p.Valuuttakurssi = 1.25;
        p.Koodi[1] = "-";
        p.Hinta[1] = 10;
        p.Yksikko = "kpl";
        p.Hyllypaikka = "H-12";
    });
    Open();
    list_->PositionOn("A1", "A1-01");
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& e = dynamic_cast<TEPxTuotteet&>(form);
        ui_test::ShowActive(e);
        const char* names[] = {"product-edit-1-tuotetiedot.png", "product-edit-2-lisatiedot.png",
                               "product-edit-3-hinnoittelu.png"};
        for (int page = 0; page < 3; ++page) {
            e.PageForm->SetActivePageIndex(page);
            // The page has to be laid out and painted before the picture is taken.
            ui_test::ProcessEvents();
            const std::string shot = testsupport::SaveScreenshot(e, names[page]);
            // Just the first page is compared with a reference picture. The other two are saved
            // for viewing.
            if (page == 0) EXPECT_TRUE(testsupport::MatchesReferenceScreenshot(shot));
        }
        EXPECT_FALSE(e.NumOstohinta->isEnabled()) << "built from the factory price";
        // Index 1 is the second price, whose code was set to "-" above. Its third field is open
        // for input and the price itself is closed.
        EXPECT_TRUE(e.NumHinta3[1]->isEnabled());
        EXPECT_FALSE(e.NumHinta[1]->isEnabled());
        // Nothing was typed, so the window closes without a question and no answer is queued.
        testsupport::Press(e, Qt::Key_Escape);
    });
    testsupport::Press(*list_, Qt::Key_F9);
    EXPECT_EQ(runner.PendingScripts(), 0u);
}

}  // namespace
