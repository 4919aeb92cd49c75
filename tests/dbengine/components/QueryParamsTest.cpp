/*
 * Checks a query's parameter list by itself, with no database open. Text goes in through ParseSQL,
 * which swaps named markers for "?" and fills the list in marker order; values are then set on the
 * items, and GetNativeBuffer packs them into definitions, one record and copies of long data.
 * Later tests carry one packed form through many fills, or one list through many changes, and
 * compare it with a fresh form and with FindParam. In those the order of the cases matters,
 * because each starts from what the last one left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/components/TQDBParams.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/TExpToken.h"
#include "platform/vcl/EDatabaseError.h"

namespace qdb {
namespace {

// One text, the statement ParseSQL should return for it, and the parameter names it should leave
// in the list, in marker order with repeats kept.
struct ParseCase {
    const char* sql;
    const char* statement;
    std::vector<std::string> params;
};

class ParseSQLCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseSQLCases, FindsTheParametersAndProducesTheText) {
    const ParseCase& c = GetParam();
    TQDBParams params;
    EXPECT_EQ(params.ParseSQL(c.sql, true), c.statement);
    std::vector<std::string> names;
    for (int i = 0; i < params.Count(); ++i) names.push_back(params.Items(i)->Name());
    EXPECT_EQ(names, c.params);

    TQDBParams untouched;
    untouched.CreateParam(vcl::ftInteger, "KEEP", vcl::ptInput);
    EXPECT_EQ(untouched.ParseSQL(c.sql, false), c.statement);
    EXPECT_EQ(untouched.Count(), 1) << "without creating, the list stays";
}

// Quoted texts, bracketed names and comments are copied with their colons untouched. A marker used
// twice makes two entries. In a quoted marker a doubled quote stands for one, so :"New ""Name"""
// is named New "Name". Parsing stops at the statement after ";": the ";" is dropped and the blank
// after it stays, hence "(?) ". A colon with no name still becomes "?" but makes no parameter.
INSTANTIATE_TEST_SUITE_P(
    Statements, ParseSQLCases,
    ::testing::Values(
        ParseCase{"SELECT * FROM T WHERE A = :A AND B = 'x:y';", "SELECT * FROM T WHERE A = ? AND B = 'x:y'", {"A"}},
        ParseCase{"SELECT * FROM T WHERE A=:A OR B=:A", "SELECT * FROM T WHERE A=? OR B=?", {"A", "A"}},
        ParseCase{"UPDATE T SET N = :\"New \"\"Name\"\"\" WHERE K = :[Key Field]",
                  "UPDATE T SET N = ? WHERE K = ?", {"New \"Name\"", "Key Field"}},
        ParseCase{"SELECT \"Col:1\", [A:B] FROM T WHERE X = 'it''s :no'",
                  "SELECT \"Col:1\", [A:B] FROM T WHERE X = 'it''s :no'", {}},
        ParseCase{"SELECT A -- :notparam\nFROM T /* :nor\n this */ WHERE B = :B_2",
                  "SELECT A -- :notparam\nFROM T /* :nor\n this */ WHERE B = ?", {"B_2"}},
        ParseCase{"SELECT :P1+:P2 FROM T", "SELECT ?+? FROM T", {"P1", "P2"}},
        ParseCase{"INSERT INTO T VALUES (:A); DELETE FROM T WHERE B = :B", "INSERT INTO T VALUES (?) ", {"A"}},
        ParseCase{"SELECT 1 : FROM T", "SELECT 1 ? FROM T", {}},
        ParseCase{"", "", {}}));

// Runs of plain characters and blanks end where anything else starts.
INSTANTIATE_TEST_SUITE_P(
    Runs, ParseSQLCases,
    ::testing::Values(
        ParseCase{"SELECT a-b, a/b, -:P/ 2 FROM T", "SELECT a-b, a/b, -?/ 2 FROM T", {"P"}},
        ParseCase{"SELECT a--:X\nFROM T WHERE b/*:Y*/=:Z", "SELECT a--:X\nFROM T WHERE b/*:Y*/=?", {"Z"}},
        ParseCase{"SELECT \t \t:A,'a:b'[c:d]\"e:f\":G;x", "SELECT \t \t?,'a:b'[c:d]\"e:f\"?", {"A", "G"}},
        ParseCase{"SELECT x:A", "SELECT x?", {"A"}}));

