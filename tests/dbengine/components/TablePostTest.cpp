// After each Post of an Append, an Insert or an Edit the table stands on the
// posted row with its values and calculated field, in its place in the index
// order, with the rows around it in the window of a data link of one or more
// rows, a filter on or off, and with BeforePost, OnCalcFields and AfterPost in
// their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ComponentTestSupport.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TDataSource.h"
#include "platform/vcl/TStringField.h"

namespace qdb::componenttest {
namespace {

namespace tablepost {

struct TPostCase {
    const char* label;
    int windowRows;  // 0: no data link
    const char* index;
    bool filtered;  // only the rows of Espoo
};

struct TRow {
    int id;
    std::string name;
    std::string city;
};

// Rows that land at the end, at the front and in between in both orders.
const std::vector<TRow>& Rows() {
    static const std::vector<TRow> rows = {
        {50, "Mäki", "Espoo"},  {60, "Aho", "Espoo"},  {10, "Virta", "Oulu"},
        {70, "Zeta", "Espoo"},  {20, "Berg", "Espoo"}, {55, "Koski", "Turku"},
        {30, "Lahti", "Espoo"}, {5, "Öberg", "Espoo"}, {65, "Nieminen", "Espoo"},
    };
    return rows;
}

// Notes each field change it hears of, with the dataset's state then.
class TWindowLink : public vcl::TDataLink {
  public:
    std::vector<std::string>* log = nullptr;

  protected:
    void RecordChanged(vcl::TField* field) override {
        if (log == nullptr || field == nullptr) return;
        vcl::TDataSet& d = *field->DataSet();
        log->push_back("link " + field->FieldName() + (d.Modified() ? " modified" : "") + " doubled " +
                       d.FieldByName("DOUBLED")->AsString());
    }
};

class TablePost : public DatabaseTest, public ::testing::WithParamInterface<TPostCase> {
  protected:
    TablePost() : DatabaseTest("TablePost") {}
    void SetUp() override {
        DatabaseTest::SetUp();
        PreparePeopleTable(*database_, table_, GetParam().index);
        for (const char* name : {"ID", "NAME", "CITY"}) {
            vcl::TField* field = nullptr;
            if (std::string(name) == "ID") {
                field = new vcl::TIntegerField(&table_);
            } else {
                auto* text = new vcl::TStringField(&table_);
                text->SetSize(std::string(name) == "NAME" ? 30 : 20);
                field = text;
            }
            field->SetFieldName(name);
            field->SetDataSet(&table_);
        }
        auto* doubled = new vcl::TIntegerField(&table_);
        doubled->SetFieldName("DOUBLED");
        doubled->SetCalculated(true);
        doubled->SetDataSet(&table_);
        table_.OnCalcFields = [this](vcl::TDataSet* d) {
            ++calcs_;
            d->FieldByName("DOUBLED")->SetAsInteger(d->FieldByName("ID")->AsInteger() * 2);
        };
        table_.BeforePost = [this](vcl::TDataSet*) { events_.push_back("BeforePost"); };
        table_.AfterPost = [this](vcl::TDataSet*) {
            events_.push_back("AfterPost calcs " + std::to_string(calcs_ > 0 ? 1 : 0));
        };
        if (GetParam().filtered) {
            table_.SetFilterText("CITY = 'Espoo'");
            table_.SetFiltered(true);
        }
        if (GetParam().windowRows > 0) {
            link_.SetBufferCount(GetParam().windowRows);
            source_.SetDataSet(&table_);
            link_.SetDataSource(&source_);
        }
        table_.Open();
    }
    void TearDown() override {
        link_.SetDataSource(nullptr);
        table_.Close();
    }

    bool Visible(const TRow& row) const { return !GetParam().filtered || row.city == "Espoo"; }
    // Whether a sorts before b in the table's order.
    bool Before(const TRow& a, const TRow& b) const {
        if (std::string(GetParam().index).empty()) return a.id < b.id;
        return a.name < b.name;
    }

    // The posted row's place among the visible rows stored so far.
    int Place(const std::vector<TRow>& stored, const TRow& row) const {
        int place = 1;
        for (const TRow& other : stored)
            if (Visible(other) && Before(other, row)) ++place;
        return place;
    }

    // IDs of the link's window around the active row, in order.
    std::vector<int> Window() {
        std::vector<int> ids;
        if (GetParam().windowRows == 0) return ids;
        const int active = link_.ActiveRecord();
        for (int i = 0; i < link_.RecordCount(); ++i) {
            link_.SetActiveRecord(i);
            ids.push_back(table_.FieldByName("ID")->AsInteger());
        }
        link_.SetActiveRecord(active);
        return ids;
    }

    // What the window must hold: the visible rows in order, the active one
    // within it and no gap.
    void ExpectWindowAround(const std::vector<TRow>& stored, int id) {
        if (GetParam().windowRows == 0) return;
        std::vector<TRow> visible;
        for (const TRow& row : stored)
            if (Visible(row)) visible.push_back(row);
        std::sort(visible.begin(), visible.end(),
                  [this](const TRow& a, const TRow& b) { return Before(a, b); });
        const std::vector<int> window = Window();
        ASSERT_FALSE(window.empty());
        EXPECT_EQ(int(window.size()), std::min<int>(GetParam().windowRows, int(visible.size())));
        const auto first =
            std::find_if(visible.begin(), visible.end(), [&](const TRow& r) { return r.id == window[0]; });
        ASSERT_NE(first, visible.end());
        for (size_t i = 0; i < window.size(); ++i) {
            ASSERT_LT(size_t(first - visible.begin()) + i, visible.size());
            EXPECT_EQ(window[i], (first + std::ptrdiff_t(i))->id);
        }
        EXPECT_NE(std::find(window.begin(), window.end(), id), window.end());
    }

