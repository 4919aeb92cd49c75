// Fields over the in-memory dataset: typed values and texts, validation, calculated
// and lookup fields, master-detail links, BLOBs and definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "ErrorText.h"
#include "FormatSettingsGuard.h"
#include "MemoryDataSet.h"
#include "platform/vcl/DB.h"

using namespace vcl;
using testing_vcl::MemoryDataSet;

namespace {

// The dataset stays open in insert state on a blank record, so a test can set fields at once and
// has to call Post before it checks what a browsing reader sees. Expected texts use a decimal
// comma and dotted, day-first dates, so they depend on the format settings in force; the guard
// saves and restores those but sets none.
class FieldTest : public ::testing::Test {
  protected:
    // The order of the Define calls fixes the field numbers, counted from 1, and their total of
    // 17; tests below check both, so a new field belongs at the end. Append comes last because it
    // needs an open dataset.
    void SetUp() override {
        ds.Define("S", ftString, 5);
        ds.Define("FIX", ftFixedChar, 4);
        ds.Define("SI", ftSmallint);
        ds.Define("I", ftInteger);
        ds.Define("W", ftWord);
        ds.Define("L", ftLargeint);
        ds.Define("B", ftBoolean);
        ds.Define("F", ftFloat);
        ds.Define("C", ftCurrency);
        ds.Define("BCD", ftBCD, 2);
        ds.Define("D", ftDate);
        ds.Define("T", ftTime);
        ds.Define("DT", ftDateTime);
        ds.Define("BY", ftBytes, 3);
        ds.Define("VB", ftVarBytes, 4);
        ds.Define("M", ftMemo);
        ds.Define("A", ftAutoInc);
        ds.Open();
        ds.Append();
    }
    TField* F(const char* name) { return ds.FieldByName(name); }

    // Declared before the dataset and therefore destroyed after it, so the settings are put back
    // once ds has closed.
    FormatSettingsGuard guard;
    MemoryDataSet ds;
};

TEST_F(FieldTest, DefaultFieldsHaveTheClassOfTheirType) {
    EXPECT_NE(dynamic_cast<TStringField*>(F("S")), nullptr);
    EXPECT_NE(dynamic_cast<TSmallintField*>(F("SI")), nullptr);
    EXPECT_NE(dynamic_cast<TWordField*>(F("W")), nullptr);
    EXPECT_NE(dynamic_cast<TLargeintField*>(F("L")), nullptr);
    EXPECT_NE(dynamic_cast<TCurrencyField*>(F("C")), nullptr);
    EXPECT_NE(dynamic_cast<TBCDField*>(F("BCD")), nullptr);
    EXPECT_NE(dynamic_cast<TDateField*>(F("D")), nullptr);
    EXPECT_NE(dynamic_cast<TTimeField*>(F("T")), nullptr);
    EXPECT_NE(dynamic_cast<TVarBytesField*>(F("VB")), nullptr);
    EXPECT_NE(dynamic_cast<TMemoField*>(F("M")), nullptr);
    EXPECT_NE(dynamic_cast<TAutoIncField*>(F("A")), nullptr);
    // Field numbers follow the definitions: S is 1, FIX 2, SI 3 and I 4.
    EXPECT_EQ(F("I")->FieldNo(), 4);
    EXPECT_EQ(F("A")->DataType(), ftAutoInc);
    EXPECT_EQ(ds.FieldCount(), 17);
}

TEST_F(FieldTest, ValuesReadBackThroughEveryAccessor) {
    F("S")->SetAsString("abc");
    F("SI")->SetAsInteger(-300);
    F("I")->SetAsString("123456");
    F("W")->SetAsInteger(65535);
    F("L")->SetAsLargeInt(9000000000LL);
    F("B")->SetAsBoolean(true);
    F("F")->SetAsFloat(2.5);
    // Currency holds four decimals in a scaled integer, so raw 12345 reads as 1.2345, and 12,34 in
    // the BCD field below comes back as raw 123400.
    F("C")->SetAsCurrency(Currency::FromRaw(12345));
    F("BCD")->SetAsString("12,34");
    F("D")->SetAsDateTime(EncodeDate(2024, 2, 29));
    F("T")->SetAsDateTime(EncodeTime(13, 45, 30, 0));
    F("DT")->SetAsDateTime(EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 59, 0));
    // The length is passed explicitly so that the text is taken as bytes. BY has a fixed size of
    // 3, so two bytes read back with a zero byte added, while VB remembers its own length and
    // returns just "xy".
    F("BY")->SetAsString(std::string("\x01\x02", 2));
    F("VB")->SetAsString("xy");
    // Ends the insert, so the reads below run in browse state on a stored row.
    ds.Post();

