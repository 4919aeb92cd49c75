// Update SQL: a dataset's change, insert and deletion written by statements
// with the new values and the OLD_ values of the dataset's fields. The dataset
// here is a copy of the people table (its rows stand for a result that cannot
// be written); the statements write the real table.
#include <gtest/gtest.h>

#include "ComponentTestSupport.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/components/TQDBUpdateSQL.h"
#include "platform/vcl/EDatabaseError.h"

namespace qdb::componenttest {
namespace {

class UpdateSQL : public DatabaseTest {
  protected:
    UpdateSQL() : DatabaseTest("UpdateSQL") {}
    void SetUp() override {
        DatabaseTest::SetUp();
        for (const char* table : {"PEOPLE", "SHOWN"}) {
            CreatePeopleTable(*database_, table);
            TQDBTable t;
            t.SetDatabaseName(name_);
            t.SetTableName(table);
            t.Open();
            FillPeople(t, 3);
        }
        shown_.SetDatabaseName(name_);
        shown_.SetTableName("SHOWN");
        shown_.Open();
        update_.SetModifySQL("UPDATE PEOPLE SET ID = :ID, NAME = :NAME, CITY = :CITY WHERE ID = :OLD_ID");
        update_.SetInsertSQL("INSERT INTO PEOPLE VALUES (:ID, :NAME, :CITY)");
        update_.SetDeleteSQL("DELETE FROM PEOPLE WHERE ID = :old_id AND NAME = :OLD_NAME");
        shown_.SetUpdateObject(&update_);
    }

    // The real table's rows, in key order.
    std::vector<std::string> People() { return PeopleRows(name_, "PEOPLE"); }

    static std::string Row(int id, const std::string& name, const std::string& city) {
        return std::to_string(id) + " " + name + " " + city;
    }

