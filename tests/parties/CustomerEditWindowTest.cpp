// The customer edit window driven offscreen through its controls, with a
// small owner standing in for the customer list's save protocol: a whole
// customer entered, saved and reopened; a failed save that leaves nothing;
// the mandatory fields of key 120; number series 7 with its faults mended;
// code fields and pickers; two workstations adding customers at once.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PartiesTestSupport.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Numesarj.h"
#include "data/CDAO3Sidosdet.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Maksehto.h"
#include "forms/TKVL4Tableform.h"
#include "support/ScreenshotCompare.h"

namespace partiestest {
namespace {

using testsupport::NewCompany;

// Moves the focus into the field, types, and leaves it for another field of its page, as a user does.
void Enter(TUIE3Asiakas& editor, ui::TEntryField* field, const std::string& text) {
    // The page that holds the field comes to the front first, because Qt gives no keyboard focus
    // to a widget on a hidden page. A field that lies on none of the three pages leaves the active
    // page as it is.
    for (QWidget* page : {editor.TabAsiakas, editor.TabLisatiedot, editor.TabOsoite})
        if (page->isAncestorOf(field)) editor.PageForm->SetActivePage(page);
    QApplication::processEvents();
    Type(field, text);
    // The field that takes the focus over has to be on the page now showing, so it is chosen by
    // page. Do not pass EditNimi3, EditWWW or EditLisateksti as the field to fill: the focus would
    // end up back in it and it would not be left.
    ui::TEntryField* away = editor.PageForm->ActivePage() == editor.TabAsiakas  ? editor.EditNimi3
                            : editor.PageForm->ActivePage() == editor.TabOsoite ? editor.EditWWW
                                                                                : editor.EditLisateksti;
    away->setFocus();
    // Lets what the focus change set off run before the caller looks at captions, links or
    // pickers.
    QApplication::processEvents();
}

// A test gets a company of its own with number series 7 at 4000, scripted answers for the
// key-and-number dialog, and an owner that counts the saves.
class CustomerEditWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // The codes typed by the tests, such as P14, 11 and 61, must be in the tables before a
        // window looks them up.
        AddCodeRows(company_);
        SetCustomerSeries(company_, 4000);
        answers_.Install();
    }
    void TearDown() override {
        // This switch and the mandatory flags belong to the process, not to the fixture. A test
        // that stops at a failed ASSERT would otherwise hand its settings on to the next one.
        CBUS3Asiakas::FailPrintFormsForTest(false);
        MandatoryCustomerName = MandatoryCustomerStreet = MandatoryCustomerPostal = MandatoryCustomerPhone =
            false;
        MandatoryCustomerPaymentTerms = MandatoryCustomerCreditLimit = MandatoryCustomerBusinessId = false;
    }

    // Takes the single value of a query, so it serves for ids and customer numbers as well as for
    // row counts.
    int Count(const std::string& sql) { return company_.Value(sql); }
    // The value is the next number to give out: 4000 before the first save, 4001 after it.
    int32_t Series() { return Count("SELECT LUKUARVO FROM NUMESARJ WHERE NUMESARJID = 7"); }
    std::vector<std::string> Texts() const { return company_.MessageTexts(); }

    TUIE3Asiakas& NewEditor() {
        TUIE3Asiakas& editor = owner_.OpenEditor(1);
        Activate(editor);
        return editor;
    }
    // "Pajala Oy" with a delivery address and the delivery-note and offer forms.
    void FillPajala(TUIE3Asiakas& editor) {
        // These fields need no lookup, so plain typing is enough. The three codes further down go
        // through Enter, since their lookup runs when the focus leaves the field.
        Type(editor.EditNimi, "Pajala Oy");
        Type(editor.EditNimi2, "Tukku");
        Type(editor.EditLaslahios, "Kauppatie 4");
        Type(editor.EditLaspostios, "95800 PAJALA");
        Type(editor.EditToimlahios, "Varastotie 9");
        Type(editor.EditToimpostios, "95800 PAJALA");
        Type(editor.EditPuhelin, "016 123 456");
        Type(editor.EditEmail, "tilaukset@pajala.example");
        Enter(editor, editor.EditMaksehto, "P14");
        Enter(editor, editor.NumLahetelom, "11");
        Enter(editor, editor.NumTarjouslom, "61");
        editor.CBELasku->SetChecked(true);
        editor.RGHinta->SetItemIndex(2);
    }

