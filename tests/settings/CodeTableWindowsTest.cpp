// The code-table windows driven offscreen: each list shows the active rows of its
// table, adds through its editor, changes a row and deletes it softly; the sort order
// of a list kind outlives the window; searches position by the upper-cased text.
#include <QTest>
#include <functional>
#include <memory>

#include "SettingsWindowSupport.h"
#include "data/DO3Valuutta.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL4Grid.h"
#include "platform/ui/DialogRunner.h"
#include "settings/CodeTableWindows.h"
#include "settings/TUIL4Alvkoodi.h"
#include "settings/TUIL4Kptili.h"
#include "support/ApplicationEnvironment.h"
#include "support/ShownGrid.h"
#include "support/SignedInAdmin.h"

namespace settingstest {
namespace {

// Drives the lists and their modal editors with key presses and clicks, then compares the grid,
// the record count and the table rows. Members() describes the kinds as data: how to open the
// list, what to type and which SQL conditions must then match one row; the first test runs the
// same add, change and delete over all of them. An editor's script is queued on the runner before
// the key that opens it, since the key press returns only after the editor has closed. The sort
// order is shared by the windows of a kind, so tests that change it set it back.
[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("settings_tests"));
// googletest owns both environments and sets them up in the order they were added: the application
// first, then the signed-in user. The pointers exist only to run the registration during static
// initialization.
[[maybe_unused]] auto* const adminEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::SignedInAdminEnvironment());

using CodeTableWindows = CodeTableDatabase;

// Applies the sort order kept for the kind before the window is activated, so a test starts with
// the list in that order. The caller owns the list.
template <class List>
std::unique_ptr<List> OpenList() {
    std::unique_ptr<List> list(ui::CreateForm<List>(nullptr, uint8_t(0)));
    list->ApplySortOrder();
    Activate(*list);
    return list;
}

// One member: its table, the editor fields to fill for a new row and for a change, and
// the checks of the stored rows.
struct MemberCase {
    std::string Table;
    std::function<std::unique_ptr<CodeTableList>()> Open;
    std::function<void(ui::TForm&)> FillNew;
    // The test adds TILA = 0 to this condition and expects exactly one match.
    std::string NewRowWhere;
    std::function<void(ui::TForm&)> Change;
    // Used twice, after the change and, with TILA <> 0, after the delete, so it has to describe
    // the row as last saved.
    std::string ChangedWhere;
    // Compared before the new row is saved and again when the editor reopens on it, so it follows
    // the entries of FillNew, not those of Change.
    std::string Caption;
    // The list's one row as the grid paints it after the add and after the change.
    std::string ShownNew, ShownChanged;
};

// The rows of a list as its grid paints them.
std::vector<std::string> ShownRows(CodeTableList& list) {
    // A '|' follows each cell's text, so an empty cell shows as two bars in a row.
    return testsupport::ReadShownGrid(*list.Grid->DBGrid).RowTexts();
}

// The reference cast throws std::bad_cast if another editor than expected opens, which fails the
// test there instead of reading through a wrong type.
template <class E>
E& As(ui::TForm& form) {
    return dynamic_cast<E&>(form);
}

std::vector<MemberCase> Members() {
    return {
        {"MAKSEHTO", [] { return OpenList<TUIL4Maksehto>(); },
         [](ui::TForm& f) {
             auto& e = As<TUIE4Maksehto>(f);
             Type(e.EditKoodi, "n14");
             Type(e.EditTeksti, "14 pv netto");
             Type(e.NumNettopv, "14");
             // Stored in hundredths: 2,5 becomes 250 in the table and is shown as 2,5 again.
             Type(e.NumKassapros, "2,5");
         },
         "MAKSEHTOTUNNUS = 'N14' AND NETTOPAIVIA = 14 AND KASSAPROS = 250",
         [](ui::TForm& f) { Type(As<TUIE4Maksehto>(f).EditTeksti, "Neljätoista"); },
         "MAKSEHTOTEXT = 'Neljätoista'", "Maksuehto : N14 - 14 pv netto", "N14|14 pv netto||2,5|14|",
         "N14|Neljätoista||2,5|14|"},
        {"TOIMEHTO", [] { return OpenList<TUIL4Toimehto>(); },
         [](ui::TForm& f) {
             auto& e = As<TUIE4Toimehto>(f);
             Type(e.EditKoodi, "exw");
             Type(e.EditEhto, "Noudettuna");
         },
         "TOIMEHTOTUNNUS = 'EXW'", [](ui::TForm& f) { Type(As<TUIE4Toimehto>(f).EditEhto, "Ex works"); },
         "TOIMEHTOTEXT = 'Ex works'", "Toimitusehto : EXW - Noudettuna", "EXW|Noudettuna|", "EXW|Ex works|"},
        {"TOIMTAPA", [] { return OpenList<TUIL4Toimtapa>(); },
         [](ui::TForm& f) {
             auto& e = As<TUIE4Toimtapa>(f);
             Type(e.EditKoodi, "POS");
             Type(e.EditTapa, "Posti");
             e.CBPikatoimitus->SetChecked(true);
         },
         "TOIMTAPATUNNUS = 'POS' AND VALINNAT = 1",
         [](ui::TForm& f) { Type(As<TUIE4Toimtapa>(f).EditTapa, "Posti Oy"); }, "TOIMTAPATEXT = 'Posti Oy'",
         "Toimitustapa : POS - Posti", "POS|Posti|", "POS|Posti Oy|"},
        {"VALUUTTA", [] { return OpenList<TUIL4Valuutta>(); },
         [](ui::TForm& f) {
             auto& e = As<TUIE4Valuutta>(f);
             Type(e.EditKoodi, "nok");
             Type(e.EditNimi, "Norjan kruunu");
         },
         "VALUUTTATUNNUS = 'NOK'", [](ui::TForm& f) { Type(As<TUIE4Valuutta>(f).EditNimi, "Kruunu"); },
         "VALUUTTANIMI = 'Kruunu'", "Valuutta : NOK - Norjan kruunu", "NOK|Norjan kruunu|0,000000|0,000000|",
         "NOK|Kruunu|0,000000|0,000000|"},
        {"TITTELI", [] { return OpenList<TUIL4Titteli>(); },
         [](ui::TForm& f) { Type(As<TUIE4Titteli>(f).EditNimi, "Myyntipäällikkö"); },
         "TITTELINIMI = 'Myyntipäällikkö'",
         [](ui::TForm& f) { Type(As<TUIE4Titteli>(f).EditNimi, "Johtaja"); }, "TITTELINIMI = 'Johtaja'",
         "Titteli : Myyntipäällikkö", "Myyntipäällikkö|", "Johtaja|"},
        {"MYYNPIIRI", [] { return OpenList<TUIL4Myynpiiri>(); },
         [](ui::TForm& f) {
             auto& e = As<TUIE4Myynpiiri>(f);
             // The code is stored and listed, but the expected caption carries the name alone.
             Type(e.EditTunnus, "ETELA");
             Type(e.EditNimi, "Etelä-Suomi");
         },
         "MYYNPIIRITUNNUS = 'ETELA'", [](ui::TForm& f) { Type(As<TUIE4Myynpiiri>(f).EditNimi, "Uusimaa"); },
         "MYYNPIIRINIMI = 'Uusimaa'", "Myyntipiiri : Etelä-Suomi", "ETELA|Etelä-Suomi|", "ETELA|Uusimaa|"},
        {"KIERMAKSU", [] { return OpenList<TUIL4Kiermaksu>(); },
         [](ui::TForm& f) {
             auto& e = As<TUIE4Kiermaksu>(f);
             Type(e.NumTunnus, "12");
             Type(e.EditNimi, "Renkaat");
         },
         "KIERMAKSUTUNNUS = 12", [](ui::TForm& f) { Type(As<TUIE4Kiermaksu>(f).EditNimi, "Akut"); },
         "KIERMAKSUNIMI = 'Akut'", "Kierrätysmaksu : 12 - Renkaat", "12|Renkaat|0,00|", "12|Akut|0,00|"},
        {"HENKKUNTA", [] { return OpenList<TUIL4Henkkunta>(); },
         [](ui::TForm& f) {
             auto& e = As<TUIE4Henkkunta>(f);
             Type(e.EditKoodi, "mv");
             Type(e.EditSukunimi, "Virtanen");
             Type(e.EditEtunimet, "Matti");
             e.RGLasktapa->SetItemIndex(2);
         },
         "TUNNUS = 'MV' AND LASKENTATAPA = 2",
         [](ui::TForm& f) { Type(As<TUIE4Henkkunta>(f).EditPuhelin, "040 123"); }, "PUHELIN = '040 123'",
         "Henkilö : Virtanen Matti", "MV|Virtanen|Matti|||", "MV|Virtanen|Matti|040 123||"},
        {"KPTILI", [] { return OpenList<TUIL4Kptili>(); },
         [](ui::TForm& f) {
             auto& e = As<TUIE4Kptili>(f);
             Type(e.NumTilino, "3100");
             Type(e.EditTilinimi, "Palvelumyynti");
             // ALVKPTILIID gets no entry; the row must then hold 0, as a NULL would not match the
             // condition.
             Type(e.NumKoodi, "5");
         },
         "TILINO = 3100 AND TILIKOODI = 5 AND ALVKPTILIID = 0",
         [](ui::TForm& f) { Type(As<TUIE4Kptili>(f).EditTilinimi, "Palvelut"); }, "TILINIMI = 'Palvelut'",
         "Kirjanpitotili : 3100 - Palvelumyynti", "3100|5|Palvelumyynti||", "3100|5|Palvelut||"},
        {"ALVKOODI", [] { return OpenList<TUIL4Alvkoodi>(); },
         [](ui::TForm& f) {
             auto& e = As<TUIE4Alvkoodi>(f);
             Type(e.NumAlvtunnus, "3");
             Type(e.EditKuvaus, "Ruoka");
             Type(e.EditVatcode, "S");
         },
         "ALVTUNNUS = 3 AND VATCODE = 'S'",
         [](ui::TForm& f) { Type(As<TUIE4Alvkoodi>(f).EditKuvaus, "Elintarvikkeet"); },
         "ALVKUVAUS = 'Elintarvikkeet'", "Alvkoodi : 3 - Ruoka", "3|Ruoka|0,0|0,0|||S|",
         "3|Elintarvikkeet|0,0|0,0|||S|"},
    };
}

TEST_F(CodeTableWindows, EachListAddsChangesAndDeletesSoftly) {
    for (const MemberCase& c : Members()) {
        SCOPED_TRACE(c.Table);
        auto list = c.Open();
        EXPECT_EQ(list->Table().KVLTable->RecordCount(), 0);
        ui::ScriptedDialogRunner runner;
        runner.Then([&](ui::TForm& editor) {
            auto& e = dynamic_cast<CodeTableEditor&>(editor);
            EXPECT_EQ(e.BtnPer->Caption(), "Sulje Esc");
            c.FillNew(editor);
            // Rebuilds the caption from the fields just typed. The editor reopened for the change
            // must show the same text without this call.
            e.UpdateCaption();
            EXPECT_EQ(e.Caption(), c.Caption);
            // F9 saves the row and leaves an empty record for the next one, so Escape is needed
            // before the key press on the list can return.
            testsupport::Press(e, Qt::Key_F9);
            EXPECT_FALSE(e.IsModified()) << "add mode stays open on an empty record";
            testsupport::Press(e, Qt::Key_Escape);
        });
        testsupport::Press(*list, Qt::Key_Insert);
        // Confirms that the editor really opened; otherwise the expectations inside the script
        // would be skipped without a failure.
        EXPECT_EQ(runner.PendingScripts(), 0u);
        EXPECT_EQ(Value("SELECT COUNT(*) FROM " + c.Table + " WHERE TILA = 0 AND " + c.NewRowWhere), 1);
        EXPECT_EQ(list->Table().KVLTable->RecordCount(), 1);
        EXPECT_EQ(ShownRows(*list), std::vector<std::string>{c.ShownNew});

        runner.Then([&](ui::TForm& editor) {
            auto& e = dynamic_cast<CodeTableEditor&>(editor);
            EXPECT_EQ(e.Caption(), c.Caption);
            c.Change(editor);
            EXPECT_TRUE(e.IsModified());
            testsupport::Click(e.BtnTalt);
            EXPECT_EQ(e.ModalResult(), ui::mrCancel) << "a saved change closes the editor";
        });
        // On the list F9 opens the editor on the current row, while inside the editor the same key
        // saved.
        testsupport::Press(*list, Qt::Key_F9);
        EXPECT_EQ(runner.PendingScripts(), 0u);
        EXPECT_EQ(Value("SELECT COUNT(*) FROM " + c.Table + " WHERE " + c.ChangedWhere), 1);
        EXPECT_EQ(ShownRows(*list), std::vector<std::string>{c.ShownChanged});

        // Fetched while the row is still current, since the question names it and the row leaves
        // the list afterwards.
        std::string name;
        list->EntityName(name);
        company_.Messages().Answer(ui::Button::Yes);
        testsupport::Press(*list, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(Texts().back(), name + " ollaan poistamassa\nOletko varma ?");
        EXPECT_EQ(Value("SELECT COUNT(*) FROM " + c.Table + " WHERE TILA <> 0 AND " + c.ChangedWhere), 1)
            << "the row stays, marked deleted";
        EXPECT_EQ(list->Table().KVLTable->RecordCount(), 0);
        list->close();
        // Lets events queued by the close run before the unique_ptr destroys the window at the end
        // of the pass.
        ProcessEvents();
    }
}

TEST_F(CodeTableWindows, AnEmptyCodeIsRefusedAndNothingStored) {
    auto list = OpenList<TUIL4Maksehto>();
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& editor) {
        auto& e = As<TUIE4Maksehto>(editor);
        // Fills the text but not the code, which is mandatory, so F9 must refuse the row.
        Type(e.EditTeksti, "Ilman tunnusta");
        testsupport::Press(e, Qt::Key_F9);
        EXPECT_EQ(Texts().back(), "Kaikkia pakollisia kenttiä ei ole täytetty !!!");
        EXPECT_EQ(e.EditTeksti->AsString(), "Ilman tunnusta") << "the entries stay";
        // The refused entries are still in the fields; clearing the mark lets Escape close the
        // editor as an unchanged one.
        e.ClearModified();
        testsupport::Press(e, Qt::Key_Escape);
    });
    testsupport::Press(*list, Qt::Key_Insert);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM MAKSEHTO"), 0);
}

