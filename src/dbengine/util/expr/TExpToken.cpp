/*
 * Manages single expression nodes: the value buffer, ownership of child tokens, copying and
 * comparing of one node, and the form in which a value is handed to a custom function. A token
 * owns its children through unique pointers, while Parent is a plain back pointer that has to be
 * kept in step by hand. Long strings and BLOBs are passed as a length and a handle. The handles
 * live in one process-wide table under a mutex, and a token removes its entry when it is
 * destroyed, so a lookup cannot reach a dead token.
 */
#include "dbengine/util/expr/TExpToken.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/InlineStack.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {

namespace {

// Custom functions receive long values as a 32-bit handle; the table maps each handle
// back to the token whose value bytes it stands for.
// Parameter packers register their own copies here too, under the same numbers.
struct ParamHandleTable {
    std::mutex lock;
    std::unordered_map<uint32_t, const TExpToken*> tokens;
    std::unordered_map<uint32_t, const uint8_t*> buffers;
    // Zero is never handed out, because a ParamHandle of 0 means that the token has none.
    uint32_t next = 1;

    // Caller holds lock.
    uint32_t Take() {
        while (next == 0 || tokens.count(next) != 0 || buffers.count(next) != 0) ++next;
        // After the highest number next wraps to 0, which the loop above skips on the following
        // call, along with numbers still in use in either map.
        return next++;
    }
};

ParamHandleTable& ParamHandles() {
    static ParamHandleTable table;
    return table;
}

// DataSize counts the terminating zero: 513 is a text of 512 characters and still passes by value,
// 514 is the first long one.
bool IsLongParamString(const TExpToken& t) {
    return t.DataType == NativeType::String && t.DataSize - 1 > kMaxParamStringLength;
}

}  // namespace

TExpToken::TExpToken() {
    ResizeValueBuffer(kInitialValueSize);
}

TExpToken::~TExpToken() {
    // Comes before the early return below, so that a leaf also leaves the table while its value
    // buffer still exists.
    ReleaseParamHandle();
    // Children are detached onto a list before they go, so that no destructor
    // below this one has children of its own left to free.
    if (!LeftToken && !RightToken && ArgumentTokens.empty()) return;
    InlineStack<std::unique_ptr<TExpToken>, 16> pending;
    // Empty slots are not pushed, so whatever is popped can be dereferenced.
    auto detach = [&pending](TExpToken& token) {
        if (token.LeftToken) pending.Push(std::move(token.LeftToken));
        if (token.RightToken) pending.Push(std::move(token.RightToken));
        for (auto& argument : token.ArgumentTokens)
            if (argument) pending.Push(std::move(argument));
        token.ArgumentTokens.clear();
    };
    // Each popped token hands its children to the list before it is destroyed, so its own
    // destructor takes the early return and the call depth stays constant.
    detach(*this);
    while (!pending.Empty()) detach(*pending.Pop());
}

// Starting from 64 bytes, a request for 100 allocates 100, a later 80 keeps the 100, and 50 goes
// back to 64. Bytes that fit are preserved across each reallocation.
void TExpToken::ResizeValueBuffer(int32_t size) {
    if (size == 0) {
        ValueBuffer.reset();
        ValueBufferSize = 0;
        return;
    }
    int32_t newSize;
    if (size <= kMinValueBufferSize)
        newSize = kMinValueBufferSize;
    else if (size > ValueBufferSize)
        newSize = size;
    else
        return;  // a large buffer never shrinks above the minimum
    if (newSize == ValueBufferSize && ValueBuffer) return;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[static_cast<size_t>(newSize)]());
    if (ValueBuffer)
        std::memcpy(buffer.get(), ValueBuffer.get(), static_cast<size_t>(std::min(newSize, ValueBufferSize)));
    ValueBuffer = std::move(buffer);
    ValueBufferSize = newSize;
}

void TExpToken::SetDataSize(int32_t size) {
    if (size == DataSize) return;
    // Resizing first means that DataSize keeps its old value if the allocation throws.
    ResizeValueBuffer(size);
    DataSize = size;
}

TExpToken* TExpToken::GetArgumentExpToken(int32_t index) const {
    if (index < 0 || index >= GetArgumentCount()) return nullptr;
    return ArgumentTokens[static_cast<size_t>(index)].get();
}

void TExpToken::SetArgumentExpToken(int32_t index, TExpToken* token) {
    // Ownership is taken before the index is checked, so a token refused for a negative index is
    // freed rather than leaked. Parent is not set here.
    std::unique_ptr<TExpToken> owned(token);
    if (index < 0) return;
    if (index >= GetArgumentCount()) ArgumentTokens.resize(static_cast<size_t>(index) + 1);
    ArgumentTokens[static_cast<size_t>(index)] = std::move(owned);
}

// The source must not be a child of this token, since the assignments free the old children while
// source is still being read.
void TExpToken::TakeChildren(TExpToken& source) {
    if (&source == this) return;
    LeftToken = std::move(source.LeftToken);
    RightToken = std::move(source.RightToken);
    ArgumentTokens = std::move(source.ArgumentTokens);
    source.ArgumentTokens.clear();
    if (LeftToken) LeftToken->Parent = this;
    if (RightToken) RightToken->Parent = this;
    for (auto& argument : ArgumentTokens)
        if (argument) argument->Parent = this;
}