    // Members are destroyed in reverse order: the owner with its window goes first, then the
    // answers, and the company database they work on last. Keep company_ at the top.
    NewCompany company_;
    KeyAndNumberAnswers answers_;
    CustomerOwner owner_;
};

// Takes one customer the whole way round: typed, written to four tables, read into a second
// window. A field stored in the wrong column, or not read back, fails in one half or the other.
TEST_F(CustomerEditWindow, PajalaOyIsSavedWholeAndReopensWithEveryFieldAndLink) {
    TUIE3Asiakas& editor = NewEditor();
    FillPajala(editor);
    EXPECT_EQ(editor.ViewMaksehto->Caption(), "14 pv netto");
    EXPECT_EQ(editor.ViewLahetelom->Caption(), "Lähete A4");
    EXPECT_EQ(editor.ViewTarjouslom->Caption(), "Tarjous A4");
    editor.UpdateCaption();
    editor.PageForm->SetActivePage(editor.TabAsiakas);
    // Page 1 alone is compared with a reference picture. Pages 2 and 3 are saved for looking at,
    // and their checks are the name fields that repeat what was typed on page 1.
    EXPECT_TRUE(testsupport::MatchesReferenceScreenshot(SaveScreenshot(editor, "customer-edit-page1.png")));
    editor.PageForm->SetActivePage(editor.TabLisatiedot);
    EXPECT_EQ(editor.LViewNimi->AsString(), "Pajala Oy");
    SaveScreenshot(editor, "customer-edit-page2.png");
    editor.PageForm->SetActivePage(editor.TabOsoite);
    EXPECT_EQ(editor.OViewNimi2->AsString(), "Tukku");
    SaveScreenshot(editor, "customer-edit-page3.png");

    testsupport::Press(editor, Qt::Key_F9);
    // An ASSERT, because the checks below read the id of a row that a failed save would not have
    // made. The last message is printed to tell why.
    ASSERT_EQ(owner_.Saves, 1) << (Texts().empty() ? "" : Texts().back());
    ASSERT_EQ(answers_.Shown.size(), 1u);
    EXPECT_EQ(answers_.Shown[0].Caption, "Asiakkaan aakkostustekijä ja asiakasnumero");
    // The dialog is offered the name as it was typed, while the key stored further down is PAJALA
    // OY: the upper-casing happens on the way to the table. Mode 0 goes with adding; a change
    // shows mode 1.
    EXPECT_EQ(answers_.Shown[0].Key, "Pajala Oy");
    EXPECT_EQ(answers_.Shown[0].Number, 4000);
    EXPECT_EQ(answers_.Shown[0].Mode, 0);

    EXPECT_EQ(Count("SELECT COUNT(*) FROM ASIAKAS"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSDET"), 1);
    // The counts above have shown that there is one customer, so the id can be read without a
    // condition.
    const int32_t id = Count("SELECT SIDOSID FROM ASIAKAS");
    const std::string key = std::to_string(id);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSDET WHERE SIDOSID = " + key), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ASIAKAS WHERE AAKKOSID = 'PAJALA OY' AND ASIAKASNO = 4000"), 1);
    // Two streets were typed but one address row is expected. The delivery address, Varastotie 9,
    // gets the row that TOIMSIDOSOSOITEID points to, and POSTISIDOSOSOITEID stays 0, which means
    // no link.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSOSOITE"), 1);
    EXPECT_EQ(Count("SELECT TOIMSIDOSOSOITEID FROM SIDOSDET WHERE SIDOSID = " + key),
              Count("SELECT SIDOSOSOITEID FROM SIDOSOSOITE WHERE LAHIOSOITE = 'Varastotie 9'"));
    EXPECT_EQ(Count("SELECT POSTISIDOSOSOITEID FROM SIDOSDET WHERE SIDOSID = " + key), 0);
    // One row for each form number that was filled in, none for those left empty. The rows hold
    // the record ids 9101 and 9106, not the typed numbers 11 and 61, and TULOSTE tells which
    // printout a form is for.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSLOMAKE WHERE SIDOSID = " + key), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSLOMAKE WHERE TULOSTE = 1 AND LOMAKEID = 9101"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSLOMAKE WHERE TULOSTE = 6 AND LOMAKEID = 9106"), 1);
    EXPECT_EQ(Series(), 4001);
    EXPECT_TRUE(editor.isVisible()) << "an adding window stays open for the next customer";
    EXPECT_EQ(editor.EditNimi->AsString(), "");

    // Drops the adding window, so what is checked from here on has come from the tables and not
    // from fields left over. The reference editor is not used past this point.
    owner_.Editor.reset();
    ASSERT_EQ(owner_.Modify(id), 0);
    TUIE3Asiakas& again = *owner_.Editor;
    EXPECT_EQ(again.Caption(), "Asiakas : Pajala Oy");
    EXPECT_EQ(again.AlphaKey, "PAJALA OY");
    EXPECT_EQ(again.NumAsnumero->AsInteger(), 4000);
    EXPECT_EQ(again.EditNimi2->AsString(), "Tukku");
    EXPECT_EQ(again.EditLaslahios->AsString(), "Kauppatie 4");
    EXPECT_EQ(again.EditLaspostios->AsString(), "95800 PAJALA");
    EXPECT_EQ(again.EditToimlahios->AsString(), "Varastotie 9");
    EXPECT_EQ(again.EditToimpostios->AsString(), "95800 PAJALA");
    EXPECT_EQ(again.EditPuhelin->AsString(), "016 123 456");
    EXPECT_EQ(again.EditEmail->AsString(), "tilaukset@pajala.example");
    EXPECT_EQ(again.EditMaksehto->AsString(), "P14");
    EXPECT_EQ(again.ViewMaksehto->Caption(), "14 pv netto");
    // The stored id 9101 has to be turned back into the number the user typed, 11.
    EXPECT_EQ(again.NumLahetelom->AsInteger(), 11);
    EXPECT_EQ(again.ViewTarjouslom->Caption(), "Tarjous A4");
    EXPECT_EQ(again.NumLaskulom->AsString(), "");
    EXPECT_EQ(again.EditValuutta->AsString(), "EUR") << "no currency shows the default one";
    EXPECT_TRUE(again.CBELasku->Checked());
    EXPECT_TRUE(again.CBPienlasku->Checked()) << "a new customer has the small-invoice surcharge";
    EXPECT_EQ(again.RGHinta->ItemIndex(), 2);
    // Filling the fields from the record must not count as a change by the user.
    EXPECT_FALSE(again.IsModified());
    // Modify began a change that is not saved here, so it is cancelled before the fixture goes.
    owner_.Business->CancelEdit();
}