TEST_F(CodeTableWindows, TheSortOrderOfAKindOutlivesItsWindowAndSearchesUpperCase) {
    // Code order gives Zeta, alfa, Beta and text order alfa, Beta, Zeta, so the two orders place
    // each row differently.
    for (const char* row : {"(1, 'A30', 'Zeta', 0, 30, 0, 0, 0)", "(2, 'B14', 'alfa', 0, 14, 0, 0, 0)",
                            "(3, 'C07', 'Beta', 0, 7, 0, 0, 0)"})
        company_.Exec(std::string("INSERT INTO MAKSEHTO VALUES ") + row);
    {
        auto list = OpenList<TUIL4Maksehto>();
        EXPECT_EQ(list->MenuHHae->Caption(), "&Hae tunnuksella");
        list->FindCode("b");
        EXPECT_EQ(list->Table().KVLTable->FieldByName("MAKSEHTOTUNNUS")->AsString(), "B14");
        list->SortByField2();
        EXPECT_EQ(list->MenuHHae->Caption(), "&Hae tekstillä");
        EXPECT_EQ(list->MenuHHaeAlt->Caption(), "H&ae tunnuksella");
        list->close();
        ProcessEvents();
    }
    auto list = OpenList<TUIL4Maksehto>();
    EXPECT_EQ(list->SortChoice(), 1) << "the next list of the kind opens in text order";
    // FindCode looks among the codes in text order too: "c0" finds C07, whose text is Beta, though
    // no text starts that way.
    list->FindCode("c0");
    EXPECT_EQ(list->Table().KVLTable->FieldByName("MAKSEHTOTEXT")->AsString(), "Beta");

    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& dialog) {
        EXPECT_EQ(dialog.Caption(), "Haetaan maksuehtoa");
        dialog.SetModalResult(ui::mrCancel);
    });
    // A typed character opens the search dialog. "z" would match Zeta, so staying on Beta shows
    // that the search was dropped.
    std::string typed = "z";
    list->FormKeyPress(typed);
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(list->Table().KVLTable->FieldByName("MAKSEHTOTEXT")->AsString(), "Beta")
        << "cancel moves nothing";
    // The order outlives the window, so without this a later test could find the list in text
    // order.
    list->SortByField1();
}

