// Field writes of a table component in each state: the value the record takes,
// the error a refused write raises, and what OnValidate, OnChange and a data
// source hear, in that order. Then the old values of an appended record, which
// are empty whatever came before it: an edit, a delete, a failed post, a read
// of the old values, another cursor's append.
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "ComponentTestSupport.h"
#include "platform/vcl/TDataSource.h"

namespace qdb::componenttest {
namespace {

namespace tablefieldwrite {

enum class TWriteState { Insert, Edit, Browse, SetKey };

struct TWriteCase {
    const char* label;
    TWriteState state;
    const char* index;  // the active index
    const char* field;
    const char* text;  // null: the field is cleared
    bool readOnly;
    bool validateRefuses;
    const char* error;   // the refusal's message; null: none
    const char* stored;  // the field's value afterwards in the same state
    std::vector<std::string> heard;
};

class TableFieldWrite : public DatabaseTest, public ::testing::WithParamInterface<TWriteCase> {
  protected:
    TableFieldWrite() : DatabaseTest("TableFieldWrite") {}
    void SetUp() override {
        DatabaseTest::SetUp();
        PreparePeopleTable(*database_, table_, GetParam().index);
        table_.Open();
        FillPeople(table_, 3);
        table_.First();
        for (vcl::TField* field : table_.Fields()) {
            field->OnValidate = [this](vcl::TField* f) {
                heard_.push_back("validate " + f->FieldName() + " " + f->AsString());
                if (GetParam().validateRefuses) vcl::DatabaseError("refused by OnValidate");
            };
            field->OnChange = [this](vcl::TField* f) {
                heard_.push_back("change " + f->FieldName() + (f->DataSet()->Modified() ? " modified" : ""));
            };
        }
        source_.SetDataSet(&table_);
        source_.OnDataChange = [this](vcl::TDataSource*, vcl::TField* f) {
            if (f != nullptr) heard_.push_back("source " + f->FieldName());
        };
    }
    void TearDown() override {
        source_.SetDataSet(nullptr);
        table_.Close();
    }

    TQDBTable table_;
    vcl::TDataSource source_;
    std::vector<std::string> heard_;
};

TEST_P(TableFieldWrite, TheRecordTheErrorAndTheEventsAreThoseOfTheState) {
    const TWriteCase& c = GetParam();
    switch (c.state) {
        case TWriteState::Insert:
            table_.Append();
            break;
        case TWriteState::Edit:
            table_.Edit();
            break;
        case TWriteState::Browse:
            break;
        case TWriteState::SetKey:
            table_.SetKey();
            break;
    }
    vcl::TField* field = table_.FieldByName(c.field);
    field->ReadOnly = c.readOnly;
    std::string error;
    try {
        if (c.text != nullptr)
            field->SetAsString(c.text);
        else
            field->Clear();
    } catch (const std::exception& e) {
        error = e.what();
    }
    EXPECT_EQ(error, c.error != nullptr ? c.error : "");
    EXPECT_EQ(field->AsString(), c.stored);
    EXPECT_EQ(heard_, c.heard);
    field->ReadOnly = false;
    if (c.state != TWriteState::Browse) table_.Cancel();
    EXPECT_EQ(table_.State(), vcl::dsBrowse);
}

const std::vector<std::string> kNameWritten = {"validate NAME Aho", "change NAME modified", "source NAME"};

using S = TWriteState;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    StatesAndFields, TableFieldWrite,
    ::testing::Values(
        TWriteCase{"InsertText", S::Insert, "", "NAME", "Aho", false, false, nullptr, "Aho", kNameWritten},
        TWriteCase{"InsertTextByName", S::Insert, "ByName", "NAME", "Aho", false, false, nullptr, "Aho",
                   kNameWritten},
        TWriteCase{"InsertWindows1252Text", S::Insert, "", "NAME", "Äijälä €", false, false, nullptr,
                   "Äijälä €", {"validate NAME Äijälä €", "change NAME modified", "source NAME"}},
        TWriteCase{"InsertTextWithoutWindows1252Form", S::Insert, "", "NAME", "Ahoй", false, false,
                   "Character U+0439 has no Windows-1252 form", "", {"validate NAME Ahoй"}},
        TWriteCase{"InsertInteger", S::Insert, "", "ID", "42", false, false, nullptr, "42",
                   {"validate ID 42", "change ID modified", "source ID"}},
        TWriteCase{"InsertCleared", S::Insert, "", "CITY", nullptr, false, false, nullptr, "",
                   {"validate CITY ", "change CITY modified", "source CITY"}},
        TWriteCase{"InsertRefusedByOnValidate", S::Insert, "", "NAME", "Aho", false, true,
                   "refused by OnValidate", "", {"validate NAME Aho"}},
        TWriteCase{"InsertReadOnly", S::Insert, "", "NAME", "Aho", true, false,
                   "Field 'NAME' cannot be modified", "", {}},
        TWriteCase{"EditText", S::Edit, "", "NAME", "Aho", false, false, nullptr, "Aho", kNameWritten},
        TWriteCase{"EditCleared", S::Edit, "ByCity", "NAME", nullptr, false, false, nullptr, "",
                   {"validate NAME ", "change NAME modified", "source NAME"}},
        TWriteCase{"EditReadOnly", S::Edit, "", "NAME", "Aho", true, false,
                   "Field 'NAME' cannot be modified", "Person 1", {}},
        TWriteCase{"EditRefusedByOnValidate", S::Edit, "", "ID", "9", false, true,
                   "refused by OnValidate", "1", {"validate ID 9"}},
        TWriteCase{"Browse", S::Browse, "", "NAME", "Aho", false, false,
                   "Table is not in edit or insert mode", "Person 1", {}},
        TWriteCase{"SetKeyIndexField", S::SetKey, "", "ID", "7", false, false, nullptr, "7",
                   {"validate ID 7", "change ID modified", "source ID"}},
        TWriteCase{"SetKeyReadOnlyIndexField", S::SetKey, "ByName", "NAME", "Aho", true, false, nullptr,
                   "Aho", kNameWritten},
        TWriteCase{"SetKeyOtherField", S::SetKey, "", "NAME", "Aho", false, false,
                   "Field 'NAME' is not in the current index", "", {}}),
    [](const ::testing::TestParamInfo<TWriteCase>& info) { return std::string(info.param.label); });
// clang-format on

// The old values of the record being appended, as "ID NAME CITY".
std::string OldValues(TQDBTable& table) {
    std::string text;
    for (const char* name : {"ID", "NAME", "CITY"}) {
        const vcl::Variant value = table.FieldByName(name)->OldValue();
        text += (text.empty() ? "" : " ") + (value.IsNullOrEmpty() ? std::string("-") : value.ToString());
    }
    return text;
}

// The values of the active record, in the same form.
std::string Values(TQDBTable& table) {
    std::string text;
    for (const char* name : {"ID", "NAME", "CITY"}) {
        vcl::TField* field = table.FieldByName(name);
        text += (text.empty() ? "" : " ") + (field->IsNull() ? std::string("-") : field->AsString());
    }
    return text;
}

class AppendedOldValues : public DatabaseTest {
  protected:
    AppendedOldValues() : DatabaseTest("AppendedOldValues") {}
    void SetUp() override {
        DatabaseTest::SetUp();
        CreatePeopleTable(*database_, "people");
        table_ = OpenTable(name_, "people");
        FillPeople(*table_, 3);
        table_->First();
    }
    void TearDown() override { table_.reset(); }