    EXPECT_EQ(F("S")->AsString(), "abc");
    EXPECT_EQ(F("SI")->AsInteger(), -300);
    EXPECT_EQ(F("I")->AsFloat(), 123456.0);
    EXPECT_EQ(F("W")->AsString(), "65535");
    EXPECT_EQ(F("L")->AsString(), "9000000000");
    EXPECT_EQ(F("B")->AsString(), "True");
    EXPECT_EQ(F("F")->AsString(), "2,5");
    EXPECT_EQ(F("C")->AsFloat(), 1.2345);
    EXPECT_EQ(F("BCD")->AsCurrency(), Currency::FromRaw(123400));
    EXPECT_EQ(F("BCD")->AsString(), "12,34");
    EXPECT_EQ(F("D")->AsString(), "29.2.2024");
    EXPECT_EQ(F("T")->AsString(), "13:45:30");
    EXPECT_EQ(F("DT")->AsString(), "31.12.1999 23:59:59");
    EXPECT_EQ(F("D")->AsVariant().VarType(), varDate);
    EXPECT_EQ(F("BY")->AsString(), std::string("\x01\x02\x00", 3));
    EXPECT_EQ(F("VB")->AsString(), "xy");
    EXPECT_TRUE(F("M")->IsNull());
    EXPECT_EQ(F("I")->AsVariant(), Variant(123456));
}

TEST_F(FieldTest, NullFieldsReadAsEmptyValues) {
    // Append left the null flag of each field at zero, so no field type may report a value before
    // something is assigned.
    for (TField* f : ds.Fields()) {
        SCOPED_TRACE(f->FieldName());
        EXPECT_TRUE(f->IsNull());
        EXPECT_TRUE(f->AsVariant().IsNull());
    }
    EXPECT_EQ(F("I")->AsInteger(), 0);
    EXPECT_EQ(F("I")->AsString(), "");
    EXPECT_EQ(F("F")->AsFloat(), 0.0);
    EXPECT_FALSE(F("B")->AsBoolean());
    EXPECT_EQ(F("D")->DisplayText(), "");
    F("I")->SetAsInteger(5);
    // Empty text clears a number field instead of failing to parse, unlike "12x" in the test of
    // bad values. The 5 set before it shows that a real value is removed.
    F("I")->SetAsString("");
    EXPECT_TRUE(F("I")->IsNull());
    F("I")->SetAsInteger(5);
    F("I")->SetAsVariant(Variant::Null());
    EXPECT_TRUE(F("I")->IsNull());
}

TEST_F(FieldTest, TextsAreCutToTheFieldSizeInCharactersAndFixedPaddingDropped) {
    // The size counts characters, not bytes: the five letters kept here take ten bytes in UTF-8,
    // and a cut at five bytes would split the third.
    F("S")->SetAsString("äöåÄÖxyz");
    EXPECT_EQ(F("S")->AsString(), "äöåÄÖ");
    // Trailing blanks are data in a plain string field; the same text in the fixed-length field
    // below loses them as padding.
    F("S")->SetAsString("ab  ");
    EXPECT_EQ(F("S")->AsString(), "ab  ");
    F("FIX")->SetAsString("ab  ");
    EXPECT_EQ(F("FIX")->AsString(), "ab");
}

