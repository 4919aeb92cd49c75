// The view modules of the code tables and parties: the filters they build
// (exactly, from numbers only), the lookups and calculated fields, and the
// searches, which take a text as it is and never into a filter.
#include <gtest/gtest.h>

#include <functional>

#include "PartyTestSupport.h"
#include "data/TDV3Alvkoodi.h"
#include "data/TDV3Asiakas.h"
#include "data/TDV3Asiaryhm.h"
#include "data/TDV3Henkkunta.h"
#include "data/TDV3Kayttaja.h"
#include "data/TDV3Kiermaksu.h"
#include "data/TDV3Kptili.h"
#include "data/TDV3Lomake.h"
#include "data/TDV3Lomkentta.h"
#include "data/TDV3Maksehto.h"
#include "data/TDV3Myynpiiri.h"
#include "data/TDV3Postlista.h"
#include "data/TDV3Sidoshenk.h"
#include "data/TDV3Sidostarra.h"
#include "data/TDV3Titteli.h"
#include "data/TDV3Toimehto.h"
#include "data/TDV3Toimitta.h"
#include "data/TDV3Toimryhm.h"
#include "data/TDV3Toimtapa.h"
#include "data/TDV3Valuutta.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TField.h"

namespace datatest {
namespace {

// Wraps each view constructor in one signature for the case table. The 0 leaves opening to the
// test, so the filter can be read before any table is opened.
template <class View>
std::unique_ptr<TKVL3Table> MakeView(TKVL3Database* database) {
    return std::make_unique<View>(database, 0);
}

// Doubles each apostrophe for use inside an SQL literal: O'Brien becomes O''Brien.
std::string Quoted(const std::string& text) {
    std::string quoted;
    for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted;
}

// Gives each test a new company with the party tables and the code tables, since the views look up
// names, titles and accounts across both groups. Views are made inside the tests and so are gone
// before the company they borrow from.
class PartyViews : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<const TKVL3TableDef*> definitions = PartyTableDefinitions();
        // TITTELI is in both lists, and creating the same table twice would fail, so it is taken
        // from the party list only.
        for (const TKVL3TableDef* code : CodeTableDefinitions())
            if (code != &TDB3Titteli::Definition()) definitions.push_back(code);
        // A fatal failure in SetUp keeps the test body from running, so tests may use database
        // without a check.
        ASSERT_TRUE(CreateFromDefinitions(company, definitions, SetupseqTable(1000, 1)));
        database = &company.Open();
    }

    // The values of a field over the rows the view shows, in order.
    static std::vector<std::string> Column(TKVL3Table& view, const std::string& field) {
        std::vector<std::string> values;
        // The walk starts from the first row whatever the position was and leaves the view at its
        // end, so a test that reads single fields afterwards must move to a row first.
        for (view.KVLTable->First(); !view.KVLTable->Eof(); view.KVLTable->Next())
            values.push_back(view.KVLTable->FieldByName(field)->AsString());
        return values;
    }

    TestCompanyDatabase company;
    // Borrowed from company; null until SetUp has run.
    TKVL3Database* database = nullptr;
};