    // An append and a cancel that do not look at the old values, so that
    // the step after them starts from old values that are already empty.
    void AppendUnseen() {
        table_->Append();
        table_->Cancel();
    }
    void AppendAndExpectNoOldValues(const char* after) {
        table_->Append();
        EXPECT_EQ(OldValues(*table_), "- - -") << "after " << after;
        table_->Cancel();
    }

    std::unique_ptr<TQDBTable> table_;
};

TEST_F(AppendedOldValues, AnAppendedRecordHasNoOldValuesWhateverCameBefore) {
    AppendAndExpectNoOldValues("opening");
    AppendUnseen();
    AppendAndExpectNoOldValues("other appends");

    table_->First();
    table_->Edit();
    EXPECT_EQ(OldValues(*table_), "1 Person 1 Espoo");
    table_->Cancel();

    AppendUnseen();
    table_->Edit();
    table_->FieldByName("CITY")->SetAsString("Oulu");
    table_->Post();
    AppendAndExpectNoOldValues("an edit");

    AppendUnseen();
    table_->Edit();
    table_->Cancel();
    AppendAndExpectNoOldValues("a cancelled edit");

    AppendUnseen();
    table_->Last();
    table_->Delete();
    AppendAndExpectNoOldValues("a delete");

    // A duplicate key fails at Post; the record stays in insert until cancelled.
    AppendUnseen();
    table_->Append();
    table_->FieldByName("ID")->SetAsInteger(1);
    EXPECT_THROW(table_->Post(), std::exception);
    EXPECT_EQ(table_->State(), vcl::dsInsert);
    table_->Cancel();
    AppendAndExpectNoOldValues("a failed post");

    AppendUnseen();
    auto other = OpenTable(name_, "people");
    other->Append();
    other->FieldByName("ID")->SetAsInteger(40);
    other->Post();
    AppendAndExpectNoOldValues("another cursor's append");

    // A read of the old values in browsing hands out their buffer.
    AppendUnseen();
    table_->First();
    EXPECT_EQ(OldValues(*table_), "- - -");
    AppendAndExpectNoOldValues("a read of the old values");

    // With CopyOnAppend an insert copies the record it stands on, old values
    // too; the next plain append has none.
    table_->First();
    table_->CopyOnAppend = true;
    table_->Insert();
    EXPECT_EQ(Values(*table_), "1 Person 1 Espoo");
    EXPECT_EQ(OldValues(*table_), "1 Person 1 Espoo");
    table_->Cancel();
    table_->CopyOnAppend = false;
    AppendUnseen();
    table_->First();
    table_->CopyOnAppend = true;
    table_->Insert();
    table_->Cancel();
    table_->CopyOnAppend = false;
    AppendAndExpectNoOldValues("a copying insert");

    // Posted appends in a row, as a bulk load makes them, the last one looked at.
    for (int id = 50; id < 53; ++id) {
        table_->Append();
        table_->FieldByName("ID")->SetAsInteger(id);
        table_->Post();
    }
    table_->Append();
    EXPECT_EQ(OldValues(*table_), "- - -");
    table_->Cancel();
    EXPECT_EQ(PeopleRows(name_, "people").size(), 6u);
}

}  // namespace tablefieldwrite

}  // namespace
}  // namespace qdb::componenttest