TEST(ParseSQL, WalksAScriptStatementByStatementWithPositions) {
    const std::string script = "SELECT :A FROM T;\r\n-- next\r\nDELETE FROM T\nWHERE B = :B;";
    TQDBParams params;
    // In and out values: each call starts where the last one stopped and moves them on, so they
    // must be handed over unchanged between calls.
    size_t position = 0;
    int32_t line = 1, column = 1, startLine = 0, startColumn = 0;
    EXPECT_EQ(params.ParseSQL(script, position, line, column, startLine, startColumn, true),
              "SELECT ? FROM T\r\n-- next\r\n");
    EXPECT_EQ(startLine, 1);
    EXPECT_EQ(startColumn, 1);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(params.ParseSQL(script, position, line, column, startLine, startColumn, true),
              "DELETE FROM T\nWHERE B = ?");
    EXPECT_EQ(startLine, 3);
    EXPECT_EQ(line, 4);
    EXPECT_EQ(column, 14) << "just past the ';'";
    EXPECT_EQ(position, script.size());
    // Parsing the second statement replaced the list: A from the first is gone.
    ASSERT_EQ(params.Count(), 1);
    EXPECT_EQ(params.Items(0)->Name(), "B");
}

// Columns count from the last line break of any kind, however the blanks and
// plain characters before them run.
TEST(ParseSQL, CountsColumnsFromTheLastLineBreakOfAnyKind) {
    struct Case {
        std::string script;
        int32_t line;
        int32_t column;
    };
    const Case cases[] = {
        {"SELECT 1 FROM T  \t ;", 1, 21},        {"SELECT 1\r\n  FROM T;", 2, 10},
        {"SELECT 1\r  FROM T;", 2, 10},          {"SELECT 1\n\n\t FROM T  ;", 3, 12},
        {"SELECT 'a\nb' \r\n\r\nFROM T;", 4, 8},
    };
    for (const Case& c : cases) {
        TQDBParams params;
        size_t position = 0;
        int32_t line = 1, column = 1, startLine = 0, startColumn = 0;
        const std::string statement =
            params.ParseSQL(c.script, position, line, column, startLine, startColumn, true);
        EXPECT_EQ(statement + ";", c.script.substr(0, position)) << c.script;
        EXPECT_EQ(line, c.line) << c.script;
        EXPECT_EQ(column, c.column) << c.script;
    }
}

TEST(NativeParams, TextsPackAsStringsOrMemosAndBlanksAsNull) {
    TQDBParams params;
    params.CreateParam(vcl::ftString, "LONG", vcl::ptInput)->SetAsString(std::string(600, 'x'));
    params.CreateParam(vcl::ftString, "EXACT", vcl::ptInput)->SetAsString(std::string(512, 'y'));
    params.CreateParam(vcl::ftString, "BLANK", vcl::ptInput)->SetAsString("   ");
    params.CreateParam(vcl::ftInteger, "N", vcl::ptInput)->SetAsInteger(-7);
    params.CreateParam(vcl::ftInteger, "NONE", vcl::ptInput);
    const TNativeParams form = params.GetNativeBuffer();
    ASSERT_EQ(form.Definitions.size(), 5u);
    const TFieldDefinition& memo = form.Definitions[0];
    // 600 characters pass the limit of 512 for a text in the record, so the definition becomes a
    // memo with an 8-byte reference and the text itself goes to Blobs.
    EXPECT_EQ(memo.DataType, 3);
    EXPECT_EQ(memo.SubType, 22);
    EXPECT_EQ(memo.PhysicalSize, 8);
    // A value starts with a byte that is 0 for NULL and 1 otherwise; for a memo or BLOB four bytes
    // of length follow, then four of handle.
    EXPECT_EQ(ReadInt32LE(form.Record.data() + memo.Offset + 1), 600);
    ASSERT_EQ(form.Blobs.size(), 1u);
    EXPECT_EQ(*form.Blobs[0], std::string(600, 'x'));
    const TFieldDefinition& exact = form.Definitions[1];
    EXPECT_EQ(exact.DataType, 1);
    // 512 characters still fit, and the size counts one byte more. The offset 9 is the leading
    // byte and the 8-byte reference of the value before.
    EXPECT_EQ(exact.PhysicalSize, 513);
    EXPECT_EQ(exact.Offset, 9);
    EXPECT_EQ(form.Record[exact.Offset], 1);
    EXPECT_EQ(form.Record[form.Definitions[2].Offset], 0) << "only blanks: NULL";
    EXPECT_EQ(form.Record[form.Definitions[3].Offset], 1);
    EXPECT_EQ(ReadInt32LE(form.Record.data() + form.Definitions[3].Offset + 1), -7);
    EXPECT_EQ(form.Record[form.Definitions[4].Offset], 0);
    EXPECT_EQ(form.Definitions[4].FieldNo, 5);
}

