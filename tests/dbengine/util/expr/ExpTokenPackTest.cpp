/*
 * Checks how a tree of expression tokens is packed into one flat byte image and read back. A
 * record is 19 fields in a fixed order, each a 4-byte little-endian length followed by that many
 * bytes, so a field is found by walking the lengths before it. The tests build trees by hand, pack
 * them, and then inspect the bytes, unpack and compare, or damage the image and expect an error.
 * Token kinds have two numberings, the enum's ordinals and the wire numbers, and the peer's
 * version decides which one an image uses. A refused image must leave the caller's root pointer
 * null, so there is nothing to free after a failure.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/TExpToken.h"

using namespace qdb;

namespace {

// Owns a whole tree through its root and frees it when the test ends, even when an ASSERT returns
// early. The unpack functions write straight into root, which starts out null. Pass guards by
// reference or keep them in place: two copies would free the same tree.
struct TreeGuard {
    TExpToken* root = nullptr;
    ~TreeGuard() { FreeExpressionTokens(root); }
};

// Returns a bare token that the caller owns until it is given to a parent's LeftToken, RightToken
// or argument slot, or to a TreeGuard. Type, size and value keep their defaults, which is enough
// for operators and calls.
TExpToken* MakeToken(TExpTokenType kind, TExpOperator op, const std::string& text) {
    auto* t = new TExpToken();
    t->TokenType = kind;
    t->TokenOperator = op;
    t->TokenText = text;
    return t;
}

TExpToken* MakeField(const std::string& name) {
    TExpToken* t = MakeToken(etFIELD, eoFIELD, name);
    t->FieldName = name;
    // The tests that read raw bytes rely on these values: the 21 data bytes set below reappear as
    // the length of field 8 and as the content of field 7.
    t->FieldNo = 7;
    t->DataType = NativeType::String;
    t->SubType = NativeSubType::FixedChar;
    t->SetDataSize(21);
    return t;
}

TExpToken* MakeText(const std::string& value) {
    TExpToken* t = MakeToken(etCONST, eoCONST, "'" + value + "'");
    t->DataType = NativeType::String;
    // Counts the terminating zero, so "A%" takes 3 bytes. The size has to be set before the copy,
    // because the copy writes into the buffer that SetDataSize prepares. TokenText keeps the
    // quotes; the value does not.
    t->SetDataSize(static_cast<int32_t>(value.size()) + 1);
    std::memcpy(t->ValueBuffer.get(), value.c_str(), value.size() + 1);
    return t;
}

TExpToken* MakeInt(int32_t value) {
    TExpToken* t = MakeToken(etCONST, eoCONST, std::to_string(value));
    t->DataType = NativeType::Integer;
    t->SetDataSize(4);
    // Written byte by byte in little-endian order, so the value is the same on any host.
    WriteInt32LE(t->ValueBuffer.get(), value);
    return t;
}

// (UPPER(Name) LIKE 'A%') AND NOT (Qty BETWEEN 1 AND 5), with a compare token, a
// tuple, a NULL constant and a large value: every kind and every sent field.
TExpToken* MakeSampleTree() {
    // Tokens are built from the leaves up, and each one is handed to its parent, so at the end
    // orToken alone owns everything.
    TExpToken* upper = MakeToken(etFUNC, eoUPPER, "UPPER");
    upper->SetArgumentExpToken(0, MakeField("Name"));
    upper->DataType = NativeType::String;
    upper->SetDataSize(21);
    // This node must stay at root->LeftToken->LeftToken and keep the kind etEXTBINARY: several
    // tests reach for it there, because that kind has a different number on the wire.
    TExpToken* like = MakeToken(etEXTBINARY, eoLIKE, "LIKE");
    like->SetArgumentExpToken(0, upper);
    like->SetArgumentExpToken(1, MakeText("A%"));
    like->CaseInsensitive = true;
    like->DataType = NativeType::Boolean;
    like->SetDataSize(2);

    TExpToken* between = MakeToken(etEXTBINARY, eoBETWEEN, "BETWEEN");
    between->SetArgumentExpToken(0, MakeField("Qty"));
    between->SetArgumentExpToken(1, MakeInt(1));
    between->SetArgumentExpToken(2, MakeInt(5));
    TExpToken* notToken = MakeToken(etUNARY, eoNOT, "NOT");
    notToken->LeftToken.reset(between);
    notToken->OptimizeLevel = olPartial;

    TExpToken* andToken = MakeToken(etBINARY, eoAND, "AND");
    andToken->LeftToken.reset(like);
    andToken->RightToken.reset(notToken);

    TExpToken* compare = MakeToken(etCOMPARE, eoEQ, "=");
    compare->LeftToken.reset(MakeField("City"));
    compare->RightToken.reset(MakeText("Oulu"));
    compare->CompareLength = 3;
    // Values such as 3 and 0xA5 differ from zero on purpose here: a field dropped while packing
    // would otherwise come back as zero and go unnoticed.
    compare->Reserved = 0xA5;

    TExpToken* nullConst = MakeToken(etCONST, eoCONST, "NULL");
    nullConst->IsNull = true;
    TExpToken* tuple = MakeToken(etTUPLE, eoTUPLE, "(1)");
    TExpToken* bigValue = MakeToken(etCONST, eoCONST, "big");
    bigValue->DataType = NativeType::Blob;
    bigValue->SubType = NativeSubType::Memo;
    bigValue->SetDataSize(5000);
    // The cast keeps the low byte, so the pattern climbs by 7 and wraps: i = 36 gives 252, i = 37
    // gives 259 - 256 = 3. Shifted or cut data would not compare equal.
    for (int i = 0; i < 5000; ++i) bigValue->ValueBuffer[i] = static_cast<uint8_t>(i * 7);
    TExpToken* money = MakeToken(etCONST, eoCONST, "1.25");
    money->DataType = NativeType::BCD;
    money->Scale = 2;
    // Must equal the width of a BCD constant (BCDSize), because a constant whose size disagrees
    // with its type is refused when the sample tree is unpacked.
    money->SetDataSize(34);

    TExpToken* coalesce = MakeToken(etFUNC, eoCOALESCE, "COALESCE");
    coalesce->SetArgumentExpToken(0, nullConst);
    coalesce->SetArgumentExpToken(1, tuple);
    coalesce->SetArgumentExpToken(2, bigValue);
    coalesce->SetArgumentExpToken(3, money);

    TExpToken* orToken = MakeToken(etBINARY, eoOR, "OR");
    orToken->LeftToken.reset(andToken);
    orToken->RightToken.reset(MakeToken(etBINARY, eoAND, "AND"));
    orToken->RightToken->LeftToken.reset(compare);
    orToken->RightToken->RightToken.reset(coalesce);
    return orToken;
}

// Also checks that the returned size agrees with the number of bytes in the buffer, so tests that
// use it need not repeat that.
std::vector<uint8_t> Pack(TExpToken* root) {
    std::vector<uint8_t> buffer;
    const int32_t size = PackExpressionTokens(root, buffer);
    EXPECT_EQ(size, static_cast<int32_t>(buffer.size()));
    return buffer;
}

// Every field the packed form carries, compared node by node.
void ExpectSameSentFields(const TExpToken* a, const TExpToken* b) {
    // ASSERT returns from this call only. It stops a null node from being dereferenced when just
    // one side has a child, while the comparison of the other branches goes on.
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (a == nullptr) return;
    EXPECT_EQ(a->TokenText, b->TokenText);
    EXPECT_EQ(a->TokenType, b->TokenType);
    EXPECT_EQ(a->TokenOperator, b->TokenOperator);
    EXPECT_EQ(a->OptimizeLevel, b->OptimizeLevel);
    EXPECT_EQ(a->FieldName, b->FieldName);
    EXPECT_EQ(a->FieldNo, b->FieldNo);
    EXPECT_EQ(a->DataSize, b->DataSize);
    EXPECT_EQ(0, std::memcmp(a->ValueBuffer.get(), b->ValueBuffer.get(), static_cast<size_t>(a->DataSize)));
    EXPECT_EQ(a->IsNull, b->IsNull);
    EXPECT_EQ(a->CompareLength, b->CompareLength);
    EXPECT_EQ(a->CaseInsensitive, b->CaseInsensitive);
    EXPECT_EQ(a->Reserved, b->Reserved);
    EXPECT_EQ(a->DataType, b->DataType);
    EXPECT_EQ(a->SubType, b->SubType);
    EXPECT_EQ(a->Scale, b->Scale);
    // The table name is not part of the packed form, so b, the unpacked side, must have none
    // whatever a holds. That makes the order of the two parameters matter.
    EXPECT_TRUE(b->TableName.empty());
    ExpectSameSentFields(a->LeftToken.get(), b->LeftToken.get());
    ExpectSameSentFields(a->RightToken.get(), b->RightToken.get());
    // The counts must match before the loop, which indexes both vectors with the same i.
    ASSERT_EQ(a->ArgumentTokens.size(), b->ArgumentTokens.size());
    for (size_t i = 0; i < a->ArgumentTokens.size(); ++i)
        ExpectSameSentFields(a->ArgumentTokens[i].get(), b->ArgumentTokens[i].get());
}

// Returns 0 when the image is accepted and the engine's error code when it is refused. On refusal
// it also checks that root was left null; on success it frees the tree. Any other exception type
// is not caught and fails the test.
uint16_t UnpackError(const std::vector<uint8_t>& image) {
    TExpToken* root = nullptr;
    try {
        UnpackExpressionTokens(image.data(), image.size(), root);
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(root, nullptr);
        return e.ErrorCode();
    }
    FreeExpressionTokens(root);
    return 0;
}

// Offsets of the fields of a packed record that starts at 0, by field number 1..19.
std::vector<size_t> FieldOffsets(const std::vector<uint8_t>& image) {
    // The leading 0 is a filler, so that offsets[n] belongs to field n. Each entry points at the
    // length prefix; the content starts 4 bytes later. For the text "Qty", field 1 is at 0, field
    // 2 at 4 + 3 = 7 and field 3 at 7 + 5 = 12. Lengths are followed without a bounds check, so
    // pass only an image that holds a complete first record.
    std::vector<size_t> offsets{0};
    size_t pos = 0;
    for (int i = 0; i < 19; ++i) {
        offsets.push_back(pos);
        pos += 4 + ReadUInt32LE(image.data() + pos);
    }
    return offsets;
}

}  // namespace

TEST(PackedExpressionTokens, RecordSizeIsFixedPartPlusTexts) {
    TreeGuard t{MakeToken(etFIELD, eoFIELD, "abc")};
    t.root->FieldName = "name";
    t.root->SetDataSize(4);
    // 19 prefixes of 4 bytes are 76, and the fields of fixed width add 35, which makes 111. The
    // text "abc" (3), the name "name" (4) and the value (4) bring it to 122.
    EXPECT_EQ(t.root->GetTotalPackSize(), 122);
    EXPECT_EQ(Pack(t.root).size(), 122u);
    // A single field costs its content plus the 4-byte prefix: 10 + 4.
    EXPECT_EQ(TExpToken::GetPackSize(10), 14);
}

TEST(PackedExpressionTokens, RecordFieldsAreLengthPrefixedLittleEndian) {
    TreeGuard t{MakeField("Qty")};
    // The bytes of these two numbers all differ from their neighbours, so a swapped byte order
    // would give another number.
    t.root->FieldNo = 0x0102;
    t.root->CompareLength = 0x01020304;
    t.root->OptimizeLevel = olFull;
    const std::vector<uint8_t> image = Pack(t.root);
    const std::vector<size_t> at = FieldOffsets(image);
    struct Field {
        int number;
        uint32_t length;
    };
    // Pairs of field number and expected length. Only 1 (text), 5 (field name) and 8 (value)
    // depend on the token; here they are "Qty", "Qty" and the 21 bytes from MakeField.
    const Field widths[] = {{1, 3},  {2, 1},  {3, 1},  {4, 1},  {5, 3},  {6, 2},  {7, 4},
                            {8, 21}, {9, 1},  {10, 4}, {11, 1}, {12, 1}, {13, 1}, {14, 1},
                            {15, 1}, {16, 4}, {17, 4}, {18, 4}, {19, 4}};
    for (const Field& f : widths) EXPECT_EQ(ReadUInt32LE(image.data() + at[f.number]), f.length) << f.number;
    EXPECT_EQ(image[at[2] + 4], etFIELD);
    EXPECT_EQ(image[at[3] + 4], eoFIELD);
    EXPECT_EQ(image[at[4] + 4], olFull);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data() + at[5] + 4), 3), "Qty");
    EXPECT_EQ(ReadUInt16LE(image.data() + at[6] + 4), 0x0102);
    EXPECT_EQ(ReadInt32LE(image.data() + at[7] + 4), 21);
    EXPECT_EQ(ReadInt32LE(image.data() + at[10] + 4), 0x01020304);
    EXPECT_EQ(image[at[13] + 4], NativeType::String);
    EXPECT_EQ(image[at[14] + 4], NativeSubType::FixedChar);
}

// Fields 16 and 17 stand for the left and right subtrees, and zero means there is none. With only
// a right child, field 17 must carry the root's packed size and field 16 must stay 0, so the
// reader does not mistake the child for a left one.
TEST(PackedExpressionTokens, RootWithOnlyRightSubtreeMarksOffsets) {
    TreeGuard t{MakeToken(etUNARY, eoMINUS, "-x")};
    t.root->RightToken.reset(MakeField("x"));
    const int32_t rootSize = t.root->GetTotalPackSize();
    const std::vector<uint8_t> image = Pack(t.root);
    const std::vector<size_t> at = FieldOffsets(image);
    EXPECT_EQ(ReadInt32LE(image.data() + at[16] + 4), 0);
    EXPECT_EQ(ReadInt32LE(image.data() + at[17] + 4), rootSize);
    EXPECT_EQ(ReadInt32LE(image.data() + at[19] + 4), 0);

    TreeGuard back;
    EXPECT_EQ(UnpackExpressionTokens(image.data(), image.size(), back.root),
              static_cast<int32_t>(image.size()));
    EXPECT_EQ(back.root->LeftToken.get(), nullptr);
    ASSERT_NE(back.root->RightToken.get(), nullptr);
    EXPECT_EQ(back.root->RightToken->FieldName, "x");
}

TEST(PackedExpressionTokens, HandBuiltTreeRoundTripsEverySentField) {
    TreeGuard tree{MakeSampleTree()};
    // Set on the original only, so the comparison below proves that the name does not travel.
    // Packing the copy must still give identical bytes.
    tree.root->LeftToken->LeftToken->TableName = "Customers";  // not sent
    const std::vector<uint8_t> image = Pack(tree.root);
    TreeGuard back;
    EXPECT_EQ(UnpackExpressionTokens(image.data(), image.size(), back.root),
              static_cast<int32_t>(image.size()));
    ExpectSameSentFields(tree.root, back.root);
    // Packing the copy again gives the same bytes.
    EXPECT_EQ(Pack(back.root), image);
}

// No tree packs to size 0, and an image of length 0, even with a null pointer, reads as no tree
// rather than as an error.
TEST(PackedExpressionTokens, NilTreeAndNilBuffer) {
    std::vector<uint8_t> buffer{1, 2, 3};
    EXPECT_EQ(PackExpressionTokens(nullptr, buffer), 0);
    TExpToken* root = nullptr;
    EXPECT_EQ(UnpackExpressionTokens(nullptr, 0, root), 0);
    EXPECT_EQ(root, nullptr);
}

TEST(PackedExpressionTokens, EmptyArgumentSlotIsRefusedWhenPacking) {
    TreeGuard t{MakeToken(etFUNC, eoSUBSTRING, "SUBSTRING")};
    t.root->SetArgumentExpToken(0, MakeField("a"));
    // Filling slot 2 while skipping slot 1 leaves a hole in the argument list. The packed form has
    // no way through for it, so the error must come from packing, before any reader sees the
    // image.
    t.root->SetArgumentExpToken(2, MakeInt(1));
    std::vector<uint8_t> buffer;
    EXPECT_THROW(PackExpressionTokens(t.root, buffer), EQDBEngineError);
}

// Fixes the numbers older peers expect. They do not follow the enum's order: etEXTBINARY is 12 and
// etFUNC is 10, while etTUPLE is 6 here but 7 as an ordinal. Both directions are checked for each
// kind. Version 40500 is the last one that uses them.
TEST(PackedExpressionTokens, WireNumberingOfKinds) {
    struct Case {
        TExpTokenType kind;
        uint8_t wire;
    };
    const Case cases[] = {{etNULL, 0},  {etUNARY, 1}, {etBINARY, 2}, {etCOMPARE, 3}, {etEXTBINARY, 12},
                          {etFIELD, 4}, {etCONST, 5}, {etTUPLE, 6},  {etFUNC, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(TokenTypeToWire(c.kind), c.wire);
        EXPECT_EQ(TokenTypeFromWire(c.wire), c.kind);
    }
    EXPECT_TRUE(PeerUsesWireNumbering(40500));
    EXPECT_FALSE(PeerUsesWireNumbering(40501));
}

TEST(PackedExpressionTokens, TranslatedTreeUntranslatesToItsKinds) {
    TreeGuard tree{MakeSampleTree()};
    // Translation changes the kinds in place, so it works on a copy and the original stays as the
    // reference. Between the two calls the copy's TokenType holds wire numbers, which must not be
    // compared with the enum's names.
    TreeGuard copy{CopyExpressionTokens(tree.root)};
    TranslateExpressionTokens(copy.root);
    EXPECT_EQ(copy.root->LeftToken->LeftToken->TokenType, 12) << "etEXTBINARY on the wire";
    UntranslateExpressionTokens(copy.root);
    EXPECT_TRUE(CompareExpressionTokens(tree.root, copy.root));
}

TEST(PackedExpressionTokens, PeerVersionSelectsTheNumbering) {
    TreeGuard tree{MakeSampleTree()};
    // Versions on both sides of the switch, with 40500 itself still on the old side.
    for (int64_t version : {int64_t(40000), int64_t(40500), int64_t(40600), int64_t(42900)}) {
        std::vector<uint8_t> image;
        PackExpressionTokensForPeer(tree.root, image, version);
        // The root is etBINARY (2 in both); its left child's left child is etEXTBINARY.
        TreeGuard raw;
        // The plain reader does not translate kinds, so raw shows the number that is really in the
        // image. It therefore has to accept numbers from either numbering, such as 12.
        UnpackExpressionTokens(image.data(), image.size(), raw.root);
        EXPECT_EQ(raw.root->LeftToken->LeftToken->TokenType, version <= 40500 ? 12 : etEXTBINARY) << version;
        // Packing for an old peer may not leave wire numbers behind in the sender's own tree,
        // which is packed again in the next round.
        EXPECT_EQ(tree.root->LeftToken->LeftToken->TokenType, etEXTBINARY) << "sender keeps its ordinals";

        TreeGuard back;
        UnpackExpressionTokensFromPeer(image.data(), image.size(), back.root, version);
        EXPECT_TRUE(CompareExpressionTokens(tree.root, back.root)) << version;
    }
}

TEST(PackedExpressionTokens, KindOutsideThePeersNumberingIsRefused) {
    // etTUPLE is 7 as an ordinal; 7 is no wire number. etFUNC is 10 on the wire, no ordinal.
    TreeGuard tuple{MakeToken(etTUPLE, eoTUPLE, "t")};
    // Pack writes ordinals, so this image carries 7 and is then read as if it came from a peer
    // with wire numbers.
    std::vector<uint8_t> image = Pack(tuple.root);
    TExpToken* root = nullptr;
    EXPECT_THROW(UnpackExpressionTokensFromPeer(image.data(), image.size(), root, 40500), EQDBEngineError);
    EXPECT_EQ(root, nullptr);

    TreeGuard func{MakeToken(etFUNC, eoPI, "PI")};
    PackExpressionTokensForPeer(func.root, image, 40500);
    EXPECT_THROW(UnpackExpressionTokensFromPeer(image.data(), image.size(), root, 42900), EQDBEngineError);
    EXPECT_EQ(root, nullptr);
}

TEST(PackedExpressionTokens, EveryTruncationIsRefused) {
    TreeGuard tree{MakeSampleTree()};
    const std::vector<uint8_t> image = Pack(tree.root);
    // Starts at 1 because an empty image is a valid "no tree" and would return 0. Stopping before
    // image.size() leaves out the complete image.
    for (size_t length = 1; length < image.size(); ++length) {
        std::vector<uint8_t> cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(UnpackError(cut), QDB_INVALIDFILTER) << "cut at " << length;
    }
}

TEST(PackedExpressionTokens, MalformedRecordsAreRefused) {
    TreeGuard field{MakeField("Qty")};
    const std::vector<uint8_t> good = Pack(field.root);
    const std::vector<size_t> at = FieldOffsets(good);
    struct Case {
        const char* what;
        size_t offset;  // where to write
        uint32_t value;
        int width;  // 1 or 4 bytes
    };
    // An offset of at[n] damages the length prefix of field n, and at[n] + 4 damages its content.
    // The large values also cover signed reading: 0xFFFFFFF0 is -16 as a 32-bit integer, and
    // 0xFFFFFFFF is -1.
    const Case cases[] = {
        {"huge text length", at[1], 0x7FFFFFFF, 4},
        {"negative text length", at[1], 0xFFFFFFF0, 4},
        {"huge name length", at[5], 0x40000000, 4},
        {"kind byte 9", at[2] + 4, 9, 1},
        {"kind byte 200", at[2] + 4, 200, 1},
        {"operator byte 110", at[3] + 4, 110, 1},
        {"optimize level 3", at[4] + 4, 3, 1},
        {"negative data size", at[7] + 4, 0xFFFFFFFF, 4},
        {"data size past the image", at[7] + 4, 0x10000000, 4},
        {"value length past the image", at[8], 0x7FFFFFF0, 4},
        {"left subtree that is not there", at[16] + 4, 1, 4},
        {"argument count past the image", at[18] + 4, 0x7FFFFFFF, 4},
        {"negative argument count", at[18] + 4, 0xFFFFFFFF, 4},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.width == 1)
            bad[c.offset] = static_cast<uint8_t>(c.value);
        else
            WriteUInt32LE(bad.data() + c.offset, c.value);
        // Field 19 tells the reader that arguments follow, and the good record has 0 there, so it
        // is set along with the count. The cases are picked by their text: renaming one in the
        // table means renaming it here too.
        if (std::string(c.what) == "argument count past the image" ||
            std::string(c.what) == "negative argument count")
            WriteInt32LE(bad.data() + at[19] + 4, 1);  // arguments present
        EXPECT_EQ(UnpackError(bad), QDB_INVALIDFILTER) << c.what;
    }
}

TEST(PackedExpressionTokens, OverlongPrefixesNeverOverfillAField) {
    // A record whose field name claims 300 bytes and whose kind claims 4 bytes: the
    // reader keeps 255 name characters and one kind byte, and moves on correctly.
    std::vector<uint8_t> image;
    // Appends one field, prefix first, so the calls below must stay in the order of fields 1 to
    // 19. A braced {0} is a vector holding one zero byte, not an empty one, while int32(0) gives
    // four bytes.
    auto put = [&](const std::vector<uint8_t>& bytes) {
        uint8_t n[4];
        WriteUInt32LE(n, static_cast<uint32_t>(bytes.size()));
        image.insert(image.end(), n, n + 4);
        image.insert(image.end(), bytes.begin(), bytes.end());
    };
    auto int32 = [](int32_t v) {
        std::vector<uint8_t> b(4);
        WriteInt32LE(b.data(), v);
        return b;
    };
    put({'t'});
    put({etFIELD, 0xEE, 0xEE, 0xEE});
    put({eoFIELD});
    put({olNone});
    put(std::vector<uint8_t>(300, 'n'));
    put({1, 0, 9});  // FieldNo with a stray third byte
    put(int32(2));
    put({'a', 'b', 'c', 'd'});  // two more value bytes than DataSize
    put({0});
    put(int32(0));
    put({0});
    put({0});
    put({NativeType::String});
    put({0});
    put({0});
    put(int32(0));
    put(int32(0));
    put(int32(0));
    put(int32(0));
    TreeGuard back;
    // The return value still counts the whole image: surplus bytes are skipped by the prefix, not
    // by what the field can hold. Otherwise the next field would be read from the middle of this
    // one.
    EXPECT_EQ(UnpackExpressionTokens(image.data(), image.size(), back.root),
              static_cast<int32_t>(image.size()));
    EXPECT_EQ(back.root->TokenType, etFIELD);
    EXPECT_EQ(back.root->FieldName, std::string(255, 'n'));
    EXPECT_EQ(back.root->FieldNo, 1);
    EXPECT_EQ(back.root->DataSize, 2);
    EXPECT_EQ(back.root->ValueBuffer[0], 'a');
    EXPECT_EQ(back.root->ValueBuffer[1], 'b');
    // Of "abcd" only DataSize = 2 bytes are kept, and the byte after them is zero instead of the
    // surplus 'c'.
    EXPECT_EQ(back.root->ValueBuffer[2], 0);
    EXPECT_EQ(back.root->DataType, NativeType::String);
}

// Texts are read up to their zero byte, which a text from outside may lack.
TEST(PackedExpressionTokens, AValueWithoutItsTerminatorGetsOneAfterIt) {
    for (const int32_t size : {1, 63, 64, 65, 300}) {
        SCOPED_TRACE(size);
        TreeGuard text{MakeToken(etCONST, eoCONST, "'x'")};
        text.root->DataType = NativeType::String;
        text.root->SetDataSize(size);
        // Fills the value to its last byte, so it contains no zero at all, unlike the values
        // MakeText builds.
        std::memset(text.root->ValueBuffer.get(), 'x', static_cast<size_t>(size));
        const std::vector<uint8_t> image = Pack(text.root);
        TreeGuard back;
        UnpackExpressionTokens(image.data(), image.size(), back.root);
        ASSERT_NE(back.root, nullptr);
        EXPECT_EQ(back.root->DataSize, size);
        // The buffer needs at least one byte more than the data. This is an ASSERT because the
        // next line reads exactly that byte.
        ASSERT_GT(back.root->ValueBufferSize, size);
        EXPECT_EQ(back.root->ValueBuffer[static_cast<size_t>(size)], 0);
        EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(back.root->ValueBuffer.get())),
                  static_cast<size_t>(size));
    }
}

TEST(PackedExpressionTokens, ValueSizesMustFitWhatRemainsOfTheImage) {
    TreeGuard call{MakeToken(etFUNC, eoCOALESCE, "COALESCE")};
    for (int i = 0; i < 900; ++i) call.root->SetArgumentExpToken(i, MakeToken(etCONST, eoCONST, "c"));
    const std::vector<uint8_t> good = Pack(call.root);
    ASSERT_EQ(UnpackError(good), 0);
    // Offsets of every record's value size, records following one another.
    std::vector<size_t> sizeFields;
    for (size_t pos = 0; pos < good.size();) {
        for (int field = 1; field <= 19; ++field) {
            // Field 7 is the value size, and + 4 steps over its prefix to the number itself. The
            // walk ends on the image's last byte and must find the root and its 900 arguments, 901
            // records.
            if (field == 7) sizeFields.push_back(pos + 4);
            pos += 4 + ReadUInt32LE(good.data() + pos);
        }
    }
    ASSERT_EQ(sizeFields.size(), 901u);

    struct Case {
        const char* what;
        size_t record;  // the only record patched, or all when past the last
        uint32_t size;
    };
    const uint32_t whole = static_cast<uint32_t>(good.size());
    // None of these sizes exceeds the image as a whole, so a check against the total length would
    // let them pass; they must be held against what is left after the field. The root's first
    // seven fields take at least 12 + 5 + 5 + 5 + 4 + 6 + 8 = 45 bytes, so whole - 40 is more than
    // remains.
    const Case cases[] = {
        {"every record claims the whole image", sizeFields.size(), whole},
        {"the last record claims more than remains", sizeFields.size() - 1, 200},
        {"the root claims all but its first bytes", 0, whole - 40},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        for (size_t i = 0; i < sizeFields.size(); ++i)
            if (c.record == sizeFields.size() || c.record == i)
                WriteUInt32LE(bad.data() + sizeFields[i], c.size);
        EXPECT_EQ(UnpackError(bad), QDB_INVALIDFILTER) << c.what;
    }
}

TEST(PackedExpressionTokens, AbsurdDepthIsRefused) {
    TreeGuard chain{MakeField("x")};
    for (int i = 0; i < kMaxPackedTreeDepth + 10; ++i) {
        TExpToken* minus = MakeToken(etUNARY, eoMINUS, "-");
        // The old root must be handed to the new node before chain.root is overwritten, or the
        // tree built so far would be lost.
        minus->LeftToken.reset(chain.root);
        chain.root = minus;
    }
    EXPECT_EQ(UnpackError(Pack(chain.root)), QDB_INVALIDFILTER);

    // A chain within the limit is fine.
    TreeGuard shallow{MakeField("x")};
    // kMaxPackedTreeDepth - 1 operators plus the field at the bottom make a path of exactly
    // kMaxPackedTreeDepth tokens, which must still be accepted.
    for (int i = 0; i < kMaxPackedTreeDepth - 1; ++i) {
        TExpToken* minus = MakeToken(etUNARY, eoMINUS, "-");
        minus->LeftToken.reset(shallow.root);
        shallow.root = minus;
    }
    EXPECT_EQ(UnpackError(Pack(shallow.root)), 0);
}

TEST(PackedExpressionTokens, RandomDamageNeverReadsPastTheImage) {
    TreeGuard tree{MakeSampleTree()};
    const std::vector<uint8_t> good = Pack(tree.root);
    // A fixed seed makes a failure repeatable on the same build. The engine's numbers are set by
    // the standard but the distributions' results are not, so another standard library may damage
    // other bytes.
    std::mt19937 random(12345);
    std::uniform_int_distribution<size_t> position(0, good.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bad = good;
        for (int k = 0; k < 1 + round % 4; ++k) bad[position(random)] = static_cast<uint8_t>(byte(random));
        const uint16_t code = UnpackError(bad);
        // Acceptance is a valid outcome too: a changed byte may fall inside a text or value, or be
        // replaced by the same number. What may not appear is any other error code; the count
        // after the loop makes sure some damage was noticed.
        EXPECT_TRUE(code == 0 || code == QDB_INVALIDFILTER);
        refused += code != 0;
    }
    EXPECT_GT(refused, 0);
}

TEST(PackedExpressionTokens, RefusalCarriesTheCallersErrorCode) {
    TreeGuard field{MakeField("Qty")};
    std::vector<uint8_t> image = Pack(field.root);
    image.resize(image.size() - 1);
    TExpToken* root = nullptr;
    try {
        // The last argument replaces the code that a refusal carries, which is QDB_INVALIDFILTER
        // in the calls that omit it.
        UnpackExpressionTokens(image.data(), image.size(), root, QDB_REMOTEINVREQUEST);
        FAIL() << "no error";
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_REMOTEINVREQUEST);
        EXPECT_EQ(e.ErrorMessage(), "invalid packed expression");
    }
}

// A number, date-time or Boolean constant is read at its type's width, so one that
// carries fewer bytes (or more, or none) than its type holds is no genuine tree.
TEST(PackedExpressionTokens, AConstantWhoseSizeDisagreesWithItsTypeIsRefused) {
    struct Type {
        const char* name;
        uint8_t dataType;
        uint8_t subType;
        int32_t width;
    };
    // AutoInc and Money are listed beside their base types to show that a subtype does not change
    // the width.
    const Type types[] = {
        {"Boolean", NativeType::Boolean, 0, 2},
        {"SmallInt", NativeType::SmallInt, 0, 2},
        {"Word", NativeType::Word, 0, 2},
        {"Integer", NativeType::Integer, 0, 4},
        {"AutoInc", NativeType::Integer, NativeSubType::AutoInc, 4},
        {"Date", NativeType::Date, 0, 4},
        {"Time", NativeType::Time, 0, 4},
        {"Float", NativeType::Float, 0, 8},
        {"Money", NativeType::Float, NativeSubType::Money, 8},
        {"Timestamp", NativeType::Timestamp, 0, 8},
        {"LargeInt", NativeType::LargeInt, 0, 8},
        {"BCD", NativeType::BCD, 0, BCDSize},
    };
    // Writes no value: acceptance here hangs on type, size and the null flag alone.
    auto constant = [](const Type& type, int32_t size, bool isNull) {
        TExpToken* t = MakeToken(etCONST, eoCONST, "c");
        t->DataType = type.dataType;
        t->SubType = type.subType;
        t->IsNull = isNull;
        t->SetDataSize(size);
        return t;
    };
    for (const Type& type : types) {
        SCOPED_TRACE(type.name);
        struct Case {
            const char* what;
            int32_t size;
            bool isNull;
            uint16_t expected;
        };
        // A NULL may come with its full width or with nothing, but not with a size in between. An
        // expected code of 0 means the constant is accepted. For the 2-byte types "one byte short"
        // and "one byte" are the same size.
        const Case cases[] = {
            {"its own width", type.width, false, 0},
            {"a NULL of its own width", type.width, true, 0},
            {"a NULL without a value", 0, true, 0},
            {"one byte short", type.width - 1, false, QDB_INVALIDFILTER},
            {"one byte", 1, false, QDB_INVALIDFILTER},
            {"no value", 0, false, QDB_INVALIDFILTER},
            {"one byte over", type.width + 1, false, QDB_INVALIDFILTER},
            {"a text's size", 300, false, QDB_INVALIDFILTER},
            {"a NULL one byte short", type.width - 1, true, QDB_INVALIDFILTER},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Alone, and as an operand deep in a tree, in both numberings of kinds.
            TreeGuard alone{constant(type, c.size, c.isNull)};
            EXPECT_EQ(UnpackError(Pack(alone.root)), c.expected);

            TreeGuard tree{MakeToken(etCOMPARE, eoEQ, "=")};
            tree.root->LeftToken.reset(MakeField("Qty"));
            TExpToken* call = MakeToken(etFUNC, eoCOALESCE, "COALESCE");
            call->SetArgumentExpToken(0, MakeInt(1));
            call->SetArgumentExpToken(1, constant(type, c.size, c.isNull));
            tree.root->RightToken.reset(call);
            EXPECT_EQ(UnpackError(Pack(tree.root)), c.expected);
            // The last version with wire numbers and the first one without, so the size check is
            // shown to work on both reading paths.
            for (const int64_t peer : {kLastWireNumberingVersion, kLastWireNumberingVersion + 1}) {
                SCOPED_TRACE(peer);
                std::vector<uint8_t> image;
                PackExpressionTokensForPeer(tree.root, image, peer);
                TExpToken* root = nullptr;
                uint16_t code = 0;
                try {
                    UnpackExpressionTokensFromPeer(image.data(), image.size(), root, peer);
                } catch (const EQDBEngineError& e) {
                    EXPECT_EQ(root, nullptr);
                    code = e.ErrorCode();
                }
                // Reached on both outcomes; after a refusal root is null here.
                FreeExpressionTokens(root);
                EXPECT_EQ(code, c.expected);
            }
        }
    }

    // A constant of a type code the engine does not know has no width to read it at.
    for (const uint8_t code : {uint8_t{13}, NativeType::Cursor, NativeType::ADT, uint8_t{200}}) {
        SCOPED_TRACE(int(code));
        TreeGuard odd{MakeToken(etCONST, eoCONST, "c")};
        odd.root->DataType = code;
        odd.root->SetDataSize(4);
        EXPECT_EQ(UnpackError(Pack(odd.root)), QDB_INVALIDFILTER);
    }
    // Texts, bytes and BLOB values still size themselves.
    for (const uint8_t code :
         {NativeType::String, NativeType::Bytes, NativeType::VarBytes, NativeType::Blob}) {
        SCOPED_TRACE(int(code));
        TreeGuard sized{MakeToken(etCONST, eoCONST, "c")};
        sized.root->DataType = code;
        // 3 is the width of none of the fixed types above, yet it is accepted, since for these
        // types DataSize itself says how long the value is.
        sized.root->SetDataSize(3);
        EXPECT_EQ(UnpackError(Pack(sized.root)), 0);
    }
}