// Cut at every place around the field's size, in short fields and in one
// longer than the room a short field's image is made in.
TEST(StringFieldCut, TextsAreCutToTheSizeInCharactersWhereverTheCutFalls) {
    for (const int size : {1, 5, 255, 300}) {
        // A dataset per size, since the record layout is worked out from the definitions when it
        // opens.
        MemoryDataSet ds;
        ds.Define("S", ftString, size);
        ds.Open();
        ds.Append();
        TField* field = ds.FieldByName("S");
        const std::string ascii(size_t(size), 'a');
        const std::string umlauts = [&] {
            std::string text;
            for (int n = 0; n < size; ++n) text += "\u00e4";
            return text;
        }();
        // With size 5, "x" plus five umlauts is six characters in 11 bytes; dropping the last
        // umlaut takes two bytes and leaves 9. Four letters and two euro signs are also six
        // characters, of which one three-byte sign goes. With size 1 the shortened ASCII text is
        // empty, so that case stores "" and the euro case a single sign.
        const struct {
            std::string value, stored;
        } cases[] = {
            {"", ""},
            {ascii, ascii},
            {ascii + "b", ascii},
            {ascii.substr(1), ascii.substr(1)},
            {umlauts, umlauts},
            {umlauts + "\u00f6", umlauts},
            {"x" + umlauts, "x" + umlauts.substr(0, umlauts.size() - 2)},
            {ascii.substr(1) + "\u20ac\u20ac", ascii.substr(1) + "\u20ac"},
        };
        for (const auto& c : cases) {
            field->SetAsString(c.value);
            EXPECT_EQ(field->AsString(), c.stored) << size << ": " << c.value;
            // The cutting function is checked on its own as well, so a failure tells whether the
            // cut or the field's storage went wrong.
            EXPECT_EQ(CutToCharacters(c.value, size), c.stored) << size;
        }
    }
}