TEST(NativeParams, ARecordOverTheSixteenBitFormIsRefused) {
    TQDBParams params;
    // Each long text travels as an 8-byte reference: many of them still fit.
    for (int i = 0; i < 100; ++i)
        params.CreateParam(vcl::ftBlob, "B" + std::to_string(i), vcl::ptInput)->SetAsBlob(std::string(100000, 'b'));
    // 100 values of 1 + 8 bytes give 900, although 10,000,000 bytes of data hang on them.
    EXPECT_EQ(params.GetNativeBuffer().Record.size(), 900u);
    // Short texts are stored in the record: 200 x 501 bytes passes 65,535.
    TQDBParams many;
    for (int i = 0; i < 200; ++i)
        many.CreateParam(vcl::ftString, "S" + std::to_string(i), vcl::ptInput)->SetAsString(std::string(500, 's'));
    try {
        many.GetNativeBuffer();
        FAIL() << "the offsets would wrap";
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_RECTOOBIG);
    }
    TQDBParams untyped;
    // With neither a type nor a value there is nothing to choose a native type from, so packing
    // refuses the parameter.
    untyped.CreateParam(vcl::ftUnknown, "U", vcl::ptInput);
    EXPECT_THROW(untyped.GetNativeBuffer(), vcl::EDatabaseError);
}