TEST_F(CodeTableWindows, ALookupOpensInLookupModeOnItsStartCode) {
    for (const char* row :
         {"(1, 'EUR', 'Euro', 1, 1, 1, 0, 0)", "(2, 'SEK', 'Ruotsin kruunu', 11.5, 11.4, 11.5, 0, 0)",
          "(3, 'USD', 'Dollari', 1.1, 1.09, 1.1, 0, 0)"})
        company_.Exec(std::string("INSERT INTO VALUUTTA VALUES ") + row);
    // The start code comes in lower case and must still land on SEK, the second row, not on the
    // first.
    std::unique_ptr<TUIL4Valuutta> lookup(CreateValuuttaLookup(nullptr, "sek"));
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->LookupId, 8);
    EXPECT_EQ(lookup->Table().KVLTable->FieldByName("VALUUTTATUNNUS")->AsString(), "SEK");
    std::unique_ptr<DA3QuorvObj> selected = lookup->SelectedObject();
    // Checked as a pointer first: ASSERT_NE ends the test on a wrong type, so the reference cast
    // after it can't throw.
    ASSERT_NE(dynamic_cast<DO3Valuutta*>(selected.get()), nullptr);
    EXPECT_EQ(dynamic_cast<DO3Valuutta&>(*selected).VALUUTTANIMI, "Ruotsin kruunu");
}