    // A filtered set numbers no records (RecNo 0).
    void ExpectOn(const TRow& row, int place) {
        if (GetParam().filtered) place = 0;
        EXPECT_EQ(table_.State(), vcl::dsBrowse);
        EXPECT_FALSE(table_.Modified());
        EXPECT_EQ(table_.FieldByName("ID")->AsInteger(), row.id);
        EXPECT_EQ(table_.FieldByName("NAME")->AsString(), row.name);
        EXPECT_EQ(table_.FieldByName("CITY")->AsString(), row.city);
        EXPECT_EQ(table_.FieldByName("DOUBLED")->AsInteger(), row.id * 2);
        EXPECT_EQ(table_.RecNo(), place);
        const vcl::TBookmark mark = table_.GetBookmark();
        ASSERT_FALSE(mark.empty());
        table_.First();
        table_.GotoBookmark(mark);
        EXPECT_EQ(table_.FieldByName("ID")->AsInteger(), row.id);
        EXPECT_EQ(table_.RecNo(), place);
    }

    TQDBTable table_;
    vcl::TDataSource source_;
    TWindowLink link_;
    std::vector<std::string> events_;
    int calcs_ = 0;
};

void PrintTo(const TPostCase& c, std::ostream* os) {
    *os << c.label;
}

TEST_P(TablePost, EachPostStandsOnThePostedRowInItsPlace) {
    std::vector<TRow> stored;
    for (size_t i = 0; i < Rows().size(); ++i) {
        const TRow& row = Rows()[i];
        SCOPED_TRACE(row.id);
        events_.clear();
        calcs_ = 0;
        if (i % 2 == 0)
            table_.Append();
        else
            table_.Insert();
        table_.FieldByName("ID")->SetAsInteger(row.id);
        table_.FieldByName("NAME")->SetAsString(row.name);
        table_.FieldByName("CITY")->SetAsString(row.city);
        calcs_ = 0;
        table_.Post();
        stored.push_back(row);
        EXPECT_EQ(events_, (std::vector<std::string>{"BeforePost", "AfterPost calcs 1"}));
        if (!Visible(row)) continue;
        ExpectOn(row, Place(stored, row));
        ExpectWindowAround(stored, row.id);
    }
    // An edit that moves the row in both orders.
    ASSERT_TRUE(table_.Locate("ID", vcl::Variant(int32_t(30)), {}));
    table_.Edit();
    table_.FieldByName("ID")->SetAsInteger(80);
    table_.FieldByName("NAME")->SetAsString("Ylä-Lahti");
    table_.Post();
    std::erase_if(stored, [](const TRow& r) { return r.id == 30; });
    const TRow moved{80, "Ylä-Lahti", "Espoo"};
    stored.push_back(moved);
    ExpectOn(moved, Place(stored, moved));
    ExpectWindowAround(stored, moved.id);
}

// A field write while inserting marks the record modified and computes the
// calculated field before the field's OnChange, and the data sources hear of
// it after both; a write of a field that already has that value does the same.
TEST_P(TablePost, AFieldChangeRunsModifiedCalcFieldsOnChangeThenTheSources) {
    std::vector<std::string> log;
    link_.log = &log;
    table_.FieldByName("ID")->OnChange = [&log](vcl::TField* f) {
        log.push_back("change " + f->FieldName() + (f->DataSet()->Modified() ? " modified" : "") +
                      " doubled " + f->DataSet()->FieldByName("DOUBLED")->AsString());
    };
    table_.Append();
    table_.FieldByName("ID")->SetAsInteger(21);
    table_.FieldByName("ID")->SetAsInteger(21);
    table_.FieldByName("NAME")->SetAsString("Aho");
    std::vector<std::string> expected = {"change ID modified doubled 42", "change ID modified doubled 42"};
    if (GetParam().windowRows > 0)
        expected = {"change ID modified doubled 42", "link ID modified doubled 42",
                    "change ID modified doubled 42", "link ID modified doubled 42",
                    "link NAME modified doubled 42"};
    EXPECT_EQ(log, expected);
    table_.Cancel();
    link_.log = nullptr;
}

INSTANTIATE_TEST_SUITE_P(WindowsIndexesAndFilters, TablePost,
                         ::testing::Values(TPostCase{"NoLinkById", 0, "", false},
                                           TPostCase{"OneRowById", 1, "", false},
                                           TPostCase{"ThreeRowsById", 3, "", false},
                                           TPostCase{"ThreeRowsByName", 3, "ByName", false},
                                           TPostCase{"FiveRowsByNameFiltered", 5, "ByName", true},
                                           TPostCase{"NoLinkByNameFiltered", 0, "ByName", true},
                                           TPostCase{"TwentyRowsById", 20, "", false}),
                         [](const ::testing::TestParamInfo<TPostCase>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace tablepost

}  // namespace
}  // namespace qdb::componenttest