// A statement run again and again refills one form: whatever the earlier
// fills held (more parameters, other names and types, BLOB copies), the
// refilled form equals a fresh one.
TEST(NativeParams, ARefilledFormEqualsAFreshOne) {
    using Fill = std::function<void(TQDBParams&)>;
    // The fills run in this order against one reused form, so a fill mostly tests what the
    // previous one left behind. Moving or inserting one changes what its neighbours check.
    std::vector<Fill> fills = {
        [](TQDBParams& p) {
            p.CreateParam(vcl::ftBCD, "A", vcl::ptInput)->SetAsBCD(vcl::Currency::FromDouble(12.5));
            p.CreateParam(vcl::ftString, "B", vcl::ptInput)->SetAsString(std::string(600, 'm'));
            p.CreateParam(vcl::ftString, "C", vcl::ptInput)->SetAsString("text  ");
        },
        [](TQDBParams& p) {
            p.CreateParam(vcl::ftInteger, "A", vcl::ptInput)->SetAsInteger(3);
            // The same name as "A" but for case, so 3 is sent here too and 99 is not.
            p.CreateParam(vcl::ftInteger, "a", vcl::ptInput)->SetAsInteger(99);
        },
        [](TQDBParams& p) {
            p.CreateParam(vcl::ftString, "A", vcl::ptInput)->SetAsString("same names");
            p.CreateParam(vcl::ftInteger, "a", vcl::ptInput)->SetAsInteger(5);
        },
        // Fails after choosing its items: the next fill with the earlier names
        // must not take this one's choices.
        [](TQDBParams& p) {
            p.CreateParam(vcl::ftInteger, "Q", vcl::ptInput)->SetAsInteger(1);
            p.CreateParam(vcl::ftUnknown, "U", vcl::ptInput);
        },
        [](TQDBParams& p) {
            p.CreateParam(vcl::ftInteger, "A", vcl::ptInput)->SetAsInteger(7);
            p.CreateParam(vcl::ftInteger, "a", vcl::ptInput)->SetAsInteger(8);
        },
        // The same names and types again: the values alone are refilled,
        // a null among them.
        [](TQDBParams& p) {
            p.CreateParam(vcl::ftInteger, "A", vcl::ptInput)->Clear();
            p.CreateParam(vcl::ftInteger, "a", vcl::ptInput)->SetAsInteger(9);
        },
        [](TQDBParams& p) {
            p.CreateParam(vcl::ftInteger, "A", vcl::ptInput)->SetAsInteger(10);
            p.CreateParam(vcl::ftInteger, "a", vcl::ptInput)->SetAsInteger(11);
        },
        // Same names and sizes, other types: the layout is not kept.
        [](TQDBParams& p) {
            p.CreateParam(vcl::ftDate, "A", vcl::ptInput)->SetAsDate(45002);
            p.CreateParam(vcl::ftInteger, "a", vcl::ptInput)->SetAsInteger(12);
        },
        [](TQDBParams& p) {
            p.CreateParam(vcl::ftAutoInc, "A", vcl::ptInput)->SetValue(vcl::Variant(int32_t(13)));
            p.CreateParam(vcl::ftInteger, "a", vcl::ptInput)->Clear();
        },
        [](TQDBParams& p) {
            p.CreateParam(vcl::ftLargeint, "A", vcl::ptInput)->SetValue(vcl::Variant(int64_t(1) << 40));
            p.CreateParam(vcl::ftDate, "B", vcl::ptInput)->SetAsDate(45000);
            p.CreateParam(vcl::ftBoolean, "C", vcl::ptInput)->SetAsBoolean(true);
        },
        [](TQDBParams& p) {
            p.CreateParam(vcl::ftLargeint, "A", vcl::ptInput)->SetValue(vcl::Variant(int64_t(-5)));
            p.CreateParam(vcl::ftDate, "B", vcl::ptInput)->Clear();
            p.CreateParam(vcl::ftBoolean, "C", vcl::ptInput)->SetAsBoolean(false);
        },
        [](TQDBParams& p) {
            p.CreateParam(vcl::ftFloat, "A", vcl::ptInput)->SetAsFloat(2.5);
            p.CreateParam(vcl::ftDate, "B", vcl::ptInput)->SetAsDate(45001);
            p.CreateParam(vcl::ftSmallint, "C", vcl::ptInput)->SetAsInteger(-3);
        },
        [](TQDBParams& p) {
            p.CreateParam(vcl::ftInteger, "X", vcl::ptInput)->SetAsInteger(-1);
            p.CreateParam(vcl::ftBlob, "Y", vcl::ptInput)->SetAsBlob(std::string(10, 'b'));
            p.CreateParam(vcl::ftString, "ZZ", vcl::ptInput)->SetAsString("z");
            p.CreateParam(vcl::ftString, "x", vcl::ptInput)->SetAsString("ignored");
        },
        [](TQDBParams&) {},
        [](TQDBParams& p) { p.CreateParam(vcl::ftFloat, "A", vcl::ptInput)->SetAsFloat(0.25); },
    };
    // Texts of the same names and types whose values change length, become
    // NULL, blank, as long as a text in the record can be, longer (a memo)
    // and short again; beside a fixed-length text and a number.
    const std::vector<std::string> texts = {"lyhyt",
                                            "paljon pidempi teksti",
                                            "",
                                            "   ",
                                            "x  ",
                                            std::string(512, 'y'),
                                            std::string(513, 'z'),
                                            "Ääkköset",
                                            "a",
                                            "null"};
    // t is captured by value, since the loop variable is gone when the fill runs; texts is
    // captured by reference and has to outlive that call.
    for (size_t t = 0; t < texts.size(); ++t)
        fills.push_back([&texts, t](TQDBParams& p) {
            vcl::TParam* text = p.CreateParam(vcl::ftString, "S", vcl::ptInput);
            if (texts[t] == "null")
                text->Clear();
            else
                text->SetAsString(texts[t]);
            p.CreateParam(vcl::ftInteger, "N", vcl::ptInput)->SetAsInteger(int32_t(t));
            // F takes the text three places further on, so its length changes out of step with S.
            // Here "null" is plain text, not NULL.
            p.CreateParam(vcl::ftFixedChar, "F", vcl::ptInput)
                ->SetValue(vcl::Variant(texts[(t + 3) % texts.size()]));
        });
    // So many texts that their longest places would not fit the record.
    for (const int length : {3, 40, 0, 7})
        fills.push_back([length](TQDBParams& p) {
            // Lengths vary by i % 3, so neighbouring texts differ in size. A place for the longest
            // text takes 1 + 513 bytes, and 130 x 514 = 66,820 passes the 65,535 a record may
            // have.
            for (int i = 0; i < 130; ++i)
                p.CreateParam(vcl::ftString, "T" + std::to_string(i), vcl::ptInput)
                    ->SetAsString(std::string(size_t(length + i % 3), 't'));
        });
    TNativeParams reused;
    for (size_t i = 0; i < fills.size(); ++i) {
        SCOPED_TRACE(i);
        TQDBParams params;
        fills[i](params);
        // Picks out the one fill that cannot be packed, by its two parameters with an untyped
        // second. The form is not reset after the failure, so the next round packs over whatever
        // it left.
        if (params.Count() == 2 && params.Items(1)->DataType() == vcl::ftUnknown) {
            EXPECT_THROW(params.GetNativeBuffer(reused), vcl::EDatabaseError);
            continue;
        }
        params.GetNativeBuffer(reused);
        const TNativeParams fresh = params.GetNativeBuffer();
        ASSERT_EQ(reused.Definitions.size(), fresh.Definitions.size());
        ASSERT_EQ(reused.Pointers.size(), fresh.Definitions.size());
        ASSERT_EQ(reused.Record.size(), fresh.Record.size());
        ASSERT_EQ(reused.Blobs.size(), fresh.Blobs.size());
        std::vector<uint8_t> reusedRecord = reused.Record, freshRecord = fresh.Record;
        for (size_t d = 0; d < fresh.Definitions.size(); ++d) {
            const TFieldDefinition& a = reused.Definitions[d];
            const TFieldDefinition& b = fresh.Definitions[d];
            // The pointers must lead to this form's present definitions; had Definitions been
            // reallocated, pointers kept from an earlier fill would dangle.
            EXPECT_EQ(reused.Pointers[d], &a);
            EXPECT_EQ(a.FieldNo, b.FieldNo);
            EXPECT_EQ(a.Name, b.Name);
            EXPECT_EQ(a.DataType, b.DataType);
            EXPECT_EQ(a.SubType, b.SubType);
            EXPECT_EQ(a.Size, b.Size);
            EXPECT_EQ(a.PhysicalSize, b.PhysicalSize);
            EXPECT_EQ(a.Scale, b.Scale);
            EXPECT_EQ(a.PhysicalScale, b.PhysicalScale);
            EXPECT_EQ(a.Offset, b.Offset);
            if (b.DataType == NativeType::Blob && fresh.Record[b.Offset] != 0) {
                // Handles differ between forms; each must reach its own copy.
                const uint32_t handle = ReadUInt32LE(reused.Record.data() + a.Offset + 5);
                // No fill sends more than one memo or BLOB, so its copy is Blobs[0].
                EXPECT_EQ(GetParamDataFromHandle(handle),
                          reinterpret_cast<const uint8_t*>(reused.Blobs[0]->data()));
                // The handle is blanked in both copies of the record: four bytes at offset + 5,
                // after the leading byte and the length.
                std::fill_n(reusedRecord.begin() + a.Offset + 5, 4, 0);
                std::fill_n(freshRecord.begin() + b.Offset + 5, 4, 0);
            }
        }
        // Whole records are compared, so bytes left from a longer earlier text would show even
        // outside the current value.
        EXPECT_EQ(reusedRecord, freshRecord);
        for (size_t b = 0; b < fresh.Blobs.size(); ++b) EXPECT_EQ(*reused.Blobs[b], *fresh.Blobs[b]);
    }
}

