// The print-form windows driven offscreen: the form list of one print type as a lookup,
// adding, changing and soft-deleting forms, and the field settings of one form, which
// are removed when deleted.
#include <QTest>
#include <memory>

#include "SettingsWindowSupport.h"
#include "data/DO3Lomake.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL4Search.h"
#include "platform/ui/DialogRunner.h"
#include "settings/PrintFormWindows.h"

namespace settingstest {
namespace {

// Both the form editor and the field editor show this text when a required value is missing or 0.
constexpr const char* kRequiredText = "Kaikkia pakollisia kenttiä ei ole täytetty !!!";

class PrintFormWindows : public CodeTableDatabase {
  protected:
    void SetUp() override {
        // The base creates the tables that the rows below are inserted into, so it has to run
        // first.
        CodeTableDatabase::SetUp();
        // Invoice forms 1, 3 and 5, a deleted invoice form 4, a delivery-note form 3.
        for (const char* row : {"(10, 2, 3, 'Lasku A4', 0, 0, 0)", "(11, 2, 1, 'Lasku kuori', 0, 0, 0)",
                                "(12, 2, 5, 'Lasku englanti', 0, 0, 0)",
                                "(13, 2, 4, 'Vanha lasku', 0, 13, 0)", "(14, 1, 3, 'Lähete', 0, 0, 0)"})
            company_.Exec(std::string("INSERT INTO LOMAKE VALUES ") + row);
        // The row starts with its own id, the id of its form and the field number. Field 7 of form
        // 10 goes in before field 2, so insertion order cannot pass for field-number order; row 22
        // belongs to another form.
        for (const char* row : {"(20, 10, 7, 1, 10, 20, '', 0)", "(21, 10, 2, 0, 0, 0, 'Viite', 0)",
                                "(22, 14, 7, 1, 0, 0, '', 0)"})
            company_.Exec(std::string("INSERT INTO LOMKENTTA VALUES ") + row);
    }

    // The list is created without an owner, so the returned pointer is what deletes it. A null
    // result is passed on for the test to check.
    static std::unique_ptr<TUIL4Lomake> Lookup(int printType, int formNumber) {
        std::unique_ptr<TUIL4Lomake> list(CreateLomakeLookup(nullptr, printType, formNumber));
        if (list) Activate(*list);
        return list;
    }
    // Reads from the row the table stands on, so the result depends on the last search or refresh.
    static int32_t Current(CodeTableList& list, const char* field) {
        return list.Table().KVLTable->FieldByName(field)->AsInteger();
    }
};

// Type 2 has four rows, but form 4 carries its own id 13 in TILA and counts as deleted, which
// leaves three. Number 0 opens on the lowest form number, 1.
TEST_F(PrintFormWindows, TheLookupListsTheActiveFormsOfItsTypeOnTheFormNumber) {
    struct Case {
        int printType;
        int formNumber;
        const char* caption;
        int rows;
        int current;  // LOMAKENO of the current row, 0 for an empty list
    };
    // Type 9 falls back to the general caption, while types 7 and 8 have captions of their own
    // even without rows.
    const Case cases[] = {
        {2, 3, "Laskulomakkeet", 3, 3},       {2, 0, "Laskulomakkeet", 3, 1},
        {1, 3, "Lähetelomakkeet", 1, 3},      {7, 0, "Kollitarralomakkeet", 0, 0},
        {8, 0, "Käteislaskulomakkeet", 0, 0}, {9, 0, "Lomakkeet", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.printType) + "/" + std::to_string(c.formNumber));
        auto list = Lookup(c.printType, c.formNumber);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->LookupId, 220);
        EXPECT_EQ(list->Caption(), c.caption);
        EXPECT_EQ(list->Table().KVLTable->RecordCount(), c.rows);
        // An empty list has no current row to read, so the check is left out there.
        if (c.current != 0) {
            EXPECT_EQ(Current(*list, "LOMAKENO"), c.current);
        }
        // Accepting is offered only when there is a row to hand over.
        EXPECT_EQ(list->MenuHyvaksy->Enabled(), c.rows != 0);
        EXPECT_EQ(list->MenuHHae->Caption(), "&Hae numerolla");
        EXPECT_FALSE(list->MenuHHaeAlt->Visible());
        EXPECT_FALSE(list->MenuLajittelu->Visible());
        list->close();
        ProcessEvents();
    }

