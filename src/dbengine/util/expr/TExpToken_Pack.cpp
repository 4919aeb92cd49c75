// The packed byte form of a token tree. A record is 19 fields, each a 32-bit
// little-endian length and that many bytes; the tree is written in pre-order
// (node, left subtree, right subtree, arguments in order). Kinds are ordinals for
// current peers and the wire numbering for peers up to version 40500.
#include <algorithm>
#include <climits>
#include <cstring>

#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/expr/TExpToken.h"

namespace qdb {

namespace {

constexpr const char* kMalformedPackedExpression = "invalid packed expression";

// Wire number of each kind, indexed by ordinal.
constexpr uint8_t kWireNumbers[kExpTokenTypeCount] = {0, 1, 2, 3, 12, 4, 5, 6, 10};

// Refusals of a packed image end here, with the caller's error code and one shared text. The call
// does not return, so code after a check may rely on the check having held.
[[noreturn]] void RaiseMalformed(uint16_t errorCode) {
    RaiseEngineError(nullptr, errorCode, {}, {}, {}, {}, {}, {}, kMalformedPackedExpression);
}

// A longer name is cut at MaxShortStringLength bytes. GetTotalPackSize and CopyToBuffer both take
// the length from here and must agree: PackNode places the first child by the computed size and
// writes the parent afterwards, so a parent longer than computed would overwrite its child.
int32_t PackedFieldNameLength(const TExpToken& t) {
    return static_cast<int32_t>(std::min(t.FieldName.size(), MaxShortStringLength));
}

int32_t PackedDataSize(const TExpToken& t) {
    return std::max(t.DataSize, 0);
}

// A kind byte as either numbering may carry it.
bool IsPackedKind(uint8_t kind) {
    // While a record is read, the sender's numbering is not known. Some wire numbers lie above the
    // last ordinal (the table holds 10 and 12), so they are let through as well. AllKindsValid
    // makes the strict check once the peer's version is known.
    return kind < kExpTokenTypeCount || kind == kWireNumbers[etFUNC] || kind == kWireNumbers[etEXTBINARY];
}

// Writes the subtree at offset and returns the position just past it. The node's size is worked
// out first, its children are packed behind that gap, and the node is written last, because its
// record carries the children's offsets. If a root record takes 120 bytes and its left subtree
// ends at 250, LeftPackOffset becomes 120 and RightPackOffset 250.
int32_t PackNode(TExpToken* token, std::vector<uint8_t>& buffer, int32_t offset) {
    int64_t end = int64_t(offset) + token->GetTotalPackSize();
    // The end is kept in 64 bits so that adding a record's size cannot wrap. It is narrowed only
    // here, before it serves as an offset or as the result.
    auto checkedEnd = [&]() {
        if (end > INT32_MAX)
            RaiseEngineError(nullptr, QDB_INTERNALLIMIT, {}, {}, {}, {}, {}, {},
                             "expression too large to send");
        return static_cast<int32_t>(end);
    };
    // Zero means that there is no such child. The root record starts at 0, so no child can have
    // that offset. Values left by an earlier packing have to be cleared for the same reason.
    token->LeftPackOffset = 0;
    token->RightPackOffset = 0;
    token->ArgumentsPackOffset = 0;
    if (token->LeftToken) {
        token->LeftPackOffset = checkedEnd();
        end = PackNode(token->LeftToken.get(), buffer, token->LeftPackOffset);
    }
    if (token->RightToken) {
        token->RightPackOffset = checkedEnd();
        end = PackNode(token->RightToken.get(), buffer, token->RightPackOffset);
    }
    if (!token->ArgumentTokens.empty()) {
        token->ArgumentsPackOffset = checkedEnd();
        for (TExpToken* arg : token->Arguments()) {
            // The format has no mark for an empty slot; a reader would take the next
            // subtree for it.
            if (arg == nullptr)
                RaiseEngineError(nullptr, QDB_INVALIDFILTER, {}, {}, {}, {}, {}, {},
                                 "expression argument missing", {}, {}, token->Line, token->Column);
            end = PackNode(arg, buffer, checkedEnd());
        }
    }
    token->CopyToBuffer(buffer, offset);
    return checkedEnd();
}

struct UnpackContext {
    const uint8_t* buffer;
    size_t size;
    uint16_t errorCode;
    // Bytes the values of all records may still take: the image holds them all.
    mutable size_t valueBudget;
};

// Reads one record, then its subtrees in the order PackNode wrote them, and reports through end
// where the subtree stops. The stored offsets only tell whether a child exists; its start comes
// from the running position, so no offset in an image can send the reader backwards. The
// unique_ptr frees the partly built subtree when a deeper record raises an error.
TExpToken* UnpackNode(const UnpackContext& ctx, int32_t offset, int depth, int32_t& end) {
    // This bounds the recursion. UnpackTree starts at depth 1, so a tree of exactly
    // kMaxPackedTreeDepth levels still passes.
    if (depth > kMaxPackedTreeDepth) RaiseMalformed(ctx.errorCode);
    auto token = std::make_unique<TExpToken>();
    {
        int32_t pos = token->CopyFromBuffer(ctx.buffer, ctx.size, offset, ctx.errorCode, &ctx.valueBudget);
        // pos goes in by value as the child's start and comes back by reference as its end, so the
        // next sibling begins right behind it.
        if (token->LeftPackOffset != 0) token->LeftToken.reset(UnpackNode(ctx, pos, depth + 1, pos));
        if (token->RightPackOffset != 0) token->RightToken.reset(UnpackNode(ctx, pos, depth + 1, pos));
        if (token->ArgumentsPackOffset != 0) {
            int32_t count = static_cast<int32_t>(token->ArgumentTokens.size());
            for (int32_t i = 0; i < count; ++i)
                token->ArgumentTokens[static_cast<size_t>(i)].reset(UnpackNode(ctx, pos, depth + 1, pos));
        }
        end = pos;
    }
    return token.release();
}

// IsPackedKind accepts both numberings, so a kind may pass it and still be foreign to the peer's
// own. Wire number 7 is in no table entry: TokenTypeFromWire gives etNULL for it and the tree is
// refused. Zero is tested separately because it is a genuine entry of the table.
bool AllKindsValid(const TExpToken* root, bool wire) {
    if (root == nullptr) return true;
    const uint8_t kind = root->TokenType;
    const bool valid = wire ? (kind == 0 || TokenTypeFromWire(kind) != etNULL) : kind < kExpTokenTypeCount;
    if (!valid) return false;
    if (!AllKindsValid(root->LeftToken.get(), wire) || !AllKindsValid(root->RightToken.get(), wire))
        return false;
    for (TExpToken* arg : root->Arguments())
        if (!AllKindsValid(arg, wire)) return false;
    return true;
}

// Number, date-time and Boolean values are read at their type's width whatever the
// record's size says, so a constant of such a type must carry exactly that many
// bytes (a NULL may carry none). Texts, bytes and BLOBs size themselves.
bool HasFixedWidthValue(uint8_t dataType) {
    switch (dataType) {
        case NativeType::Unknown:
        case NativeType::String:
        case NativeType::Blob:
        case NativeType::Bytes:
        case NativeType::VarBytes:
            return false;
        default:
            return true;
    }
}

// Looks for etCONST, so the kinds must already be ordinals. For a type four bytes wide, a DataSize
// of 4 passes, 0 passes only on a NULL, and 2 or 8 fails.
bool AllConstantSizesFit(const TExpToken* root) {
    if (root == nullptr) return true;
    if (root->TokenType == etCONST && HasFixedWidthValue(root->DataType)) {
        const int32_t width = GetDefaultDataSize(root->DataType, root->SubType);
        if (width == 0) return false;  // no type the engine knows
        if (root->DataSize != width && !(root->IsNull && root->DataSize == 0)) return false;
    }
    if (!AllConstantSizesFit(root->LeftToken.get()) || !AllConstantSizesFit(root->RightToken.get()))
        return false;
    for (TExpToken* arg : root->Arguments())
        if (!AllConstantSizesFit(arg)) return false;
    return true;
}

// The tree is freed before the error is raised, since the raise does not return, and the caller's
// pointer is left null.
void RefuseUnfitConstants(TExpToken*& root, uint16_t errorCode) {
    if (AllConstantSizesFit(root)) return;
    FreeExpressionTokens(root);
    root = nullptr;
    RaiseMalformed(errorCode);
}

// root is set to null without freeing what it pointed to, so it must not hold a tree that is still
// owned. It stays null if a record is refused, because it is assigned only after the whole tree is
// built. The size limit keeps positions within int32_t. Bytes behind the last record are no error;
// the returned end shows where the tree stopped.
int32_t UnpackTree(const uint8_t* buffer, size_t size, TExpToken*& root, uint16_t errorCode) {
    root = nullptr;
    if (size > static_cast<size_t>(INT32_MAX)) RaiseMalformed(errorCode);
    UnpackContext ctx{buffer, size, errorCode, size};
    int32_t end = 0;
    root = UnpackNode(ctx, 0, 1, end);
    return end;
}

// Rewrites the kinds in place and must run only once in each direction: ordinal 5 becomes wire 4,
// and a second pass would take that 4 for an ordinal and make it 12. Until the reverse pass, code
// that switches on TokenType would misread the tree.
void TranslateTree(TExpToken* root, bool toWire) {
    if (root == nullptr) return;
    TranslateTree(root->LeftToken.get(), toWire);
    TranslateTree(root->RightToken.get(), toWire);
    for (TExpToken* arg : root->Arguments()) TranslateTree(arg, toWire);
    root->TokenType = toWire ? static_cast<TExpTokenType>(TokenTypeToWire(root->TokenType))
                             : TokenTypeFromWire(root->TokenType);
}

}  // namespace

// --- Token primitives -------------------------------------------------------------------

void TExpToken::Pack(std::vector<uint8_t>& buffer, const void* data, int32_t count) {
    // An empty field still writes its four length bytes. The buffer is only ever grown here,
    // because a parent is written after its children and its fields then land in front of existing
    // bytes. Two bytes packed at position 40 put the length at 40 to 43 and the data at 44 and 45,
    // and PackPosition becomes 46.
    count = std::max(count, 0);
    size_t needed = static_cast<size_t>(PackPosition) + 4 + static_cast<size_t>(count);
    if (buffer.size() < needed) buffer.resize(needed);
    WriteInt32LE(buffer.data() + PackPosition, count);
    if (count > 0) std::memcpy(buffer.data() + PackPosition + 4, data, static_cast<size_t>(count));
    PackPosition += 4 + count;
}

// Has to match what CopyToBuffer writes. There, 19 length prefixes take 76 bytes and the
// fixed-width fields 35, so a record with empty text, name and value takes 111. A field added or
// widened there must be counted in the constant too.
int32_t TExpToken::GetTotalPackSize() const {
    return kPackedRecordFixedSize + static_cast<int32_t>(TokenText.size()) + PackedFieldNameLength(*this) +
           PackedDataSize(*this);
}

// The fields carry no tags, so their order here is the format, and CopyFromBuffer must read them
// in the same order.
int32_t TExpToken::CopyToBuffer(std::vector<uint8_t>& buffer, int32_t offset) {
    uint8_t b[4];
    auto packByte = [&](uint8_t v) { Pack(buffer, &v, 1); };
    auto packInt32 = [&](int32_t v) {
        WriteInt32LE(b, v);
        Pack(buffer, b, 4);
    };
    BeginPack(offset);
    Pack(buffer, TokenText.data(), static_cast<int32_t>(TokenText.size()));
    packByte(TokenType);
    packByte(TokenOperator);
    packByte(OptimizeLevel);
    Pack(buffer, FieldName.data(), PackedFieldNameLength(*this));
    WriteUInt16LE(b, FieldNo);
    Pack(buffer, b, 2);
    packInt32(DataSize);
    // A value shorter than DataSize (never expected) goes out zero-padded.
    const int32_t valueSize = PackedDataSize(*this);
    std::vector<uint8_t> value(static_cast<size_t>(valueSize), 0);
    if (ValueBuffer && valueSize > 0)
        std::memcpy(value.data(), ValueBuffer.get(),
                    static_cast<size_t>(std::min(valueSize, ValueBufferSize)));
    Pack(buffer, value.data(), valueSize);
    packByte(IsNull ? 1 : 0);
    packInt32(CompareLength);
    packByte(CaseInsensitive ? 1 : 0);
    packByte(Reserved);
    packByte(DataType);
    packByte(SubType);
    packByte(Scale);
    packInt32(LeftPackOffset);
    packInt32(RightPackOffset);
    packInt32(static_cast<int32_t>(ArgumentTokens.size()));
    packInt32(ArgumentsPackOffset);
    return PackPosition;
}

// Peeks at the length without moving the position. Besides the -1 for a missing prefix, a stored
// length can itself be negative, so callers test for anything below zero.
int32_t TExpToken::GetUnpackSize(const uint8_t* buffer, size_t size) const {
    if (UnpackPosition < 0 || static_cast<size_t>(UnpackPosition) + 4 > size) return -1;
    return ReadInt32LE(buffer + UnpackPosition);
}

int32_t TExpToken::Unpack(const uint8_t* buffer, size_t size, void* dest, size_t destSize) {
    const int32_t count = GetUnpackSize(buffer, size);
    // On -1 neither dest nor the position has changed. Otherwise the position steps over the whole
    // field even if dest is smaller, which keeps the following fields aligned. A 2-byte field read
    // into 4 bytes gives its two bytes and two zeros, and moves the position by 6.
    if (count < 0 || static_cast<size_t>(UnpackPosition) + 4 + static_cast<size_t>(count) > size) return -1;
    const size_t n = std::min(static_cast<size_t>(count), destSize);
    if (n > 0) std::memcpy(dest, buffer + UnpackPosition + 4, n);
    if (n < destSize) std::memset(static_cast<uint8_t*>(dest) + n, 0, destSize - n);
    UnpackPosition += 4 + count;
    return count;
}

int32_t TExpToken::CopyFromBuffer(const uint8_t* buffer, size_t size, int32_t offset, uint16_t errorCode,
                                  size_t* valueBudget) {
    BeginUnpack(offset);
    auto field = [&](void* dest, size_t width) {
        int32_t count = Unpack(buffer, size, dest, width);
        if (count < 0) RaiseMalformed(errorCode);
        return count;
    };
    auto byteField = [&]() {
        uint8_t v = 0;
        field(&v, 1);
        return v;
    };
    auto int32Field = [&]() {
        uint8_t b[4];
        field(b, 4);
        return ReadInt32LE(b);
    };
    // Texts: their length prefix must fit the image before anything is allocated.
    auto textField = [&](std::string& dest, size_t maxLength) {
        int32_t count = GetUnpackSize(buffer, size);
        if (count < 0 || static_cast<size_t>(UnpackPosition) + 4 + static_cast<size_t>(count) > size)
            RaiseMalformed(errorCode);
        dest.assign(reinterpret_cast<const char*>(buffer) + UnpackPosition + 4,
                    std::min(static_cast<size_t>(count), maxLength));
        UnpackPosition += 4 + count;
    };

    textField(TokenText, SIZE_MAX);
    const uint8_t kind = byteField();
    if (!IsPackedKind(kind)) RaiseMalformed(errorCode);
    TokenType = static_cast<TExpTokenType>(kind);
    const uint8_t op = byteField();
    if (op >= kExpOperatorCount) RaiseMalformed(errorCode);
    TokenOperator = static_cast<TExpOperator>(op);
    const uint8_t level = byteField();
    if (level > olFull) RaiseMalformed(errorCode);
    OptimizeLevel = static_cast<TOptimizeLevel>(level);
    textField(FieldName, MaxShortStringLength);
    uint8_t b2[2];
    field(b2, 2);
    FieldNo = ReadUInt16LE(b2);
    const int32_t dataSize = int32Field();
    // The value follows in the same image, so a size larger than what remains of it
    // (or of the budget of all the image's values) cannot be genuine.
    const size_t remaining = size - static_cast<size_t>(UnpackPosition);
    if (dataSize < 0 || static_cast<size_t>(dataSize) > remaining) RaiseMalformed(errorCode);
    // The size is only a claim, as the value's own length prefix may be smaller. Many short
    // records could each pass the check against the remaining bytes and together ask for far more
    // memory than the image holds, so the claims are also summed. In a 1000-byte image, claims of
    // 600 and then 500 fail at the second, with 400 left.
    if (valueBudget != nullptr) {
        if (static_cast<size_t>(dataSize) > *valueBudget) RaiseMalformed(errorCode);
        *valueBudget -= static_cast<size_t>(dataSize);
    }
    SetDataSize(dataSize);
    // A zero byte after the value: a text read from outside may lack its terminator,
    // and texts are read up to it.
    if (dataSize > 0) ResizeValueBuffer(dataSize + 1);
    if (ValueBuffer) std::memset(ValueBuffer.get(), 0, static_cast<size_t>(ValueBufferSize));
    field(ValueBuffer.get(), static_cast<size_t>(dataSize));
    IsNull = byteField() != 0;
    CompareLength = int32Field();
    CaseInsensitive = byteField() != 0;
    Reserved = byteField();
    DataType = byteField();
    SubType = byteField();
    Scale = byteField();
    LeftPackOffset = int32Field();
    RightPackOffset = int32Field();
    const int32_t argumentCount = int32Field();
    ArgumentsPackOffset = int32Field();
    ArgumentTokens.clear();
    // Without an argument offset the stored count is ignored. Otherwise the list gets that many
    // empty slots, which UnpackNode fills from the records that follow.
    if (ArgumentsPackOffset != 0) {
        // Every argument needs at least one record after this one.
        const size_t left = size - static_cast<size_t>(UnpackPosition);
        if (argumentCount < 0 || static_cast<size_t>(argumentCount) > left / kPackedRecordFixedSize)
            RaiseMalformed(errorCode);
        ArgumentTokens.resize(static_cast<size_t>(argumentCount));
    }
    return UnpackPosition;
}

// --- Tree operations ---------------------------------------------------------------------

int32_t PackExpressionTokens(TExpToken* root, std::vector<uint8_t>& buffer) {
    buffer.clear();
    if (root == nullptr) return 0;
    int32_t size = PackNode(root, buffer, 0);
    buffer.resize(static_cast<size_t>(size));
    return size;
}

int32_t UnpackExpressionTokens(const uint8_t* buffer, size_t size, TExpToken*& root, uint16_t errorCode) {
    // A null buffer returns before root is touched, so root keeps whatever the caller had in it.
    if (buffer == nullptr) return 0;
    const int32_t end = UnpackTree(buffer, size, root, errorCode);
    RefuseUnfitConstants(root, errorCode);
    return end;
}

int32_t PackExpressionTokensForPeer(TExpToken* root, std::vector<uint8_t>& buffer, int64_t peerVersion) {
    if (!PeerUsesWireNumbering(peerVersion)) return PackExpressionTokens(root, buffer);
    // The kinds change in the caller's own tree, not in a copy, so they are changed back on both
    // ways out; packing can raise an error for a missing argument or an oversized tree. Nothing
    // else may use the tree meanwhile.
    TranslateExpressionTokens(root);
    try {
        int32_t size = PackExpressionTokens(root, buffer);
        UntranslateExpressionTokens(root);
        return size;
    } catch (...) {
        UntranslateExpressionTokens(root);
        throw;
    }
}

int32_t UnpackExpressionTokensFromPeer(const uint8_t* buffer, size_t size, TExpToken*& root,
                                       int64_t peerVersion, uint16_t errorCode) {
    if (buffer == nullptr) return 0;
    const int32_t end = UnpackTree(buffer, size, root, errorCode);
    const bool wire = PeerUsesWireNumbering(peerVersion);
    // The order of these steps matters. Kinds are checked first, because the translation back
    // would turn an unknown number into etNULL and hide it. Constants are checked last, because
    // that test needs ordinal kinds.
    if (!AllKindsValid(root, wire)) {
        FreeExpressionTokens(root);
        RaiseMalformed(errorCode);
    }
    if (wire) UntranslateExpressionTokens(root);
    RefuseUnfitConstants(root, errorCode);
    return end;
}

uint8_t TokenTypeToWire(TExpTokenType type) {
    return type < kExpTokenTypeCount ? kWireNumbers[type] : 0;
}

TExpTokenType TokenTypeFromWire(uint8_t wire) {
    for (int i = 0; i < kExpTokenTypeCount; ++i)
        if (kWireNumbers[i] == wire) return static_cast<TExpTokenType>(i);
    return etNULL;
}

void TranslateExpressionTokens(TExpToken* root) {
    TranslateTree(root, true);
}

void UntranslateExpressionTokens(TExpToken* root) {
    TranslateTree(root, false);
}

}  // namespace qdb