TEST_F(FieldTest, BadValuesRaiseTheirMessages) {
    struct Case {
        const char* field;
        std::function<void(TField*)> set;
        const char* message;
    };
    // Each value breaks one rule of its field: 40000 lies above the smallint maximum of 32767,
    // "12345" has five bytes for a size of 4, and "1.5" has a point where the settings want a
    // comma. The date field refuses a Boolean whatever its value.
    const Case cases[] = {
        {"I", [](TField* f) { f->SetAsString("12x"); }, "'12x' is not a valid integer value for field 'I'"},
        {"SI", [](TField* f) { f->SetAsInteger(40000); },
         "40000 is not a valid value for field 'SI'. The allowed range is -32768 to 32767"},
        {"W", [](TField* f) { f->SetAsInteger(-1); },
         "-1 is not a valid value for field 'W'. The allowed range is 0 to 65535"},
        {"F", [](TField* f) { f->SetAsString("1.5"); },
         "'1.5' is not a valid floating point value for field 'F'"},
        {"B", [](TField* f) { f->SetAsString("maybe"); },
         "'maybe' is not a valid boolean value for field 'B'"},
        {"VB", [](TField* f) { f->SetAsString("12345"); }, "Invalid variant type or size for field 'VB'"},
        {"D", [](TField* f) { f->SetAsBoolean(true); }, "Cannot access field 'D' as type Boolean"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        TField* f = F(c.field);
        // ErrorText gives "" when nothing is raised, so a setter that accepts the bad value fails
        // here too.
        EXPECT_EQ(ErrorText([&] { c.set(f); }), c.message);
        // A refused value must leave no trace; the field was null before the attempt because the
        // record is new.
        EXPECT_TRUE(f->IsNull());
    }
}

TEST_F(FieldTest, DisplayAndEditTexts) {
    auto* f = static_cast<TFloatField*>(F("F"));
    f->SetAsFloat(1234.5);
    // The format shapes only the display text. Text, the form used for editing, keeps the plain
    // "1234,5" so that it can be parsed again.
    f->DisplayFormat = "0.00";
    EXPECT_EQ(f->DisplayText(), "1234,50");
    EXPECT_EQ(f->Text(), "1234,5");
    auto* d = static_cast<TDateTimeField*>(F("D"));
    d->SetAsDateTime(EncodeDate(2023, 1, 5));
    // The slash stands for the date separator of the settings, which is why the result has dots.
    d->DisplayFormat = "dd/mm/yyyy";
    EXPECT_EQ(d->DisplayText(), "05.01.2023");
    EXPECT_EQ(d->Text(), "5.1.2023");
    // Read day first: this is 6 February, not 2 June.
    d->SetText("6.2.2023");
    EXPECT_EQ(d->AsDateTime(), EncodeDate(2023, 2, 6));
    auto* b = static_cast<TBooleanField*>(F("B"));
    // The text for true comes first, then the one for false. Input is matched without regard to
    // case, so "ei" below is false and is shown in the spelling given here.
    b->SetDisplayValues("Kyllä;Ei");
    b->SetText("ei");
    EXPECT_EQ(b->DisplayText(), "Ei");
    // The handler reads AsString, which does not pass through OnGetText; asking for DisplayText
    // here would call the handler again without end.
    F("I")->OnGetText = [](TField* s, std::string& text, bool) { text = "#" + s->AsString(); };
    F("I")->SetAsInteger(7);
    EXPECT_EQ(F("I")->DisplayText(), "#7");
    // Doubling makes the handler's work visible: "4" is stored as 8, so SetText cannot have
    // written the number itself.
    F("I")->OnSetText = [](TField* s, const std::string& text) { s->SetAsInteger(std::stoi(text) * 2); };
    F("I")->SetText("4");
    EXPECT_EQ(F("I")->AsInteger(), 8);
}

TEST_F(FieldTest, OnValidateSeesTheNewValueAndCanRefuseIt) {
    // Assigned before the handlers exist, so this 1 appears neither in seen nor in changes.
    F("I")->SetAsInteger(1);
    std::vector<std::string> seen;
    // While the handler runs, the field reads as the value about to be stored, not the current
    // one. Raising from it stops the write.
    F("I")->OnValidate = [&](TField* f) {
        seen.push_back(f->AsString());
        if (f->AsInteger() < 0) DatabaseError("Ei negatiivisia");
    };
    int changes = 0;
    F("I")->OnChange = [&](TField*) { ++changes; };
    F("I")->SetAsInteger(5);
    // The refused -5 was seen by the handler, yet 5 stays in the record and OnChange is not
    // called, which leaves changes at 1.
    EXPECT_EQ(ErrorText([&] { F("I")->SetAsInteger(-5); }), "Ei negatiivisia");
    EXPECT_EQ(F("I")->AsInteger(), 5);
    EXPECT_EQ(seen, (std::vector<std::string>{"5", "-5"}));
    EXPECT_EQ(changes, 1);
}

TEST_F(FieldTest, OldAndNewValuesDuringAnEdit) {
    F("I")->SetAsInteger(1);
    EXPECT_TRUE(F("I")->OldValue().IsNull());  // an inserted record had no values
    ds.Post();
    // Edit keeps a copy of the record as it was, and OldValue reads that copy: 1 here, although
    // the record being edited already holds 2.
    ds.Edit();
    F("I")->SetAsInteger(2);
    EXPECT_EQ(F("I")->OldValue().ToInt32(), 1);
    EXPECT_EQ(F("I")->NewValue().ToInt32(), 2);
    EXPECT_EQ(F("I")->AsInteger(), 2);
    // Reading old and new values must leave the dataset in the edit state it was in.
    EXPECT_EQ(ds.State(), dsEdit);
}

TEST_F(FieldTest, MemoTextGoesThroughBlobStreams) {
    auto* memo = static_cast<TBlobField*>(F("M"));
    memo->SetAsString("Pitkä muistio");
    EXPECT_TRUE(ds.Modified());
    ds.Post();
    EXPECT_EQ(memo->AsString(), "Pitkä muistio");
    EXPECT_EQ(memo->DisplayText(), "(MEMO)");
    // BlobSize counts bytes: 13 characters, of which the "ä" takes two bytes, make 14.
    EXPECT_EQ(memo->BlobSize(), 14);
    TMemoryStream out;
    memo->SaveToStream(out);
    EXPECT_EQ(out.Bytes(), "Pitkä muistio");
    TBlobByteData bytes;
    EXPECT_EQ(ds.GetBlobFieldData(memo->FieldNo(), bytes), 14);
    EXPECT_THROW(memo->SetAsString("x"), EDatabaseError);  // browsing
}

TEST_F(FieldTest, FieldsAndDefinitionsByName) {
    // Names are found without regard to case. FindField answers a missing name with null,
    // FieldByName with an exception.
    EXPECT_EQ(ds.FindField("s"), F("S"));
    EXPECT_EQ(ds.FindField("nope"), nullptr);
    EXPECT_EQ(ErrorText([&] { ds.FieldByName("nope"); }), "Field 'nope' not found");
    EXPECT_EQ(ErrorText([&] { ds.FieldDefs().Add("", ftInteger); }), "Field name missing");
    int defChanges = 0;
    // Counts the notices the dataset gets about changed definitions. The pointer has no initial
    // value, so it must be set before a definition is added.
    struct Counting : MemoryDataSet {
        int* count;
        void DefChanged(TObject*) override { ++*count; }
    } counting;
    counting.count = &defChanges;
    counting.Define("X", ftInteger);
    counting.FieldDefs().Update();  // the dataset's own filling is no change
    EXPECT_EQ(defChanges, 0);
    counting.FieldDefs().Add("Y", ftString, 5);
    EXPECT_EQ(defChanges, 1);
    TFieldDef* guid = ds.FieldDefs().AddFieldDef();
    // No size is given, so the 38 checked below comes from the type alone.
    guid->SetDataType(ftGuid);
    EXPECT_EQ(guid->Size(), 38);
    EXPECT_EQ(ErrorText([&] { ds.FieldDefs().Find("missing"); }), "Field 'missing' not found");
    std::vector<std::string> names;
    ds.GetFieldNames(names);
    EXPECT_EQ(names.front(), "S");
    // The GUID definition added above is not among the names: the open dataset still has its 17
    // fields.
    EXPECT_EQ(names.size(), 17U);
    // Gives up the record that SetUp left in insert state before the dataset closes.
    ds.Cancel();
    ds.Close();
    EXPECT_EQ(ds.FieldCount(), 0);  // default fields go with the cursor
}

TEST_F(FieldTest, DatesAndTimesSurviveTheNativeForm) {
    // Day zero is 30.12.1899, and earlier moments are negative with the time counted away from
    // zero. 29.12.1899 at 6:30 is about -1.2708, whereas plain addition would give -0.7292, a time
    // on another day; hence CombineDateTime.
    const TDateTime values[] = {
        0.0,
        CombineDateTime(EncodeDate(1850, 6, 15), EncodeTime(12, 0, 0, 0)),
        CombineDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 30, 0, 0)),
        CombineDateTime(EncodeDate(2099, 12, 31), EncodeTime(23, 59, 59, 999)),
        EncodeDate(1, 1, 1),
    };
    for (const TDateTime v : values) {
        SCOPED_TRACE(v);
        F("DT")->SetAsDateTime(v);
        // The tolerance of 1e-9 days is about 0.09 milliseconds, so a value off by one millisecond
        // fails.
        EXPECT_NEAR(F("DT")->AsDateTime(), v, 1e-9);
        // A date field keeps the day and a time field the time of day, so each is compared only in
        // the parts it holds.
        F("D")->SetAsDateTime(v);
        int y1, m1, d1, y2, m2, d2;
        DecodeDate(F("D")->AsDateTime(), y1, m1, d1);
        DecodeDate(v, y2, m2, d2);
        EXPECT_EQ(std::tie(y1, m1, d1), std::tie(y2, m2, d2));
        F("T")->SetAsDateTime(v);
        int h1, n1, s1, z1, h2, n2, s2, z2;
        DecodeTime(F("T")->AsDateTime(), h1, n1, s1, z1);
        DecodeTime(v, h2, n2, s2, z2);
        EXPECT_EQ(std::tie(h1, n1, s1, z1), std::tie(h2, n2, s2, z2));
        // No whole day may be left in a time value; the absolute value covers results below zero.
        EXPECT_LT(std::fabs(F("T")->AsDateTime()), 1.0);
    }
}

