// The free-form customer list over a small customer registry: joins only for the
// chosen columns, one row per live contact person, the salesperson and inactive
// choices, the sort order, and the rows against a hand-written statement.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FreeFormReportWindowTestData.h"
#include "data/DO3Henkkunta.h"
#include "dbengine/components/TQDBQuery.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TField.h"
#include "reportframework/TDR3Asiakvapaa.h"
#include "support/NewCompany.h"

namespace tdr3asiakvapaa_test {

using Rows = std::vector<std::vector<std::string>>;

// Picks records out of a fresh catalogue in the order of the names given, not in catalogue order.
// Each match is moved out, which leaves a null entry behind, so the loop checks the pointer before
// reading FieldName. A name given twice therefore yields one record, and an unknown name yields
// none without an error.
gridKenttaList Chosen(const std::vector<std::string>& names) {
    gridKenttaList all = TDR3Asiakvapaa::MakeCatalogue();
    gridKenttaList chosen;
    for (const std::string& name : names)
        for (auto& record : all)
            if (record && record->FieldName == name) chosen.push_back(std::move(record));
    return chosen;
}

// The rows of an open data set as texts of the given fields.
Rows Read(vcl::TDataSet& data, const std::vector<std::string>& fields) {
    Rows rows;
    // Starts from the first row whatever the cursor's position and leaves it at the end, so a
    // caller that reads fields afterwards has to call First again.
    for (data.First(); !data.Eof(); data.Next()) {
        std::vector<std::string> row;
        for (const std::string& field : fields) row.push_back(data.FieldByName(field)->AsString());
        rows.push_back(row);
    }
    return rows;
}

class FreeFormCustomerList : public ::testing::Test {
  protected:
    void SetUp() override { freeformtestdata::AddCustomerRegistry(company_); }

    // Builds and opens the list; the rows of the fixture's customers (500 to 599).
    Rows Build(const std::vector<std::string>& columns, int32_t salespersonId = 0, bool inactive = false) {
        DO3Henkkunta salesperson;
        // Only the id is filled in. With 0 the list is not narrowed to a salesperson, as the cases
        // below show.
        salesperson.RecordId = salespersonId;
        const gridKenttaList chosen = Chosen(columns);
        module_.BuildQuery(chosen, salesperson, inactive);
        module_.Reopen();
        // A failed opening is recorded with its statement and gives an empty result. It is an
        // EXPECT with a return because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(module_.Opened()) << module_.OpenError() << "\n" << module_.KVLQuery->SQL();
        if (!module_.Opened()) return {};
        // The customer number is always read first and never twice, whichever place it has in the
        // chosen columns, because the filter below looks at row[0]. Choosing NIMI and YHTHENKNIMI
        // gives rows of number, name and contact.
        std::vector<std::string> fields = {"ASIAKASNO"};
        for (const std::string& column : columns)
            if (column != "ASIAKASNO") fields.push_back(column);
        Rows rows;
        // Compares the number as text: three characters starting with 5, so "501" stays and "5010"
        // would not. The length is tested first, so an empty number never reaches the character
        // access.
        for (auto& row : Read(*module_.KVLQuery, fields))
            if (row[0].size() == 3 && row[0][0] == '5') rows.push_back(row);
        return rows;
    }
    // Runs a statement on the same session and database as the company under test. The rows are
    // copied out as texts before the local query is destroyed.
    Rows Hand(const std::string& sql, const std::vector<std::string>& fields) {
        qdb::TQDBQuery query;
        query.SetSessionName(company_.Database().KVLDB->SessionName());
        query.SetDatabaseName(company_.Database().KVLDB->DatabaseName());
        query.SetSQL(sql);
        query.Open();
        return Read(query, fields);
    }

