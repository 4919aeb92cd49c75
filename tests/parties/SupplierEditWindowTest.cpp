// The supplier edit window driven offscreen through its controls, with a
// small owner standing in for the supplier list's save protocol: a new
// supplier numbered from series 8 with its purchase-order form, forwarding
// agent, carrier and addresses, reopened; numbers another supplier took and
// an unreadable series; code fields and their pickers; renaming.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SupplierTestSupport.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Numesarj.h"
#include "data/DO3Toimitta.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL4Tableform.h"
#include "parties/TUIL3Toimitta.h"
#include "platform/ui/RecordingPrompter.h"
#include "support/TempDir.h"

namespace suppliertest {
namespace {

using testsupport::NewCompany;
using testsupport::SaveScreenshot;
using testsupport::Type;

// Fixed ids let the tests reopen and query these two suppliers without looking them up first.
constexpr int32_t kAgentId = 801;
constexpr int32_t kCarrierId = 802;

// A plain processEvents call does not reliably carry out deleteLater, so deferred deletions are
// sent explicitly. The first pass lets handlers request them, and the last one handles what the
// deletions themselves post.
void ProcessSupplierEvents() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Moves the focus into the field, types, and leaves it for another field of its page.
void Enter(TUIE3Toimitta& editor, ui::TEntryField* field, const std::string& text) {
    // A field on a hidden page cannot take the focus, so its page is brought forward first. Fields
    // outside TabOsoite are taken to be on TabToimittaja.
    editor.PageForm->SetActivePage(editor.TabOsoite->isAncestorOf(field) ? editor.TabOsoite
                                                                         : editor.TabToimittaja);
    QApplication::processEvents();
    Type(field, text);
    // Leaving the field is what makes the window look up the typed code. The focus goes to EditWWW
    // or EditNimi3 on the same page, so neither of those may be the field under test.
    ui::TEntryField* away =
        editor.PageForm->ActivePage() == editor.TabOsoite ? editor.EditWWW : editor.EditNimi3;
    away->setFocus();
    QApplication::processEvents();
}

// Accepts the current row of the supplier picker the button opened, placed on the key.
void PickSupplier(TUIE3Toimitta& editor, ui::TButton* button, int kind, const std::string& key) {
    // The click creates the picker and the kind tells which one to fetch: 7 for the forwarding
    // agent and 8 for the carrier. The assertion ends only this helper, so a calling test runs on
    // after a failure.
    button->click();
    auto* picker = dynamic_cast<TUIL3Toimitta*>(editor.Picker(kind));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->LookupId, 91);
    EXPECT_EQ(dynamic_cast<TUIL3ToimittaA*>(picker), nullptr) << "the plain list";
    picker->SelectFound(key);
    picker->MenuHyvaksy->Click();
    // The accepted picker is deleted through the event queue, so it is gone only after this call.
    // The local pointer is dead from here on.
    ProcessSupplierEvents();
    EXPECT_EQ(editor.Picker(kind), nullptr) << "freed once its row was taken";
}

// Two suppliers hold numbers 1 and 2 and series 8 stands at 700, so a new supplier is offered 700.
// The tests count on these values when they check numbers and row counts.
class SupplierEditWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        partiestest::AddCodeRows(company_);
        company_.Exec("INSERT INTO LOMAKE VALUES (9105, 5, 51, 'Ostotilaus A4', 0, 0, 0)");
        // A second payment term beside P14, which comes from the shared code rows. The
        // unknown-code test needs it as the nearest code after X.
        company_.Exec("INSERT INTO MAKSEHTO VALUES (9202, 'Z30', '30 pv netto', 0, 30, 0, 0, 0)");
        company_.Exec("INSERT INTO SIDOSLAJI VALUES (9302, 3, 'Tukkurit', 2, 0, 0)");
        AddSupplier(company_, {kAgentId, "HUOLINTA", 1, "Huolinta Oy"});
        AddSupplier(company_, {kCarrierId, "KULJETUS", 2, "Kuljetus Oy"});
        SetSupplierSeries(company_, 700);
        answers_.Install();
        owner_ = NewSupplierOwner();
    }
    void TearDown() override {
        // The owner goes first, and the deletions it causes are handled while the company database
        // is still open.
        owner_.reset();
        ProcessSupplierEvents();
    }

    int Count(const std::string& sql) { return company_.Value(sql); }
    int32_t Series() { return Count("SELECT LUKUARVO FROM NUMESARJ WHERE NUMESARJID = 8"); }
    std::vector<std::string> Texts() const { return company_.MessageTexts(); }
    // This is the record the edit window works on, so tests can see a link appear or vanish as
    // soon as a field is left, before anything is saved.
    DO3Toimitta& Record() { return *owner_->Business->Supplier(); }

    TUIE3Toimitta& NewEditor() {
        // The window is activated because code lookups depend on focus changes, which an inactive
        // window would not deliver.
        TUIE3Toimitta& editor = owner_->OpenEditor(1);
        partiestest::Activate(editor);
        return editor;
    }

    NewCompany company_;
    partiestest::KeyAndNumberAnswers answers_;
    std::unique_ptr<SupplierOwner> owner_;
};