// The filter text is compared before the view is opened; opening it then proves that the database
// accepts that text. The customer and supplier views add AKTIIVI = 0, and the two group views
// share one table and differ only in SIDOSTYYPPI.
TEST_F(PartyViews, EachViewStartsWithItsFilter) {
    const std::string active = "(TILA = 0)";
    struct Case {
        std::string view;
        std::function<std::unique_ptr<TKVL3Table>(TKVL3Database*)> make;
        std::string filter;
    };
    const Case cases[] = {
        {"Alvkoodi", MakeView<TDV3Alvkoodi>, active},
        {"Henkkunta", MakeView<TDV3Henkkunta>, active},
        {"Kayttaja", MakeView<TDV3Kayttaja>, active},
        {"Valuutta", MakeView<TDV3Valuutta>, active},
        {"Kiermaksu", MakeView<TDV3Kiermaksu>, active},
        {"Kptili", MakeView<TDV3Kptili>, active},
        {"Lomake", MakeView<TDV3Lomake>, ""},
        {"Lomkentta", MakeView<TDV3Lomkentta>, ""},
        {"Maksehto", MakeView<TDV3Maksehto>, active},
        {"Myynpiiri", MakeView<TDV3Myynpiiri>, active},
        {"Titteli", MakeView<TDV3Titteli>, active},
        {"Toimehto", MakeView<TDV3Toimehto>, active},
        {"Toimtapa", MakeView<TDV3Toimtapa>, active},
        {"Asiakas", MakeView<TDV3Asiakas>, "(TILA = 0) AND (AKTIIVI = 0)"},
        {"Toimitta", MakeView<TDV3Toimitta>, "(TILA = 0) AND (AKTIIVI = 0)"},
        {"Asiaryhm", MakeView<TDV3Asiaryhm>, "(TILA = 0) AND (SIDOSTYYPPI = 1)"},
        {"Toimryhm", MakeView<TDV3Toimryhm>, "(TILA = 0) AND (SIDOSTYYPPI = 2)"},
        {"Sidoshenk", MakeView<TDV3Sidoshenk>, ""},
        {"Postlista", MakeView<TDV3Postlista>, ""},
        {"Sidostarra", MakeView<TDV3Sidostarra>, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        std::unique_ptr<TKVL3Table> view = c.make(database);
        EXPECT_EQ(view->KVLTable->Filter(), c.filter);
        // A view must switch filtering on exactly when it has a filter text.
        EXPECT_EQ(view->KVLTable->Filtered(), !c.filter.empty());
        view->OpenIfClosed();
        EXPECT_TRUE(view->KVLTable->Active());
    }
}

// Filters are checked as text on closed views, with no rows needed. Each call must build the whole
// filter anew, so no condition from the call before may linger.
TEST_F(PartyViews, ListFiltersAreBuiltExactly) {
    TDV3Asiakas customers(database, 0);
    struct CustomerCase {
        int32_t staff;
        int16_t from, to, active;
        std::string filter;
        int result;
    };
    // Columns are staff id, group code from and to, the AKTIIVI value, the filter and the result.
    // A range needs both ends: with 5 and 0, or 0 and 5, the call returns 1 and leaves the range
    // out but still sets the rest. With both 0 no range is asked for and the result is 0. Negative
    // codes count as given, so -2 to 5 is a valid range.
    const CustomerCase customerCases[] = {
        {0, 5, 0, 0, "(TILA = 0) AND (AKTIIVI = 0)", 1},
        {0, 0, 5, 1, "(TILA = 0) AND (AKTIIVI = 1)", 1},
        {7, 0, 0, 0, "(TILA = 0) AND (AKTIIVI = 0) AND (HENKKUNTAID = 7)", 0},
        {0, 3, 5, 0, "(TILA = 0) AND (AKTIIVI = 0) AND (SIDOSLAJITUNNUS >= 3) AND (SIDOSLAJITUNNUS <= 5)", 0},
        {7, -2, 5, 1,
         "(TILA = 0) AND (AKTIIVI = 1) AND (HENKKUNTAID = 7) AND (SIDOSLAJITUNNUS >= -2) AND "
         "(SIDOSLAJITUNNUS <= 5)",
         0},
    };
    for (const CustomerCase& c : customerCases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(customers.SetListFilter(c.staff, c.from, c.to, c.active), c.result);
        EXPECT_EQ(customers.KVLTable->Filter(), c.filter);
        EXPECT_TRUE(customers.KVLTable->Filtered());
    }
    // The last case left a staff member and a range in the filter; setting the active state alone
    // drops them both.
    customers.SetActiveFilter(1);
    EXPECT_EQ(customers.KVLTable->Filter(), "(TILA = 0) AND (AKTIIVI = 1)");

    TDV3Toimitta suppliers(database, 0);
    EXPECT_EQ(suppliers.SetListFilter(2, 4, 0), 0);
    EXPECT_EQ(suppliers.KVLTable->Filter(),
              "(TILA = 0) AND (AKTIIVI = 0) AND (SIDOSLAJITUNNUS >= 2) AND (SIDOSLAJITUNNUS <= 4)");
    // Half a range again returns 1, and the 2 to 4 of the call before must not remain.
    EXPECT_EQ(suppliers.SetListFilter(2, 0, 1), 1);
    EXPECT_EQ(suppliers.KVLTable->Filter(), "(TILA = 0) AND (AKTIIVI = 1)");

    TDV3Lomake forms(database, 0);
    // The form view starts without a filter; choosing a print type adds the TILA condition
    // together with it.
    forms.SetTulosteFilter(6);
    EXPECT_EQ(forms.KVLTable->Filter(), "(TILA = 0) AND (TULOSTE = 6)");
    TDV3Lomkentta fields(database, 0);
    fields.FilterByLomake(42);
    EXPECT_EQ(fields.KVLTable->Filter(), "(LOMAKEID = 42)");
}

// Adds five customers chosen so that order by id, by name and by number can be told apart, and so
// that both reasons for hiding a row occur.
class CustomerList : public PartyViews {
  protected:
    void SetUp() override {
        // The base must run first, as it creates the tables and opens the company.
        PartyViews::SetUp();
        struct Row {
            int32_t id;
            const char* aakkos;
            int32_t number;
            const char* name;
            int32_t tila;
            int16_t aktiivi;
        };
        // Ids 1 to 3 are shown. Id 4 is hidden by its nonzero TILA and id 5 by AKTIIVI 1. Two
        // names carry characters with a meaning in SQL, an apostrophe and a percent sign.
        const Row rows[] = {{1, "BETA", 20, "Beta Oy", 0, 0},
                            {2, "ALFA", 10, "Alfa 100% Oy", 0, 0},
                            {3, "OBRIEN", 30, "O'Brien Oy", 0, 0},
                            {4, "POISTETTU", 40, "Poistettu Oy", 4, 0},
                            {5, "PASSIIVI", 50, "Passiivi Oy", 0, 1}};
        for (const Row& r : rows) {
            company.Exec(CustomerRow(r.id, r.aakkos, r.number, 0, r.tila, r.aktiivi));
            // The phone number ends in the id, so a name paired with the wrong details row would
            // be noticed.
            company.Exec("INSERT INTO SIDOSDET (SIDOSID, NIMI, PUHELIN, EMAIL) VALUES (" +
                         std::to_string(r.id) + ", '" + Quoted(r.name) + "', '09-" + std::to_string(r.id) +
                         "', 'x@example.fi')");
        }
    }
};

TEST_F(CustomerList, ShowsActiveCustomersWithTheirDetails) {
    TDV3Asiakas view(database, 1);
    view.SortByName();
    // Sorted by name the ids run 2, 1, 3, which the phone numbers below repeat.
    EXPECT_EQ(Column(view, "AAKKOSID"), (std::vector<std::string>{"ALFA", "BETA", "OBRIEN"}));
    EXPECT_EQ(Column(view, "NIMI"), (std::vector<std::string>{"Alfa 100% Oy", "Beta Oy", "O'Brien Oy"}));
    EXPECT_EQ(Column(view, "PUHELIN"), (std::vector<std::string>{"09-2", "09-1", "09-3"}));
    view.SortByNumber();
    EXPECT_EQ(Column(view, "ASIAKASNO"), (std::vector<std::string>{"10", "20", "30"}));
    // Changing the filter on the open view takes effect at once: only id 5 remains, and the
    // removed id 4 stays hidden.
    view.SetActiveFilter(1);
    EXPECT_EQ(Column(view, "NIMI"), std::vector<std::string>{"Passiivi Oy"});
}

// The first argument of both searches picks the field: 4 looks in the party name, while 1 and 2 go
// to the nearest sort name and customer number. Text is matched literally and without regard to
// case.
TEST_F(CustomerList, SearchTextsAreTakenAsTheyAre) {
    TDV3Asiakas view(database, 1);
    view.SortByName();
    const std::string filter = view.KVLTable->Filter();
    view.KVLTable->First();
    EXPECT_TRUE(view.FindNextBy(4, "o'b"));
    EXPECT_EQ(view.KVLTable->FieldByName("AAKKOSID")->AsString(), "OBRIEN");
    // FindNextBy starts from the current row, so each search is preceded by a return to the first
    // one.
    view.KVLTable->First();
    EXPECT_TRUE(view.FindNextBy(4, "100%"));
    EXPECT_EQ(view.KVLTable->FieldByName("AAKKOSID")->AsString(), "ALFA");
    // As patterns, B% and _eta would match Beta Oy, and the last two would widen a filter if they
    // were joined into it. Taken literally, none of them occurs in a name.
    for (const char* text : {"B%", "_eta", "*", "' OR '1'='1", ") OR (TILA <> 0"}) {
        SCOPED_TRACE(text);
        view.KVLTable->First();
        EXPECT_FALSE(view.FindNextBy(4, text));
    }
    EXPECT_EQ(view.KVLTable->Filter(), filter) << "no search reaches the filter";
    // Beta does exist, so the false comes from 9 not being a field that can be searched.
    EXPECT_FALSE(view.FindNextBy(9, "Beta"));

    // Needs the matching order: sort name here, and customer number for the search below.
    view.GotoNearestBy(1, "B");
    EXPECT_EQ(view.KVLTable->FieldByName("AAKKOSID")->AsString(), "BETA");
    view.SortByNumber();
    // No customer has number 25; among 10, 20 and 30 the next one up is 30.
    view.GotoNearestBy(2, "25");
    EXPECT_EQ(view.KVLTable->FieldByName("ASIAKASNO")->AsInteger(), 30);
    // A number search converts its text first and throws on anything that isn't a number, before
    // the cursor moves.
    EXPECT_THROW(view.GotoNearestBy(2, "1 OR 1=1"), vcl::Exception);
    EXPECT_EQ(view.KVLTable->FieldByName("ASIAKASNO")->AsInteger(), 30) << "the row stays";
    EXPECT_EQ(view.KVLTable->Filter(), filter);
}

// A register where a search finds many parties or only a few: both find the
// first match from the current row on, in key order, among the rows the view
// shows, as a walk of the view would.
TEST_F(PartyViews, ANameSearchFindsTheNextMatchOfTheViewHoweverManyPartiesHoldTheText) {
    constexpr int kParties = 90;
    // Keys run against the ids; every seventh party is removed, every ninth is named apart.
    auto key = [](int id) { return "K" + std::to_string(1000 - id); };
    // 63 is a multiple of both 7 and 9, so one party with the special name is hidden, and the
    // cases below step over it.
    auto removed = [](int id) { return id % 7 == 0; };
    auto special = [](int id) { return id % 9 == 0; };
    for (int id = 1; id <= kParties; ++id) {
        company.Exec(CustomerRow(id, key(id), id, 0, removed(id) ? 4 : 0, 0));
        company.Exec("INSERT INTO SIDOSDET (SIDOSID, NIMI) VALUES (" + std::to_string(id) + ", '" +
                     (special(id) ? "Erikois " : "Yhtiö ") + std::to_string(id) + " Oy')");
    }
    // The first party from startId on in key order (ids falling) that the view shows and that holds it.
    auto expected = [&](int startId, bool onlySpecial) {
        // A plain walk that serves as the reference for the view's search: it begins with startId
        // itself and returns 0 if nothing matches.
        for (int id = startId; id >= 1; --id)
            if (!removed(id) && (!onlySpecial || special(id))) return id;
        return 0;
    };
    struct Case {
        int startId;
        const char* text;
        bool onlySpecial;
    };
    // Key order is falling ids, as 90 has K910 and 1 has K999. From 90 the text " oy" matches at
    // once, so the current row counts. From 80 the next special party is 72; from 64 it is 54,
    // since 63 is removed; from 8 there is none. A start id must not be a multiple of 7, or Locate
    // won't find it.
    const Case cases[] = {{90, " oy", false},    {85, "OY", false},        {78, "oy", false},
                          {80, "erikois", true}, {64, "ERIKOIS", true},    {62, "Erikois", true},
                          {8, "erikois", true},  {1, "yhtiö 1 oy", false}, {5, "nobody", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.startId) + " " + c.text);
        // A new view for each case, so that no earlier search can help or disturb this one.
        TDV3Asiakas view(database, 1);
        view.SortByName();
        const std::string filter = view.KVLTable->Filter();
        ASSERT_TRUE(view.KVLTable->Locate("SIDOSID", vcl::Variant(c.startId), vcl::TLocateOptions()));
        // Wrapped in std::string because comparing two char pointers would compare addresses.
        const int want = std::string(c.text) == "nobody" ? 0 : expected(c.startId, c.onlySpecial);
        EXPECT_EQ(view.FindNextBy(4, c.text), want != 0);
        if (want != 0) EXPECT_EQ(view.KVLTable->FieldByName("SIDOSID")->AsInteger(), want);
        EXPECT_EQ(view.KVLTable->Filter(), filter);
    }
}