    // Declared before module_, so the company exists before the report module is constructed and
    // outlives it on destruction.
    testsupport::NewCompany company_;
    TDR3Asiakvapaa module_{nullptr};
};

TEST_F(FreeFormCustomerList, OneColumnJoinsNothingAndListsTheActiveLiveCustomers) {
    // Customer 503 is inactive and stays out here; it appears in the tests that pass true for
    // inactive.
    EXPECT_EQ(Build({"ASIAKASNO"}), (Rows{{"501"}, {"502"}}));
    const std::string& sql = module_.KVLQuery->SQL();
    EXPECT_EQ(sql.find("left join"), std::string::npos) << sql;
    // The columns of joins not made are blank; the contact's day is today.
    module_.KVLQuery->First();
    EXPECT_EQ(module_.KVLQuery->FieldByName("MYYJANIMI")->AsString(), "");
    EXPECT_EQ(module_.KVLQuery->FieldByName("YHTHENKNIMI")->AsString(), "");
    EXPECT_EQ(module_.KVLQuery->FieldByName("YHMERKKIPAIVA")->AsDateTime(), vcl::Date());
}

TEST_F(FreeFormCustomerList, ContactsGiveOneRowEachAndACustomerWithoutContactsStays) {
    // Customer 501 has two contacts and gets two rows, the second without a title. Customer 502
    // has none and keeps one row with blanks. The order follows the name, so 502 comes before 501.
    EXPECT_EQ(Build({"NIMI", "YHTHENKNIMI", "TITTELINIMI"}), (Rows{{"502", "Bertta Oy", "", ""},
                                                                   {"501", "Yritys A", "Kalle", "Johtaja"},
                                                                   {"501", "Yritys A", "Ville", ""}}));
    const std::string& sql = module_.KVLQuery->SQL();
    // After a left join, a customer without contacts has NULL in the contact's columns. A
    // comparison written as "= NULL" is never true in SQL and would drop customer 502.
    EXPECT_NE(sql.find("IS NULL"), std::string::npos);
    EXPECT_EQ(sql.find("= NULL"), std::string::npos);
}

TEST_F(FreeFormCustomerList, TitleWithoutContactJoinsNeither) {
    EXPECT_EQ(Build({"ASIAKASNO", "TITTELINIMI"}), (Rows{{"501", ""}, {"502", ""}}));
    const std::string& sql = module_.KVLQuery->SQL();
    EXPECT_EQ(sql.find("SIDOSHENK"), std::string::npos);
    // The blank after TITTELI keeps the search from matching the column name TITTELINIMI, which
    // may stand in the statement even when the table is not joined.
    EXPECT_EQ(sql.find("TITTELI "), std::string::npos);
}

TEST_F(FreeFormCustomerList, SalespersonAndInactiveChoicesFilter) {
    struct Case {
        int32_t salesperson;
        bool inactive;
        Rows expected;
    };
    // Rows sort by the salesperson's name first, so 503 (Aalto) comes before 502 (Berg).
    const std::vector<Case> cases = {
        {0, false, {{"501", "Aalto"}, {"502", "Berg"}}},
        {0, true, {{"501", "Aalto"}, {"503", "Aalto"}, {"502", "Berg"}}},
        {9001, false, {{"501", "Aalto"}}},
        {9001, true, {{"501", "Aalto"}, {"503", "Aalto"}}},
        {9002, true, {{"502", "Berg"}}},
    };
    // All cases rebuild the same module, so a salesperson condition left over from an earlier case
    // would show in the next one's rows. The statement examined after the loop is that of the last
    // case, which has a salesperson.
    for (const Case& c : cases)
        EXPECT_EQ(Build({"MYYJANIMI"}, c.salesperson, c.inactive), c.expected)
            << c.salesperson << " " << c.inactive;
    // The salesperson goes in as a parameter, not as text.
    EXPECT_NE(module_.KVLQuery->SQL().find(":HENKKUNTAID"), std::string::npos);
}

TEST_F(FreeFormCustomerList, TheCalculatedPriceGroupSortsByTheStoredGroup) {
    // Groups 1, 2 and 3 set the order; by customer number 501 would come first. Inactive customers
    // are included to bring in 503.
    EXPECT_EQ(Build({"HINTARYHMACalc", "NIMI"}, 0, true),
              (Rows{{"502", "1", "Bertta Oy"}, {"503", "2", "Celsius Ky"}, {"501", "3", "Yritys A"}}));
}

TEST_F(FreeFormCustomerList, RowsEqualAHandWrittenStatement) {
    const std::vector<std::string> columns = {"NIMI",        "MYYJANIMI",   "ASIAKASRYHMA",
                                              "POSTIOSOITE", "YHTHENKNIMI", "YHPUHELIN"};
    const Rows rows = Build(columns, 0, true);
    // The field list must follow Build's order, customer number first and then the chosen columns,
    // since rows are compared position by position. The contact's name is aliased because SIDOSDET
    // has a NIMI too. There is no condition on activity, which matches the true passed to Build.
    const Rows hand = Hand(
        "select A.ASIAKASNO, S.NIMI, H.SUKUNIMI, R.SIDOSLAJINIMI, S.POSTIOSOITE, Y.NIMI AS YNIMI, Y.PUHELIN "
        "from ASIAKAS A join SIDOSDET S on A.SIDOSID = S.SIDOSID "
        "left join HENKKUNTA H on A.HENKKUNTAID = H.HENKKUNTAID "
        "left join SIDOSLAJI R on A.SIDOSLAJIID = R.SIDOSLAJIID "
        "left join SIDOSHENK Y on A.SIDOSID = Y.SIDOSID "
        "where A.TILA = 0 and (Y.TILA = 0 or Y.TILA IS NULL) and A.ASIAKASNO >= 500 and A.ASIAKASNO < 600 "
        "order by S.NIMI, A.ASIAKASNO",
        {"ASIAKASNO", "NIMI", "SUKUNIMI", "SIDOSLAJINIMI", "POSTIOSOITE", "YNIMI", "PUHELIN"});
    // Two rows for 501 and one each for 502 and 503. The assertion also guards front() below
    // against an empty list.
    ASSERT_EQ(rows.size(), 4u);
    // Rows of one customer come in the engine's order; compare them as sets within the order.
    Rows sortedRows = rows, sortedHand = hand;
    std::stable_sort(sortedRows.begin(), sortedRows.end());
    std::stable_sort(sortedHand.begin(), sortedHand.end());
    EXPECT_EQ(sortedRows, sortedHand);
    // Checked on the unsorted rows, because the sorting above hides the report's own order. Index
    // 1 is the name, after the customer number.
    EXPECT_EQ(rows.front()[1], "Bertta Oy");
}

TEST_F(FreeFormCustomerList, AFieldNameOutsideTheCatalogueNeverReachesTheStatement) {
    // Built by hand, since Chosen would drop a name that the catalogue lacks.
    gridKenttaList chosen;
    chosen.push_back(std::make_unique<gridKentta>("", "NIMI; DROP TABLE ASIAKAS", "x", 10, 0));
    DO3Henkkunta salesperson;
    module_.BuildQuery(chosen, salesperson, false);
    EXPECT_EQ(module_.KVLQuery->SQL().find("DROP"), std::string::npos);
    // With no known column chosen, the statement must still be one that the engine can open.
    module_.Reopen();
    EXPECT_TRUE(module_.Opened()) << module_.OpenError();
}

}  // namespace tdr3asiakvapaa_test
