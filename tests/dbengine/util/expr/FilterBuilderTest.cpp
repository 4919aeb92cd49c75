/*
 * Checks how a verified condition tree becomes a filter tree, and how trees are searched,
 * rewritten and written back as text. The building tests go through Build, which parses and
 * verifies a text, then has BuildNextFilterExpression make a second tree while the source stays
 * beside it for comparison. Results are judged as compact text from Shape, by walking the parent
 * links, or by evaluating both trees on the same records. The remaining tests mostly parse with a
 * fixture of their own and call the predicates and rewriting helpers directly on the tree.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dbengine/util/expr/ExpVerifierTestSupport.h"
#include "dbengine/util/expr/ExpressionTreeText.h"
#include "dbengine/util/expr/FilterBuilder.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"

namespace qdb {
namespace {

using testing::ExpressionFixture;
using testing::FakeRecord;
using testing::OperatorName;
using testing::Tree;
using testing::TreeText;

// Marks SmallInt constants with an S, so that the expected texts tell them from other whole
// numbers: Small = 70000 must give S32767 and not plain 32767. NULL is tested first and goes to
// ConstantText, so the value buffer is read here for real values alone.
std::string ConstantShape(const TExpToken& t) {
    if (!t.IsNull && t.DataType == NativeType::SmallInt)
        return "S" + std::to_string(ReadInt16LE(t.ValueBuffer.get()));
    return testing::ConstantText(t);
}

// Like TreeText, with compare tokens as CMP:op/length[/ci](left,right) and the
// case-insensitive mark of other tokens as {ci}.
std::string Shape(const TExpToken* t) {
    // A missing operand prints as an underscore, so a token with one side unset still gives a
    // readable text and the recursion has its end.
    if (t == nullptr) return "_";
    switch (t->TokenType) {
        case etFIELD:
            return t->FieldName;
        case etCONST:
            return ConstantShape(*t);
        case etCOMPARE:
            // The number after the slash is the count of characters compared. Name = 'Smi*' gives
            // CMP:EQ/3(Name,'Smi'), while a compare token that keeps its whole constant shows 0,
            // as in CMP:EQ/0/ci(Name,'abc').
            return "CMP:" + OperatorName(t->TokenOperator) + "/" + std::to_string(t->CompareLength) +
                   (t->CaseInsensitive ? "/ci" : "") + "(" + Shape(t->LeftToken.get()) + "," +
                   Shape(t->RightToken.get()) + ")";
        default:
            break;
    }
    // Shape hands itself to OperandsText as the printer of operands, so a compare token nested
    // under AND, OR or NOT is still written in the CMP form.
    return OperatorName(t->TokenOperator) + (t->CaseInsensitive ? "{ci}" : "") + "(" +
           testing::OperandsText(t, Shape) + ")";
}

// Walks the left and right operands and the argument list, passing each token down as the parent
// its children must name. The root is checked against the parent given by the caller. A wrong link
// is reported with the text of its subtree, and the walk goes on, so one run shows all the broken
// links.
void ExpectFilterParentsMatch(const TExpToken* token, const TExpToken* parent) {
    if (token == nullptr) return;
    EXPECT_EQ(token->Parent, parent) << Shape(token);
    ExpectFilterParentsMatch(token->LeftToken.get(), token);
    ExpectFilterParentsMatch(token->RightToken.get(), token);
    for (const TExpToken* argument : token->Arguments()) ExpectFilterParentsMatch(argument, token);
}

class FilterBuilding : public ::testing::Test {
  protected:
    // Both trees are owned here, so a test can still look at the source after the build. Keeping
    // one without the other would end the life of the tokens a test has pointers to.
    struct Built {
        Tree source;
        Tree filter;
    };

    // Parses and verifies a filter as a cursor does, then builds it.
    Built Build(const std::string& text, bool caseInsensitive = false, bool noPartialCompare = false) {
        Built built;
        built.source = fixture.Verify(text, true, true);
        // The source is only lent through get(), while the returned tree is taken over by filter.
        // The two must therefore share no token, or it would have two owners and be freed twice.
        built.filter.reset(BuildNextFilterExpression(built.source.get(), nullptr, &FakeRecord::ReadField, 0,
                                                     caseInsensitive, noPartialCompare));
        return built;
    }

    ExpressionFixture fixture{true};
};

// Compares the built tree with an expected text, case by case. A trailing run of asterisks is cut
// off and the rest compared as a prefix: 'Smi**' leaves 'Smi' and length 3. A pattern of nothing
// but wildcards would leave length 0, which also stands for a whole compare, and the expected tree
// for it is EQ(TRUE,TRUE). An asterisk in front or in the middle keeps the plain comparison.
TEST_F(FilterBuilding, BuildsIndexUsableTrees) {
    struct Case {
        std::string text;
        // The option marks = with /ci, but by the cases below it leaves >= a plain GE and does not
        // mark the prefix made from LIKE. UPPER or LOWER on both sides can set the mark without
        // it.
        bool caseInsensitive;
        // With this set the asterisk is an ordinary character: 'Smi*' stays whole in a compare
        // token of length 0, and '*' is no longer a condition that is true for everything.
        bool noPartialCompare;
        // The expected Shape text. Folded constants appear in the type of the side they are
        // compared with: Id > 2 + 3 ends in 5, Price > 2 in F2, and Id = 2.5 in 2.
        std::string tree;
    } cases[] = {
        // A trailing asterisk compares the characters before it.
        {"Name = 'Smi*'", false, false, "CMP:EQ/3(Name,'Smi')"},
        {"Name = 'Smi*'", false, true, "CMP:EQ/0(Name,'Smi*')"},
        {"Name = 'Smi**'", false, false, "CMP:EQ/3(Name,'Smi')"},
        {"Name <> 'Smi*'", false, false, "CMP:NE/3(Name,'Smi')"},
        {"Name = 'Smi*'", true, false, "CMP:EQ/3/ci(Name,'Smi')"},
        {"Name = '*'", false, false, "EQ(TRUE,TRUE)"},
        {"Name = '***'", false, false, "EQ(TRUE,TRUE)"},
        {"Name = '*'", false, true, "CMP:EQ/0(Name,'*')"},
        {"Name = 'a*b'", false, false, "EQ(Name,'a*b')"},
        {"Name = '*ab*'", false, false, "EQ(Name,'*ab*')"},
        {"Name > 'ab*'", false, false, "GT(Name,'ab*')"},
        // The filter's case option.
        {"Name = 'abc'", true, false, "CMP:EQ/0/ci(Name,'abc')"},
        {"Name = 'abc'", false, false, "EQ(Name,'abc')"},
        {"Name >= 'abc'", true, false, "GE(Name,'abc')"},
        // LIKE with a trailing % and no other wildcard.
        {"Name LIKE 'ab%'", false, false, "CMP:EQ/2(Name,'ab')"},
        {"Name LIKE 'ab%%'", false, false, "CMP:EQ/2(Name,'ab')"},
        {"Name LIKE 'ab%'", true, false, "CMP:EQ/2(Name,'ab')"},
        {"Name NOT LIKE 'ab%'", false, false, "CMP:NE/2(Name,'ab')"},
        {"Name LIKE 'a_b%'", false, false, "LIKE(Name,'a_b%')"},
        {"Name LIKE '%ab'", false, false, "LIKE(Name,'%ab')"},
        {"Name LIKE 'a%b%'", false, false, "LIKE(Name,'a%b%')"},
        {"Name LIKE '%'", false, false, "EQ(TRUE,TRUE)"},
        {"Name LIKE 'ab\\%%' ESCAPE '\\'", false, false, "CMP:EQ/3(Name,'ab%')"},
        {"Name LIKE 'a\\%b%' ESCAPE '\\'", false, false, "CMP:EQ/3(Name,'a%b')"},
        {"Name LIKE '\\%' ESCAPE '\\'", false, false, "LIKE(Name,'\\%','\\')"},
        {"Name LIKE 'ab\\%' ESCAPE '\\'", false, false, "LIKE(Name,'ab\\%','\\')"},
        // UPPER or LOWER on both sides.
        {"UPPER(Name) = UPPER('x')", false, false, "EQ{ci}(UPPER(Name),'X')"},
        {"UPPER(Name) = LOWER('x')", false, false, "EQ(UPPER(Name),'x')"},
        {"UPPER(Name) = UPPER('x*')", false, false, "CMP:EQ/1(UPPER(Name),'X')"},
        {"LOWER(Name) LIKE LOWER('AB%')", false, false, "CMP:EQ/2/ci(LOWER(Name),'ab')"},
        {"UPPER(Name) IN (UPPER('a'), UPPER('b'))", false, false, "IN{ci}(UPPER(Name),'A','B')"},
        {"UPPER(Name) IN (UPPER('a'), 'b')", false, false, "IN(UPPER(Name),'A','b')"},
        // Folding field-free parts into constants of the compared side's type.
        {"Id > 2 + 3", false, false, "GT(Id,5)"},
        {"Id = 2.5", false, false, "EQ(Id,2)"},
        {"Small = 70000", false, false, "EQ(Small,S32767)"},
        {"Price > 2", false, false, "GT(Price,F2)"},
        {"NOT (1 = 2)", false, false, "TRUE"},
        {"Id + 1 > 3", false, false, "GT(ADD(Id,1),3)"},
        {"LENGTH(Name) > 1 + 1", false, false, "GT(LENGTH(Name),2)"},
        {"Id IN (1, 1 + 1)", false, false, "IN(Id,1,2)"},
        {"Id BETWEEN 1 AND 1 + 2", false, false, "BETWEEN(Id,1,3)"},
        {"Id = 1 AND (Name = 'x*' OR 2 > 1)", false, false, "AND(EQ(Id,1),OR(CMP:EQ/1(Name,'x'),TRUE))"},
        {"NOT Id = 3", false, false, "NOT(EQ(Id,3))"},
        {"Flag", false, false, "EQ(Flag,TRUE)"},
        {"CASE WHEN Id = 1 THEN TRUE ELSE FALSE END", false, false,
         "CASE(CASEOPTION(EQ(Id,1)),CASERESULT(TRUE,FALSE))"},
        {"IF(Id > 1 THEN 'a' ELSE 'b') = 'a'", false, false, "EQ(IF(GT(Id,1),'a','b'),'a')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Built built = Build(c.text, c.caseInsensitive, c.noPartialCompare);
        EXPECT_EQ(Shape(built.filter.get()), c.tree);
        // The filter is put together from new tokens, some of them standing where a LIKE or an
        // equality stood, so the links are checked from the root, which has no parent.
        ExpectFilterParentsMatch(built.filter.get(), nullptr);
    }
}

// The same text would show folding and prefix handling in the filter: there 1 + 2 becomes 3 and
// 'Smi*' becomes 'Smi'. The source must still hold ADD(1,2) and the asterisk afterwards.
TEST_F(FilterBuilding, LeavesTheSourceTreeAsItWas) {
    Built built = Build("Name = 'Smi*' AND Id BETWEEN 1 AND 1 + 2");
    EXPECT_EQ(TreeText(built.source.get()), "AND(EQ(Name,'Smi*'),BETWEEN(Id,1,ADD(1,2)))");
    // Equal text would not prove a copy, so the two left operands are also compared as pointers.
    EXPECT_NE(built.filter->LeftToken.get(), built.source->LeftToken.get());
}

// A folded constant takes over the column's type and size. 70000 lies above the SmallInt maximum
// of 32767, so it is clamped and marked OutOfRange, while 700 fits and is not. Losing the fraction
// of 2.5 for an Integer column does not count as out of range.
TEST_F(FilterBuilding, FoldedConstantsTakeThePartnersTypeAndMarkClamping) {
    struct Case {
        std::string text;
        uint8_t dataType;
        int32_t dataSize;
        bool outOfRange;
    } cases[] = {
        {"Small = 70000", NativeType::SmallInt, 2, true}, {"Small = 700", NativeType::SmallInt, 2, false},
        {"Id = 2.5", NativeType::Integer, 4, false},      {"Big > 1", NativeType::LargeInt, 8, false},
        {"Amount > 1", NativeType::BCD, BCDSize, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Built built = Build(c.text);
        // The conditions in the table are all written column first, so the constant is the right
        // operand of the root.
        const TExpToken* constant = built.filter->RightToken.get();
        ASSERT_EQ(constant->TokenType, etCONST);
        // Folded constants carry a value but no source text, which is why BuildExpressionLiteral
        // writes nothing for them in the test of texts further down.
        EXPECT_TRUE(constant->TokenText.empty());
        EXPECT_EQ(constant->DataType, c.dataType);
        EXPECT_EQ(constant->DataSize, c.dataSize);
        EXPECT_EQ(constant->OutOfRange, c.outOfRange);
    }
}

// The built filter must pass exactly the records the condition itself passes.
TEST_F(FilterBuilding, BuiltFiltersSelectWhatTheConditionSelects) {
    std::vector<FakeRecord> records;
    for (const char* name : {"Smith", "Smi", "smith", "Jones", "a%bc", "a\\%bc", "%", "%x", "ab%x", "ab"}) {
        FakeRecord r;
        r.texts[1] = name;
        // The number follows the record's position, 0, 1, 2 and round again: Smith gets 0, Smi 1,
        // smith 2 and Jones 0. Conditions on small numbers thus pass some records and refuse
        // others.
        r.integers[2] = static_cast<int32_t>(records.size() % 3);
        records.push_back(r);
    }
    records.emplace_back();  // every column NULL

    const char* filters[] = {
        "Name LIKE 'Smi%'",
        "Name NOT LIKE 'Smi%'",
        "Name LIKE 'a\\%b%' ESCAPE '\\'",
        "Name LIKE '\\%' ESCAPE '\\'",
        "Name LIKE 'ab\\%%' ESCAPE '\\'",
        "UPPER(Name) = UPPER('smith')",
        "CASE WHEN Id = 1 THEN TRUE ELSE FALSE END",
        "Id IN (1, 1 + 1)",
        "Id BETWEEN 0 + 1 AND 2 AND NOT (Name = 'Jones')",
    };
    // Evaluation leaves its answer in the root token's own value buffer as a 16-bit number, so the
    // tree is changed by the call and cannot be const. The answer must be read before the same
    // tree is evaluated for another record.
    auto passes = [](TExpToken* tree, const FakeRecord& record) {
        EvaluateExpressionToken(tree, record.Buffer(), nullptr, &FakeRecord::ReadField, 0);
        return ReadUInt16LE(tree->ValueBuffer.get()) != 0;
    };
    for (const char* text : filters) {
        SCOPED_TRACE(text);
        Built built = Build(text);
        for (const FakeRecord& record : records) {
            // The all-NULL record has no texts at all, and at(1) would throw on it, so it gets a
            // label of its own.
            SCOPED_TRACE(record.texts.empty() ? "NULL" : record.texts.at(1));
            EXPECT_EQ(passes(built.filter.get(), record), passes(built.source.get(), record));
        }
    }
}

// The text written is not always the text read. Comparison operators get one space on either side,
// FROM, FOR and AS inside a function call become commas, and the word ESCAPE is left out. An
// operator or function name keeps its own spelling, such as the two spaces in NOT  BETWEEN and the
// lower case of upper.
TEST_F(FilterBuilding, WritesTreesBackAsText) {
    ExpressionFixture sql(false);
    struct Case {
        std::string text;
        std::string literal;
    } cases[] = {
        {"Id IN (1, 2, 3)", "Id IN (1 , 2 , 3)"},
        {"Id NOT IN (1,2)", "Id NOT IN (1 , 2)"},
        {"Id BETWEEN 1 AND 3", "Id BETWEEN 1 AND 3"},
        {"Id NOT  BETWEEN 1 AND 3", "Id NOT  BETWEEN 1 AND 3"},
        {"Name LIKE 'a%' ESCAPE '\\'", "Name LIKE 'a%' '\\'"},
        {"Name NOT LIKE 'a%'", "Name NOT LIKE 'a%'"},
        {"NOT Flag", "NOT Flag"},
        {"-Id + 2", "-Id + 2"},
        {"Id IS NULL", "Id IS NULL "},
        {"Id<>2 OR Price>=1.5", "Id <> 2 OR Price >= 1.5"},
        {"upper(Name) = 'X'", "upper(Name) = 'X'"},
        {"TRIM(LEADING ' ' FROM Name)", "TRIM(LEADING ' ',Name)"},
        {"TRIM(TRAILING '.' FROM Name)", "TRIM(TRAILING '.',Name)"},
        {"CAST(Id AS VARCHAR(10))", "CAST(Id,VARCHAR(10))"},
        {"CAST(Id AS CHAR(4))", "CAST(Id,CHAR(4))"},
        {"EXTRACT(MONTH FROM Born)", "EXTRACT(MONTH,Born)"},
        {"EXTRACT(MSECOND FROM Stamp)", "EXTRACT(MSECOND,Stamp)"},
        {"SUBSTRING(Name FROM 2 FOR 3)", "SUBSTRING(Name,2,3)"},
        {"COALESCE(Id, 0) > 1 AND Name = 'x'", "COALESCE(Id,0) > 1 AND Name = 'x'"},
        {"PI()", "PI()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Tree tree = sql.Verify(c.text, false, true);
        EXPECT_EQ(BuildExpressionLiteral(tree.get()), c.literal);
    }
    EXPECT_EQ(BuildExpressionLiteral(nullptr), "");

    // In a built filter folded constants have no text.
    EXPECT_EQ(BuildExpressionLiteral(Build("Id > 2 + 3").filter.get()), "Id > ");
}

// A pattern is partial when its wildcards form one run at the end. 'a**b*' fails because of the
// earlier run. With a backslash as escape, 'ab\%' ends in an ordinary percent sign and fails,
// while in 'ab\%%' the second sign is a real wildcard and the pattern passes.
TEST(FilterWildCards, EndsWithWildCardFindsPartialPatterns) {
    struct Case {
        std::string text;
        char wildCard;
        // Zero stands for no escape character, as in the asterisk cases.
        char escape;
        bool partial;
    } cases[] = {
        {"ab*", '*', 0, true},       {"ab**", '*', 0, true},      {"*", '*', 0, true},
        {"***", '*', 0, true},       {"a*b", '*', 0, false},      {"*ab*", '*', 0, false},
        {"ab", '*', 0, false},       {"", '*', 0, false},         {"a**b*", '*', 0, false},
        {"ab%", '%', '\\', true},    {"ab\\%", '%', '\\', false}, {"ab\\%%", '%', '\\', true},
        {"a\\%b%", '%', '\\', true}, {"\\%", '%', '\\', true},    {"a%\\%", '%', '\\', false},
        {"%%", '%', '\\', true},     {"%a", '%', '\\', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EndsWithWildCard(c.text, std::string(1, c.wildCard), c.escape), c.partial);
    }
}

// The predicates search whole trees, so they must find a token in an operand as well as in an
// argument list, like MAX(Id) as the upper bound of a BETWEEN. SUM(Id) + 1 holds a field but none
// outside an aggregate; in SUM(Id) + Id the second Id is outside. TEXTOCCURS does not count as a
// text search.
TEST_F(FilterBuilding, TreePredicatesLookThroughOperandsAndArguments) {
    ExpressionFixture sql(false);
    struct Case {
        std::string text;
        bool fields, constants, outsideAggregates, nots, textSearch, aggregates;
    } cases[] = {
        {"1 + 2", false, true, false, false, false, false},
        {"Id", true, false, true, false, false, false},
        {"SUM(Id) + 1", true, true, false, false, false, true},
        {"SUM(Id) + Id", true, false, true, false, false, true},
        {"NOT (Id = 1)", true, true, true, true, false, false},
        {"Id = 1 AND NOT Flag", true, true, true, true, false, false},
        {"TEXTSEARCH('a' IN Name)", true, true, true, false, true, false},
        {"TEXTOCCURS('a' IN Name) > 0", true, true, true, false, false, false},
        {"Id BETWEEN 1 AND MAX(Id)", true, true, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The trees are parsed but not verified, so the predicates see them as the parser leaves
        // them.
        Tree tree = sql.Parse(c.text);
        EXPECT_EQ(ContainsFields(tree.get()), c.fields);
        EXPECT_EQ(ContainsConstants(tree.get()), c.constants);
        EXPECT_EQ(ContainsFieldsOutsideAggregates(tree.get()), c.outsideAggregates);
        EXPECT_EQ(ContainsNots(tree.get()), c.nots);
        EXPECT_EQ(ContainsTextSearch(tree.get()), c.textSearch);
        EXPECT_EQ(ContainsAggregates(tree.get()), c.aggregates);
    }

    // A compare token is not searched for aggregates; NOT answers by itself.
    Tree compare = sql.Parse("SUM(Id) = 1");
    // The type is overwritten by hand to put the same operands under a compare token. SUM(Id) is
    // still its left operand, yet the search for fields goes into it and the one for aggregates
    // does not.
    compare->TokenType = etCOMPARE;
    EXPECT_FALSE(ContainsAggregates(compare.get()));
    EXPECT_TRUE(ContainsFields(compare.get()));
    // Here the NOT sits below a sign and is not found, while the one below AND in the table above
    // is.
    Tree minus = sql.Parse("-(NOT Flag)");
    EXPECT_FALSE(ContainsNots(minus.get()));
}

// IsCaseInsensitiveToken accepts UPPER or LOWER over a constant too, whereas
// IsCaseInsensitiveField also wants a bare column inside, so LOWER('x') passes the first alone and
// UPPER(Name + 'x') fails the second.
TEST_F(FilterBuilding, CaseFunctionTestsNeedUpperOrLowerOnOneColumn) {
    ExpressionFixture sql(false);
    Tree upper = sql.Parse("UPPER(Name)");
    Tree lowerOfText = sql.Parse("LOWER('x')");
    Tree upperOfSum = sql.Parse("UPPER(Name + 'x')");
    Tree search = sql.Parse("TEXTSEARCH('a' IN Name)");
    EXPECT_TRUE(IsCaseInsensitiveField(upper.get()));
    EXPECT_TRUE(IsCaseInsensitiveToken(lowerOfText.get()));
    EXPECT_FALSE(IsCaseInsensitiveField(lowerOfText.get()));
    EXPECT_FALSE(IsCaseInsensitiveField(upperOfSum.get()));
    EXPECT_FALSE(IsCaseInsensitiveToken(search.get()));
    EXPECT_TRUE(IsTextSearchFunc(search.get()));
    EXPECT_FALSE(IsTextSearchFunc(upper.get()));
}

// Reversing mirrors a comparison and does not negate it: 5 < Id becomes Id > 5 and 5 >= Id becomes
// Id <= 5, while = and <> keep their operator.
TEST_F(FilterBuilding, RewritesReverseSwitchAndJoinComparisons) {
    ExpressionFixture sql(false);
    struct Case {
        std::string text;
        std::string reversed;
    } cases[] = {
        {"5 < Id", "GT(Id,5)"}, {"5 >= Id", "LE(Id,5)"}, {"5 = Id", "EQ(Id,5)"}, {"5 <> Id", "NE(Id,5)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Tree tree = sql.Parse(c.text);
        // The rewrite happens in place and returns the token it was given, so the owner of the
        // tree stays valid.
        EXPECT_EQ(ReverseBinaryTokenOperator(tree.get()), tree.get());
        EXPECT_EQ(TreeText(tree.get()), c.reversed);
    }

    // Two conditions of an AND chain change places and parents.
    Tree chain = sql.Verify("Id = 1 AND Small = 2 AND Price = 3", false, true);
    // A chain of ANDs grows to the left: the first two conditions lie under the inner AND and the
    // third hangs on the root. The switch therefore moves tokens between two different parents.
    TExpToken* inner = chain->LeftToken.get();
    TExpToken* small = inner->RightToken.get();
    TExpToken* price = chain->RightToken.get();
    SwitchTokens(small, price);
    EXPECT_EQ(TreeText(chain.get()), "AND(AND(EQ(Id,1),EQ(Price,3)),EQ(Small,2))");
    EXPECT_EQ(price->Parent, inner);
    EXPECT_EQ(small->Parent, chain.get());

    // AddTokens makes the first condition the root, then ANDs the next on.
    TExpToken* root = nullptr;
    // The tokens are released because AddTokens links them into a tree under a raw root. Until
    // joined takes that root over, nothing owns them.
    TExpToken* first = sql.Parse("Id = 1").release();
    AddTokens(root, first);
    EXPECT_EQ(root, first);
    AddTokens(root, sql.Parse("Flag").release());
    Tree joined(root);
    EXPECT_EQ(TreeText(joined.get()), "AND(EQ(Id,1),Flag)");
    EXPECT_EQ(joined->TokenText, "AND");
    EXPECT_EQ(joined->DataType, NativeType::Boolean);
    // The first condition itself becomes the left operand of the new AND, not a copy of it, and
    // its parent link must follow.
    EXPECT_EQ(joined->LeftToken.get(), first);
    EXPECT_EQ(first->Parent, joined.get());
}

}  // namespace
}  // namespace qdb