// The view keeps its search between searches: each one reads the names as they
// stand, so a name saved meanwhile is found, and one changed away no longer is.
TEST_F(PartyViews, ARepeatedNameSearchReadsTheNamesSavedSinceTheLastOne) {
    // Keys K101 to K112 rise with the ids, so in name order the lowest matching id is found first.
    for (int id = 1; id <= 12; ++id) {
        company.Exec(CustomerRow(id, "K" + std::to_string(100 + id), id, 0, 0, 0));
        company.Exec("INSERT INTO SIDOSDET (SIDOSID, NIMI) VALUES (" + std::to_string(id) + ", 'Yhtiö " +
                     std::to_string(id) + " Oy')");
    }
    // One view serves all the steps; making it inside the loop would hide names kept from an
    // earlier search.
    TDV3Asiakas view(database, 1);
    view.SortByName();
    struct Step {
        const char* change;  // SQL run before the search, or none
        const char* text;
        int found;  // 0: none
    };
    // The steps build on each other. Party 7 is renamed and found, then 3 is renamed and comes
    // before it, then 3 is renamed away and 7 is found again. Deleting the details of 7 leaves its
    // customer row in the view but without a name to match. The last step changes only the text
    // and finds 3.
    const Step steps[] = {
        {nullptr, "uusi", 0},
        {"UPDATE SIDOSDET SET NIMI = 'Uusi Nimi Oy' WHERE SIDOSID = 7", "uusi", 7},
        {"UPDATE SIDOSDET SET NIMI = 'Uusi Toinen Oy' WHERE SIDOSID = 3", "uusi", 3},
        {"UPDATE SIDOSDET SET NIMI = 'Vanha Oy' WHERE SIDOSID = 3", "uusi", 7},
        {"DELETE FROM SIDOSDET WHERE SIDOSID = 7", "uusi", 0},
        {nullptr, "vanha", 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.change ? step.change : "-") + " / " + step.text);
        if (step.change) company.Exec(step.change);
        view.KVLTable->First();
        EXPECT_EQ(view.FindNextBy(4, step.text), step.found != 0);
        if (step.found != 0) EXPECT_EQ(view.KVLTable->FieldByName("SIDOSID")->AsInteger(), step.found);
    }
}