TEST_F(FieldTest, BlobsLoadEmptyAndClear) {
    auto* blob = static_cast<TBlobField*>(F("M"));
    // The explicit length is needed because the data begins with a zero byte, which would end a
    // plain C string at once.
    TMemoryStream in(std::string("\x00\x01binary\xff", 9));
    blob->LoadFromStream(in);
    EXPECT_EQ(blob->AsString(), std::string("\x00\x01binary\xff", 9));
    EXPECT_TRUE(blob->Modified);
    blob->Clear();
    EXPECT_TRUE(blob->IsNull());
    EXPECT_EQ(blob->BlobSize(), 0);
    // This text is still pending when Cancel comes, and the next new record must not inherit it.
    blob->SetAsString("x");
    ds.Cancel();
    ds.Append();
    EXPECT_TRUE(blob->IsNull());
}

// Two datasets joined as a lookup source and a master.
class LinkedFieldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        groups.Define("GID", ftInteger);
        groups.Define("GNAME", ftString, 20);
        groups.Open();
        groups.AppendRecord({1, "Yritykset"});
        groups.AppendRecord({2, "Yksityiset"});

        customers.Define("ID", ftInteger);
        customers.Define("GROUPID", ftInteger);
        customers.Define("BALANCE", ftFloat);
        // Fills the definitions without opening, so that a field can be created for each. Since
        // customers then has fields of its own, Open makes no default ones and the two added below
        // stay alongside them.
        customers.FieldDefs().Update();
        for (int i = 0; i < customers.FieldDefs().Count(); ++i)
            customers.FieldDefs().Items(i)->CreateField(&customers);
        auto* doubled = new TFloatField(&customers);
        doubled->SetFieldName("DOUBLED");
        doubled->SetCalculated(true);
        // Attached last, when the field already has its name and kind.
        doubled->SetDataSet(&customers);
        auto* group = new TStringField(&customers);
        group->SetFieldName("GROUPNAME");
        group->SetSize(20);
        // The customer's GROUPID is looked up among the GID values of groups, and GNAME of the row
        // found becomes the field's value.
        group->SetLookup(true);
        group->LookupDataSet = &groups;
        group->KeyFields = "GROUPID";
        group->LookupKeyFields = "GID";
        group->LookupResultField = "GNAME";
        group->SetDataSet(&customers);
        customers.OnCalcFields = [](TDataSet* d) {
            d->FieldByName("DOUBLED")->SetAsFloat(d->FieldByName("BALANCE")->AsFloat() * 2);
        };
        customers.Open();
        customers.AppendRecord({10, 1, 5.0});
        customers.AppendRecord({20, 2, 7.5});
        // Group 3 does not exist, so this customer's group name must come out empty.
        customers.AppendRecord({30, 3, 1.0});
        customers.First();

        orders.Define("ONO", ftInteger);
        orders.Define("CUSTID", ftInteger);
        orders.Open();
        // Orders 1 to 3 go to customer 10, 4 and 5 to 20, and 6 to 40, which no customer has yet;
        // customer 30 has none.
        for (int o = 1; o <= 6; ++o) orders.AppendRecord({o, o <= 3 ? 10 : o <= 5 ? 20 : 40});
    }

    // Walks the rows that the master link lets through and leaves orders at its end.
    std::vector<int> OrderNumbers() {
        std::vector<int> v;
        for (orders.First(); !orders.Eof(); orders.Next())
            v.push_back(orders.FieldByName("ONO")->AsInteger());
        return v;
    }

    MemoryDataSet groups;
    MemoryDataSet customers;
    MemoryDataSet orders;
};