    TQDBTable shown_;
    TQDBUpdateSQL update_;
};

TEST_F(UpdateSQL, AppliesAModifyAnInsertAndADeleteWithOldValues) {
    EXPECT_EQ(shown_.UpdateObject(), &update_);
    EXPECT_EQ(update_.GetDataSet(), &shown_);

    // Modify: the key itself changes, so the row is found by its OLD_ID.
    shown_.First();
    shown_.Edit();
    shown_.FieldByName("ID")->SetAsInteger(10);
    shown_.FieldByName("NAME")->SetAsString("Äijälä");
    update_.Apply(vcl::ukModify);
    shown_.Cancel();

    // Insert: no old values; CITY left empty goes as NULL.
    shown_.Append();
    shown_.FieldByName("ID")->SetAsInteger(4);
    shown_.FieldByName("NAME")->SetAsString("Uusi");
    update_.Apply(vcl::ukInsert);
    shown_.Cancel();

    // Delete the third shown row by its old ID and NAME.
    shown_.Last();
    shown_.BeforeDelete = [&](vcl::TDataSet*) {
        update_.Apply(vcl::ukDelete);
        vcl::Abort();
    };
    EXPECT_THROW(shown_.Delete(), vcl::EAbort);
    shown_.BeforeDelete = nullptr;

    EXPECT_EQ(People(), (std::vector<std::string>{Row(2, NameOf(2), Cities()[2]), Row(4, "Uusi", ""),
                                                  Row(10, "Äijälä", Cities()[1])}));
    EXPECT_EQ(shown_.RecordCount(), 3) << "the dataset's own rows are untouched";
}

TEST_F(UpdateSQL, AStatementThatTouchesNoRowFailsAndStatementErrorsPassThrough) {
    shown_.First();
    shown_.Edit();
    shown_.FieldByName("ID")->SetAsInteger(77);
    shown_.Cancel();
    {
        TQDBQuery gone;
        gone.SetDatabaseName(name_);
        gone.SetSQL("DELETE FROM PEOPLE WHERE ID = 1");
        gone.ExecSQL();
    }
    shown_.Edit();
    try {
        update_.Apply(vcl::ukModify);
        FAIL() << "no row has ID 1 any more";
    } catch (const vcl::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Update failed");
    }
    shown_.Cancel();
    update_.SetInsertSQL("INSERT INTO NOSUCHTABLE VALUES (:ID)");
    shown_.Append();
    shown_.FieldByName("ID")->SetAsInteger(5);
    EXPECT_THROW(update_.Apply(vcl::ukInsert), EQDBEngineError);
    shown_.Cancel();
}

TEST_F(UpdateSQL, ChangingOneTextReplacesOnlyThatQueryAndItsParameters) {
    TQDBQuery& modify = update_.GetQuery(vcl::ukModify);
    TQDBQuery& insert = update_.GetQuery(vcl::ukInsert);
    ASSERT_EQ(modify.GetParamsCount(), 4);
    EXPECT_EQ(insert.GetParamsCount(), 3);
    update_.SetModifySQL("UPDATE PEOPLE SET CITY = :CITY, EXTRA = :NOFIELD WHERE ID = :OLD_ID");
    EXPECT_EQ(&update_.GetQuery(vcl::ukModify), &modify);
    EXPECT_EQ(modify.SQL(), update_.ModifySQL());
    ASSERT_EQ(modify.GetParamsCount(), 3);
    EXPECT_EQ(modify.Params().Items(1)->Name(), "NOFIELD");
    EXPECT_EQ(insert.GetParamsCount(), 3);
    EXPECT_EQ(insert.SQL(), "INSERT INTO PEOPLE VALUES (:ID, :NAME, :CITY)");

    // A parameter without a field of its name keeps what it had.
    modify.ParamByName("NOFIELD")->SetAsInteger(42);
    shown_.First();
    shown_.Edit();
    update_.SetParams(vcl::ukModify);
    shown_.Cancel();
    EXPECT_EQ(modify.ParamByName("NOFIELD")->AsInteger(), 42);
    EXPECT_EQ(modify.ParamByName("OLD_ID")->AsInteger(), 1);
    EXPECT_EQ(modify.ParamByName("CITY")->AsString(), Cities()[1]);
}

TEST_F(UpdateSQL, AnUpdateObjectServesOneDatasetAndFreeingItDetachesIt) {
    TQDBTable other;
    other.SetDatabaseName(name_);
    other.SetTableName("SHOWN");
    other.SetUpdateObject(&update_);
    EXPECT_EQ(shown_.UpdateObject(), nullptr);
    EXPECT_EQ(update_.GetDataSet(), &other);
    {
        auto temporary = std::make_unique<TQDBUpdateSQL>();
        shown_.SetUpdateObject(temporary.get());
        EXPECT_EQ(shown_.UpdateObject(), temporary.get());
    }
    EXPECT_EQ(shown_.UpdateObject(), nullptr);
    EXPECT_EQ(update_.GetDataSet(), &other);
}

}  // namespace
}  // namespace qdb::componenttest

namespace qdb::componenttest {
namespace {

TEST_F(UpdateSQL, TheProviderPathWritesThroughTheUpdateObjectsText) {
    shown_.Last();
    shown_.Edit();
    shown_.FieldByName("CITY")->SetAsString("Hanko");
    EXPECT_TRUE(shown_.PSUpdateRecord(vcl::ukModify, &shown_));
    shown_.Cancel();
    EXPECT_EQ(People().back(), Row(3, NameOf(3), "Hanko"));

    // OnUpdateRecord comes first and may take the change itself.
    int handled = 0;
    shown_.OnUpdateRecord = [&](vcl::TDataSet*, vcl::TUpdateKind, vcl::TUpdateAction& action) {
        ++handled;
        action = vcl::uaApplied;
    };
    EXPECT_TRUE(shown_.PSUpdateRecord(vcl::ukDelete, &shown_));
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(People().size(), 3u);
    shown_.OnUpdateRecord = nullptr;

    // A row that is gone: nothing affected.
    shown_.First();
    shown_.Edit();
    shown_.FieldByName("ID")->SetAsInteger(1);
    {
        TQDBQuery gone;
        gone.SetDatabaseName(name_);
        gone.SetSQL("DELETE FROM PEOPLE WHERE ID = 1");
        gone.ExecSQL();
    }
    try {
        shown_.PSUpdateRecord(vcl::ukModify, &shown_);
        FAIL() << "the row is gone";
    } catch (const vcl::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Record not found or changed by another user");
    }
    shown_.Cancel();
    shown_.SetUpdateObject(nullptr);
    EXPECT_FALSE(shown_.PSUpdateRecord(vcl::ukModify, &shown_));
}

}  // namespace
}  // namespace qdb::componenttest
