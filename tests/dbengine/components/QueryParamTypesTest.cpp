// Date, time, time-stamp, BCD, currency, byte-array, memo and BLOB parameters
// written by an INSERT through the query component and read back through a
// table cursor; and the parameter form packed and unpacked again.
#include <gtest/gtest.h>

#include <cmath>

#include "ComponentTestSupport.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "platform/vcl/SysUtils.h"

namespace qdb::componenttest {
namespace {

// Fixture with one table, VALUES_, that has a column for each parameter kind under test and a
// primary index on ID, so that the table cursor meets the rows in ID order.
class QueryParamTypes : public DatabaseTest {
  protected:
    QueryParamTypes() : DatabaseTest("ParamTypes") {}
    void SetUp() override {
        // The base set-up comes first: the table is created in the database it provides.
        DatabaseTest::SetUp();
        TQDBTable table;
        table.SetDatabaseName(name_);
        table.SetTableName("VALUES_");
        table.QDBFieldDefs().Add("ID", vcl::ftInteger, 0, true);
        table.QDBFieldDefs().Add("D", vcl::ftDate);
        table.QDBFieldDefs().Add("T", vcl::ftTime);
        table.QDBFieldDefs().Add("TS", vcl::ftDateTime);
        // For BCD the size is the number of decimals, enough for the four of -1234.5678.
        table.QDBFieldDefs().Add("N", vcl::ftBCD, 4);
        table.QDBFieldDefs().Add("C", vcl::ftCurrency);
        table.QDBFieldDefs().Add("BY", vcl::ftBytes, 6);
        table.QDBFieldDefs().Add("M", vcl::ftMemo);
        table.QDBFieldDefs().Add("BL", vcl::ftBlob);
        table.IndexDefs().Add("ById", "ID", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
        table.CreateTable(0, 1, 0, false, "", "", 4096, 512, -1, "", nullptr, "", "");
    }
};

// One prepared INSERT writes three rows: all values set, all but ID NULL, and short texts. Reading
// goes through a table component, so the stored data is compared and not the query's parameters.
TEST_F(QueryParamTypes, EveryKindRoundTripsThroughAnInsertAndATableCursor) {
    const vcl::TDateTime day = vcl::EncodeDate(2026, 12, 17);
    const vcl::TDateTime time = vcl::EncodeTime(23, 59, 58, 250);
    // Before 30 December 1899 the time part counts away from zero: 29 December, 06:30.
    const vcl::TDateTime stamp = vcl::EncodeDate(1899, 12, 29) - vcl::EncodeTime(6, 30, 0, 5);
    // The length is given because the text holds zero bytes; without it the string would end after
    // the first byte.
    const std::string bytes("\x01\x00\xff\x7f\x00\x02", 6);
    // 70,000 bytes do not fit a 16-bit length, and the pattern i * 7 runs through all 256 byte
    // values, so a cut or shifted copy shows up.
    std::string binary(70000, '\0');
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = char(i * 7);
    const std::string longText = "Ääkköset " + std::string(700, 'x');

    TQDBQuery query;
    query.SetDatabaseName(name_);
    query.SetSQL("INSERT INTO VALUES_ VALUES (:ID, :D, :T, :TS, :N, :C, :BY, :M, :BL)");
    query.Prepare();
    query.ParamByName("ID")->SetAsInteger(1);
    query.ParamByName("D")->SetAsDate(day);
    query.ParamByName("T")->SetAsTime(time);
    query.ParamByName("TS")->SetAsDateTime(stamp);
    query.ParamByName("N")->SetAsBCD(vcl::Currency::FromDouble(-1234.5678));
    query.ParamByName("C")->SetAsCurrency(vcl::Currency::FromDouble(99.95));
    query.ParamByName("BY")->SetValue(vcl::Variant(bytes));
    // The type is set after the value, so that ftBytes stands whatever type SetValue drew from a
    // string value.
    query.ParamByName("BY")->SetDataType(vcl::ftBytes);
    query.ParamByName("M")->SetAsString(longText);
    query.ParamByName("BL")->SetAsBlob(binary);
    query.ExecSQL();
    ASSERT_EQ(query.RowsAffected(), 1);
    // The same prepared statement with every value NULL, then short texts.
    for (const char* name : {"D", "T", "TS", "N", "C", "BY", "M", "BL"}) query.ParamByName(name)->Clear();
    query.ParamByName("ID")->SetAsInteger(2);
    query.ExecSQL();
    // Only ID, M and BL get new values; the other columns are still cleared from the second run.
    query.ParamByName("ID")->SetAsInteger(3);
    query.ParamByName("M")->SetAsMemo("lyhyt");
    query.ParamByName("BL")->SetAsBlob("");
    query.ExecSQL();

    TQDBTable table;
    table.SetDatabaseName(name_);
    table.SetTableName("VALUES_");
    table.Open();
    ASSERT_EQ(table.RecordCount(), 3);
    table.First();
    EXPECT_EQ(table.FieldByName("D")->AsDateTime(), day);
    // 1e-9 day is about 0.09 ms, so losing one millisecond (1.2e-8) would fail here and in the
    // stamp below.
    EXPECT_NEAR(table.FieldByName("T")->AsDateTime(), time, 1e-9);
    EXPECT_NEAR(table.FieldByName("TS")->AsDateTime(), stamp, 1e-9);
    EXPECT_EQ(table.FieldByName("N")->AsCurrency(), vcl::Currency::FromDouble(-1234.5678));
    EXPECT_EQ(table.FieldByName("C")->AsFloat(), 99.95);
    EXPECT_EQ(table.FieldByName("BY")->AsString(), bytes);
    // Ä, ä and ö take two bytes each in UTF-8 and one in Windows-1252: 712 bytes go in and 709
    // come back from the table.
    EXPECT_EQ(table.FieldByName("M")->AsString().size(), longText.size() - 3) << "stored as Windows-1252";
    EXPECT_EQ(table.FieldByName("BL")->AsString(), binary);
    table.Next();
    for (const char* name : {"D", "T", "TS", "N", "C", "BY", "M", "BL"})
        EXPECT_TRUE(table.FieldByName(name)->IsNull()) << name;
    table.Next();
    EXPECT_EQ(table.FieldByName("M")->AsString(), "lyhyt");
}

// Works without a database: values go from a parameter list into the native form, definitions plus
// one record, and from there into a second, empty list.
TEST(NativeParamForm, PacksAndUnpacksEveryKind) {
    TQDBParams params;
    const vcl::TDateTime stamp = vcl::EncodeDate(2026, 1, 31) + vcl::EncodeTime(12, 0, 1, 2);
    params.CreateParam(vcl::ftDate, "D", vcl::ptInput)->SetAsDate(vcl::EncodeDate(2026, 1, 31));
    params.CreateParam(vcl::ftTime, "T", vcl::ptInput)->SetAsTime(vcl::EncodeTime(8, 15, 0, 0));
    params.CreateParam(vcl::ftDateTime, "TS", vcl::ptInput)->SetAsDateTime(stamp);
    params.CreateParam(vcl::ftBCD, "N", vcl::ptInput)->SetAsBCD(vcl::Currency::FromDouble(12.5));
    params.CreateParam(vcl::ftCurrency, "C", vcl::ptInput)->SetAsCurrency(vcl::Currency::FromDouble(-3.25));
    params.CreateParam(vcl::ftBytes, "BY", vcl::ptInput)
        ->SetValue(vcl::Variant(std::string("\x00\x01\x02", 3)));
    params.CreateParam(vcl::ftBlob, "BL", vcl::ptInput)->SetAsBlob(std::string("a\0b", 3));
    params.CreateParam(vcl::ftString, "S", vcl::ptInput)->SetAsString("Åke ");
    params.CreateParam(vcl::ftInteger, "NONE", vcl::ptInput);
    // A repeated name takes the first one's value.
    params.CreateParam(vcl::ftUnknown, "d", vcl::ptInput);

    const TNativeParams form = params.GetNativeBuffer();
    struct Shape {
        uint8_t type, subType;
        uint16_t size;
    };
    // In the order the parameters were made. Currency travels as a Float told apart by subtype 21;
    // the BLOB's 8 bytes are a reference and not its contents; "d", made with an unknown type,
    // comes out as the Date of "D".
    const Shape shapes[] = {{NativeType::Date, 0, 4},      {NativeType::Time, 0, 4},
                            {NativeType::Timestamp, 0, 8}, {NativeType::BCD, 0, 34},
                            {NativeType::Float, 21, 8},    {NativeType::Bytes, 0, 3},
                            {NativeType::Blob, 0, 8},      {NativeType::String, 0, 5},
                            {NativeType::Integer, 0, 4},   {NativeType::Date, 0, 4}};
    ASSERT_EQ(form.Definitions.size(), std::size(shapes));
    for (size_t i = 0; i < std::size(shapes); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(form.Definitions[i].DataType, shapes[i].type);
        EXPECT_EQ(form.Definitions[i].SubType, shapes[i].subType);
        EXPECT_EQ(form.Definitions[i].PhysicalSize, shapes[i].size);
    }
    EXPECT_EQ(form.Definitions[3].PhysicalScale, 4);

    TQDBParams back;
    const auto pointers = form.DefinitionPointers();
    // The record holds BLOBs by reference to copies kept in form, so form has to be alive while it
    // is unpacked.
    back.PutNativeBuffer(uint16_t(pointers.size()), pointers.data(), form.Record);
    ASSERT_EQ(back.Count(), 10);
    EXPECT_EQ(back.ParamByName("D")->AsDateTime(), vcl::EncodeDate(2026, 1, 31));
    EXPECT_EQ(back.ParamByName("T")->DataType(), vcl::ftTime);
    // Whole days are stripped, as only the fraction of a time value is compared.
    EXPECT_NEAR(back.ParamByName("T")->AsDateTime() - std::floor(back.ParamByName("T")->AsDateTime()),
                vcl::EncodeTime(8, 15, 0, 0), 1e-9);
    EXPECT_NEAR(back.ParamByName("TS")->AsDateTime(), stamp, 1e-9);
    EXPECT_EQ(back.ParamByName("N")->DataType(), vcl::ftBCD);
    EXPECT_EQ(back.ParamByName("N")->AsCurrency(), vcl::Currency::FromDouble(12.5));
    // The definition says Float, so the subtype has to bring the currency type back.
    EXPECT_EQ(back.ParamByName("C")->DataType(), vcl::ftCurrency);
    EXPECT_EQ(back.ParamByName("C")->AsFloat(), -3.25);
    EXPECT_EQ(back.ParamByName("BY")->AsString(), std::string("\x00\x01\x02", 3));
    EXPECT_EQ(back.ParamByName("BL")->AsString(), std::string("a\0b", 3));
    EXPECT_EQ(back.ParamByName("S")->AsString(), "Åke") << "trailing blanks are not sent";
    EXPECT_TRUE(back.ParamByName("NONE")->IsNull());
    // Taken by position, since a lookup of "d" finds "D", the first of that name.
    EXPECT_EQ(back.Items(9)->AsDateTime(), vcl::EncodeDate(2026, 1, 31));

    // A record cut short is refused before anything changes.
    std::vector<uint8_t> cut(form.Record.begin(), form.Record.begin() + 20);
    // Each value takes a leading byte and its size: D, T and TS end at 5 + 5 + 9 = 19, so 20 bytes
    // stop inside N. The call must throw before it touches the ten parameters already there.
    EXPECT_THROW(back.PutNativeBuffer(uint16_t(pointers.size()), pointers.data(), cut), EQDBEngineError);
    EXPECT_EQ(back.Count(), 10);
}

// Creating parameters is not limited; the check comes when they are packed. Exactly
// kMaxNativeParams pass and one more fails, even though it is NULL.
TEST(NativeParamForm, MoreParametersThanOneCallTakesAreRefused) {
    TQDBParams params;
    for (int i = 0; i < kMaxNativeParams; ++i)
        params.CreateParam(vcl::ftInteger, "P" + std::to_string(i), vcl::ptInput)->SetAsInteger(i);
    EXPECT_EQ(params.GetNativeBuffer().Definitions.size(), size_t(kMaxNativeParams));
    params.CreateParam(vcl::ftInteger, "ONE_TOO_MANY", vcl::ptInput);
    try {
        params.GetNativeBuffer();
        FAIL() << "over the limit";
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_RECTOOBIG);
    }
}

// One prepared INSERT and one prepared SELECT run again and again with texts
// of changing lengths store and find what a statement prepared afresh for
// each value does: NULL, blanks, trailing blanks, letters outside ASCII,
// longer than the column, longer than a text in the record, and short again.
TEST(QueryTextParams, APreparedStatementTakesTextsOfEveryLengthAsAFreshOne) {
    // Declared before the database, so it is destroyed after it and the directory object outlives
    // the open files.
    testsupport::TempDir dir;
    TQDBDatabase database;
    database.SetDatabaseName("TextParams");
    database.SetDirectory(dir.Path());
    database.Open();
    // Two tables of one shape: KEPT is filled by one statement used throughout, FRESH by a
    // statement prepared for each text.
    for (const char* name : {"KEPT", "FRESH"}) {
        TQDBTable table;
        table.SetDatabaseName("TextParams");
        table.SetTableName(name);
        table.QDBFieldDefs().Add("ID", vcl::ftInteger, 0, true);
        table.QDBFieldDefs().Add("NAME", vcl::ftString, 20);
        table.QDBFieldDefs().Add("N", vcl::ftInteger);
        table.IndexDefs().Add("ById", "ID", vcl::TIndexOptions{vcl::ixPrimary, vcl::ixUnique});
        table.CreateTable(0, 1, 0, false, "", "", 4096, 512, -1, "", nullptr, "", "");
    }
    // "null" stands for SQL NULL, as set below treats it. 25 characters exceed the column of 20,
    // 512 is the longest text sent inside the record and 600 goes as a memo; short texts after the
    // long ones would show leftovers of an earlier run.
    const std::vector<std::string> texts = {"Aho",
                                            "Virtanen-Korhonen",
                                            "",
                                            "null",
                                            "   ",
                                            "Ek  ",
                                            "Åström",
                                            std::string(25, 'p'),
                                            std::string(512, 'q'),
                                            std::string(600, 'r'),
                                            "Aho",
                                            "Ö"};
    auto set = [](TQDBQuery& query, int id, const std::string& text) {
        query.ParamByName("ID")->SetAsInteger(id);
        if (text == "null") {
            // A NULL gives no value to take a type from, and a parameter with no type is refused
            // when packed, so the type is set explicitly.
            query.ParamByName("NAME")->SetDataType(vcl::ftString);
            query.ParamByName("NAME")->Clear();
        } else {
            query.ParamByName("NAME")->SetAsString(text);
        }
        // N tells rows apart in the sums further down: "Aho" has IDs 1 and 11, so a search that
        // finds both counts 2 with a sum of 10 + 110 = 120.
        query.ParamByName("N")->SetAsInteger(id * 10);
    };
    // The outcome of a run: its error, else the rows it affected.
    auto run = [](TQDBQuery& query) -> std::string {
        // Failures become part of the result: if a text is refused, both statements must refuse it
        // with the same message.
        try {
            query.ExecSQL();
            return std::to_string(query.RowsAffected());
        } catch (const std::exception& e) {
            return e.what();
        }
    };
    TQDBQuery kept;
    kept.SetDatabaseName("TextParams");
    kept.SetSQL("INSERT INTO KEPT VALUES (:ID, :NAME, :N)");
    kept.Prepare();
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        TQDBQuery fresh;
        fresh.SetDatabaseName("TextParams");
        fresh.SetSQL("INSERT INTO FRESH VALUES (:ID, :NAME, :N)");
        fresh.Prepare();
        set(kept, int(i + 1), texts[i]);
        set(fresh, int(i + 1), texts[i]);
        EXPECT_EQ(run(kept), run(fresh));
    }
    // NULL is written as "null" and an empty text as nothing, so the two remain apart in the
    // comparison.
    auto rows = [](const char* name) {
        TQDBTable table;
        table.SetDatabaseName("TextParams");
        table.SetTableName(name);
        table.Open();
        std::vector<std::string> all;
        for (table.First(); !table.Eof(); table.Next())
            all.push_back(
                table.FieldByName("ID")->AsString() + "|" +
                (table.FieldByName("NAME")->IsNull() ? "null" : table.FieldByName("NAME")->AsString()) + "|" +
                table.FieldByName("N")->AsString());
        return all;
    };
    const std::vector<std::string> stored = rows("KEPT");
    EXPECT_EQ(stored, rows("FRESH"));
    // Guards against agreement by failure: two empty tables would also compare equal.
    EXPECT_GE(stored.size(), 8u);
    // Finding by a text of changing lengths.
    TQDBQuery find;
    find.SetDatabaseName("TextParams");
    find.SetSQL("SELECT COUNT(*), SUM(N) FROM KEPT WHERE NAME = :NAME");
    find.Prepare();
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 30));
        TQDBQuery fresh;
        fresh.SetDatabaseName("TextParams");
        fresh.SetSQL("SELECT COUNT(*), SUM(N) FROM KEPT WHERE NAME = :NAME");
        fresh.Prepare();
        for (TQDBQuery* query : {&find, &fresh}) {
            if (text == "null") {
                query->ParamByName("NAME")->SetDataType(vcl::ftString);
                query->ParamByName("NAME")->Clear();
            } else {
                query->ParamByName("NAME")->SetAsString(text);
            }
            query->Open();
        }
        EXPECT_EQ(find.Fields()[0]->AsInteger(), fresh.Fields()[0]->AsInteger());
        EXPECT_EQ(find.Fields()[1]->AsString(), fresh.Fields()[1]->AsString());
        // Closed so that the next round's Open runs the statement again with its new text.
        find.Close();
        fresh.Close();
    }
}

}  // namespace
}  // namespace qdb::componenttest
