/*
 * Checks how the engine calls out to application code: declared custom functions, triggers before
 * and after writes, error events and replaceable hooks such as compression. A call goes from a
 * table, filter or statement into the engine, which turns raw record bytes into parameters or a
 * record wrapper, runs the handler and turns its answer back into bytes. The engine is shared by
 * the whole process, so functions are declared while it is stopped, opening a database starts it,
 * and the fixture clears functions and events after each test. The last tests drive the record
 * wrapper directly on buffers read through a cursor of their own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "ComponentTestSupport.h"
#include "dbengine/components/TQDBFunctions.h"
#include "dbengine/components/TQDBParams.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/components/TQDBRecord.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/TLocaleStringList.h"
#include "platform/vcl/EDatabaseError.h"

namespace qdb::componenttest {
namespace {

using namespace vcl;

// --- Declarations -----------------------------------------------------------------------

struct PackedFunctions {
    // GetNativeBuffer fills these slots with definitions that the caller then owns, so the
    // destructor deletes them. Slots left unfilled stay null, and deleting null does nothing.
    std::vector<TFunctionDefinition*> slots = std::vector<TFunctionDefinition*>(8, nullptr);
    uint16_t count = 0;
    ~PackedFunctions() {
        for (TFunctionDefinition* d : slots) delete d;
    }
};

TEST(CustomFunctionDeclarations, PackIntoTheEnginesDefinitionRecords) {
    TQDBFunctions functions;
    TQDBFunction* memo = functions.CreateFunction(ftMemo, "Describe");
    memo->Params().CreateFunctionParam(ftString);
    memo->Params().CreateFunctionParam(ftInteger);
    // Two characters longer than the engine keeps: the packed name is checked below to be cut from
    // 130 to 128.
    functions.CreateFunction(ftCurrency, std::string(130, 'N'));
    functions.CreateFunction(ftFixedChar, "Code")->Params().CreateFunctionParam(ftBlob);

    PackedFunctions packed;
    packed.count = functions.GetNativeBuffer(packed.slots.data(), uint16_t(packed.slots.size()));
    ASSERT_EQ(packed.count, 3);
    const TFunctionDefinition& first = *packed.slots[0];
    EXPECT_EQ(first.Name, "Describe");
    // Each declared type becomes a pair of type and subtype, in the order of declaration. ftMemo
    // packs as 3 with 22 and ftCurrency as 7 with 21, while ftFixedChar shares type 1 with
    // ftString and differs only by its subtype 31.
    EXPECT_EQ(first.ResultType, 3);
    EXPECT_EQ(first.ResultSubType, 22);
    EXPECT_EQ(first.ParamCount, 2);
    EXPECT_EQ(first.ParamTypes[0].DataType, 1);
    EXPECT_EQ(first.ParamTypes[0].SubType, 0);
    EXPECT_EQ(first.ParamTypes[1].DataType, 6);
    EXPECT_EQ(first.ParamTypes[1].SubType, 0);
    EXPECT_EQ(first.ParamTypes[2].DataType, 0) << "pairs after the last argument stay zero";
    EXPECT_EQ(packed.slots[1]->Name, std::string(128, 'N'));
    EXPECT_EQ(packed.slots[1]->ResultType, 7);
    EXPECT_EQ(packed.slots[1]->ResultSubType, 21);
    EXPECT_EQ(packed.slots[2]->ResultType, 1);
    EXPECT_EQ(packed.slots[2]->ResultSubType, 31);
    EXPECT_EQ(packed.slots[2]->ParamTypes[0].DataType, 3);
}

TEST(CustomFunctionDeclarations, UnpackableDeclarationsAreRefusedWithoutHandingAnythingOver) {
    struct Case {
        const char* what;
        std::function<void(TQDBFunctions&)> declare;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no result type", [](TQDBFunctions& f) { f.CreateFunction(ftUnknown, "F"); },
         "No function result type for function 'F'"},
        {"argument without type",
         [](TQDBFunctions& f) { f.CreateFunction(ftInteger, "G")->Params().CreateFunctionParam(ftUnknown); },
         "Function parameter data type missing for function 'G'"},
    };
    for (const Case& c : cases) {
        TQDBFunctions functions;
        // A valid function comes first, so packing that handed over definitions one at a time
        // would already have filled slot 0 when the bad one is met. The null check after the call
        // shows that nothing is handed over on failure.
        functions.CreateFunction(ftInteger, "Fine");
        c.declare(functions);
        PackedFunctions packed;
        try {
            functions.GetNativeBuffer(packed.slots.data(), uint16_t(packed.slots.size()));
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.what;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.what;
        }
        EXPECT_EQ(packed.slots[0], nullptr) << c.what;
    }
    TQDBFunctions many;
    for (int i = 0; i < 3; ++i) many.CreateFunction(ftInteger, "F" + std::to_string(i));
    PackedFunctions packed;
    // Three functions do not fit into the two slots announced, which is refused even though the
    // array itself has eight.
    EXPECT_THROW(many.GetNativeBuffer(packed.slots.data(), 2), EDatabaseError);
}

TEST(CustomFunctionDeclarations, FindIgnoresCaseButEqualityDoesNot) {
    TQDBFunctions functions;
    TQDBFunction* upper = functions.CreateFunction(ftInteger, "TAG");
    EXPECT_EQ(functions.FindFunction("tag"), upper);
    EXPECT_EQ(functions.FindFunction("other"), nullptr);
    EXPECT_THROW(functions.FunctionByName("other"), EDatabaseError);
    TQDBFunctions copy;
    // The copy starts equal. Changing only the case of a name then makes it differ, although
    // FindFunction would treat both spellings alike.
    copy.Assign(functions);
    EXPECT_TRUE(copy.IsEqual(functions));
    copy.GetItem(0)->SetName("tag");
    EXPECT_FALSE(copy.IsEqual(functions));
}

// --- The engine component's callbacks ----------------------------------------------------

class EngineCallbacks : public ::testing::Test {
  protected:
    // The database is prepared but not opened, because opening starts the engine and a test may
    // still have functions to declare.
    void SetUp() override {
        Engine().SetActive(false);
        database_ = std::make_unique<TQDBDatabase>();
        database_->SetDatabaseName("Callbacks");
        database_->SetDirectory(dir_.Path());
    }
    // Tables go before their database, and the engine is stopped before its functions are cleared.
    // The handlers hold references to locals of the test that has just ended, so none may stay
    // assigned for the next one.
    void TearDown() override {
        tables_.clear();
        database_.reset();
        Engine().SetActive(false);
        Engine().Functions().Clear();
        Engine().SetOnCustomFunction(nullptr);
        Engine().BeforeInsertTrigger = Engine().BeforeUpdateTrigger = Engine().AfterUpdateTrigger = nullptr;
        Engine().AfterInsertTrigger = Engine().BeforeDeleteTrigger = Engine().AfterDeleteTrigger = nullptr;
        Engine().OnInsertError = Engine().OnUpdateError = Engine().OnDeleteError = nullptr;
    }

    // Declared while the engine is stopped; the next start makes them known.
    void Declare(TFieldType result, const std::string& name, std::vector<TFieldType> params) {
        TQDBFunction* function = Engine().Functions().CreateFunction(result, name);
        for (TFieldType type : params) function->Params().CreateFunctionParam(type);
    }

    // Declare has to come before this call, since opening the database starts the engine. The rows
    // get IDs from 1 to the given number.
    TQDBTable& People(int rows) {
        database_->Open();
        CreatePeopleTable(*database_, "people");
        TQDBTable& table = OpenTable("people");
        FillPeople(table, rows);
        return table;
    }
    // The fixture owns the table. The vector holds pointers, so a reference returned here stays
    // valid when another table is added, and it lasts until TearDown clears the list.
    TQDBTable& OpenTable(const std::string& name) {
        auto table = std::make_unique<TQDBTable>();
        table->SetDatabaseName(database_->DatabaseName());
        table->SetTableName(name);
        table->Open();
        tables_.push_back(std::move(table));
        return *tables_.back();
    }

    // The engine's own call of a declared function, as SQL and filters make it.
    struct Result {
        int32_t size = 0;
        void* buffer = nullptr;
        // The result buffer passes to the caller and is released with free, so it must come from
        // malloc and not from new.
        ~Result() { std::free(buffer); }
        std::string Bytes() const { return std::string(static_cast<const char*>(buffer), size_t(size)); }
    };
    // Passes no arguments. The wanted type and subtype come with the call itself, so the name need
    // not be declared first.
    static void Call(const std::string& name, uint8_t type, uint8_t subType, Result& result) {
        Engine().Handle().CustomFunction(name, 0, nullptr, 0, nullptr, type, subType, result.size,
                                         result.buffer);
    }

    testsupport::TempDir dir_;
    std::unique_ptr<TQDBDatabase> database_;
    std::vector<std::unique_ptr<TQDBTable>> tables_;
};

TEST_F(EngineCallbacks, DeclaringWhileTheEngineRunsIsRefused) {
    database_->Open();
    ASSERT_TRUE(Engine().Active());
    try {
        Engine().Functions().CreateFunction(ftInteger, "LATE");
        FAIL() << "declared while active";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Cannot perform this operation when the engine is active");
    }
    // The database is closed before the engine is stopped. The same declaration that was refused
    // while running is then accepted, and after the restart it is found under another case.
    database_->Close();
    Engine().SetActive(false);
    Declare(ftInteger, "LATE", {});
    Engine().SetActive(true);
    EXPECT_NE(Engine().Handle().GetFunctionDefinitionByName("late"), nullptr);
}

TEST_F(EngineCallbacks, FilterCallsTheCustomFunction) {
    Declare(ftInteger, "DOUBLEIT", {ftInteger});
    std::vector<std::string> names;
    Engine().SetOnCustomFunction(
        [&](TObject* sender, const std::string& name, TQDBParams& params, Variant& result) {
            EXPECT_EQ(sender, &Engine());
            names.push_back(name);
            // For a null argument the result is left unassigned, which the engine takes as NULL.
            if (!params.Items(0)->IsNull()) result = Variant(params.Items(0)->AsInteger() * 2);
        });
    TQDBTable& people = People(20);
    // Among IDs 1 to 20 only 7 gives 14, so the filter must show exactly one row.
    people.SetFilterText("DOUBLEIT(ID) = 14");
    people.SetFiltered(true);
    people.First();
    ASSERT_FALSE(people.Eof());
    EXPECT_EQ(people.FieldByName("ID")->AsInteger(), 7);
    people.Next();
    EXPECT_TRUE(people.Eof());
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "DOUBLEIT");
}

TEST_F(EngineCallbacks, ArgumentsArriveWithTheirTypesAndValues) {
    Declare(ftInteger, "CHECKARGS", {ftString, ftInteger, ftFloat, ftBoolean, ftString});
    struct Seen {
        TFieldType type;
        Variant value;
        bool isNull;
    };
    std::vector<std::vector<Seen>> calls;
    Engine().SetOnCustomFunction([&](TObject*, const std::string&, TQDBParams& params, Variant& result) {
        // Types and values are copied out during the call and checked only after the filter has
        // run.
        std::vector<Seen> seen;
        for (int i = 0; i < params.Count(); ++i)
            seen.push_back(
                {params.Items(i)->DataType(), params.Items(i)->Value(), params.Items(i)->IsNull()});
        calls.push_back(seen);
        result = Variant(int32_t(1));
    });
    // Row 1 comes from the fixture. Row 2 is added by hand with a name outside ASCII and without a
    // CITY, so that the last argument is NULL.
    TQDBTable& people = People(1);
    people.Append();
    people.FieldByName("ID")->SetAsInteger(2);
    people.FieldByName("NAME")->SetAsString("Jääskeläinen");
    people.Post();
    people.SetFilterText("(ID = 2) AND (CHECKARGS(NAME, ID * 10, 2.5, ID = 2, CITY) = 1)");
    people.SetFiltered(true);
    people.First();
    ASSERT_FALSE(people.Eof());
    ASSERT_FALSE(calls.empty());
    // The values expected below fit only row 2, for example ID * 10 = 20, so the last call must
    // have been made for that row.
    const std::vector<Seen>& seen = calls.back();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].type, ftString);
    EXPECT_EQ(seen[0].value.ToString(), "Jääskeläinen");
    EXPECT_EQ(seen[1].type, ftInteger);
    EXPECT_EQ(seen[1].value.ToInt32(), 20);
    EXPECT_EQ(seen[2].type, ftFloat);
    EXPECT_DOUBLE_EQ(seen[2].value.ToDouble(), 2.5);
    EXPECT_EQ(seen[3].type, ftBoolean);
    EXPECT_TRUE(seen[3].value.ToBoolean());
    EXPECT_TRUE(seen[4].isNull) << "a NULL column arrives as a null parameter";
}

TEST_F(EngineCallbacks, ResultsConvertToTheDeclaredType) {
    // Nothing is declared here; the engine only has to run, since the calls are made directly.
    Engine().SetActive(true);
    Variant answer;
    Engine().SetOnCustomFunction([&](TObject*, const std::string&, TQDBParams&, Variant& result) {
        if (!answer.IsEmpty()) result = answer;
    });
    struct Case {
        const char* what;
        Variant value;
        uint8_t type, subType;
        int32_t size;  // 0: NULL
        std::string bytes;
    };
    // The expected bytes are built little-endian, so 12 is the byte 0x0C followed by three zero
    // bytes.
    std::string int12(4, '\0');
    WriteInt32LE(reinterpret_cast<uint8_t*>(int12.data()), 12);
    std::string float7(8, '\0');
    WriteDoubleLE(reinterpret_cast<uint8_t*>(float7.data()), 7.0);
    // A value that cannot be converted gives NULL with size 0, not an error. The memo case counts
    // 5 bytes because the ä becomes the single byte E4 and a terminating zero is added to the four
    // characters. The explicit length keeps that zero in the expected string, which would
    // otherwise end before it.
    const std::vector<Case> cases = {
        {"unassigned", Variant(), 6, 0, 0, ""},
        {"text to integer", Variant("12"), 6, 0, 4, int12},
        {"text that is no number", Variant("twelve"), 6, 0, 0, ""},
        {"integer to float", Variant(int32_t(7)), 7, 0, 8, float7},
        {"memo keeps its terminator", Variant("Hyvä"), 3, 22, 5, std::string("Hyv\xE4\0", 5)},
        {"binary BLOB without one", Variant("ab"), 3, 0, 2, "ab"},
        {"non-text BLOB", Variant(int32_t(1)), 3, 0, 0, ""},
    };
    for (const Case& c : cases) {
        answer = c.value.IsEmpty() ? Variant() : c.value;
        // Made anew in each pass, so the buffer of one case is freed before the next and a NULL
        // result cannot show an earlier answer.
        Result result;
        Call("F", c.type, c.subType, result);
        EXPECT_EQ(result.size, c.size) << c.what;
        if (c.size > 0) {
            ASSERT_NE(result.buffer, nullptr) << c.what;
            EXPECT_EQ(result.Bytes(), c.bytes) << c.what;
        }
    }
}

TEST_F(EngineCallbacks, WideStringResultIsAString) {
    Engine().SetActive(true);
    Engine().SetOnCustomFunction(
        [](TObject*, const std::string&, TQDBParams&, Variant& result) { result = Variant("Åbo"); });
    // Both subtypes must give the same single-byte text.
    for (uint8_t subType : {uint8_t(0), uint8_t(32)}) {
        Result result;
        Call("W", 1, subType, result);
        ASSERT_GT(result.size, 0) << int(subType);
        // The literal is split because a hex escape takes in all hex digits that follow: joined
        // together, the b of "bo" would be read as part of the escape.
        EXPECT_STREQ(static_cast<const char*>(result.buffer),
                     "\xC5"
                     "bo")
            << int(subType);
    }
}

TEST_F(EngineCallbacks, OversizedArgumentFormsAreRefusedBeforeCopying) {
    Engine().SetActive(true);
    bool called = false;
    Engine().SetOnCustomFunction([&](TObject*, const std::string&, TQDBParams&, Variant&) { called = true; });
    std::vector<uint8_t> data(70000, 0);
    // Two values of 40,000 bytes: their sum wraps in 16 bits.
    std::vector<TFieldDefinition> definitions(2);
    // Added up, 40,000 and 40,000 make 80,000, which leaves 14,464 in 16 bits and would pass for a
    // small record. The sum therefore has to be made in a wider type before it is checked.
    for (size_t i = 0; i < 2; ++i) {
        definitions[i].FieldNo = uint16_t(i + 1);
        definitions[i].DataType = 1;
        definitions[i].PhysicalSize = 40000;
        definitions[i].Offset = uint16_t(i * 40001);
    }
    struct Case {
        const char* what;
        uint16_t count;
        int32_t size;
    };
    // Each case reaches one check alone. The first has no fields, so only the record size of
    // 70,000 can be refused; the second has a size of 65,535, which is not over the limit, so only
    // the field sizes can.
    for (const Case& c : {Case{"record over 65,535 bytes", 0, 70000}, Case{"sizes that wrap", 2, 65535}}) {
        int32_t size = 0;
        void* buffer = nullptr;
        try {
            Engine().Handle().CustomFunction("BIG", c.count, definitions.data(), c.size, data.data(), 1, 0,
                                             size, buffer);
            ADD_FAILURE() << c.what;
        } catch (const EQDBEngineError& e) {
            EXPECT_EQ(e.ErrorCode(), QDB_RECTOOBIG) << c.what;
        }
        EXPECT_EQ(buffer, nullptr);
    }
    // The refusal has to come before the handler runs, and no buffer is handed out either.
    EXPECT_FALSE(called);
}

TEST_F(EngineCallbacks, TriggerCallsTheCustomFunctionAndWritesTheRecord) {
    Declare(ftString, "CITYOF", {ftInteger});
    int calls = 0;
    Engine().SetOnCustomFunction([&](TObject*, const std::string&, TQDBParams& params, Variant& result) {
        ++calls;
        result = Variant(params.Items(0)->AsInteger() > 100 ? "Vaasa" : "Lahti");
    });
    TQDBTable& people = People(3);
    // A second component on the same table, so that filtering and moving inside the trigger do not
    // disturb the row being appended through the first.
    TQDBTable& lookup = OpenTable("people");
    // The filter text is set here but switched on only inside the trigger. IDs 1 to 3 plus 1000
    // are over 100, so CITYOF answers Vaasa and the lookup finds a row. The test thus runs a
    // custom function from within a trigger.
    lookup.SetFilterText("CITYOF(ID + 1000) = 'Vaasa'");
    std::string seenTable;
    Engine().BeforeInsertTrigger = [&](TObject*, TQDBSession* session, TQDBDatabase* database,
                                       const std::string& tableName, TQDBRecord* record) {
        seenTable = tableName;
        EXPECT_NE(session, nullptr);
        ASSERT_NE(database, nullptr);
        // Handles are compared, not component addresses: what the trigger receives must stand for
        // the same open database.
        EXPECT_EQ(database->Handle(), database_->Handle());
        lookup.SetFiltered(true);
        lookup.First();
        // This write happens before the insert, so it replaces the Kotka set by the caller in the
        // stored row.
        if (!lookup.Eof()) record->SetFieldValue("CITY", Variant("Vaasa"));
        lookup.SetFiltered(false);
    };
    people.Append();
    people.FieldByName("ID")->SetAsInteger(50);
    people.FieldByName("NAME")->SetAsString("Triggered");
    people.FieldByName("CITY")->SetAsString("Kotka");
    people.Post();
    EXPECT_EQ(seenTable, "people");
    EXPECT_GT(calls, 0);
    // Closed and opened again, so that the check reads the stored row and not values held by the
    // component.
    people.Close();
    people.Open();
    ASSERT_TRUE(people.FindKey({Variant(int32_t(50))}));
    EXPECT_EQ(people.FieldByName("CITY")->AsString(), "Vaasa");
}

TEST_F(EngineCallbacks, ExceptionInATriggerComesBackAsTheTriggerError) {
    TQDBTable& people = People(3);
    // An ordinary exception is wrapped: the error gets the trigger error code and the table name,
    // and keeps the handler's text as its message.
    Engine().BeforeUpdateTrigger = [](TObject*, TQDBSession*, TQDBDatabase*, const std::string&,
                                      TQDBRecord*) { throw Exception("Päivitys estetty"); };
    ASSERT_TRUE(people.FindKey({Variant(int32_t(2))}));
    people.Edit();
    people.FieldByName("NAME")->SetAsString("Changed");
    try {
        people.Post();
        FAIL() << "the trigger's exception was lost";
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_TRIGGERERROR);
        EXPECT_EQ(e.ErrorTableName(), "people");
        EXPECT_EQ(e.ErrorMessage(), "Päivitys estetty");
        EXPECT_NE(
            e.Message().find("An error occurred during a trigger on the table 'people' - Päivitys estetty"),
            std::string::npos)
            << e.Message();
    }
    // The refused post leaves the edit pending. It is cancelled and the trigger removed before the
    // row is read, which must still hold its old name.
    people.Cancel();
    Engine().BeforeUpdateTrigger = nullptr;
    people.Refresh();
    ASSERT_TRUE(people.FindKey({Variant(int32_t(2))}));
    EXPECT_EQ(people.FieldByName("NAME")->AsString(), NameOf(2));

    // An engine error raised in a trigger passes unchanged.
    Engine().BeforeDeleteTrigger = [](TObject*, TQDBSession*, TQDBDatabase*, const std::string&,
                                      TQDBRecord*) { throw EQDBEngineError(QDB_RECTOOBIG); };
    try {
        people.Delete();
        FAIL() << "delete went through";
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_RECTOOBIG);
    }
}

TEST_F(EngineCallbacks, AfterTriggersReadButCannotChangeTheRecord) {
    TQDBTable& people = People(2);
    std::string seenName;
    Engine().AfterInsertTrigger = [&](TObject*, TQDBSession*, TQDBDatabase*, const std::string&,
                                      TQDBRecord* record) {
        EXPECT_FALSE(record->Updating());
        seenName = record->GetFieldValue("NAME").ToString();
        // An after-trigger runs outside the updating bracket, so this assignment is dropped
        // without an error and the stored name stays Åsa.
        record->SetFieldValue("NAME", Variant("Ignored"));
    };
    people.Append();
    people.FieldByName("ID")->SetAsInteger(9);
    people.FieldByName("NAME")->SetAsString("Åsa");
    people.Post();
    EXPECT_EQ(seenName, "Åsa");
    people.Close();
    people.Open();
    ASSERT_TRUE(people.FindKey({Variant(int32_t(9))}));
    EXPECT_EQ(people.FieldByName("NAME")->AsString(), "Åsa");
}

// A table's appends ask the engine whether any trigger is wanted before
// each call: events set and cleared between two posts of one open table
// take effect at the next post.
TEST_F(EngineCallbacks, TableAppendsRunTheTriggersSetAtEachPost) {
    TQDBTable& people = People(2);
    int before = 0, after = 0;
    auto post = [&](int id) {
        people.Append();
        people.FieldByName("ID")->SetAsInteger(id);
        people.FieldByName("NAME")->SetAsString("Rivi");
        people.Post();
    };
    post(200);
    Engine().BeforeInsertTrigger = [&](TObject*, TQDBSession*, TQDBDatabase*, const std::string&,
                                       TQDBRecord* record) {
        EXPECT_TRUE(record->Updating());
        ++before;
    };
    post(201);
    EXPECT_EQ(before, 1);
    Engine().AfterInsertTrigger = [&](TObject*, TQDBSession*, TQDBDatabase*, const std::string&,
                                      TQDBRecord* record) {
        EXPECT_FALSE(record->Updating());
        ++after;
    };
    post(202);
    post(203);
    Engine().BeforeInsertTrigger = nullptr;
    post(204);
    Engine().AfterInsertTrigger = nullptr;
    post(205);
    // The before event was set for the posts of 201, 202 and 203, and the after event for 202, 203
    // and 204, so each counts three. Posts 200 and 205 run with neither.
    EXPECT_EQ(before, 3);
    EXPECT_EQ(after, 3);
    people.Close();
    people.Open();
    for (int id = 200; id <= 205; ++id) EXPECT_TRUE(people.FindKey({Variant(int32_t(id))})) << id;
}

TEST_F(EngineCallbacks, ErrorEventDecidesWhatHappensToAFailedWrite) {
    TQDBTable& people = People(3);
    int calls = 0;
    // The action arrives as daFail, so a handler that leaves it alone lets the write fail. With
    // daRetry the engine tries again with the changed record: ID 2 is taken, 100 is free, and the
    // single call shows that the second try succeeded.
    Engine().OnInsertError = [&](TObject*, TQDBSession*, TQDBDatabase*, const std::string& tableName,
                                 TQDBRecord* record, const std::exception&, TDataAction& action) {
        ++calls;
        EXPECT_EQ(tableName, "people");
        EXPECT_TRUE(record->Updating());
        EXPECT_EQ(action, daFail);
        // A duplicate key: move the record to a free one and try again.
        record->SetFieldValue("ID", Variant(int32_t(100)));
        action = daRetry;
    };
    people.Append();
    people.FieldByName("ID")->SetAsInteger(2);
    people.FieldByName("NAME")->SetAsString("Duplicate");
    people.Post();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(people.FindKey({Variant(int32_t(100))}));
    EXPECT_EQ(people.FieldByName("NAME")->AsString(), "Duplicate");

    // With daAbort the post ends in EAbort and the new row stays pending in the table, so it has
    // to be cancelled.
    Engine().OnInsertError = [&](TObject*, TQDBSession*, TQDBDatabase*, const std::string&, TQDBRecord*,
                                 const std::exception&, TDataAction& action) { action = daAbort; };
    people.Append();
    people.FieldByName("ID")->SetAsInteger(1);
    EXPECT_THROW(people.Post(), EAbort);
    people.Cancel();
}

TEST_F(EngineCallbacks, ATriggerLeavesTheSessionsPasswordHandlerInPlace) {
    TQDBTable& people = People(1);
    TQDBSession& session = *database_->Session();
    int asked = 0;
    session.OnPassword = [&](TObject*, bool& continueOpen) {
        ++asked;
        continueOpen = false;
    };
    TQDBSession* triggerSession = nullptr;
    // Keeps the session component given to the trigger. It must stand for the same engine session
    // as the database's own component, whose password handler is the one at stake.
    Engine().AfterInsertTrigger = [&](TObject*, TQDBSession* s, TQDBDatabase*, const std::string&,
                                      TQDBRecord*) { triggerSession = s; };
    people.Append();
    people.FieldByName("ID")->SetAsInteger(5);
    people.Post();
    ASSERT_NE(triggerSession, nullptr);
    EXPECT_EQ(triggerSession->Handle(), session.Handle());
    // Asked through the engine session after the trigger has run, the question must still reach
    // the handler set before it.
    session.Handle()->AskForPassword();
    EXPECT_EQ(asked, 1);
    // The handler refers to a local counter, and the session can outlive this test.
    session.OnPassword = nullptr;
}

// A statement asks at its start whether any trigger would run: one set or
// cleared between two runs of a prepared statement counts from the next run,
// for every row it writes.
TEST_F(EngineCallbacks, SqlStatementsRunTheTriggersSetWhenTheyStart) {
    People(12);
    int inserts = 0, deletes = 0;
    auto countInsert = [&](TObject*, TQDBSession*, TQDBDatabase*, const std::string&, TQDBRecord*) {
        ++inserts;
    };
    auto countDelete = [&](TObject*, TQDBSession*, TQDBDatabase*, const std::string&, TQDBRecord*) {
        ++deletes;
    };
    TQDBQuery insert;
    insert.SetDatabaseName(database_->DatabaseName());
    insert.SetSQL("INSERT INTO people (ID, NAME) VALUES (:id, 'Uusi')");
    // Prepared before any trigger is set, so the runs that follow show that the choice is made at
    // each start and not at Prepare.
    insert.Prepare();
    auto insertRow = [&](int id) {
        insert.ParamByName("id")->SetAsInteger(id);
        insert.ExecSQL();
    };
    insertRow(100);
    Engine().AfterInsertTrigger = countInsert;
    insertRow(101);
    insertRow(102);
    Engine().AfterInsertTrigger = nullptr;
    insertRow(103);
    // Only the rows 101 and 102 were written while the event was set; 100 and 103 were not
    // counted.
    EXPECT_EQ(inserts, 2);

    auto run = [&](const std::string& sql) {
        TQDBQuery query;
        query.SetDatabaseName(database_->DatabaseName());
        query.SetSQL(sql);
        query.ExecSQL();
        return query.RowsAffected();
    };
    // No delete event is set yet, so these three rows leave the counter at 0. IDs 4 to 12 and 100
    // to 103 remain.
    EXPECT_EQ(run("DELETE FROM people WHERE ID <= 3"), 3);
    Engine().BeforeDeleteTrigger = countDelete;
    EXPECT_EQ(run("DELETE FROM people WHERE ID >= 100"), 4);
    EXPECT_EQ(deletes, 4);
    // A trigger that refuses the third row stops the statement, which takes
    // back the rows it had deleted.
    Engine().BeforeDeleteTrigger = [&](TObject*, TQDBSession*, TQDBDatabase*, const std::string&,
                                       TQDBRecord*) {
        // The counter stands at 4 after the previous statement, so the value 7 is reached at the
        // third row of this one.
        if (++deletes == 7) throw Exception("Poisto estetty");
    };
    EXPECT_THROW(run("DELETE FROM people WHERE ID > 4"), EQDBEngineError);
    // Nine rows, IDs 4 to 12, were there before the statement, and all nine must be back. Without
    // the undo, two would be gone.
    EXPECT_EQ(PeopleRows(database_->DatabaseName(), "people").size(), 9u);
    Engine().BeforeDeleteTrigger = nullptr;
    // IDs 11 and 12 go, which shows that the table can still be written after the stopped
    // statement. With the event cleared, the counter stays at 7.
    EXPECT_EQ(run("DELETE FROM people WHERE ID > 10"), 2);
    EXPECT_EQ(deletes, 7);
}

TEST_F(EngineCallbacks, NoTriggerEventMakesNoComponents) {
    TQDBTable& people = People(2);
    people.First();
    people.Edit();
    people.FieldByName("NAME")->SetAsString("Plain");
    people.Post();
    // Component objects for the engine's session and database are made for the sake of handlers.
    // With no event assigned, a write must leave both pointers null.
    EXPECT_EQ(database_->Session()->Handle()->SessionComponent, nullptr);
    EXPECT_EQ(database_->Handle()->DatabaseComponent, nullptr);
}

TEST_F(EngineCallbacks, HookEventsReplaceTheBuiltInBehaviourOnlyWhileAssigned) {
    TDataEngine& engine = Engine().Handle();
    int compressed = 0;
    Engine().SetOnCompress(
        [&](TObject* sender, const void* in, int32_t inBytes, uint8_t, void*& out, int32_t& outBytes) {
            EXPECT_EQ(sender, &Engine());
            ++compressed;
            // The engine's caller releases the output with free, so a handler has to allocate it
            // with malloc.
            out = std::malloc(size_t(inBytes));
            std::memcpy(out, in, size_t(inBytes));
            outBytes = inBytes;
        });
    const std::string text(100, 'a');
    // The first round goes through the handler, which copies 100 bytes unchanged. The handler is
    // then removed, and the second round must shrink the text while the call count stays at 1.
    for (int round = 0; round < 2; ++round) {
        void* out = nullptr;
        int32_t size = 0;
        engine.Compress(text.data(), int32_t(text.size()), 6, out, size);
        std::free(out);
        EXPECT_EQ(compressed, 1);
        if (round == 0) {
            EXPECT_EQ(size, 100) << "the handler's copy";
        }
        if (round == 1) {
            EXPECT_LT(size, 100) << "zlib again";
        }
        Engine().SetOnCompress(nullptr);
    }

    Engine().SetOnTextIndexTokenFilter([](TObject*, const std::string& table, const std::string& field,
                                          const std::string& token, bool& include) {
        EXPECT_EQ(table, "kirjat");
        EXPECT_EQ(field, "NIMI");
        // Clearing include keeps the token out of the word list, so of the two words only PIDA is
        // left.
        include = token != "OHITA";
    });
    TLocaleStringList words;
    TCharSet space, include;
    TDataEngine::GetDefaultTextIndexSpaceChars(space);
    TDataEngine::GetDefaultTextIndexIncludeChars(include);
    const std::string words1 = "PIDA OHITA";
    engine.BuildWordList("kirjat", "NIMI", words1.data(), int32_t(words1.size()), words, space, include,
                         false, false);
    ASSERT_EQ(words.Count(), 1);
    EXPECT_EQ(words.Strings(0), "PIDA");
    Engine().SetOnTextIndexTokenFilter(nullptr);
    engine.BuildWordList("kirjat", "NIMI", words1.data(), int32_t(words1.size()), words, space, include,
                         false, false);
    // The list was already holding PIDA from the first run. A count of two shows that it is not
    // entered twice, and that OHITA gets in once the filter is gone.
    EXPECT_EQ(words.Count(), 2);
}

TEST_F(EngineCallbacks, TriggerReadsTheRecordsMemo) {
    database_->Open();
    {
        // Used only to create the table and gone at the end of the block, before the table is
        // opened by name.
        TQDBTable create;
        create.SetDatabaseName(database_->DatabaseName());
        create.SetTableName("notes");
        create.QDBFieldDefs().Add("ID", ftInteger, 0, true);
        create.QDBFieldDefs().Add("TEXT", ftMemo);
        create.IndexDefs().Add("ById", "ID", TIndexOptions{ixPrimary, ixUnique});
        create.CreateTable(0, 1, 0, false, "", "", 4096, 512, -1, "", nullptr, "", "");
    }
    TQDBTable& notes = OpenTable("notes");
    const std::string memo = std::string(3000, 'x') + " loppu";
    std::string seenNew, seenOld;
    Engine().BeforeUpdateTrigger = [&](TObject*, TQDBSession*, TQDBDatabase*, const std::string&,
                                       TQDBRecord* record) {
        // The wrapper has to give both versions of a memo: the new text of 3,006 characters from
        // the pending edit and the short old one from the stored row. The append below does not
        // come here, as only the update event is set.
        seenNew = record->FieldByName("TEXT")->AsString();
        seenOld = record->FieldByName("TEXT")->OldValue().ToString();
    };
    notes.Append();
    notes.FieldByName("ID")->SetAsInteger(1);
    notes.FieldByName("TEXT")->SetAsString("vanha");
    notes.Post();
    notes.Edit();
    notes.FieldByName("TEXT")->SetAsString(memo);
    notes.Post();
    EXPECT_EQ(seenNew, memo);
    EXPECT_EQ(seenOld, "vanha");

    // A memo written by a before-trigger is what the engine stores.
    Engine().BeforeUpdateTrigger = nullptr;
    Engine().BeforeInsertTrigger = [&](TObject*, TQDBSession*, TQDBDatabase*, const std::string&,
                                       TQDBRecord* record) {
        record->SetFieldValue("TEXT", Variant("Lisätty"));
    };
    // Posted without a TEXT, so what is read back later can come only from the trigger.
    notes.Append();
    notes.FieldByName("ID")->SetAsInteger(2);
    notes.Post();
    notes.Close();
    notes.Open();
    ASSERT_TRUE(notes.FindKey({Variant(int32_t(2))}));
    EXPECT_EQ(notes.FieldByName("TEXT")->AsString(), "Lisätty");
}

// --- The record wrapper --------------------------------------------------------------------

class RecordWrapper : public EngineCallbacks {
  protected:
    // Reads the first two rows as raw bytes through a separate cursor. old_ is a copy of the
    // first, which is the state the wrapper reports as old values. GetNextRecord returns 0 when it
    // has read a row.
    void SetUp() override {
        EngineCallbacks::SetUp();
        People(3);
        cursor_ = std::make_unique<TDataCursor>(*database_->Handle());
        cursor_->SetTableName("people");
        cursor_->OpenCursor();
        const size_t size = cursor_->GetRecordSize();
        record_.assign(size, 0);
        old_.assign(size, 0);
        second_.assign(size, 0);
        cursor_->SetToBegin();
        ASSERT_EQ(cursor_->GetNextRecord(record_.data()), 0);
        old_ = record_;
        ASSERT_EQ(cursor_->GetNextRecord(second_.data()), 0);
    }
    // The wrapper was given the cursor, so it goes first, then the cursor, and only then the
    // database that the cursor was opened on.
    void TearDown() override {
        wrapper_.reset();
        cursor_.reset();
        EngineCallbacks::TearDown();
    }
    // Reads the field from the raw record through the cursor, past the wrapper. The text therefore
    // comes in its stored single-byte form, while the wrapper's fields give UTF-8.
    std::string Stored(const std::vector<uint8_t>& record, uint16_t field) {
        char text[64] = {};
        bool isNull = true;
        cursor_->GetField(field, record.data(), text, isNull);
        return isNull ? "<null>" : text;
    }
    // The wrapper gets pointers into the fixture's vectors and writes through them, so the vectors
    // must not be resized while it is in use. The old buffer stays that of the first row,
    // whichever record is shown.
    void Initialize(std::vector<uint8_t>& record, int number) {
        wrapper_->Initialize(cursor_.get(), number, reinterpret_cast<char*>(record.data()),
                             reinterpret_cast<char*>(old_.data()), false);
    }

    std::unique_ptr<TDataCursor> cursor_;
    std::vector<uint8_t> record_, old_, second_;
    std::unique_ptr<TQDBRecord> wrapper_ = std::make_unique<TQDBRecord>();
};

TEST_F(RecordWrapper, ShowsOneRecord) {
    Initialize(record_, 7);
    TQDBRecordDataSet& dataSet = wrapper_->DataSet();
    EXPECT_EQ(dataSet.RecordCount(), 1);
    // The number is simply what the caller gave to Initialize. The buffer holds the table's first
    // row, yet the wrapper reports 7.
    EXPECT_EQ(wrapper_->GetRecNo(), 7);
    EXPECT_EQ(wrapper_->GetFieldCount(), 3);
    EXPECT_EQ(wrapper_->GetRecordSize(), cursor_->GetRecordSize());
    dataSet.First();
    EXPECT_FALSE(dataSet.Eof());
    // With a single record in the data set, one step forward is already the end.
    dataSet.Next();
    EXPECT_TRUE(dataSet.Eof());
    EXPECT_EQ(wrapper_->GetFieldValue("NAME").ToString(), NameOf(1));
    EXPECT_EQ(wrapper_->FindField("NOPE"), nullptr);
    EXPECT_THROW(wrapper_->FieldByName("NOPE"), EDatabaseError);
}

TEST_F(RecordWrapper, WritesReachTheCallersBufferOnlyWhileUpdating) {
    Initialize(record_, 1);
    wrapper_->SetFieldValue("NAME", Variant("Outside"));
    EXPECT_EQ(Stored(record_, 2), NameOf(1)) << "a write outside the bracket is ignored";

    wrapper_->StartUpdateableTrigger();
    EXPECT_TRUE(wrapper_->Updating());
    wrapper_->SetFieldValue("NAME", Variant("Väinö"));
    EXPECT_EQ(Stored(record_, 2), "V\xE4in\xF6") << "written at once, before the bracket closes";
    EXPECT_TRUE(wrapper_->GetModified());
    // The old value comes from the separate old buffer, so it does not follow the write just made
    // to the record.
    EXPECT_EQ(wrapper_->GetFields().FieldByName("NAME")->OldValue().ToString(), NameOf(1));
    wrapper_->EndUpdateableTrigger();
    EXPECT_FALSE(wrapper_->Updating());
    EXPECT_EQ(Stored(record_, 2), "V\xE4in\xF6");
    EXPECT_EQ(wrapper_->GetFieldValue("NAME").ToString(), "Väinö");

    // A bracket without any write must also close properly and leave the wrapper out of updating.
    wrapper_->StartUpdateableTrigger();
    wrapper_->EndUpdateableTrigger();
    EXPECT_FALSE(wrapper_->Updating()) << "nothing written: cancelled";
}

TEST_F(RecordWrapper, ASecondInitializeReadsTheNewBuffer) {
    Initialize(record_, 1);
    // The pointer is kept across the next Initialize on purpose: the same field object must then
    // read from the second buffer.
    TField* name = wrapper_->FieldByName("NAME");
    EXPECT_EQ(name->AsString(), NameOf(1));
    Initialize(second_, 2);
    EXPECT_EQ(wrapper_->FieldByName("NAME"), name) << "fields are made once";
    EXPECT_EQ(name->AsString(), NameOf(2));
    EXPECT_EQ(wrapper_->GetRecNo(), 2);
    // The data set starts over with the new buffer and again holds exactly one record.
    wrapper_->DataSet().First();
    wrapper_->DataSet().Next();
    EXPECT_TRUE(wrapper_->DataSet().Eof());
}

}  // namespace
}  // namespace qdb::componenttest
