#include "dbengine/components/TQDBParams.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <limits>

#include "dbengine/components/NativeArguments.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/expr/TExpToken.h"
#include "platform/vcl/DBConsts.h"
#include "platform/vcl/EDatabaseError.h"
#include "platform/vcl/FMTBcd.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

using namespace vcl;

namespace {

bool IsNameChar(char c) {
    return IsAlphaNumeric(c) || IsNonLeading(c);
}

// Copied as it stands by ParseSQL: no blank, parameter mark, quote, bracket,
// statement end or possible comment start.
bool IsPlainChar(char c) {
    if (static_cast<unsigned char>(c) < 33) return false;
    switch (c) {
        case ':':
        case '\'':
        case '"':
        case '[':
        case ';':
        case '-':
        case '/':
            return false;
        default:
            return true;
    }
}

}  // namespace

std::string TQDBParams::ParseSQL(const std::string& sql, size_t& position, int32_t& line, int32_t& column,
                                 int32_t& statementLine, int32_t& statementColumn, bool createParams) {
    if (createParams) Clear();
    statementLine = line;
    statementColumn = column;
    size_t lineStart = position >= size_t(column > 0 ? column - 1 : 0) ? position - size_t(column > 0 ? column - 1 : 0) : 0;
    std::string statement;
    size_t& p = position;
    const size_t n = sql.size();
    const auto lineBreakAt = [&](size_t& i) {
        // Returns after the break; true when one was there.
        if (sql[i] == '\r') {
            ++i;
            if (i < n && sql[i] == '\n') ++i;
        } else if (sql[i] == '\n') {
            ++i;
        } else {
            return false;
        }
        ++line;
        lineStart = i;
        return true;
    };
    // Whitespace and comments, copied; false when there were none.
    const auto copyBlanks = [&]() {
        const size_t start = p;
        while (p < n) {
            const unsigned char c = static_cast<unsigned char>(sql[p]);
            if (c < 33) {
                // A line break alone, or a run of other blanks at once.
                const size_t from = p;
                if (!lineBreakAt(p)) {
                    do ++p;
                    while (p < n && static_cast<unsigned char>(sql[p]) < 33 && sql[p] != '\r' &&
                           sql[p] != '\n');
                }
                statement.append(sql, from, p - from);
            } else if (c == '-' && p + 1 < n && sql[p + 1] == '-') {
                const size_t from = p;
                while (p < n && sql[p] != '\r' && sql[p] != '\n') ++p;
                statement.append(sql, from, p - from);
            } else if (c == '/' && p + 1 < n && sql[p + 1] == '*') {
                const size_t from = p;
                p += 2;
                while (p < n && !(sql[p] == '*' && p + 1 < n && sql[p + 1] == '/')) {
                    if (!lineBreakAt(p)) ++p;
                }
                p = std::min(n, p + 2);
                statement.append(sql, from, p - from);
            } else {
                break;
            }
        }
        return p != start;
    };
    while (p < n) {
        if (copyBlanks()) continue;
        const char c = sql[p];
        if (c == ':') {
            ++p;
            std::string name;
            if (p < n && sql[p] == '"') {
                ++p;
                while (p < n) {
                    if (sql[p] == '"') {
                        if (p + 1 < n && sql[p + 1] == '"') {
                            name += '"';
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    name += sql[p++];
                }
            } else if (p < n && sql[p] == '[') {
                ++p;
                while (p < n && sql[p] != ']') name += sql[p++];
                if (p < n) ++p;
            } else {
                while (p < n && IsNameChar(sql[p])) name += sql[p++];
            }
            if (createParams && !name.empty()) CreateParam(ftUnknown, name, ptUnknown);
            statement += '?';
        } else if (c == '\'' || c == '"' || c == '[') {
            const char close = c == '[' ? ']' : c;
            const size_t from = p++;
            while (p < n) {
                if (sql[p] == close) {
                    if (close != ']' && p + 1 < n && sql[p + 1] == close) {
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                if (!lineBreakAt(p)) ++p;
            }
            statement.append(sql, from, p - from);
        } else if (c == ';') {
            ++p;
            copyBlanks();
            break;
        } else {
            // A run of characters that nothing above would take is copied at
            // once; a '-' or '/' ends it, as either may open a comment.
            const size_t from = p;
            do ++p;
            while (p < n && IsPlainChar(sql[p]));
            statement.append(sql, from, p - from);
        }
    }
    column = int32_t(p - lineStart + 1);
    return statement;
}

std::string TQDBParams::ParseSQL(const std::string& sql, bool createParams) {
    size_t position = 0;
    int32_t line = 1, column = 1, statementLine = 1, statementColumn = 1;
    return ParseSQL(sql, position, line, column, statementLine, statementColumn, createParams);
}

}  // namespace qdb

namespace qdb {

namespace {

constexpr size_t kMaxStringParam = 512;
constexpr int64_t kMaxParamRecord = 65535;
constexpr uint8_t kBcdDecimals = 4;
constexpr uint16_t kBlobReferenceSize = 8;
constexpr const char* SNoParamType = "No parameter type for parameter '%s'";

bool IsBlobParam(TFieldType type) {
    return type >= ftBlob && type <= ftTypedBinary;
}

bool IsStringParam(TFieldType type) {
    return type == ftString || type == ftFixedChar || type == ftWideString || type == ftGuid;
}

// A text that the record holds in the place of the longest one.
bool IsPlacedText(TFieldType type) {
    return type == ftString || type == ftFixedChar;
}
constexpr uint16_t kTextPlace = kMaxStringParam + 1;

struct TNativeShape {
    uint8_t Type = 0;
    uint8_t SubType = 0;
    int64_t Size = 0;
    bool Reference = false;  // length and handle of a copy
};

// Engine type, sub-type and value size of a parameter whose value bytes are `bytes`.
TNativeShape NativeShape(const TParam& param, const std::string& bytes) {
    TNativeShape shape;
    const TFieldType type = param.DataType();
    const bool stringLike = type == ftString || type == ftFixedChar || type == ftWideString;
    if ((stringLike && bytes.size() > kMaxStringParam) || IsBlobParam(type)) {
        shape.Type = NativeType::Blob;
        shape.SubType = (stringLike || type == ftMemo || type == ftFmtMemo) ? NativeSubType::Memo
                        : type == ftGraphic                                 ? NativeSubType::Graphic
                                                                            : NativeSubType::None;
        shape.Size = kBlobReferenceSize;
        shape.Reference = true;
        return shape;
    }
    const int64_t textSize = int64_t(bytes.size()) + 1;
    switch (type) {
        case ftString: shape = {NativeType::String, NativeSubType::None, textSize}; break;
        case ftFixedChar: shape = {NativeType::String, NativeSubType::FixedChar, textSize}; break;
        case ftWideString: shape = {NativeType::String, NativeSubType::WideChar, textSize}; break;
        case ftGuid: shape = {NativeType::String, NativeSubType::Guid, textSize}; break;
        case ftSmallint: shape = {NativeType::SmallInt, 0, 2}; break;
        case ftWord: shape = {NativeType::Word, 0, 2}; break;
        case ftBoolean: shape = {NativeType::Boolean, 0, 2}; break;
        case ftInteger: shape = {NativeType::Integer, 0, 4}; break;
        case ftAutoInc: shape = {NativeType::Integer, NativeSubType::AutoInc, 4}; break;
        case ftFloat: shape = {NativeType::Float, 0, 8}; break;
        case ftCurrency: shape = {NativeType::Float, NativeSubType::Money, 8}; break;
        case ftBCD: shape = {NativeType::BCD, 0, BCDSize}; break;
        case ftDate: shape = {NativeType::Date, 0, 4}; break;
        case ftTime: shape = {NativeType::Time, 0, 4}; break;
        case ftDateTime: shape = {NativeType::Timestamp, 0, 8}; break;
        case ftLargeint: shape = {NativeType::LargeInt, 0, 8}; break;
        case ftBytes: shape = {NativeType::Bytes, 0, int64_t(bytes.size())}; break;
        case ftVarBytes: shape = {NativeType::VarBytes, 0, int64_t(bytes.size())}; break;
        case ftUnknown: DatabaseErrorFmt(SUnknownFieldType, {param.Name()});
        default: DatabaseErrorFmt(SBadFieldType, {param.Name()});
    }
    return shape;
}

// The bytes that size a text, byte-array or BLOB value into bytes, empty for
// the rest; a statement run in a loop reuses their room.
void ValueBytes(const TParam& param, std::string& bytes) {
    const TFieldType type = param.DataType();
    // A text value is read where it is held: AsString would copy it first.
    const std::string* text = param.IsNull() ? nullptr : param.TextValue();
    if (param.IsNull()) {
        bytes.clear();
    } else if (IsStringParam(type)) {
        if (text != nullptr)
            Utf8ToWin1252(*text, bytes);
        else
            Utf8ToWin1252(param.AsString(), bytes);
    } else if (IsBlobParam(type) || type == ftBytes || type == ftVarBytes) {
        if (text != nullptr)
            bytes.assign(*text);
        else
            bytes = param.AsString();
    } else {
        bytes.clear();
    }
}

void WriteBcd(uint8_t* data, const TParam& param) {
    TBcd bcd;
    if (!CurrToBCD(param.AsCurrency(), bcd, 32, kBcdDecimals))
        DatabaseErrorFmt(SBadFieldType, {param.Name()});
    bcd.WriteTo(data);
}

// A fixed-size value at data; texts, byte arrays and BLOBs are written by the caller.
void WriteFixedValue(uint8_t* data, const TParam& param) {
    switch (param.DataType()) {
        case ftSmallint:
        case ftWord: WriteInt16LE(data, int16_t(param.AsInteger())); break;
        case ftBoolean: WriteInt16LE(data, param.AsBoolean() ? 1 : 0); break;
        case ftInteger:
        case ftAutoInc: WriteInt32LE(data, param.AsInteger()); break;
        case ftLargeint: WriteInt64LE(data, param.Value().ToInt64()); break;
        case ftBCD: WriteBcd(data, param); break;
        case ftDate: WriteInt32LE(data, DateTimeToTimeStamp(param.AsDateTime()).Date); break;
        case ftTime: WriteInt32LE(data, DateTimeToTimeStamp(param.AsDateTime()).Time); break;
        case ftDateTime: {
            const TTimeStamp stamp = DateTimeToTimeStamp(param.AsDateTime());
            WriteDoubleLE(data, double(stamp.Date) * MSecsPerDay + stamp.Time);
            break;
        }
        default: WriteDoubleLE(data, param.AsFloat()); break;
    }
}

// Refills the values of a form whose every item keeps the type the last
// complete fill gave it, all of them of a fixed size: a fixed size follows
// from the type alone, so the definitions, offsets and record size stay.
// False when an item's type changed; the values already written are then
// written again by the complete fill.
bool RefillKeptFixedShapes(TNativeParams& form) {
    if (!form.FixedTypesKept) return false;
    uint8_t* record = form.Record.data();
    for (size_t i = 0; i < form.KeptSlots.size(); ++i) {
        const TNativeParams::TKeptSlot& slot = form.KeptSlots[i];
        const TParam& param = *slot.Param;
        if (param.DataType() != slot.Type) return false;
        uint8_t* flag = record + slot.Offset;
        if (IsPlacedText(slot.Type)) {
            // A text's definition sizes its value as the complete fill does.
            std::string& bytes = form.Values[i];
            ValueBytes(param, bytes);
            if (bytes.size() >= slot.Size) return false;
            TFieldDefinition& definition = form.Definitions[i];
            // The place past the last value is still zero.
            std::memset(flag + 1, 0, definition.PhysicalSize);
            definition.Size = uint16_t(bytes.size());
            definition.PhysicalSize = uint16_t(bytes.size() + 1);
            if (slot.Type != ftFixedChar) {
                const size_t end = bytes.find_last_not_of(' ');
                bytes.erase(end == std::string::npos ? 0 : end + 1);
            }
            std::memcpy(flag + 1, bytes.data(), bytes.size());
            *flag = bytes.empty() ? 0 : 1;
            continue;
        }
        const bool present = !param.IsNull();
        // Each fixed-size value fills its whole place; integers, the usual
        // values, are written here in line.
        if (present && slot.Type == ftInteger)
            WriteInt32LE(flag + 1, param.AsInteger());
        else if (present)
            WriteFixedValue(flag + 1, param);
        else
            std::memset(flag + 1, 0, slot.Size);
        *flag = present ? 1 : 0;
    }
    return true;
}

}  // namespace

TParamDataHandle::TParamDataHandle(const std::string& bytes)
    : handle_(RegisterParamData(reinterpret_cast<const uint8_t*>(bytes.data()))) {}

TParamDataHandle::~TParamDataHandle() {
    if (handle_ != 0) ReleaseParamData(handle_);
}

std::vector<const TFieldDefinition*> TNativeParams::DefinitionPointers() const {
    std::vector<const TFieldDefinition*> pointers;
    pointers.reserve(Definitions.size());
    for (const TFieldDefinition& definition : Definitions) pointers.push_back(&definition);
    return pointers;
}

void TNativeParams::ReleaseBlobs() {
    // The handles point into the copies.
    BlobHandles.clear();
    Blobs.clear();
}

namespace {

bool SameParamNameWalk(const std::string& a, const std::string& b);

// strcasecmp's equality: every byte equal after tolower. Most names of a
// statement differ in length or in their first letter, and most lookups
// give the name as it was written: both are told apart here, in line,
// before the walk.
inline bool SameParamName(const std::string& a, const std::string& b) {
    const size_t size = a.size();
    if (size != b.size()) return false;
    if (size == 0) return true;
    const auto x = static_cast<unsigned char>(a[0]);
    const auto y = static_cast<unsigned char>(b[0]);
    if (x != y && x < 0x80 && y < 0x80 && (x | 0x20) != (y | 0x20)) return false;
    // A name is mostly looked up as it was written: equal bytes need no case folding.
    size_t i = 0;
    while (i < size && a[i] == b[i]) ++i;
    return i == size || SameParamNameWalk(a, b);
}

bool SameParamNameWalk(const std::string& a, const std::string& b) {
    // Names are a few bytes: one walk, without a library compare first.
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x == y) continue;
        // Two ASCII bytes that differ in more than the letter case bit differ
        // after tolower too.
        if (x < 0x80 && y < 0x80 && (x | 0x20) != (y | 0x20)) return false;
        if (std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

// The first item whose name equals item index's, looked for among the items
// before it only (the item itself is the answer when none is found).
int FirstOfItsName(const TQDBParams& params, int index) {
    const std::string& name = params.Items(index)->Name();
    if (name.empty()) return index;
    for (int i = 0; i < index; ++i)
        if (SameParamName(params.Items(i)->Name(), name)) return i;
    return index;
}

bool NoNameTwice(const TQDBParams& params) {
    const int count = params.Count();
    for (int i = 1; i < count; ++i)
        if (FirstOfItsName(params, i) != i) return false;
    return true;
}

}  // namespace

const TParam& TQDBParams::ParamRef(int index) const {
    return *Items(FirstOfItsName(*this, index));
}

TParam* TQDBParams::FindByNameWalk(const std::string& name) const {
    const int count = Count();
    if (hint_.Stamp != Stamp()) {
        hint_.Stamp = Stamp();
        hint_.DistinctNames = NoNameTwice(*this);
        hint_.Next = 0;
    }
    // With distinct names, any item of the name is the first of it.
    if (hint_.DistinctNames && hint_.Next < count) {
        TParam* guess = Items(hint_.Next);
        if (SameParamName(guess->Name(), name)) {
            hint_.Next = hint_.Next + 1 < count ? hint_.Next + 1 : 0;
            return guess;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (!SameParamName(Items(i)->Name(), name)) continue;
        if (hint_.DistinctNames) hint_.Next = i + 1 < count ? i + 1 : 0;
        return Items(i);
    }
    return nullptr;
}

TNativeParams TQDBParams::GetNativeBuffer() const {
    TNativeParams form;
    GetNativeBuffer(form);
    return form;
}

void TQDBParams::GetNativeBuffer(TNativeParams& form) const {
    form.ReleaseBlobs();
    const int count = Count();
    if (count == 0) {
        form.Definitions.clear();
        form.Record.clear();
        form.Pointers.clear();
        return;
    }
    if (count > kMaxNativeParams) RaiseEngineError(nullptr, QDB_RECTOOBIG, {}, {}, {}, {}, "");
    // The names decide which item holds each value; while they stay as they
    // were at the last fill, so do those choices and the definitions' names.
    std::vector<const TParam*>& items = form.Items;
    // Stamps are unique in the process: an equal one says that Items are this
    // list's and the names those of the fill.
    bool sameNames = form.NamesKept && form.NamesStamp == Stamp();
    if (!sameNames) {
        items.resize(size_t(count));
        for (int i = 0; i < count; ++i) items[size_t(i)] = Items(i);
        sameNames = form.NamesKept && form.Utf8Names.size() == size_t(count) &&
                    form.Definitions.size() == size_t(count);
        for (int i = 0; sameNames && i < count; ++i)
            sameNames = SameBytes(form.Utf8Names[size_t(i)], items[size_t(i)]->Name());
        if (sameNames) {
            form.NamesStamp = Stamp();
            // Items may be another list's of the same names.
            for (int i = 0; form.FixedTypesKept && i < count; ++i)
                form.KeptSlots[size_t(i)].Param = items[size_t(form.FirstOfName[size_t(i)])];
        }
    }
    std::vector<int>& firsts = form.FirstOfName;
    if (!sameNames) {
        // Until this fill has set every name, none of them is to be trusted.
        form.NamesKept = false;
        form.FixedTypesKept = false;
        firsts.resize(size_t(count));
        for (int i = 0; i < count; ++i) firsts[size_t(i)] = FirstOfItsName(*this, i);
    }
    if (sameNames && RefillKeptFixedShapes(form)) return;
    form.FixedTypesKept = false;
    // Sizes first: nothing is copied when the record would not fit the form.
    std::vector<std::string>& values = form.Values;
    values.resize(size_t(count));
    // A statement's few parameters keep their shapes on the stack.
    constexpr int kShapesAtHand = 16;
    TNativeShape shapesAtHand[kShapesAtHand];
    std::vector<TNativeShape> moreShapes(count > kShapesAtHand ? size_t(count) : 0);
    TNativeShape* shapes = count > kShapesAtHand ? moreShapes.data() : shapesAtHand;
    int64_t total = 0, placed = 0;
    for (int i = 0; i < count; ++i) {
        const TParam& param = *items[size_t(firsts[size_t(i)])];
        ValueBytes(param, values[size_t(i)]);
        shapes[i] = NativeShape(param, values[size_t(i)]);
        if (shapes[i].Type == 0) DatabaseErrorFmt(SNoParamType, {items[size_t(i)]->Name()});
        total += shapes[i].Size + 1;
        if (total > kMaxParamRecord)
            RaiseEngineError(nullptr, QDB_RECTOOBIG, {}, {}, {}, {}, Utf8ToWin1252(items[size_t(i)]->Name()));
        const bool text = IsPlacedText(param.DataType()) && !shapes[i].Reference;
        placed += (text ? kTextPlace : shapes[i].Size) + 1;
    }
    // Texts in places of their own where the record still fits.
    const bool textsPlaced = placed <= kMaxParamRecord;
    if (textsPlaced) total = placed;
    form.Record.assign(size_t(total), 0);
    // Definitions kept from the last fill change only in the members set here.
    form.Definitions.resize(size_t(count));
    form.Utf8Names.resize(size_t(count));
    uint16_t offset = 0;
    for (int i = 0; i < count; ++i) {
        const TParam& param = *items[size_t(firsts[size_t(i)])];
        const TNativeShape& shape = shapes[i];
        std::string& bytes = values[size_t(i)];
        TFieldDefinition& definition = form.Definitions[size_t(i)];
        if (!sameNames) {
            const std::string& name = items[size_t(i)]->Name();
            definition.FieldNo = uint16_t(i + 1);
            definition.Name = Utf8ToWin1252(name).substr(0, TFieldDefinition::NameLength);
            form.Utf8Names[size_t(i)] = name;
        }
        definition.DataType = shape.Type;
        definition.SubType = shape.SubType;
        definition.Size = uint16_t(shape.Type == NativeType::String ? shape.Size - 1 : shape.Size);
        definition.PhysicalSize = uint16_t(shape.Size);
        definition.Scale = definition.PhysicalScale = shape.Type == NativeType::BCD ? kBcdDecimals : 0;
        definition.Offset = offset;
        uint8_t* data = form.Record.data() + offset + 1;
        bool present = !param.IsNull();
        if (present) {
            if (shape.Reference) {
                form.Blobs.push_back(std::make_unique<std::string>(std::move(bytes)));
                form.BlobHandles.emplace_back(*form.Blobs.back());
                WriteInt32LE(data, int32_t(form.Blobs.back()->size()));
                WriteUInt32LE(data + 4, form.BlobHandles.back().Handle());
            } else if (shape.Type == NativeType::String) {
                if (shape.SubType != NativeSubType::FixedChar) {
                    const size_t end = bytes.find_last_not_of(' ');
                    bytes.erase(end == std::string::npos ? 0 : end + 1);
                }
                present = !bytes.empty();
                std::memcpy(data, bytes.data(), bytes.size());
            } else if (shape.Type == NativeType::Bytes || shape.Type == NativeType::VarBytes) {
                std::memcpy(data, bytes.data(), bytes.size());
            } else {
                WriteFixedValue(data, param);
            }
        }
        form.Record[offset] = present ? 1 : 0;
        const bool text = textsPlaced && IsPlacedText(param.DataType()) && !shape.Reference;
        offset = uint16_t(offset + (text ? kTextPlace : shape.Size) + 1);
    }
    form.Pointers.clear();
    for (const TFieldDefinition& definition : form.Definitions) form.Pointers.push_back(&definition);
    form.NamesKept = true;
    form.NamesStamp = Stamp();
    form.KeptSlots.resize(size_t(count));
    bool fixed = true;
    for (int i = 0; i < count; ++i) {
        const TParam* param = items[size_t(firsts[size_t(i)])];
        const TFieldType type = param->DataType();
        const TFieldDefinition& definition = form.Definitions[size_t(i)];
        const bool text = textsPlaced && IsPlacedText(type) && definition.DataType == NativeType::String;
        form.KeptSlots[size_t(i)] = {param, type, definition.Offset,
                                     text ? kTextPlace : definition.PhysicalSize};
        fixed =
            fixed &&
            (text || !(IsStringParam(type) || IsBlobParam(type) || type == ftBytes || type == ftVarBytes));
    }
    form.FixedTypesKept = fixed;
}

void TQDBParams::PutNativeBuffer(uint16_t count, const TFieldDefinition* const* definitions,
                                 const std::vector<uint8_t>& record) {
    std::vector<TFieldDefinition> copies;
    copies.reserve(count);
    for (uint16_t i = 0; i < count; ++i) copies.push_back(*definitions[i]);
    PutNativeArguments(*this, "", count, copies.data(), int32_t(std::min<size_t>(record.size(), INT32_MAX)),
                       record.data(), nullptr);
}

}  // namespace qdb
