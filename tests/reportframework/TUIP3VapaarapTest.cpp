// The free-form reports' column chooser, driven offscreen through its buttons:
// moves, order, the title and width editor, and the lists left as moved.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/DialogRunner.h"
#include "reportframework/TUIP3Vapaarap.h"
#include "support/WindowDriving.h"

namespace tuip3vapaarap_test {

// The title differs from the field name and the width is the same for all, so a test can tell
// which of the texts it is looking at. The list owns its records.
gridKenttaList Records(const std::vector<std::string>& names) {
    gridKenttaList list;
    for (const std::string& name : names)
        list.push_back(std::make_unique<gridKentta>("", name, "T-" + name, 50, kGridKenttaLeft));
    return list;
}

// Field names identify the records even after an edit has changed their titles.
std::vector<std::string> Names(const gridKenttaList& list) {
    std::vector<std::string> names;
    for (const auto& record : list) names.push_back(record->FieldName);
    return names;
}

std::vector<std::string> Shown(const QListWidget& box) {
    std::vector<std::string> titles;
    for (int i = 0; i < box.count(); ++i) titles.push_back(box.item(i)->text().toStdString());
    return titles;
}

// The dialog is given both lists at creation, and the tests read those same lists after each click
// without closing it. It is declared last and so destroyed first, while the lists and the owner
// form still exist.
class ColumnChooser : public ::testing::Test {
  protected:
    void SetUp() override {
        available_ = Records({"A", "B", "C", "D"});
        dialog_.reset(ui::CreateForm<TUIP3Vapaarap>(&owner_, "Valitse kentät", available_, chosen_));
    }
    // Selects a row of a list box (-1: none) and clicks the button.
    void Click(QListWidget* box, int row, ui::TButton* button) {
        // The row is set before the click because the buttons act on the current row; -1 clears
        // the selection.
        box->setCurrentRow(row);
        button->Click();
    }

    ui::TForm owner_;
    gridKenttaList available_, chosen_;
    std::unique_ptr<TUIP3Vapaarap> dialog_;
};

TEST_F(ColumnChooser, ButtonsMoveAndOrderRecordsAsTheirCaptionsSay) {
    auto& d = *dialog_;
    EXPECT_EQ(d.Caption(), "Valitse kentät");
    EXPECT_EQ(d.BtnLisaaKaikki->Caption(), ">>");
    EXPECT_EQ(d.BtnLisaa->Caption(), ">");
    EXPECT_EQ(d.BtnPoista->Caption(), "<");
    EXPECT_EQ(d.BtnPoistaKaikki->Caption(), "<<");
    EXPECT_EQ(d.BtnYlos->Caption(), "/\\");
    EXPECT_EQ(d.BtnAlas->Caption(), "\\/");
    EXPECT_EQ(d.ButtonEdit->Caption(), "Muokkaa");
    EXPECT_EQ(Shown(*d.VaihtoehtoLista), (std::vector<std::string>{"T-A", "T-B", "T-C", "T-D"}));

    struct Step {
        QListWidget* box;
        int row;
        ui::TButton* button;
        std::vector<std::string> available, chosen;
    };
    // The steps build on each other: each one starts from the lists the previous step left, so
    // their order cannot be changed freely. Moving all appends to what is already chosen: with A
    // chosen and B, D, C available, the result is A, B, D, C.
    const std::vector<Step> steps = {
        {d.VaihtoehtoLista, -1, d.BtnLisaa, {"A", "B", "C", "D"}, {}},  // nothing selected
        {d.VaihtoehtoLista, 2, d.BtnLisaa, {"A", "B", "D"}, {"C"}},
        {d.VaihtoehtoLista, 0, d.BtnLisaa, {"B", "D"}, {"C", "A"}},
        {d.ValitutLista, 0, d.BtnYlos, {"B", "D"}, {"C", "A"}},  // already first
        {d.ValitutLista, 1, d.BtnAlas, {"B", "D"}, {"C", "A"}},  // already last
        {d.ValitutLista, 1, d.BtnYlos, {"B", "D"}, {"A", "C"}},
        {d.ValitutLista, 0, d.BtnAlas, {"B", "D"}, {"C", "A"}},
        {d.ValitutLista, 0, d.BtnPoista, {"B", "D", "C"}, {"A"}},  // back at the end
        {d.ValitutLista, -1, d.BtnPoista, {"B", "D", "C"}, {"A"}},
        {d.VaihtoehtoLista, -1, d.BtnLisaaKaikki, {}, {"A", "B", "D", "C"}},
        {d.VaihtoehtoLista, -1, d.BtnLisaaKaikki, {}, {"A", "B", "D", "C"}},  // nothing left
        {d.ValitutLista, -1, d.BtnPoistaKaikki, {"A", "B", "D", "C"}, {}},
        {d.ValitutLista, -1, d.BtnPoistaKaikki, {"A", "B", "D", "C"}, {}},
    };
    // Comparing the counts of the boxes with those of the lists catches a move that changes the
    // records but not what is shown, or the other way round.
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        Click(step.box, step.row, step.button);
        EXPECT_EQ(Names(available_), step.available) << "step " << i;
        EXPECT_EQ(Names(chosen_), step.chosen) << "step " << i;
        EXPECT_EQ(d.VaihtoehtoLista->count(), int(available_.size())) << "step " << i;
        EXPECT_EQ(d.ValitutLista->count(), int(chosen_.size())) << "step " << i;
    }
}