    // The accepted row reaches the caller as a form of its print type.
    auto list = Lookup(2, 5);
    // The caller owns the selected object; form below points into it and is valid as long as
    // selected lives.
    std::unique_ptr<DA3QuorvObj> selected = list->SelectedObject();
    const auto* form = dynamic_cast<const DO3Lomake*>(selected.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->TULOSTE, 2);
    EXPECT_EQ(form->LOMAKENO, 5);
    EXPECT_EQ(form->LOMAKENIMI, "Lasku englanti");
}

TEST_F(PrintFormWindows, TheNumberSearchTakesDigitsAndFindsTheFirstNumberBeginningWithThem) {
    // Both 5 and 52 begin with 5, so the searches below can tell the first match from a later one.
    company_.Exec("INSERT INTO LOMAKE VALUES (15, 2, 52, 'Lasku 52', 0, 0, 0)");
    auto list = Lookup(2, 0);
    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& dialog) {
        auto& search = dynamic_cast<TKVL4Search&>(dialog);
        EXPECT_EQ(search.Caption(), "Haetaan lomaketta");
        EXPECT_EQ(search.LblHaku->Caption(), "Anna lomakenumero");
        // The key pressed in the list opens the search and is already its first character.
        EXPECT_EQ(search.EditHaku->AsString(), "5");
        // Typed after the 5: the 2 is taken, the x dropped, 3 and 4 taken, and the last 5 dropped
        // as a fifth digit.
        QTest::keyClicks(search.EditHaku, "2x345");
        EXPECT_EQ(search.EditHaku->AsString(), "5234") << "digits only, four at most";
        search.EditHaku->SetAsString("52");
        search.OKBtn->click();
    });
    std::string typed = "5";
    list->FormKeyPress(typed);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(Current(*list, "LOMAKENO"), 52);
    // Goes back from 52 to 5, so the search covers the whole list and does not just go on from the
    // current row.
    list->FindNumber("5");
    EXPECT_EQ(Current(*list, "LOMAKENO"), 5);
    list->FindNumber("9");
    EXPECT_EQ(Current(*list, "LOMAKENO"), 5) << "nothing found stays";
}