// Plain and accented letters differ whatever the case; only the same letter
// in another case matches.
TEST_F(PartyViews, ANameSearchTellsAccentedLettersFromPlainOnes) {
    // Index 0 belongs to id 1. The names pair up so that only an accent or only the case separates
    // them.
    const char* names[] = {"Äimä Oy", "Aimo Oy", "Öljy Ab", "ÖLJYNEN Oy"};
    for (int id = 1; id <= 4; ++id) {
        company.Exec(CustomerRow(id, "K" + std::to_string(id), id, 0));
        company.Exec("INSERT INTO SIDOSDET (SIDOSID, NIMI) VALUES (" + std::to_string(id) + ", '" +
                     names[id - 1] + "')");
    }
    struct Case {
        const char* text;
        int32_t found;  // 0: none
    };
    // "aim" must pass over Äimä and find 2, while "ÄIMÄ" finds 1 despite the other case. "ljy"
    // fits 3 and 4 and gives the first. "y a" matches across the space in Öljy Ab, but "oy aimo"
    // finds nothing, as a match must not run from one name into the next.
    const Case cases[] = {{"aim", 2}, {"ÄIMÄ", 1}, {"imä", 1}, {"ljy", 3},     {"öljyn", 4}, {"aimä", 0},
                          {"olj", 0}, {"ima", 0},  {"y a", 3}, {"oy aimo", 0}, {"", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TDV3Asiakas view(database, 1);
        view.SortByNumber();
        view.KVLTable->First();
        EXPECT_EQ(view.FindNextBy(4, c.text), c.found != 0);
        if (c.found != 0) EXPECT_EQ(view.KVLTable->FieldByName("SIDOSID")->AsInteger(), c.found);
    }
}

// Party 42 has a separate postal address, 9, and party 43 has none. For 42 the post line and the
// country come from address 9 but the street from its own row, so the fallback is made for each
// field and not for the address as a whole.
TEST_F(PartyViews, LabelsPrintThePostalAddressFieldByField) {
    company.Exec(
        "INSERT INTO SIDOSDET (SIDOSID, NIMI, LAHIOSOITE, POSTIOSOITE, MAA, POSTISIDOSOSOITEID) VALUES "
        "(42, 'Oy Ab', 'Katu 1', '00100 HELSINKI', 'Suomi', 9)");
    company.Exec(
        "INSERT INTO SIDOSDET (SIDOSID, NIMI, LAHIOSOITE, POSTIOSOITE, MAA) VALUES "
        "(43, 'Toinen Oy', 'Tie 2', '33100 TAMPERE', 'Suomi')");
    company.Exec(
        "INSERT INTO SIDOSOSOITE (SIDOSOSOITEID, LAHIOSOITE, POSTIOSOITE, MAA) VALUES "
        "(9, '', 'PL 5, 00101 HELSINKI', 'Finland')");
    company.Exec("INSERT INTO TITTELI (TITTELIID, TITTELINIMI, TILA) VALUES (4, 'Johtaja', 0)");
    company.Exec(
        "INSERT INTO SIDOSHENK (SIDOSHENKID, SIDOSTYYPPI, SIDOSID, NIMI, TITTELIID, TILA) VALUES "
        "(7, 1, 42, 'Matti', 4, 0)");
    // The values follow the column order of SIDOSTARRA: label 1 is for contact 7 of party 42, and
    // label 2 has contact 0, meaning the party itself.
    company.Exec("INSERT INTO SIDOSTARRA VALUES (1, 3, 42, 7, 'OYAB', 100, 1, 0)");
    company.Exec("INSERT INTO SIDOSTARRA VALUES (2, 3, 43, 0, 'TOINEN', 33100, 1, 0)");
    TDV3Sidostarra view(database, 1);
    view.SortByAakkosid();
    EXPECT_EQ(Column(view, "NIMI"), (std::vector<std::string>{"Oy Ab", "Toinen Oy"}));
    EXPECT_EQ(Column(view, "HENKNIMI"), (std::vector<std::string>{"Matti", ""}));
    // Takes two steps, from the label to contact 7 and from there to title 4; without a contact
    // the field stays empty.
    EXPECT_EQ(Column(view, "TITTELI"), (std::vector<std::string>{"Johtaja", ""}));
    EXPECT_EQ(Column(view, "TLAHIOSOITE"), (std::vector<std::string>{"Katu 1", "Tie 2"}));
    EXPECT_EQ(Column(view, "TPOSTIOSOITE"),
              (std::vector<std::string>{"PL 5, 00101 HELSINKI", "33100 TAMPERE"}));
    EXPECT_EQ(Column(view, "TMAA"), (std::vector<std::string>{"Finland", "Suomi"}));
    // Sorts by the number stored in the label, 100 before 33100. The printed line of party 42 says
    // 00101, so a sort by the printed text is not what happens here.
    view.SortByPostino();
    EXPECT_EQ(Column(view, "AAKKOSID"), (std::vector<std::string>{"OYAB", "TOINEN"}));

    TDV3Sidoshenk contacts(database, 1);
    EXPECT_EQ(Column(contacts, "LOOK_TITTELI"), std::vector<std::string>{"Johtaja"});
}

// Covers values that no table holds in the form shown: looked-up account numbers, percentages made
// from hundredths and joined names.
TEST_F(PartyViews, CodeTableViewsCalculateTheirFields) {
    company.Exec(
        "INSERT INTO KPTILI (KPTILIID, KPKAUSIID, TILINO, TILIKOODI, TILA) VALUES (5, 1, 3000, 1, 0)");
    company.Exec(
        "INSERT INTO ALVKOODI (ALVKOODIID, ALVTUNNUS, ALVPROS, ALVSISPROS, MYYNKPTILIID, TILA) VALUES "
        "(1, 1, 2550, 0, 5, 0)");
    // TILA is 2 here, so this rate must not appear among the looked-up accounts below.
    company.Exec("INSERT INTO ALVKOODI (ALVKOODIID, ALVTUNNUS, ALVPROS, TILA) VALUES (2, 2, 1400, 2)");
    company.Exec(
        "INSERT INTO MAKSEHTO (MAKSEHTOID, MAKSEHTOTUNNUS, KASSAPROS, TILA) VALUES (1, 'A', 250, 0)");
    company.Exec("INSERT INTO MAKSEHTO (MAKSEHTOID, MAKSEHTOTUNNUS, KASSAPROS, TILA) VALUES (2, 'B', 0, 0)");
    company.Exec(
        "INSERT INTO HENKKUNTA (HENKKUNTAID, TUNNUS, SUKUNIMI, ETUNIMET, TILA) VALUES "
        "(8, 'MV', 'Virtanen', 'Matti', 0)");
    company.Exec("INSERT INTO KAYTTAJA (HENKKUNTAID, LOGINTUNNUS, TILA) VALUES (8, 'MATTI', 0)");
    // User 9 has no row in HENKKUNTA, which tests the calculated name when its source is missing.
    company.Exec("INSERT INTO KAYTTAJA (HENKKUNTAID, LOGINTUNNUS, TILA) VALUES (9, 'ORPO', 0)");

    TDV3Alvkoodi vat(database, 1);
    EXPECT_EQ(Column(vat, "LOOK_MYYNTILINO"), std::vector<std::string>{"3000"})
        << "the soft-deleted row is hidden";
    // Column left the view at its end, so the cursor has to return before fields are read.
    vat.KVLTable->First();
    // The stored 2550 is hundredths of a percent and gives 25.5; the display text uses a decimal
    // comma.
    EXPECT_DOUBLE_EQ(vat.KVLTable->FieldByName("CALC_ALVPROS")->AsFloat(), 25.5);
    EXPECT_EQ(vat.KVLTable->FieldByName("CALC_ALVPROS")->DisplayText(), "25,5");

    TDV3Maksehto terms(database, 1);
    terms.KVLTable->First();
    EXPECT_DOUBLE_EQ(terms.KVLTable->FieldByName("CALC_KASSAAL")->AsFloat(), 2.5);
    EXPECT_EQ(terms.KVLTable->FieldByName("CALC_KASSAAL")->DisplayText(), "2,5");
    terms.KVLTable->Last();
    // Term B has a stored rate of 0, which is shown as no value at all, not as 0.
    EXPECT_TRUE(terms.KVLTable->FieldByName("CALC_KASSAAL")->IsNull());

    TDV3Kayttaja users(database, 1);
    // Surname and first names are joined with a space, and for the user without a person only that
    // space is left.
    EXPECT_EQ(Column(users, "CALC_NIMI"), (std::vector<std::string>{"Virtanen Matti", " "}));
}

}  // namespace
}  // namespace datatest