TEST_F(SupplierEditWindow, ANewSupplierTakesSeries8WithItsFormPartiesAndAddressesAndReopensWhole) {
    TUIE3Toimitta& editor = NewEditor();
    EXPECT_EQ(editor.Caption(), "Toimittaja : ");
    EXPECT_EQ(editor.EditValuutta->AsString(), "EUR") << "a supplier without a currency shows the default";
    EXPECT_EQ(editor.ViewValuutta->Caption(), "Euroopan Unioni");
    Type(editor.EditNimi, "Tukku Oy");
    Type(editor.EditLahios, "Tukkutie 1");
    Type(editor.EditPostiosoite, "00100 HELSINKI");
    // Typed with spaces in groups of four but stored without them, as the query for
    // FI2112345600000785 checks after the save.
    Type(editor.EditIBAN, "FI21 1234 5600 0007 85");
    Enter(editor, editor.EditMaksehto, "P14");
    Enter(editor, editor.NumToimryhma, "3");
    EXPECT_EQ(editor.ViewToimryhma->Caption(), "Tukkurit");
    editor.RGToimitlaji->SetItemIndex(1);
    Enter(editor, editor.NumOstolomake, "51");
    EXPECT_EQ(editor.ViewOstolomake->Caption(), "Ostotilaus A4");
    Type(editor.EditPostlahiosoite, "PL 7");
    Type(editor.EditPostpostiosoite, "00101 HELSINKI");
    Type(editor.EditVarlahiosoite, "Varastokatu 3");
    Type(editor.EditVarpostiosoite, "01510 VANTAA");
    PickSupplier(editor, editor.SBHuolitsija, 7, "HUOLINTA");
    EXPECT_EQ(editor.EditHuolitsija->AsString(), "Huolinta Oy");
    EXPECT_EQ(editor.focusWidget(), editor.EditHuolitsija);
    PickSupplier(editor, editor.SBKuljliike, 8, "KULJETUS");
    EXPECT_EQ(editor.EditKuljliike->AsString(), "Kuljetus Oy");
    // Opening the carrier's picker must not leave one behind for the agent, so kind 7 is checked
    // after kind 8 has been used.
    EXPECT_EQ(editor.Picker(7), nullptr) << "both fields share one picker";
    SaveScreenshot(editor, "supplier-edit-address.png");

    // Ctrl+Del clears only the focused party; on another field it does nothing.
    editor.EditEmail->setFocus();
    editor.MenuCtrlDel->Click();
    EXPECT_EQ(editor.EditKuljliike->AsString(), "Kuljetus Oy");
    // The carrier is cleared before saving, so the stored row must have the agent's id and 0 for
    // the carrier. This shows that the two links are kept apart although they share a picker.
    editor.EditKuljliike->setFocus();
    editor.MenuCtrlDel->Click();
    EXPECT_EQ(editor.EditKuljliike->AsString(), "");
    EXPECT_EQ(editor.EditHuolitsija->AsString(), "Huolinta Oy");
    editor.PageForm->SetActivePage(editor.TabToimittaja);
    SaveScreenshot(editor, "supplier-edit.png");

    editor.BtnTalt->click();
    ASSERT_EQ(owner_->Saves, 1);
    // One dialog asked for sort key and number, proposing the name as typed and the series value
    // 700. The key is stored in capitals, which is why the next query looks for TUKKU OY.
    ASSERT_EQ(answers_.Shown.size(), 1u);
    EXPECT_EQ(answers_.Shown[0].Caption, "Toimittajan aakkostustekijä ja toimittajanumero");
    EXPECT_EQ(answers_.Shown[0].NumberLabel, "Toimittajanumero");
    EXPECT_EQ(answers_.Shown[0].Key, "Tukku Oy");
    EXPECT_EQ(answers_.Shown[0].Number, 700);
    EXPECT_EQ(answers_.Shown[0].Mode, 0) << "the number may be changed for a new supplier";
    const int32_t id = Count("SELECT SIDOSID FROM TOIMITTA WHERE AAKKOSID = 'TUKKU OY'");
    ASSERT_NE(id, 0);
    const std::string where = " WHERE SIDOSID = " + std::to_string(id);
    EXPECT_EQ(Count("SELECT TOIMITTANO FROM TOIMITTA" + where), 700);
    EXPECT_EQ(Count("SELECT SIDOSTYYPPI FROM SIDOSDET" + where), 2);
    EXPECT_EQ(Count("SELECT OSTOTYYPPI FROM TOIMITTA" + where), 1);
    EXPECT_EQ(Count("SELECT SIDOSLAJITUNNUS FROM TOIMITTA" + where), 3);
    EXPECT_EQ(Count("SELECT HUOLITSIJAID FROM TOIMITTA" + where), kAgentId);
    EXPECT_EQ(Count("SELECT KULJLIIKEID FROM TOIMITTA" + where), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSLOMAKE" + where), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSLOMAKE" + where + " AND TULOSTE = 5 AND LOMAKEID = 9105"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSDET" + where + " AND IBAN = 'FI2112345600000785'"), 1);
    // The EUR shown for a supplier without a currency is display only: the stored currency id
    // stays 0.
    EXPECT_EQ(Count("SELECT VALUUTTAID FROM SIDOSDET" + where), 0);
    // The save used 700, so the series moves to 701.
    EXPECT_EQ(Series(), 701);
    EXPECT_EQ(editor.EditNimi->AsString(), "") << "the add window is cleared for the next supplier";

    ASSERT_EQ(owner_->Modify(id), 0);
    // The window is fetched from the owner again after Modify instead of reusing the earlier
    // reference. Its fields are then filled from the stored rows, including the names behind the
    // linked ids.
    TUIE3Toimitta& reopened = *owner_->Editor;
    EXPECT_EQ(reopened.NumToimno->AsInteger(), 700);
    EXPECT_EQ(reopened.EditPostlahiosoite->AsString(), "PL 7");
    EXPECT_EQ(reopened.EditPostpostiosoite->AsString(), "00101 HELSINKI");
    EXPECT_EQ(reopened.EditVarlahiosoite->AsString(), "Varastokatu 3");
    EXPECT_EQ(reopened.EditVarpostiosoite->AsString(), "01510 VANTAA");
    EXPECT_EQ(reopened.EditHuolitsija->AsString(), "Huolinta Oy");
    EXPECT_EQ(reopened.EditKuljliike->AsString(), "");
    EXPECT_EQ(reopened.ViewMaksehto->Caption(), "14 pv netto");
    EXPECT_EQ(reopened.ViewOstolomake->Caption(), "Ostotilaus A4");
    EXPECT_EQ(reopened.RGToimitlaji->ItemIndex(), 1);
    EXPECT_EQ(reopened.Caption(), "Toimittaja : Tukku Oy");
    EXPECT_TRUE(Texts().empty());
}

TEST_F(SupplierEditWindow, ATypedCodeLinksAndAnUnknownOneOpensItsPickerOnTheText) {
    TUIE3Toimitta& editor = NewEditor();
    EXPECT_FALSE(editor.IsModified()) << "a new window closes without the question";
    // The code matches regardless of case: p14 finds P14, and the field then shows the stored
    // spelling.
    Enter(editor, editor.EditMaksehto, "p14");
    EXPECT_EQ(editor.EditMaksehto->AsString(), "P14");
    EXPECT_EQ(editor.ViewMaksehto->Caption(), "14 pv netto");
    ASSERT_TRUE(Record().Maksehto);
    EXPECT_EQ(Record().Maksehto->RecordId, partiestest::kMaksehtoId);
    EXPECT_EQ(editor.Picker(2), nullptr);

    // X sorts after P14 and before Z30, so the picker opens on Z30. It is accepted without moving
    // the row, which proves the position.
    Enter(editor, editor.EditMaksehto, "X");
    auto* codes = dynamic_cast<TKVL4Tableform*>(editor.Picker(2));
    ASSERT_NE(codes, nullptr) << "an unknown code opens the payment-term picker";
    EXPECT_TRUE(Texts().empty()) << "and says nothing";
    EXPECT_EQ(codes->LookupId, 3);
    codes->MenuHyvaksy->Click();
    ProcessSupplierEvents();
    EXPECT_EQ(editor.Picker(2), nullptr);
    EXPECT_EQ(editor.EditMaksehto->AsString(), "Z30") << "positioned on the nearest code to the text";
    EXPECT_EQ(editor.ViewMaksehto->Caption(), "30 pv netto");
    ASSERT_TRUE(Record().Maksehto);
    EXPECT_EQ(Record().Maksehto->RecordId, 9202);
    EXPECT_EQ(editor.focusWidget(), editor.EditMaksehto) << "the focus is back in the field";

    // The picker has gone: the window is active again.
    partiestest::Activate(editor);
    Enter(editor, editor.NumOstolomake, "51");
    ASSERT_TRUE(Record().Lomake);
    // First 51 links a form, then 0 takes the link away, so the check cannot pass merely because
    // no form was ever set.
    Enter(editor, editor.NumOstolomake, "0");
    EXPECT_FALSE(Record().Lomake) << "0 removes the purchase-order form";
    EXPECT_EQ(editor.ViewOstolomake->Caption(), "");
}

TEST_F(SupplierEditWindow, ANumberAnotherSupplierTookIsRefusedAndTheNextFreeOneOffered) {
    // This supplier takes 700, the very number the series is about to offer, as another
    // workstation could do between two saves.
    AddSupplier(company_, {803, "TOINEN", 700, "Toinen Oy"});
    TUIE3Toimitta& editor = NewEditor();
    Type(editor.EditNimi, "Kolari Oy");
    editor.BtnTalt->click();
    EXPECT_EQ(owner_->Saves, 0);
    EXPECT_EQ(Texts().back(), ToimittanoTakenText(700, 701));
    EXPECT_EQ(
        Texts().back(),
        "Toimittajanumero 700 on jo toisen toimittajan käytössä.\nToimittajalle tarjotaan numeroa 701.");
    // The refused save leaves the window open with 701 already in the number field, so a second
    // click is enough.
    EXPECT_EQ(editor.NumToimno->AsInteger(), 701);
    editor.BtnTalt->click();
    ASSERT_EQ(owner_->Saves, 1) << "the offered number saves";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TOIMITTA WHERE AAKKOSID = 'KOLARI OY' AND TOIMITTANO = 701"), 1);
    // The series follows the number actually used: 701 was saved, so 702 is next. It does not stay
    // at 700 or move just one step to 701.
    EXPECT_EQ(Series(), 702);
}

TEST_F(SupplierEditWindow, AnUnreadableSeriesSaysSoInFinnishAndSavesNothing) {
    company_.Exec("DELETE FROM NUMESARJ WHERE NUMESARJID = 8");
    // A missing series row is retried with a pause between attempts, cut here to keep the test
    // short. The setting is static, so it is restored right after the click and does not carry
    // over to later tests.
    CDAO3Numesarj::SetRetryPause(1);
    TUIE3Toimitta& editor = NewEditor();
    Type(editor.EditNimi, "Muonio Oy");
    editor.BtnTalt->click();
    CDAO3Numesarj::SetRetryPause(kSeriesRetryPauseMs);
    EXPECT_EQ(owner_->Saves, 0);
    EXPECT_EQ(Texts().back(), kToimittanoSeriesUnreadableText);
    // The two are the agent and the carrier from SetUp; the new supplier left no row.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TOIMITTA"), 2);
}

TEST_F(SupplierEditWindow, RenamingLocksTheNumberAndOtherChangesSaveWithoutTheDialog) {
    ASSERT_EQ(owner_->Modify(kAgentId), 0);
    TUIE3Toimitta& editor = *owner_->Editor;
    partiestest::Activate(editor);
    // Only the telephone changes here. The key and number dialog depends on the name, so this save
    // must go through without it.
    Type(editor.EditPuhelin, "09 123");
    editor.BtnTalt->click();
    EXPECT_EQ(owner_->Saves, 1);
    EXPECT_TRUE(answers_.Shown.empty()) << "an unchanged name saves without the dialog";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SIDOSDET WHERE SIDOSID = 801 AND PUHELIN = '09 123'"), 1);

    // Each save is followed by a new Modify, and the window is taken from the owner each time
    // because the earlier reference may no longer be the current one.
    ASSERT_EQ(owner_->Modify(kAgentId), 0);
    Type(owner_->Editor->EditNimi, "Huolinta Ab");
    owner_->Editor->BtnTalt->click();
    ASSERT_EQ(answers_.Shown.size(), 1u);
    EXPECT_EQ(answers_.Shown[0].Mode, 1) << "the number is locked while changing";
    EXPECT_EQ(answers_.Shown[0].Number, 1);
    EXPECT_EQ(answers_.Shown[0].Key, "Huolinta Ab");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TOIMITTA WHERE SIDOSID = 801 AND AAKKOSID = 'HUOLINTA AB'"), 1);
    // The supplier keeps number 1. Committing it would have changed the series, so 700 shows that
    // only a newly taken number advances it.
    EXPECT_EQ(Series(), 700) << "an unchanged number leaves the series";

    ASSERT_EQ(owner_->Modify(kAgentId), 0);
    Type(owner_->Editor->EditNimi, "");
    owner_->Editor->BtnTalt->click();
    EXPECT_EQ(Texts().back(), "Kaikkia pakollisia kenttiä ei ole täytetty !!!");
    // The count stays at the two earlier saves, the telephone and the new name: an empty name
    // stops the window before it asks its owner to save.
    EXPECT_EQ(owner_->Saves, 2);
}

}  // namespace