TEST_F(PrintFormWindows, FormsAreAddedToTheirTypeChangedAndDeletedSoftly) {
    auto list = Lookup(7, 0);
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& editor) {
        auto& e = dynamic_cast<TUIE4Lomake&>(editor);
        EXPECT_EQ(e.PageForm->tabText(0), "Lomake");
        // Just the name is filled in, so the first save fails on the missing number and the second
        // on the number 0.
        e.EditLomakenimi->SetAsString("Ilman numeroa");
        e.BtnTaltClick(nullptr);
        EXPECT_EQ(Texts().back(), kRequiredText);
        Type(e.NumLomakeno, "0");
        e.BtnTaltClick(nullptr);
        EXPECT_EQ(Texts().back(), kRequiredText) << "form number 0";
        EXPECT_EQ(Value("SELECT COUNT(*) FROM LOMAKE WHERE TULOSTE = 7"), 0);

        Type(e.NumLomakeno, "2");
        Type(e.EditLomakenimi, "Kollitarra A6");
        e.UpdateCaption();
        EXPECT_EQ(e.Caption(), "Tulostuslomake : 2 - Kollitarra A6");
        // A successful save in add mode empties the editor for the next form, so the caption loses
        // its number and name and the close below has nothing unsaved.
        e.BtnTaltClick(nullptr);
        EXPECT_FALSE(e.IsModified()) << "add mode stays open on an empty record";
        EXPECT_EQ(e.Caption(), "Tulostuslomake : ");
        e.BtnPerClick(nullptr);
    });
    list->MenuMLisaa->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM LOMAKE WHERE TULOSTE = 7 AND LOMAKENO = 2 AND TILA = 0 AND "
                    "LOMAKENIMI = 'Kollitarra A6'"),
              1);
    EXPECT_EQ(list->Table().KVLTable->RecordCount(), 1);

    // Option bits that the window does not edit stay as they are.
    const int32_t id = Value("SELECT LOMAKEID FROM LOMAKE WHERE TULOSTE = 7");
    // Written behind the window's back; the refresh below makes the list read the row again before
    // it is edited.
    company_.Exec("UPDATE LOMAKE SET VALINNAT = 257 WHERE LOMAKEID = " + std::to_string(id));
    list->RefreshOnActivate();
    runner.Then([&](ui::TForm& editor) {
        auto& e = dynamic_cast<TUIE4Lomake&>(editor);
        EXPECT_EQ(e.Caption(), "Tulostuslomake : 2 - Kollitarra A6");
        Type(e.EditLomakenimi, "Kollitarra A5");
        e.BtnTalt->click();
        EXPECT_EQ(e.ModalResult(), ui::mrCancel) << "a saved change closes the editor";
    });
    list->MenuMMuuta->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // The new name and the untouched 257 must be in the same row, so the save changed what was
    // edited and kept the rest.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM LOMAKE WHERE LOMAKENIMI = 'Kollitarra A5' AND VALINNAT = 257 AND "
                    "TULOSTE = 7"),
              1);

    // A form of the same number in the same type is refused; the editor keeps the entries.
    runner.Then([&](ui::TForm& editor) {
        auto& e = dynamic_cast<TUIE4Lomake&>(editor);
        Type(e.NumLomakeno, "2");
        Type(e.EditLomakenimi, "Toinen");
        e.BtnTaltClick(nullptr);
        EXPECT_EQ(e.EditLomakenimi->AsString(), "Toinen");
        // The refused entries still count as changes; clearing the mark lets the editor close
        // without asking about them.
        e.ClearModified();
        e.BtnPerClick(nullptr);
    });
    list->MenuMLisaa->Click();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM LOMAKE WHERE TULOSTE = 7"), 1);

    // Gives the form a field row, so the delete below can show that such rows are left in place.
    company_.Exec("INSERT INTO LOMKENTTA VALUES (30, " + std::to_string(id) + ", 1, 0, 0, 0, '', 0)");
    company_.Messages().Answer(ui::Button::Yes);
    list->DeleteWithWarning();
    EXPECT_EQ(Texts().back(), "Tulostuslomake ollaan poistamassa\nOletko varma ?");
    // Deletion puts the form's own id into TILA, where an active form has 0. The row stays in the
    // table and drops out of the list.
    EXPECT_EQ(Value("SELECT TILA FROM LOMAKE WHERE LOMAKEID = " + std::to_string(id)), id);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM LOMKENTTA WHERE LOMAKEID = " + std::to_string(id)), 1)
        << "a deleted form keeps its field rows";
    EXPECT_EQ(list->Table().KVLTable->RecordCount(), 0);
}