// ParamHandle is not copied: a handle stands for one token, and two holders would each erase the
// same table entry.
void TExpToken::Copy(const TExpToken& source) {
    if (&source == this) return;
    TokenText = source.TokenText;
    TokenType = source.TokenType;
    TokenOperator = source.TokenOperator;
    OptimizeLevel = source.OptimizeLevel;
    CostRecords = source.CostRecords;
    CostBytes = source.CostBytes;
    Depth = source.Depth;
    FieldName = source.FieldName;
    FieldNo = source.FieldNo;
    TableName = source.TableName;
    FieldSource = source.FieldSource;
    Owner = source.Owner;
    CopyValue(source);
    CompareLength = source.CompareLength;
    CaseInsensitive = source.CaseInsensitive;
    Reserved = source.Reserved;
    // The copy names the source's parent although that parent does not own it, so a caller
    // building a new tree has to set Parent again.
    Parent = source.Parent;
}

void TExpToken::CopyValue(const TExpToken& source) {
    if (&source == this) return;
    // Leaves room for at least the source's whole buffer, which the copy below relies on; a source
    // without a buffer frees this one.
    ResizeValueBuffer(source.ValueBufferSize);
    if (source.ValueBuffer && ValueBuffer)
        std::memcpy(ValueBuffer.get(), source.ValueBuffer.get(), static_cast<size_t>(source.ValueBufferSize));
    IsNull = source.IsNull;
    OutOfRange = source.OutOfRange;
    DataType = source.DataType;
    SubType = source.SubType;
    DataSize = source.DataSize;
    Scale = source.Scale;
}

bool TExpToken::Compare(const TExpToken& other) const {
    if (TokenType != other.TokenType || TokenOperator != other.TokenOperator ||
        CompareLength != other.CompareLength || CaseInsensitive != other.CaseInsensitive ||
        Reserved != other.Reserved || DataType != other.DataType || SubType != other.SubType ||
        DataSize != other.DataSize || Scale != other.Scale)
        return false;
    // Field names match regardless of case, while table names follow the platform's file name
    // rules.
    if (AnsiUpperString(FieldName) != AnsiUpperString(other.FieldName)) return false;
    if (OSCompareFileNames(TableName, other.TableName) != 0) return false;
    // Only constants carry a value that belongs to their identity; for other kinds the buffer is
    // ignored.
    if (TokenType != etCONST) return true;
    if (IsNull != other.IsNull) return false;
    // The byte count is taken as 16 bits; never read past either allocation.
    size_t count = static_cast<uint16_t>(DataSize);
    count =
        std::min({count, static_cast<size_t>(ValueBufferSize), static_cast<size_t>(other.ValueBufferSize)});
    // Returns before memcmp because a buffer of size 0 is a null pointer.
    if (count == 0) return true;
    return std::memcmp(ValueBuffer.get(), other.ValueBuffer.get(), count) == 0;
}

uint8_t TExpToken::GetParamDataType() const {
    return IsLongParamString(*this) ? NativeType::Blob : DataType;
}

uint8_t TExpToken::GetParamSubType() const {
    return IsLongParamString(*this) ? NativeSubType::Memo : SubType;
}

int32_t TExpToken::GetParamDataSize() const {
    // Four bytes of length and four of handle, exactly what GetParamData writes; the two must
    // change together.
    if (IsLongParamString(*this) || DataType == NativeType::Blob) return 8;
    return DataSize;
}

void TExpToken::GetParamData(uint8_t* dest) const {
    if (IsLongParamString(*this) || DataType == NativeType::Blob) {
        int32_t length = SubType == NativeSubType::Memo ? DataSize - 1 : DataSize;
        // The handle is taken on first use and kept for the token's life, so repeated calls write
        // the same number.
        if (ParamHandle == 0) {
            ParamHandleTable& table = ParamHandles();
            std::lock_guard<std::mutex> guard(table.lock);
            ParamHandle = table.Take();
            // The token is stored instead of its buffer, so a lookup still finds the bytes after
            // the buffer has been reallocated.
            table.tokens[ParamHandle] = this;
        }
        // An empty memo with DataSize 0 would give -1, so the length is held at 0.
        WriteInt32LE(dest, std::max(length, 0));
        WriteUInt32LE(dest + 4, ParamHandle);
        return;
    }
    if (DataSize > 0 && ValueBuffer)
        std::memcpy(dest, ValueBuffer.get(), static_cast<size_t>(std::min(DataSize, ValueBufferSize)));
}

void TExpToken::ReleaseParamHandle() const {
    // Tokens that never had a handle skip the lock.
    if (ParamHandle == 0) return;
    ParamHandleTable& table = ParamHandles();
    std::lock_guard<std::mutex> guard(table.lock);
    table.tokens.erase(ParamHandle);
    ParamHandle = 0;
}

const uint8_t* GetParamDataFromHandle(uint32_t handle) {
    ParamHandleTable& table = ParamHandles();
    std::lock_guard<std::mutex> guard(table.lock);
    // Take never gives one number to both maps, so the order of the lookups does not matter. The
    // lock ends with the call, and the pointer holds only while the owner keeps its buffer in
    // place.
    if (auto it = table.tokens.find(handle); it != table.tokens.end()) return it->second->ValueBuffer.get();
    auto it = table.buffers.find(handle);
    return it == table.buffers.end() ? nullptr : it->second;
}

uint32_t RegisterParamData(const uint8_t* bytes) {
    ParamHandleTable& table = ParamHandles();
    std::lock_guard<std::mutex> guard(table.lock);
    const uint32_t handle = table.Take();
    table.buffers[handle] = bytes;
    return handle;
}

void ReleaseParamData(uint32_t handle) {
    ParamHandleTable& table = ParamHandles();
    std::lock_guard<std::mutex> guard(table.lock);
    // Touches only registered buffers, so a token's handle passed here has no effect.
    table.buffers.erase(handle);
}

}  // namespace qdb