// The other workstation: "hold" reads a supplier (its row locked), reports
// 'r', waits, saves and reports 's'; "save" saves a new supplier under the
// number it is given and reports 's'.
TEST(SupplierWorkstation, Run) {
    // Without the mode variable this is an ordinary test run, and the test skips itself before
    // touching any database.
    const char* mode = std::getenv("QUORV_SUPPLIER_MODE");
    if (!mode) GTEST_SKIP() << "run by the two-workstation tests";
    int readFd = -1, writeFd = -1;
    std::sscanf(std::getenv("QUORV_SUPPLIER_FDS"), "%d %d", &readFd, &writeFd);
    const int32_t argument = std::atoi(std::getenv("QUORV_SUPPLIER_ARG"));
    testsupport::TempDir work("quorv-supplier-work");
    SalesDataDir = CustomerDataDir = std::getenv("QUORV_SUPPLIER_DIR");
    WorkDir = work.Path();
    ui::RecordingPrompter messages;
    ui::ScopedPrompter prompter(messages);
    TKVL3Database database;
    database.Connect();
    SetSessionDatabase(&database);
    // Each step is joined to the earlier ones with &&, so one failure stops the rest and no
    // further report is sent. An unknown mode leaves this false and fails the test.
    bool done = false;
    {
        // The inner block destroys the business object before the session database is reset and
        // the local database goes out of scope.
        CBUS3Toimitta business(new TDB3Toimitta(&database, 1));
        char c = 0;
        if (std::string(mode) == "hold") {
            done = business.Dao()->Table()->FindById(argument) && business.Read() == 0;
            c = 'r';
            // After sending 'r' the process blocks until one byte arrives. The other side thus
            // decides how long the supplier row stays locked before the save.
            done = done && write(writeFd, &c, 1) == 1 && read(readFd, &c, 1) == 1;
            business.Supplier()->PUHELIN = "040 555";
            done = done && business.Save(false) == 0;
        } else if (std::string(mode) == "save") {
            DO3Toimitta& supplier = *business.Supplier();
            supplier.Clear();
            supplier.NIMI = "Toisen Oy";
            supplier.AAKKOSID = "TOISEN OY";
            supplier.TOIMITTANO = argument;
            done = business.Save(true) == 0;
        }
        c = 's';
        // The 's' is sent only when everything before it succeeded, so the other side can take it
        // as proof of a completed save.
        done = done && write(writeFd, &c, 1) == 1;
    }
    // The recorded messages are printed to stderr because this process shows no dialogs, and a
    // failed save would otherwise give no reason.
    for (const ui::Message& message : messages.Messages()) std::fprintf(stderr, "%s\n", message.Text.c_str());
    SetSessionDatabase(nullptr);
    EXPECT_TRUE(done);
}

}  // namespace suppliertest