// The second click on each button comes without selecting a row again, so it works only if the
// selection followed the record. D starts in row 3, goes up to 2 and then 1, and comes back down
// to 2.
TEST_F(ColumnChooser, UpAndDownKeepTheMovedRowSelected) {
    auto& d = *dialog_;
    d.BtnLisaaKaikki->Click();
    Click(d.ValitutLista, 3, d.BtnYlos);
    EXPECT_EQ(d.ValitutLista->currentRow(), 2);
    d.BtnYlos->Click();
    EXPECT_EQ(Names(chosen_), (std::vector<std::string>{"A", "D", "B", "C"}));
    d.BtnAlas->Click();
    EXPECT_EQ(d.ValitutLista->currentRow(), 2);
    EXPECT_EQ(Names(chosen_), (std::vector<std::string>{"A", "B", "D", "C"}));
}

TEST_F(ColumnChooser, EditChangesTitleAndWidthOnOKOnlyAndOnlyOfASelectedRow) {
    auto& d = *dialog_;
    d.BtnLisaaKaikki->Click();
    // The runner plays queued scripts against the dialogs that open while it is in scope. None is
    // queued for the first click, which is expected to open nothing.
    ui::ScriptedDialogRunner runner;
    // Without a selected chosen row nothing is shown.
    Click(d.ValitutLista, -1, d.ButtonEdit);

    // The script must be queued before the click, because the editor opens and closes inside that
    // click. The reference cast throws if some other form is shown.
    runner.Then([](ui::TForm& form) {
        auto& edit = dynamic_cast<TUIP3VapaarapKentta&>(form);
        EXPECT_EQ(edit.Caption(), "UIP3VapaarapKentta");
        EXPECT_EQ(edit.GetTitle(), "T-B");
        EXPECT_EQ(edit.GetWidth(), 50);
        testsupport::Type(edit.EditNimi, "Uusi otsikko");
        testsupport::Type(edit.NumLeveys, "120");
        edit.ButtonOk->Click();
    });
    Click(d.ValitutLista, 1, d.ButtonEdit);
    // No script left over proves that the editor really opened; without this check a dialog that
    // was not shown would go unnoticed here.
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(chosen_[1]->Title, "Uusi otsikko");
    EXPECT_EQ(chosen_[1]->Width, 120);
    // Only the title and the width change. The field name stays, since it ties the record to its
    // column.
    EXPECT_EQ(chosen_[1]->FieldName, "B");
    EXPECT_EQ(d.ValitutLista->item(1)->text().toStdString(), "Uusi otsikko");

    // Leaving through ButtonPer must discard the typed text, so the title from the previous edit
    // is still there.
    runner.Then([](ui::TForm& form) {
        auto& edit = dynamic_cast<TUIP3VapaarapKentta&>(form);
        testsupport::Type(edit.EditNimi, "Ei tallennu");
        edit.ButtonPer->Click();
    });
    Click(d.ValitutLista, 1, d.ButtonEdit);
    EXPECT_EQ(chosen_[1]->Title, "Uusi otsikko");

    // An empty title is accepted.
    runner.Then([](ui::TForm& form) {
        auto& edit = dynamic_cast<TUIP3VapaarapKentta&>(form);
        testsupport::Type(edit.EditNimi, "");
        edit.ButtonOk->Click();
    });
    Click(d.ValitutLista, 0, d.ButtonEdit);
    EXPECT_EQ(chosen_[0]->Title, "");
    EXPECT_EQ(d.ValitutLista->item(0)->text().toStdString(), "");
}

}  // namespace tuip3vapaarap_test