TEST_F(LinkedFieldTest, CalculatedAndLookupFieldsFollowEachRecord) {
    struct Row {
        int id;
        double doubled;
        const char* group;
    };
    const Row rows[] = {{10, 10.0, "Yritykset"}, {20, 15.0, "Yksityiset"}, {30, 2.0, ""}};
    size_t i = 0;
    for (customers.First(); !customers.Eof(); customers.Next(), ++i) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(customers.FieldByName("ID")->AsInteger(), rows[i].id);
        EXPECT_EQ(customers.FieldByName("DOUBLED")->AsFloat(), rows[i].doubled);
        EXPECT_EQ(customers.FieldByName("GROUPNAME")->AsString(), rows[i].group);
    }
    EXPECT_EQ(i, 3U);
    EXPECT_TRUE(customers.FieldByName("GROUPNAME")->Lookup());
    // Number 0 marks a field without a place in the stored record; MemoryDataSet keeps its value
    // in the calculated area behind the image.
    EXPECT_EQ(customers.FieldByName("DOUBLED")->FieldNo(), 0);
}

TEST_F(LinkedFieldTest, EditingRecalculatesAndCalculatedFieldsRefuseEdits) {
    customers.Edit();
    customers.FieldByName("BALANCE")->SetAsFloat(100);
    // Already recalculated from the edited balance, before Post.
    EXPECT_EQ(customers.FieldByName("DOUBLED")->AsFloat(), 200.0);
    customers.FieldByName("GROUPID")->SetAsInteger(2);
    EXPECT_EQ(customers.FieldByName("GROUPNAME")->AsString(), "Yksityiset");
    EXPECT_FALSE(customers.FieldByName("DOUBLED")->CanModify());
    customers.Post();
    EXPECT_EQ(customers.FieldByName("DOUBLED")->AsFloat(), 200.0);
    // A data field written while fields are calculated is refused.
    customers.OnCalcFields = [](TDataSet* d) { d->FieldByName("BALANCE")->SetAsFloat(1); };
    // Refresh fetches the records again and so runs the handler, whose write to a stored field is
    // refused.
    EXPECT_THROW(customers.Refresh(), EDatabaseError);
}