// The query's own lookup answers as the collection's FindParam does.
TEST(NativeParams, FindByNameAnswersAsFindParam) {
    TQDBParams params;
    // Names that differ only in case stand side by side, so the first of them has to win. Some
    // probes differ from a stored name by bit 0x20 alone: "_" is 0x5F and DEL 0x7F, "@" 0x40 and
    // "`" 0x60. That bit separates the two cases of a letter but must not make other bytes equal.
    for (const char* name : {"id", "ID", "a", "Ab", "aB", "\xc3\xa4", "x_1", "", "a@", "@b"})
        params.CreateParam(vcl::ftInteger, name, vcl::ptInput);
    // Bytes that differ in the letter case bit alone but are no letters: "_"
    // and DEL, "@" and "`", also as the first byte.
    for (const char* name : {"id", "Id", "A", "ab", "AB", "\xc3\xa4", "\xc3\x84", "X_1", "x_2", "", "i", "idd",
                             "x\x7f" "1", "A@", "a`", "A`", "`b", "@B", "\xc3"})
        EXPECT_EQ(params.FindByName(name), params.FindParam(name)) << name;
}

// Every change of the list between lookups: the next lookups answer as
// FindParam, in the order the names were written and in any other.
TEST(NativeParams, FindByNameFollowsEveryChangeOfTheList) {
    TQDBParams params;
    using Change = std::function<void()>;
    // The changes are applied to one list in turn. It goes from id c s a to id c s ID, id c s a, s
    // c s a, a c s a, c s a, a c s a, x y and empty. The repeated names make the lookup choose,
    // and the earlier holder must win.
    const std::vector<std::pair<const char*, Change>> changes = {
        {"made",
         [&] {
             for (const char* n : {"id", "c", "s", "a"}) params.CreateParam(vcl::ftInteger, n, vcl::ptInput);
         }},
        {"renamed to a name already there", [&] { params.Items(3)->SetName("ID"); }},
        {"renamed back", [&] { params.Items(3)->SetName("a"); }},
        {"renamed inside an update bracket",
         [&] {
             params.BeginUpdate();
             params.Items(0)->SetName("s");
             // Asked before EndUpdate: item 0 now stands ahead of the older "s" at position 2, and
             // the lookup must not wait for the bracket to close to notice.
             EXPECT_EQ(params.FindByName("s"), params.Items(0)) << "inside the bracket";
             params.EndUpdate();
         }},
        {"copied from another", [&] { params.Items(0)->Assign(*params.Items(3)); }},
        {"freed", [&] { params.Delete(0); }},
        {"made at the front", [&] { static_cast<vcl::TParam*>(params.Insert(0))->SetName("a"); }},
        {"all freed and made again",
         [&] {
             params.Clear();
             for (const char* n : {"x", "y"}) params.CreateParam(vcl::ftInteger, n, vcl::ptInput);
         }},
        {"all freed", [&] { params.Clear(); }},
    };
    const std::vector<std::string> probes = {"id", "c", "s", "a", "ID", "S", "x", "y", "zz"};
    TNativeParams reused;
    for (const auto& [change, apply] : changes) {
        SCOPED_TRACE(change);
        apply();
        // The packed form, kept from the last change, holds what a fresh one holds.
        for (int i = 0; i < params.Count(); ++i) params.Items(i)->SetAsInteger(i * 10 + 1);
        // The values are 1, 11, 21, 31 by position, set anew after each change, which also gives
        // the inserted parameter a type. In the list s c s a the third value packs as 1, not 21,
        // being a repeat of "s".
        params.GetNativeBuffer(reused);
        const TNativeParams fresh = params.GetNativeBuffer();
        EXPECT_EQ(reused.Record, fresh.Record);
        ASSERT_EQ(reused.Definitions.size(), fresh.Definitions.size());
        for (size_t d = 0; d < fresh.Definitions.size(); ++d)
            EXPECT_EQ(reused.Definitions[d].Name, fresh.Definitions[d].Name);
        // Forwards, backwards and the same again, so a lookup that starts from the place of the
        // previous hit is tried from different places. Names not in the list must get the same
        // answer from both lookups too.
        for (int round = 0; round < 2; ++round) {
            for (const std::string& name : probes)
                EXPECT_EQ(params.FindByName(name), params.FindParam(name)) << name;
            for (auto it = probes.rbegin(); it != probes.rend(); ++it)
                EXPECT_EQ(params.FindByName(*it), params.FindParam(*it)) << *it;
        }
    }
}

}  // namespace
}  // namespace qdb