TEST_F(CodeTableWindows, SearchMenusNameTheWordsOfEachOrder) {
    struct Case {
        std::function<std::unique_ptr<CodeTableList>()> Open;
        // Index 0 is the caption of MenuHHae, index 1 that of MenuHHaeAlt.
        const char* CodeOrder[2];
        const char* TextOrder[2];
    };
    // The captions are not always a plain swap: the first kind says "tekstillä" for the
    // alternative but "nimellä" once text order is active. Hence both pairs are written out.
    const Case cases[] = {
        {[] { return OpenList<TUIL4Kiermaksu>(); },
         {"&Hae tunnuksella", "H&ae tekstillä"},
         {"&Hae nimellä", "H&ae tunnuksella"}},
        {[] { return OpenList<TUIL4Kptili>(); },
         {"&Hae numerolla", "H&ae nimellä"},
         {"&Hae nimellä", "H&ae numerolla"}},
        {[] { return OpenList<TUIL4Alvkoodi>(); },
         {"&Hae tunnuksella", "H&ae kuvauksella"},
         {"&Hae kuvauksella", "H&ae tunnuksella"}},
    };
    for (const Case& c : cases) {
        auto list = c.Open();
        SCOPED_TRACE(list->Kind().Caption);
        EXPECT_EQ(list->MenuHHae->Caption(), c.CodeOrder[0]);
        EXPECT_EQ(list->MenuHHaeAlt->Caption(), c.CodeOrder[1]);
        list->SortByField2();
        EXPECT_EQ(list->MenuHHae->Caption(), c.TextOrder[0]);
        EXPECT_EQ(list->MenuHHaeAlt->Caption(), c.TextOrder[1]);
        // Restores code order for tests that open the same kinds later.
        list->SortByField1();
        list->close();
        ProcessEvents();
    }
}

}  // namespace
}  // namespace settingstest