// FillPajala gives rows to all four tables, so a save that was only partly undone would show as a
// row left in one of them.
TEST_F(CustomerEditWindow, AFailureAtThePrintFormsLeavesNoRowAndTheSeriesAsItWas) {
    TUIE3Asiakas& editor = NewEditor();
    FillPajala(editor);
    CBUS3Asiakas::FailPrintFormsForTest(true);
    testsupport::Press(editor, Qt::Key_F9);
    EXPECT_EQ(owner_.Saves, 0);
    for (const char* table : {"ASIAKAS", "SIDOSDET", "SIDOSOSOITE", "SIDOSLOMAKE"})
        EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    // The number goes back together with the rows. The second save below therefore gets 4000 again
    // and leaves 4001, with no gap in the series.
    EXPECT_EQ(Series(), 4000);
    EXPECT_EQ(editor.EditNimi->AsString(), "Pajala Oy") << "the window keeps what was typed";

    CBUS3Asiakas::FailPrintFormsForTest(false);
    testsupport::Press(editor, Qt::Key_F9);
    EXPECT_EQ(owner_.Saves, 1) << "the same window saves once the failure is gone";
    // One address row, not two: neither the failed attempt nor what the window remembers of it may
    // add a second.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSOSOITE"), 1);
    EXPECT_EQ(Count("SELECT ASIAKASNO FROM ASIAKAS"), 4000);
    EXPECT_EQ(Series(), 4001);
}