TEST_F(LinkedFieldTest, LookupWithIncompleteInformationNamesTheField) {
    // Fields are added while the dataset is closed, since opening is what binds them.
    customers.Close();
    auto* broken = new TStringField(&customers);
    broken->SetFieldName("BROKEN");
    broken->SetLookup(true);
    broken->SetDataSet(&customers);
    customers.OnCalcFields = nullptr;
    try {
        customers.Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Lookup information for field 'BROKEN' is incomplete");
    }
    // An Open that fails must not leave the dataset half open.
    EXPECT_FALSE(customers.Active());
}

TEST_F(LinkedFieldTest, DetailFollowsTheMaster) {
    TDataSource source;
    source.SetDataSet(&customers);
    // DetailFields names a column of orders and the master fields one of customers; they are
    // paired by position, here CUSTID with ID.
    orders.DetailFields = "CUSTID";
    orders.SetMasterSource(&source);
    orders.SetMasterFields("ID");
    EXPECT_EQ(OrderNumbers(), (std::vector<int>{1, 2, 3}));
    customers.Next();
    EXPECT_EQ(OrderNumbers(), (std::vector<int>{4, 5}));
    customers.Next();
    EXPECT_TRUE(OrderNumbers().empty());
    EXPECT_TRUE(orders.IsEmpty());
    // Changing the master's key field moves the detail with it.
    customers.First();
    customers.Edit();
    // The detail moves before anything is posted: key 40 picks out order 6.
    customers.FieldByName("ID")->SetAsInteger(40);
    EXPECT_EQ(OrderNumbers(), (std::vector<int>{6}));
    customers.Cancel();
    // Without master fields the link shows every record.
    orders.SetMasterFields("");
    EXPECT_EQ(OrderNumbers().size(), 6U);
}

TEST_F(LinkedFieldTest, CircularLinksAreRefused) {
    TDataSource customerSource;
    TDataSource orderSource;
    customerSource.SetDataSet(&customers);
    orderSource.SetDataSet(&orders);
    orders.SetMasterSource(&customerSource);
    // Orders already follows customers, so the reverse link would close a loop. A dataset as its
    // own master, tried next, is the shortest loop.
    EXPECT_THROW(customers.SetMasterSource(&orderSource), EDatabaseError);
    EXPECT_THROW(customers.SetMasterSource(&customerSource), EDatabaseError);
}

}  // namespace
