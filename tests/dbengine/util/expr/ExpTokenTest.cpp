/*
 * Checks single expression tokens and trees of them: how a node's value buffer is sized, what copy
 * and compare take into account, how values are exposed as parameters, and how trees are copied,
 * freed, compared and searched. Small builder functions assemble trees from heap nodes, and each
 * parent takes over the children handed to it, so freeing the root releases everything below.
 * Tests that keep a tree for their whole body put the root in a guard, while the table-driven tree
 * comparison frees its trees inside its loop. The last tests pin the mapping from names to
 * aggregate operators and the numeric values of the operators.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/TExpToken.h"

using namespace qdb;

namespace {

// Frees a whole tree when the test ends.
struct TokenTreeGuard {
    // Owned by the guard. Do not copy a guard or hand one root to two of them, because both
    // destructors would free the same tree.
    TExpToken* root;
    ~TokenTreeGuard() { FreeExpressionTokens(root); }
};

TExpToken* MakeFieldToken(const std::string& name, int32_t line = 1, int32_t column = 1) {
    auto* t = new TExpToken();
    t->TokenType = etFIELD;
    t->TokenOperator = eoFIELD;
    t->TokenText = name;
    t->FieldName = name;
    t->Line = line;
    t->Column = column;
    return t;
}

TExpToken* MakeIntToken(int32_t value, int32_t line = 1, int32_t column = 1) {
    auto* t = new TExpToken();
    t->TokenType = etCONST;
    t->TokenOperator = eoCONST;
    t->TokenText = std::to_string(value);
    t->DataType = NativeType::Integer;
    // Sets DataSize as well as the buffer. Without it the token would hold the bytes but report a
    // size of 0, and DataSize decides how many of them count in a comparison.
    t->SetDataSize(4);
    WriteInt32LE(t->ValueBuffer.get(), value);
    t->Line = line;
    t->Column = column;
    return t;
}

// Takes ownership of both operands; either may be null to build a node with a missing side. The
// kind parameter lets a test build an etCOMPARE node with the same shape as an ordinary binary
// one.
TExpToken* MakeBinary(TExpOperator op, TExpToken* left, TExpToken* right, TExpTokenType kind = etBINARY) {
    auto* t = new TExpToken();
    t->TokenType = kind;
    t->TokenOperator = op;
    t->LeftToken.reset(left);
    t->RightToken.reset(right);
    return t;
}

// Arguments are stored by position, and a null entry stands for an empty slot. The new node gets
// no line or column.
TExpToken* MakeFunc(TExpOperator op, std::initializer_list<TExpToken*> args) {
    auto* t = new TExpToken();
    t->TokenType = etFUNC;
    t->TokenOperator = op;
    int i = 0;
    for (TExpToken* a : args) t->SetArgumentExpToken(i++, a);
    return t;
}

}  // namespace

TEST(TExpToken, ConstructedTokenHoldsMinimumBufferAndNothingElse) {
    TExpToken t;
    EXPECT_EQ(t.ValueBufferSize, kMinValueBufferSize);
    ASSERT_NE(t.ValueBuffer, nullptr);
    EXPECT_EQ(t.DataSize, 0);
    EXPECT_EQ(t.GetArgumentCount(), 0);
    EXPECT_EQ(t.TokenType, etNULL);
    EXPECT_EQ(t.LeftToken.get(), nullptr);
    EXPECT_FALSE(t.IsNull);
}

// The steps run on one token, so each result depends on the allocation left by the step before.
// Going from 4000 to 10 drops to the minimum, 0 releases the buffer, and 1 has to allocate it
// again.
TEST(TExpToken, ValueBufferGrowsExactlyShrinksOnlyToMinimumAndFreesAtZero) {
    TExpToken t;
    struct Step {
        int32_t dataSize;
        int32_t allocation;
    };
    const Step steps[] = {
        {4000, 4000}, {10, kMinValueBufferSize}, {0, 0}, {1, kMinValueBufferSize}, {1024, 1024}, {1025, 1025},
        {5000, 5000}};
    for (const Step& s : steps) {
        t.SetDataSize(s.dataSize);
        EXPECT_EQ(t.DataSize, s.dataSize);
        EXPECT_EQ(t.ValueBufferSize, s.allocation) << "after SetDataSize(" << s.dataSize << ")";
        // The pointer must be null exactly when the allocation is zero, so a reader of the buffer
        // has to allow for null after SetDataSize(0).
        EXPECT_EQ(t.ValueBuffer != nullptr, s.allocation != 0);
    }
    // A large buffer never shrinks above the minimum.
    t.ResizeValueBuffer(2000);
    EXPECT_EQ(t.ValueBufferSize, 5000);
}

TEST(TExpToken, GrowingKeepsOldBytesAndZeroesNewOnes) {
    TExpToken t;
    t.ResizeValueBuffer(1024);
    std::memset(t.ValueBuffer.get(), 0xAB, 1024);
    t.ResizeValueBuffer(3000);
    // The three indexes sit on the edges of the change: 1023 is the last old byte, 1024 the first
    // new one and 2999 the last new one.
    EXPECT_EQ(t.ValueBuffer[1023], 0xAB);
    EXPECT_EQ(t.ValueBuffer[1024], 0);
    EXPECT_EQ(t.ValueBuffer[2999], 0);
}

TEST(TExpToken, SetArgumentGrowsListWithEmptySlots) {
    TExpToken t;
    auto* arg = new TExpToken();
    // Setting index 3 on an empty list must give four slots, with 0 to 2 left null.
    t.SetArgumentExpToken(3, arg);
    ASSERT_EQ(t.GetArgumentCount(), 4);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.GetArgumentExpToken(i), nullptr);
    EXPECT_EQ(t.GetArgumentExpToken(3), arg);
    // Reading outside the list, past the end or below zero, gives null rather than an error, so
    // callers cannot tell an empty slot from an absent one without the count.
    EXPECT_EQ(t.GetArgumentExpToken(7), nullptr);
    EXPECT_EQ(t.GetArgumentExpToken(-1), nullptr);
}

TEST(TExpToken, CopyTakesValueAndParentButNotChildrenPositionOrSource) {
    // Declared before the tokens that point at them, so they outlive src and dst. Parent and
    // SourceExpression are plain pointers here and own nothing.
    TExpToken parent, source;
    TExpToken src;
    src.TokenText = "x";
    src.TokenType = etBINARY;
    src.TokenOperator = eoADD;
    src.OptimizeLevel = olPartial;
    src.CostRecords = 7;
    src.CostBytes = 70;
    src.Depth = 2;
    src.FieldName = "F";
    src.FieldNo = 3;
    src.TableName = "T";
    src.CompareLength = 5;
    src.CaseInsensitive = true;
    src.Reserved = 9;
    src.DataType = NativeType::String;
    src.SubType = NativeSubType::FixedChar;
    // Must come before the write to byte 2999, which is the last byte of a 3000-byte value and
    // exists only once the buffer has grown.
    src.SetDataSize(3000);
    src.ValueBuffer[2999] = 0x5A;
    src.Scale = 2;
    src.IsNull = true;
    src.OutOfRange = true;
    src.Line = 4;
    src.Column = 8;
    src.Parent = &parent;
    src.LeftToken = std::make_unique<TExpToken>();
    src.RightToken = std::make_unique<TExpToken>();
    src.SourceExpression = &source;
    src.SetArgumentExpToken(0, new TExpToken());

    TExpToken dst;
    dst.Copy(src);
    EXPECT_EQ(dst.TokenText, "x");
    EXPECT_EQ(dst.TokenOperator, eoADD);
    EXPECT_EQ(dst.OptimizeLevel, olPartial);
    EXPECT_EQ(dst.CostBytes, 70);
    EXPECT_EQ(dst.Depth, 2);
    EXPECT_EQ(dst.FieldNo, 3);
    EXPECT_EQ(dst.TableName, "T");
    EXPECT_EQ(dst.ValueBufferSize, 3000);
    // Checked directly because the token is not a constant, and Compare ignores the value bytes of
    // such tokens.
    EXPECT_EQ(dst.ValueBuffer[2999], 0x5A);
    EXPECT_TRUE(dst.IsNull);
    EXPECT_TRUE(dst.OutOfRange);
    EXPECT_EQ(dst.Scale, 2);
    EXPECT_EQ(dst.Parent, &parent);
    // Children have one owner: a copy of the node has none.
    EXPECT_EQ(dst.LeftToken, nullptr);
    EXPECT_EQ(dst.RightToken, nullptr);
    EXPECT_EQ(dst.GetArgumentCount(), 0);
    EXPECT_EQ(dst.Line, 0);
    EXPECT_EQ(dst.Column, 0);
    EXPECT_EQ(dst.SourceExpression, nullptr);
    // Still equal although dst has no children and no position, since Compare looks at the node
    // alone. It also covers copied members that are not checked one by one above, such as
    // FieldName, CompareLength, CaseInsensitive and Reserved.
    EXPECT_TRUE(dst.Compare(src));
}

TEST(TExpToken, CompareCases) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(TExpToken&);
        bool equal;
    };
    const Case cases[] = {
        {"same", [](TExpToken&) {}, true},
        {"field name case", [](TExpToken& t) { t.FieldName = "NAME"; }, true},
        {"table name case", [](TExpToken& t) { t.TableName = "CUSTOMERS"; }, true},
        {"field name", [](TExpToken& t) { t.FieldName = "other"; }, false},
        {"operator", [](TExpToken& t) { t.TokenOperator = eoMAX; }, false},
        {"compare length", [](TExpToken& t) { t.CompareLength = 2; }, false},
        {"case option", [](TExpToken& t) { t.CaseInsensitive = true; }, false},
        {"reserved", [](TExpToken& t) { t.Reserved = 1; }, false},
        {"scale", [](TExpToken& t) { t.Scale = 1; }, false},
        {"position is ignored", [](TExpToken& t) { t.Line = 99; }, true},
        {"text is ignored", [](TExpToken& t) { t.TokenText = "zzz"; }, true},
        {"value of a non-constant is ignored", [](TExpToken& t) { t.ValueBuffer[0] = 1; }, true},
        {"null flag of a non-constant is ignored", [](TExpToken& t) { t.IsNull = true; }, true},
    };
    for (const Case& c : cases) {
        TExpToken a, b;
        // Both tokens start out identical, so the single change made to b afterwards is the only
        // thing that can alter the result.
        for (TExpToken* t : {&a, &b}) {
            t->TokenType = etFIELD;
            t->TokenOperator = eoFIELD;
            t->FieldName = "name";
            t->TableName = "Customers";
            t->DataType = NativeType::String;
            t->SetDataSize(5);
        }
        c.change(b);
        EXPECT_EQ(a.Compare(b), c.equal) << c.what;
    }
    // Windows-1252 letters compare without case too.
    TExpToken upper, lower;
    // C4 and E4 are the upper and lower case of the same letter in Windows-1252. The letter after
    // each escape is not a hex digit, which is what ends the escape at two digits.
    upper.FieldName = "\xC4IT\xC4";
    lower.FieldName = "\xE4it\xE4";
    EXPECT_TRUE(upper.Compare(lower));
}

TEST(TExpToken, ConstantsCompareNullFlagAndValueBytes) {
    std::unique_ptr<TExpToken> a(MakeIntToken(5)), b(MakeIntToken(5));
    EXPECT_TRUE(a->Compare(*b));
    b->IsNull = true;
    EXPECT_FALSE(a->Compare(*b)) << "equal bytes, different IsNull";
    b->IsNull = false;
    WriteInt32LE(b->ValueBuffer.get(), 6);
    EXPECT_FALSE(a->Compare(*b));
    // Bytes past DataSize do not count.
    WriteInt32LE(b->ValueBuffer.get(), 5);
    // DataSize is 4, so index 4 is the first byte outside the value. The buffer is larger than the
    // value, and leftovers there must not make equal constants differ.
    b->ValueBuffer[4] = 0xFF;
    EXPECT_TRUE(a->Compare(*b));
}

// Strings switch representation by size: 513 bytes, terminator included, still pass as a string,
// while 514 pass as a memo. A memo or blob is handed over as 8 bytes, a 4-byte length followed by
// a 4-byte handle.
TEST(TExpToken, ParamViewTurnsLongStringsIntoMemoHandles) {
    TExpToken shortText;
    shortText.DataType = NativeType::String;
    shortText.SetDataSize(513);  // 512 characters
    EXPECT_EQ(shortText.GetParamDataType(), NativeType::String);
    EXPECT_EQ(shortText.GetParamDataSize(), 513);

    TExpToken longText;
    longText.DataType = NativeType::String;
    longText.SetDataSize(514);
    // Fills 513 of the 514 bytes and leaves the last one for the terminator.
    std::memset(longText.ValueBuffer.get(), 'a', 513);
    EXPECT_EQ(longText.GetParamDataType(), NativeType::Blob);
    EXPECT_EQ(longText.GetParamSubType(), NativeSubType::Memo);
    EXPECT_EQ(longText.GetParamDataSize(), 8);
    uint8_t dest[8];
    longText.GetParamData(dest);
    // The length of a long string includes its terminator, so 514 comes back whole, unlike the
    // real memo below, where 11 becomes 10.
    EXPECT_EQ(ReadInt32LE(dest), 514);
    const uint32_t handle = ReadUInt32LE(dest + 4);
    // The handle leads to the token's own buffer, not to a copy, so it is usable only while that
    // token lives.
    EXPECT_EQ(GetParamDataFromHandle(handle), longText.ValueBuffer.get());

    TExpToken memo;
    memo.DataType = NativeType::Blob;
    memo.SubType = NativeSubType::Memo;
    memo.SetDataSize(11);
    memo.GetParamData(dest);
    EXPECT_EQ(ReadInt32LE(dest), 10) << "a memo's terminator is not counted";

    uint32_t goneHandle;
    {
        // The inner scope destroys this token before the handle is looked up again.
        TExpToken blob;
        blob.DataType = NativeType::Blob;
        blob.SetDataSize(3);
        blob.GetParamData(dest);
        EXPECT_EQ(ReadInt32LE(dest), 3);
        goneHandle = ReadUInt32LE(dest + 4);
        // longText is still alive here, so two live tokens must not share a handle.
        EXPECT_NE(goneHandle, handle);
    }
    EXPECT_EQ(GetParamDataFromHandle(goneHandle), nullptr) << "handle released with its token";

    // Fixed-size values are copied straight into the destination, with no length or handle. The
    // four bytes all differ, so a changed byte order would show.
    std::unique_ptr<TExpToken> number(MakeIntToken(0x01020304));
    uint8_t value[4] = {};
    number->GetParamData(value);
    EXPECT_EQ(ReadInt32LE(value), 0x01020304);
}

TEST(ExpressionTokenTree, DeepCopyIsEqualAndIndependent) {
    TExpToken* root =
        MakeFunc(eoIF, {MakeBinary(eoGT, MakeFieldToken("a"), MakeIntToken(1)), nullptr, MakeIntToken(3)});
    // The guard holds its own copy of the pointer, so the local root stays usable until the guards
    // run at the end of the test.
    TokenTreeGuard original{root};
    TokenTreeGuard copy{CopyExpressionTokens(root)};
    ASSERT_NE(copy.root, nullptr);
    EXPECT_TRUE(CompareExpressionTokens(root, copy.root));
    EXPECT_NE(copy.root->GetArgumentExpToken(0), root->GetArgumentExpToken(0));
    EXPECT_EQ(copy.root->GetArgumentExpToken(1), nullptr) << "empty slot stays empty";
    EXPECT_NE(copy.root->GetArgumentExpToken(0)->LeftToken.get(),
              root->GetArgumentExpToken(0)->LeftToken.get());
    // Changes a node two levels down, which would show through in the original if the copy shared
    // any part of that path.
    copy.root->GetArgumentExpToken(0)->LeftToken->FieldName = "b";
    EXPECT_EQ(root->GetArgumentExpToken(0)->LeftToken->FieldName, "a");
    EXPECT_FALSE(CompareExpressionTokens(root, copy.root));
    EXPECT_EQ(CopyExpressionTokens(nullptr), nullptr);
}

TEST(ExpressionTokenTree, FreeClearsRootAndToleratesNil) {
    TExpToken* root = MakeBinary(eoAND, MakeFieldToken("a"), MakeFunc(eoUPPER, {MakeFieldToken("b")}));
    // The pointer is passed by reference and set to null, which makes the second call below
    // harmless.
    FreeExpressionTokens(root);
    EXPECT_EQ(root, nullptr);
    FreeExpressionTokens(root);
}

TEST(ExpressionTokenTree, CompareCases) {
    struct Case {
        const char* what;
        TExpToken* a;
        TExpToken* b;
        bool equal;
    };
    // Not const, because freeing clears the pointers stored in the table. Each row builds its own
    // trees, since they are released once the row has been checked.
    Case cases[] = {
        {"both nil", nullptr, nullptr, true},
        {"one nil", MakeFieldToken("a"), nullptr, false},
        {"field name case", MakeBinary(eoEQ, MakeFieldToken("Name"), MakeIntToken(1)),
         MakeBinary(eoEQ, MakeFieldToken("NAME"), MakeIntToken(1)), true},
        {"different constant", MakeBinary(eoEQ, MakeFieldToken("a"), MakeIntToken(1)),
         MakeBinary(eoEQ, MakeFieldToken("a"), MakeIntToken(2)), false},
        {"left missing on one side", MakeBinary(eoEQ, nullptr, MakeIntToken(1)),
         MakeBinary(eoEQ, MakeFieldToken("a"), MakeIntToken(1)), false},
        {"second argument absent in one", MakeFunc(eoSUBSTRING, {MakeFieldToken("a"), MakeIntToken(1)}),
         MakeFunc(eoSUBSTRING, {MakeFieldToken("a"), nullptr}), false},
        {"argument count", MakeFunc(eoSUBSTRING, {MakeFieldToken("a"), MakeIntToken(1)}),
         MakeFunc(eoSUBSTRING, {MakeFieldToken("a"), MakeIntToken(1), MakeIntToken(2)}), false},
        {"argument order", MakeFunc(eoCONCAT, {MakeFieldToken("a"), MakeFieldToken("b")}),
         MakeFunc(eoCONCAT, {MakeFieldToken("b"), MakeFieldToken("a")}), false},
    };
    for (Case& c : cases) {
        EXPECT_EQ(CompareExpressionTokens(c.a, c.b), c.equal) << c.what;
        // Run both ways round because a comparison that walks only the first tree could miss a
        // child present only in the second.
        EXPECT_EQ(CompareExpressionTokens(c.b, c.a), c.equal) << c.what << " (reversed)";
        FreeExpressionTokens(c.a);
        FreeExpressionTokens(c.b);
    }
}

TEST(ExpressionTokenTree, SearchesFindFieldsAndAggregates) {
    // 1 + MAX(x)
    TokenTreeGuard sum{MakeBinary(eoADD, MakeIntToken(1), MakeFunc(eoMAX, {MakeFieldToken("x")}))};
    // The search returns the node inside the tree, not a copy, so the caller must not free it.
    EXPECT_EQ(GetAggregateToken(sum.root), sum.root->RightToken.get());
    EXPECT_EQ(GetFieldToken(sum.root), sum.root->RightToken->GetArgumentExpToken(0));

    // A filter compare token is not searched for aggregates, but is for fields.
    TokenTreeGuard cmp{
        MakeBinary(eoEQ, MakeFunc(eoCOUNT, {MakeFieldToken("y")}), MakeIntToken(1), etCOMPARE)};
    EXPECT_EQ(GetAggregateToken(cmp.root), nullptr);
    EXPECT_EQ(GetFieldToken(cmp.root)->FieldName, "y");

    // An aggregate nested in a plain function, after an empty slot.
    TokenTreeGuard nested{MakeFunc(eoUPPER, {nullptr, MakeFunc(eoLIST, {MakeFieldToken("z")})})};
    // The null first argument must be skipped without ending the search.
    EXPECT_EQ(GetAggregateToken(nested.root)->TokenOperator, eoLIST);

    TokenTreeGuard constant{MakeIntToken(1)};
    EXPECT_EQ(GetFieldToken(constant.root), nullptr);
    EXPECT_EQ(GetAggregateToken(nullptr), nullptr);
}

TEST(ExpressionTokenTree, LeftMostTokenIsTheLaterSideOfABinary) {
    // a + b: the token of b stands later in the text.
    TokenTreeGuard add{MakeBinary(eoADD, MakeFieldToken("a", 1, 1), MakeFieldToken("b", 1, 5))};
    EXPECT_EQ(GetLeftMostToken(add.root)->FieldName, "b");
    // Line counts before column.
    TokenTreeGuard lines{MakeBinary(eoADD, MakeFieldToken("a", 2, 1), MakeFieldToken("b", 1, 9))};
    // Position (2,1) is later than (1,9) even though its column is smaller, so the left operand
    // wins here.
    EXPECT_EQ(GetLeftMostToken(lines.root)->FieldName, "a");
    // Equal positions give the right side.
    TokenTreeGuard same{MakeBinary(eoADD, MakeFieldToken("a", 1, 1), MakeFieldToken("b", 1, 1))};
    EXPECT_EQ(GetLeftMostToken(same.root)->FieldName, "b");
    // Functions report themselves.
    TokenTreeGuard func{MakeFunc(eoUPPER, {MakeFieldToken("c", 3, 3)})};
    // The field's position (3,3) plays no part, because the search does not go down into function
    // arguments.
    EXPECT_EQ(GetLeftMostToken(func.root), func.root);
}

// Letter case is ignored but the whole name must match, so SUMS does not pass as SUM. Unknown and
// empty names give eoNOTDEFINED.
TEST(ExpressionTokenTree, AggregateNamesMapToOperators) {
    struct Case {
        const char* name;
        TExpOperator op;
    };
    const Case cases[] = {{"SUM", eoSUM},          {"runsum", eoRUNSUM}, {"Avg", eoAVG},
                          {"stddev", eoSTDDEV},    {"MIN", eoMIN},       {"max", eoMAX},
                          {"count", eoCOUNT},      {"CoUnT", eoCOUNT},   {"list", eoLIST},
                          {"TOTAL", eoNOTDEFINED}, {"", eoNOTDEFINED},   {"SUMS", eoNOTDEFINED}};
    for (const Case& c : cases) EXPECT_EQ(GetOperatorForAggregate(c.name), c.op) << c.name;
}

TEST(ExpressionTokenTree, OperatorOrdinalsAreFixed) {
    // The checked values are spread over the enumeration, so inserting or removing an operator
    // shifts at least one of them or the final count.
    EXPECT_EQ(eoISBLANK, 1);
    EXPECT_EQ(eoDIV, 20);
    EXPECT_EQ(eoSTDDEV, 27);
    EXPECT_EQ(eoCAST, 50);
    EXPECT_EQ(eoIF, 67);
    EXPECT_EQ(eoTRUNCATE, 93);
    EXPECT_EQ(eoCUSTOMFUNC, 98);
    EXPECT_EQ(eoLIST, 109);
    EXPECT_EQ(kExpOperatorCount, 110);
    // Walks all ordinals from 0 to 109. Aggregates form one run, 21 to 27, just after eoDIV at 20,
    // plus eoLIST on its own at 109, so a simple range test would miss the last one.
    for (int op = 0; op < kExpOperatorCount; ++op)
        EXPECT_EQ(IsAggregateOperator(TExpOperator(op)), (op >= 21 && op <= 27) || op == 109) << op;
}