// A round fills in the whole customer, makes one gap and turns on one switch, so the message can
// come from that switch alone.
TEST_F(CustomerEditWindow, EachMandatorySwitchOfKey120RefusesItsGapWithItsMessage) {
    struct Case {
        // Points at the global flag itself, so the loop can turn it on for its round and off
        // again.
        bool* mandatory;
        std::function<void(TUIE3Asiakas&)> leaveGap;
        const char* message;
    };
    // The street and postal cases empty two fields each; for the street, a filled delivery address
    // is enough to pass, as the end of the test shows. The credit limit "0,004" is not empty but
    // comes to 0,00 at two decimals and counts as missing, while "0,01" passes further down.
    const std::vector<Case> cases = {
        {&MandatoryCustomerName, [](TUIE3Asiakas& e) { Type(e.EditNimi, ""); }, kAsiakasnimiPuuttuu},
        {&MandatoryCustomerStreet,
         [](TUIE3Asiakas& e) {
             Type(e.EditLaslahios, "");
             Type(e.EditToimlahios, "");
         },
         kLahiosoitePuuttuu},
        {&MandatoryCustomerPostal,
         [](TUIE3Asiakas& e) {
             Type(e.EditLaspostios, "");
             Type(e.EditToimpostios, "");
         },
         kPostiosoitePuuttuu},
        {&MandatoryCustomerPhone, [](TUIE3Asiakas& e) { Type(e.EditPuhelin, ""); }, kPuhelinnumeroPuuttuu},
        {&MandatoryCustomerBusinessId, [](TUIE3Asiakas& e) { Type(e.EditVATNum, ""); }, kYTunnusPuuttuu},
        {&MandatoryCustomerPaymentTerms, [](TUIE3Asiakas& e) { Type(e.EditMaksehto, ""); },
         kMaksuehtoPuuttuu},
        {&MandatoryCustomerCreditLimit, [](TUIE3Asiakas& e) { Type(e.NumLuottoraja, "0,004"); },
         kLuottorajaPuuttuu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TUIE3Asiakas& editor = NewEditor();
        FillPajala(editor);
        // FillPajala leaves these two empty. They are filled so that the business-id and
        // credit-limit rounds start from a complete customer too.
        Type(editor.EditVATNum, "1234567-8");
        Type(editor.NumLuottoraja, "1000");
        c.leaveGap(editor);
        *c.mandatory = true;
        // The texts are compared as a whole list, so those of earlier rounds must be gone.
        company_.Messages().Reset();
        testsupport::Press(editor, Qt::Key_F9);
        EXPECT_EQ(Texts(),
                  (std::vector<std::string>{c.message, "Kaikkia pakollisia kenttiä ei ole täytetty !!!"}));
        EXPECT_EQ(Count("SELECT COUNT(*) FROM ASIAKAS"), 0);
        EXPECT_TRUE(answers_.Shown.empty()) << "the key-and-number step is not reached";
        *c.mandatory = false;
    }
    // The same switches off: a customer with only a delivery street passes the street test.
    MandatoryCustomerStreet = true;
    TUIE3Asiakas& editor = NewEditor();
    FillPajala(editor);
    Type(editor.EditLaslahios, "");
    Type(editor.NumLuottoraja, "0,01");
    MandatoryCustomerCreditLimit = true;
    testsupport::Press(editor, Qt::Key_F9);
    EXPECT_EQ(owner_.Saves, 1);
}

TEST_F(CustomerEditWindow, ANumberAcceptedWhileChangingACustomerReachesTheSeries) {
    // A customer stored without a number, renamed: the number it accepts moves the series.
    company_.Exec(
        "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, TILA, AKTIIVI) VALUES (777, 'VANHA', 0, 0, 0)");
    // A customer is a pair of rows sharing SIDOSID, so the details are inserted along with the
    // ASIAKAS row.
    company_.Exec("INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI) VALUES (777, 1, 'Vanha')");
    ASSERT_EQ(owner_.Modify(777), 0);
    TUIE3Asiakas& editor = *owner_.Editor;
    Activate(editor);
    Type(editor.EditNimi, "Uusi Nimi Oy");
    // The name differs from the stored one, so saving goes through the key-and-number dialog.
    // ASIAKASNO 0 means no number yet, and the series supplies 4000.
    testsupport::Press(editor, Qt::Key_F9);
    ASSERT_EQ(answers_.Shown.size(), 1u);
    EXPECT_EQ(answers_.Shown[0].Mode, 1) << "the number is locked while changing";
    EXPECT_EQ(Count("SELECT ASIAKASNO FROM ASIAKAS WHERE SIDOSID = 777"), 4000);
    EXPECT_EQ(Series(), 4001) << "the next customer does not get 4000 again";

    // The second change starts from a customer that has its number and keeps its name. The window
    // is fetched from owner_ again, as the earlier reference was to the first change's window.
    ASSERT_EQ(owner_.Modify(777), 0);
    Activate(*owner_.Editor);
    testsupport::Press(*owner_.Editor, Qt::Key_F9);
    EXPECT_EQ(answers_.Shown.size(), 1u) << "an unchanged name saves without the dialog";
    EXPECT_EQ(owner_.Saves, 2);
}

// The series still says 4000 though customer 501 has that number, as when a series has fallen
// behind. The first F9 is refused and puts 4001 in the number field; the second saves with it and
// moves the series to 4002.
TEST_F(CustomerEditWindow, ANumberAnotherCustomerTookIsRefusedAndTheNextFreeOneOffered) {
    company_.Exec(
        "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, TILA, AKTIIVI) VALUES (501, 'TOINEN', 4000, 0, "
        "0)");
    TUIE3Asiakas& editor = NewEditor();
    Type(editor.EditNimi, "Kolari Oy");
    testsupport::Press(editor, Qt::Key_F9);
    EXPECT_EQ(owner_.Saves, 0);
    EXPECT_EQ(Texts().back(), AsiakasnoTakenText(4000, 4001));
    EXPECT_EQ(editor.NumAsnumero->AsInteger(), 4001);
    testsupport::Press(editor, Qt::Key_F9);
    ASSERT_EQ(owner_.Saves, 1) << "the offered number saves";
    EXPECT_EQ(answers_.Shown.back().Number, 4001);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ASIAKAS WHERE AAKKOSID = 'KOLARI OY' AND ASIAKASNO = 4001"), 1);
    EXPECT_EQ(Series(), 4002);
}

TEST_F(CustomerEditWindow, AnUnreadableSeriesSaysSoAndSavesNothing) {
    company_.Exec("DELETE FROM NUMESARJ WHERE NUMESARJID = 7");
    // A series that cannot be read is tried again after a pause, cut here to 1 ms to keep the test
    // short.
    CDAO3Numesarj::SetRetryPause(1);
    TUIE3Asiakas& editor = NewEditor();
    Type(editor.EditNimi, "Muonio Oy");
    testsupport::Press(editor, Qt::Key_F9);
    // Put back before the checks, because the pause is static and would otherwise stay at 1 for
    // the tests that follow.
    CDAO3Numesarj::SetRetryPause(kSeriesRetryPauseMs);
    EXPECT_EQ(owner_.Saves, 0);
    EXPECT_EQ(Texts().back(), kAsiakasnoSeriesUnreadableText);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ASIAKAS"), 0);
}

TEST_F(CustomerEditWindow, ATypedCodeLinksClearsOrOpensThePicker) {
    TUIE3Asiakas& editor = NewEditor();
    EXPECT_FALSE(editor.IsModified()) << "a new window closes without the question";
    EXPECT_EQ(editor.Caption(), "Asiakas : ");
    // Typed in lower case on purpose: p14 must find the stored code P14.
    Enter(editor, editor.EditMaksehto, "p14");
    EXPECT_EQ(editor.ViewMaksehto->Caption(), "14 pv netto");
    EXPECT_TRUE(editor.IsModified());
    ASSERT_TRUE(owner_.Business->Customer()->Maksehto);
    EXPECT_EQ(owner_.Business->Customer()->Maksehto->RecordId, kMaksehtoId);
    Enter(editor, editor.NumAsryhma, "5");
    EXPECT_EQ(editor.ViewAsryhma->Caption(), "Jälleenmyyjät");

    // An empty code is not an unknown one. It removes both the caption and the link and opens
    // nothing, whereas XYZ below brings up picker 5.
    Enter(editor, editor.EditMaksehto, "");
    EXPECT_EQ(editor.ViewMaksehto->Caption(), "");
    EXPECT_FALSE(owner_.Business->Customer()->Maksehto);
    EXPECT_EQ(editor.Picker(5), nullptr);
    Enter(editor, editor.EditMaksehto, "XYZ");
    EXPECT_NE(editor.Picker(5), nullptr) << "a code that does not exist opens the payment-term picker";
    EXPECT_TRUE(Texts().empty()) << "and says nothing";
}

TEST_F(CustomerEditWindow, ThePaymentTermPickersAcceptedRowFillsTheCard) {
    TUIE3Asiakas& editor = NewEditor();
    editor.PageForm->SetActivePage(editor.TabAsiakas);
    editor.OpenPicker(5);
    auto* picker = dynamic_cast<TKVL4Tableform*>(editor.Picker(5));
    ASSERT_NE(picker, nullptr) << "the \"...\" button opens the payment-term list";
    QApplication::processEvents();
    // Taken before the row is accepted, since the picker is gone by the time the card is compared.
    // current owns the object and term only points into it, so current must outlive the last
    // check.
    const std::unique_ptr<DA3QuorvObj> current = picker->SelectedObject();
    const auto* term = dynamic_cast<const DO3Maksehto*>(current.get());
    ASSERT_NE(term, nullptr) << "the list stands on a payment term";
    ASSERT_TRUE(picker->MenuHyvaksy->Enabled());
    picker->MenuHyvaksy->Click();
    QApplication::processEvents();
    EXPECT_EQ(editor.EditMaksehto->AsString(), term->MAKSEHTOTUNNUS);
    EXPECT_EQ(editor.ViewMaksehto->Caption(), term->MAKSEHTOTEXT);
    ASSERT_TRUE(owner_.Business->Customer()->Maksehto);
    EXPECT_EQ(owner_.Business->Customer()->Maksehto->RecordId, term->RecordId);
    EXPECT_TRUE(editor.IsModified());
    EXPECT_EQ(editor.Picker(5), nullptr) << "the picker is freed once its row is taken";
}

TEST_F(CustomerEditWindow, ClearingTheBillToCustomerStoresNone) {
    company_.Exec("INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI) VALUES (888, 1, 'Emo Oy')");
    TUIE3Asiakas& editor = NewEditor();
    // Link 3 is set straight from the row, without going through a picker.
    editor.SetLink(3, CDAO3Sidosdet::ReadById(888, false), false);
    EXPECT_EQ(editor.EditLaskutetas->AsString(), "Emo Oy");
    // The clear command works on the field that has the focus, so the focus is put there first.
    editor.EditLaskutetas->setFocus();
    editor.MenuTyhjennaClick();
    EXPECT_EQ(editor.EditLaskutetas->AsString(), "");
    Type(editor.EditNimi, "Ylläs Oy");
    testsupport::Press(editor, Qt::Key_F9);
    ASSERT_EQ(owner_.Saves, 1);
    // No link is stored as 0. The condition on the name is needed because SIDOSDET also holds the
    // row of Emo Oy.
    EXPECT_EQ(Count("SELECT LASKUSIDOSID FROM SIDOSDET WHERE NIMI = 'Ylläs Oy'"), 0);
}

// Two child processes add a customer each to the same company directory, so the numbering is tried
// between real processes and not just between two windows.
TEST_F(CustomerEditWindow, TwoWorkstationsAddingAtOnceGetDifferentNumbersAndTheSeriesPassesBoth) {
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t first = StartWorkstation("add", company_.Directory(), "Alfa Oy", go[0], -1);
    const pid_t second = StartWorkstation("add", company_.Directory(), "Beeta Oy", go[0], -1);
    // The children keep their own copies of the read end, so closing it here takes nothing from
    // them.
    close(go[0]);
    // One byte for each child, written in one call, so that the two start as close together as
    // possible.
    const char start[2] = {'g', 'g'};
    ASSERT_EQ(write(go[1], start, 2), 2);
    close(go[1]);
    for (pid_t child : {first, second}) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ASIAKAS"), 2);
    const int32_t highest = Count("SELECT MAX(ASIAKASNO) FROM ASIAKAS");
    const int32_t lowest = Count("SELECT MIN(ASIAKASNO) FROM ASIAKAS");
    EXPECT_NE(lowest, highest) << "each customer has a number of its own";
    EXPECT_GE(lowest, 4000);
    // Which child comes first is left open, so no exact numbers are expected. If they got 4000 and
    // 4001, the series has to stand at 4002 or more.
    EXPECT_GT(Series(), highest);
}

}  // namespace
}  // namespace partiestest