// Form 10 starts with field rows 20 and 21. One row is added, row 20 is changed and then deleted,
// and row 22 of form 14 must come through untouched.
TEST_F(PrintFormWindows, TheFieldListOfAFormAddsChangesAndRemovesItsRows) {
    auto forms = Lookup(2, 3);
    ASSERT_EQ(Current(*forms, "LOMAKEID"), 10);
    forms->MenuNLomkentatClick();
    TUIL4Lomkentta* fields = forms->FieldList();
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(fields->Caption(), "Laskulomakkeen 3 kentät");
    EXPECT_EQ(fields->Table().KVLTable->RecordCount(), 2) << "only this form's rows";
    EXPECT_EQ(Current(*fields, "KENTTANO"), 2) << "in field-number order";
    EXPECT_EQ(forms->CloseOnDeactivate, 0) << "the form list stays while the field list is used";
    // A second call while the field list is open must return the same window; a second list would
    // leave the first one without a FieldList entry.
    forms->MenuNLomkentatClick();
    EXPECT_EQ(forms->FieldList(), fields) << "an open field list is only brought up";

    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& dialog) {
        auto& search = dynamic_cast<TKVL4Search&>(dialog);
        EXPECT_EQ(search.Caption(), "Haetaan kenttää");
        EXPECT_EQ(search.LblHaku->Caption(), "Anna kenttano");
        // Confirmed without typing, so the search uses the 7 that was pressed in the list.
        search.OKBtn->click();
    });
    std::string typed = "7";
    fields->FormKeyPress(typed);
    EXPECT_EQ(Current(*fields, "KENTTANO"), 7);

    runner.Then([&](ui::TForm& editor) {
        auto& e = dynamic_cast<TUIE4Lomkentta&>(editor);
        EXPECT_EQ(e.PageForm->tabText(0), "Kentät arvot");
        EXPECT_EQ(e.Caption(), "Tulostuslomake - 3");
        Type(e.NumKentta, "0");
        e.BtnTaltClick(nullptr);
        EXPECT_EQ(Texts().back(), kRequiredText);
        Type(e.NumKentta, "12");
        Type(e.NumArvo, "1");
        Type(e.NumVaaka, "-50");
        Type(e.NumPysty, "120");
        // The editor takes all 40 characters, but the saved row is expected to hold the first 25,
        // so the text is cut on its way to the table.
        Type(e.EditTeksti, std::string(40, 'x'));
        EXPECT_EQ(e.EditTeksti->AsString().size(), 40u);
        e.UpdateCaption();
        EXPECT_EQ(e.Caption(), "Tulostuslomake - 3 - Kenttä - 12");
        // Saving in add mode leaves the editor open, so it is closed by a call of its own.
        e.BtnTaltClick(nullptr);
        e.BtnPerClick(nullptr);
    });
    fields->MenuMLisaa->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM LOMKENTTA WHERE LOMAKEID = 10 AND KENTTANO = 12 AND ARVO = 1 AND "
                    "VAAKA = -50 AND PYSTY = 120 AND TEKSTI = '" +
                    std::string(25, 'x') + "'"),
              1);
    EXPECT_EQ(fields->Table().KVLTable->RecordCount(), 3);

    // The position after an add is not relied on; the search puts row 20 under the change and the
    // delete that follow.
    fields->FindNumber("7");
    ASSERT_EQ(Current(*fields, "LOMKENTTAID"), 20);
    runner.Then([&](ui::TForm& editor) {
        auto& e = dynamic_cast<TUIE4Lomkentta&>(editor);
        EXPECT_EQ(e.Caption(), "Tulostuslomake - 3 - Kenttä - 7");
        Type(e.NumPysty, "-9999");
        e.BtnTalt->click();
    });
    fields->MenuMMuuta->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(Value("SELECT PYSTY FROM LOMKENTTA WHERE LOMKENTTAID = 20"), -9999);

    company_.Messages().Answer(ui::Button::Yes);
    fields->DeleteWithWarning();
    EXPECT_EQ(Texts().back(), "Tulostuskentän määritys ollaan poistamassa\nOletko varma ?");
    // Unlike a form, which is just marked in TILA, a field row really leaves the table.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM LOMKENTTA WHERE LOMKENTTAID = 20"), 0) << "the row is removed";
    EXPECT_EQ(Value("SELECT COUNT(*) FROM LOMKENTTA WHERE LOMAKEID = 14"), 1);
    EXPECT_EQ(fields->Table().KVLTable->RecordCount(), 2);

    // Closing the field list lets the form list close on losing the focus again.
    fields->close();
    ProcessEvents();
    EXPECT_EQ(forms->FieldList(), nullptr);
    EXPECT_EQ(forms->CloseOnDeactivate, 1);
}

TEST_F(PrintFormWindows, AParcelLabelFieldListKeepsItsOwnCaption) {
    company_.Exec("INSERT INTO LOMAKE VALUES (16, 7, 1, 'Kolli', 0, 0, 0)");
    auto forms = Lookup(7, 1);
    forms->MenuNLomkentatClick();
    ASSERT_NE(forms->FieldList(), nullptr);
    // The invoice list names its form number in the caption; for print type 7 the caption stays
    // general although the form has number 1.
    EXPECT_EQ(forms->FieldList()->Caption(), "Lomakkeen kentät");
    EXPECT_EQ(forms->FieldList()->Table().KVLTable->RecordCount(), 0);

    // An empty form list opens no field list.
    auto empty = Lookup(8, 0);
    // There is no current form whose fields could be listed, so the call has to do nothing.
    empty->MenuNLomkentatClick();
    EXPECT_EQ(empty->FieldList(), nullptr);
}

// Checks that the picture was written, not how it looks; that is left to whoever opens it.
TEST_F(PrintFormWindows, ScreenshotOfTheInvoiceFormList) {
    auto list = Lookup(2, 3);
    list->resize(420, 260);
    ProcessEvents();
    const std::string path = SaveScreenshot(*list, "print-form-list.png");
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace settingstest
